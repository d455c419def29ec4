#include "app/quit_rule.h"

#include "core/settings.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace velkor {
namespace {

std::function<void()>& QuitAction() {
    static std::function<void()> action;
    return action;
}

// A window the user can still see and use: not a tooltip, menu or splash.
bool CountsAsOpen(const QWidget* widget) {
    if (!widget->isWindow() || !widget->isVisible()) return false;
    switch (widget->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop:
            return false;
        default:
            return true;
    }
}

// Looks again once a window has been hidden or closed: the check waits
// until the close has run to its end.
class QuitRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (QuittingFlag && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow()) QuitIfNoWindowLeft();
        }
        return false;
    }
};

} // namespace

void SetQuitAction(std::function<void()> action) { QuitAction() = std::move(action); }

void QuitIfNoWindowLeft() {
    // One look for all the hides and closes of one turn of the event loop.
    static bool pending = false;
    if (pending) return;
    pending = true;
    QTimer::singleShot(0, qApp, [] {
        pending = false;
        if (!QuittingFlag) return;
        for (const QWidget* widget : QApplication::topLevelWidgets())
            if (CountsAsOpen(widget)) return;
        if (QuitAction())
            QuitAction()();
        else
            QApplication::quit();
    });
}

void InstallQuitRule() {
    static QPointer<QuitRule> rule;
    QApplication::setQuitOnLastWindowClosed(false);
    if (!rule) {
        rule = new QuitRule(qApp);
        qApp->installEventFilter(rule);
    }
}

} // namespace velkor
