#pragma once
// The rule that ends the program.

#include <functional>

class QWidget;

namespace velkor {

// The program ends with the main window, whether it was visible or hidden
// in the tray: its unload closes every other window, each through its own
// close (a window whose save runs closes when the save has ended), and the
// program ends once none is left on screen. The FTP Log window only logs the
// other windows' transfers: left alone, it is unloaded and keeps nothing.
// Qt's own quit-on-last-window is off: it misses a window closed while hidden.
void InstallQuitRule();
// Closes every window but the main one; the main window's unload calls it,
// then QuitIfNoWindowLeft.
void CloseOtherWindows(const QWidget* mainWindow);
// Checks the rule now.
void QuitIfNoWindowLeft();

// Tests put something in place of ending the program; an empty action
// restores the real one.
void SetQuitAction(std::function<void()> action);

} // namespace velkor
