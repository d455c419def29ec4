#pragma once
// A window is never destroyed under one of its own routines.
//
// Every routine of a window that lets pending window events run (an FTP
// transfer, a save that repaints as it goes, a login test, a message box of
// its own) holds a WindowRoutine for as long as it runs. Meanwhile:
// - the window, and every window it belongs to, stays in being: a deferred
//   delete (the close of a window deleted on close) waits until the last
//   routine holding it has returned;
// - a close asked for (the close box, Cancel, close(), Escape) is carried out
//   once the window's outermost routine has returned, or refused, as the
//   innermost routine running says; the window shows the busy cursor
//   meanwhile, and a refusal beeps;
// - with its input blocked, no click, key or wheel reaches the window's
//   controls but its close controls (MarkCloseControl), so that Cancel is
//   held back or refused exactly as the close box is.
// A window's Cancel button closes it through close(), as the close box does,
// so that both come here and the window's closeEvent says what a close does.

#include "ui/input_blocker.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace velkor {

class WindowLife;

// What a close asked for while the routine runs comes to.
enum class CloseWhileRunning {
    kWaits,   // carried out once the outermost routine has returned
    kRefused, // turned down
};

enum class RoutineInput {
    kOpen,    // the window's controls keep taking input
    kBlocked, // only its close controls do
};

// While alive, neither the widget's window nor any window above it is
// destroyed: a deferred delete waits. For what keeps using a window that may
// be closed meanwhile (a launch that outlives the click that began it, a
// modal window whose owner is closed from the tray).
class KeepWindowAlive {
public:
    explicit KeepWindowAlive(QWidget* widget);
    ~KeepWindowAlive();
    KeepWindowAlive(const KeepWindowAlive&) = delete;
    KeepWindowAlive& operator=(const KeepWindowAlive&) = delete;

private:
    std::vector<QPointer<WindowLife>> held_;
};

class WindowRoutine {
public:
    WindowRoutine(QWidget* window, CloseWhileRunning rule, RoutineInput input = RoutineInput::kOpen);
    // The outermost routine's end carries out what waits.
    ~WindowRoutine();
    WindowRoutine(const WindowRoutine&) = delete;
    WindowRoutine& operator=(const WindowRoutine&) = delete;

    // True when something asked for meanwhile (a close) waits for the end.
    bool CloseWaiting() const;

private:
    QPointer<WindowLife> life_;
    KeepWindowAlive alive_;
    std::unique_ptr<WindowInputBlocker> blocker_;
};

// True while one of the window's routines runs.
bool RoutineRunning(const QWidget* window);

// For a closing action of a window other than its close (a Save Changes that
// closes the window when it is done): false when no routine of the window
// runs and the caller goes on now; true when the action was held back (the
// first one asked for is the one carried out) or refused.
bool HoldWhileRunning(QWidget* window, std::function<void()> action);

} // namespace velkor
