#pragma once
// Every modal window of the program is shown through here, so tests can see
// which windows opened, in which order, and close them.

#include <QDialog>

#include <functional>
#include <optional>

namespace velkor {

// Shows the dialog modally and returns its result. The windows it belongs to
// are not deleted before it returns.
int ShowModal(QDialog& dialog);

// Tests get each dialog just before it would run; a value returned ends it
// at once with that result, std::nullopt runs it for real.
using ModalHook = std::function<std::optional<int>(QDialog& dialog)>;
void SetModalHook(ModalHook hook);

// Shows a modeless window, deleted when it closes, and returns it.
QWidget* ShowModeless(QWidget* window);

} // namespace velkor
