#pragma once
// The main window's "... loading ..." label, reached by every window through
// a handler the main window installs, so no window needs the main window.

#include <functional>

namespace velkor {

// Shows or hides the label; nothing happens while no handler is installed.
void ShowLoading(bool visible);

using ShowLoadingHandler = std::function<void(bool visible)>;
void SetShowLoadingHandler(ShowLoadingHandler handler);

} // namespace velkor
