#include "ui/window_routine.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace velkor {
namespace {

const char* const kLifeName = "velkorWindowLife";

} // namespace

// What the routines of one window hold, kept as a child of the window and
// watching the events that would close or delete it.
class WindowLife : public QObject {
public:
    explicit WindowLife(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QString::fromLatin1(kLifeName));
        window->installEventFilter(this);
    }

    static WindowLife* Of(const QWidget* window) {
        return window ? static_cast<WindowLife*>(
                            window->findChild<QObject*>(QString::fromLatin1(kLifeName), Qt::FindDirectChildrenOnly))
                      : nullptr;
    }
    static WindowLife* For(QWidget* window) {
        WindowLife* life = Of(window);
        return life ? life : new WindowLife(window);
    }

    bool Running() const { return !rules_.empty(); }
    bool Waiting() const { return static_cast<bool>(held_); }

    void Enter(CloseWhileRunning rule) {
        if (rules_.empty()) ShowBusy(true);
        rules_.push_back(rule);
    }
    void Leave() {
        rules_.pop_back();
        if (!rules_.empty()) return;
        ShowBusy(false);
        if (std::function<void()> action = std::exchange(held_, {})) {
            // A destructor runs this: nothing may leave it.
            try {
                action();
            } catch (...) {}
        }
    }

    void Keep() { ++kept_; }
    void Release() {
        if (--kept_ > 0) return;
        if (deleteWanted_) {
            deleteWanted_ = false;
            closedWhileKept_ = false;
            DeleteFromTheEventLoop();
        } else if (closedWhileKept_) {
            closedWhileKept_ = false;
            window_->deleteLater();
        }
    }

    // True when the caller is not to act now.
    bool Hold(std::function<void()> action) {
        if (rules_.empty()) return false;
        if (rules_.back() == CloseWhileRunning::kRefused) {
            QApplication::beep();
            return true;
        }
        if (!held_) held_ = std::move(action);
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        switch (event->type()) {
            case QEvent::Close:
                if (Running()) {
                    event->ignore();
                    Hold(CloseAction());
                    return true;
                }
                if (kept_ == 0) return false;
                CloseWhileKept(static_cast<QCloseEvent*>(event));
                return true;
            case QEvent::Show:
                // Shown again, a window closed meanwhile is not to be deleted.
                if (closedWhileKept_) {
                    closedWhileKept_ = false;
                    window_->setAttribute(Qt::WA_DeleteOnClose);
                }
                return false;
            case QEvent::DeferredDelete:
                if (kept_ == 0) return false;
                deleteWanted_ = true;
                return true;
            case QEvent::KeyPress: {
                // A dialog's Escape closes it: while a routine runs it is a close like any other.
                auto* key = static_cast<QKeyEvent*>(event);
                if (!Running() || key->key() != Qt::Key_Escape || !qobject_cast<QDialog*>(window_)) return false;
                key->accept();
                Hold(CloseAction());
                return true;
            }
            default:
                return false;
        }
    }

private:
    // The window decides on the close itself; when it goes and is deleted on
    // close, the delete waits for the last hold: a delete asked for once
    // cannot be asked for again.
    void CloseWhileKept(QCloseEvent* event) {
        const bool deleteOnClose = window_->testAttribute(Qt::WA_DeleteOnClose);
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        static_cast<QObject*>(window_)->event(event);
        if (event->isAccepted())
            closedWhileKept_ = closedWhileKept_ || deleteOnClose;
        else if (deleteOnClose)
            window_->setAttribute(Qt::WA_DeleteOnClose);
    }

    // A deleteLater of the code's own, held back: it cannot be posted again,
    // so it is carried out from the event loop once no hold is left.
    void DeleteFromTheEventLoop() {
        QPointer<WindowLife> life = this;
        QPointer<QWidget> window = window_;
        QTimer::singleShot(0, [life, window] {
            if (!window) return;
            if (life && life->kept_ > 0) {
                life->deleteWanted_ = true;
                return;
            }
            delete window.data();
        });
    }

    std::function<void()> CloseAction() {
        QPointer<QWidget> window = window_;
        return [window] {
            if (window) window->close();
        };
    }

    void ShowBusy(bool busy) {
        if (busy) {
            hadCursor_ = window_->testAttribute(Qt::WA_SetCursor);
            cursor_ = window_->cursor();
            window_->setCursor(Qt::WaitCursor);
        } else if (hadCursor_) {
            window_->setCursor(cursor_);
        } else {
            window_->unsetCursor();
        }
    }

    QWidget* window_;
    std::vector<CloseWhileRunning> rules_;
    std::function<void()> held_;
    int kept_ = 0;
    bool deleteWanted_ = false;
    bool closedWhileKept_ = false;
    bool hadCursor_ = false;
    QCursor cursor_;
};

KeepWindowAlive::KeepWindowAlive(QWidget* widget) {
    for (QWidget* window = widget ? widget->window() : nullptr; window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        WindowLife* life = WindowLife::For(window);
        life->Keep();
        held_.emplace_back(life);
    }
}

KeepWindowAlive::~KeepWindowAlive() {
    // The window nearest the routine is let go of last: its owners go first.
    for (auto it = held_.rbegin(); it != held_.rend(); ++it)
        if (*it) (*it)->Release();
}

WindowRoutine::WindowRoutine(QWidget* window, CloseWhileRunning rule, RoutineInput input)
    : life_(WindowLife::For(window)), alive_(window) {
    life_->Enter(rule);
    if (input == RoutineInput::kBlocked) blocker_ = std::make_unique<WindowInputBlocker>(window);
}

WindowRoutine::~WindowRoutine() {
    blocker_.reset();
    if (life_) life_->Leave();
}

bool WindowRoutine::CloseWaiting() const { return life_ && life_->Waiting(); }

bool RoutineRunning(const QWidget* window) {
    const WindowLife* life = WindowLife::Of(window);
    return life && life->Running();
}

bool HoldWhileRunning(QWidget* window, std::function<void()> action) {
    WindowLife* life = WindowLife::Of(window);
    return life && life->Hold(std::move(action));
}

} // namespace velkor
