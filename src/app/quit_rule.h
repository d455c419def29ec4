#pragma once
// The rule that ends the program.

#include <functional>

namespace velkor {

// The program ends when the main window has been unloaded and no other
// window is left on screen (a tool window still open keeps it running until
// it closes), whether the main window was visible or hidden in the tray.
// Qt's own quit-on-last-window is off: it misses a window closed while hidden.
void InstallQuitRule();
// Checks the rule now; the main window's unload calls it.
void QuitIfNoWindowLeft();

// Tests put something in place of ending the program; an empty action
// restores the real one.
void SetQuitAction(std::function<void()> action);

} // namespace velkor
