#include "app/quit_rule.h"

#include "core/settings.h"
#include "remote/wftplog.h"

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

void CloseOtherWindows(const QWidget* mainWindow) {
    QList<QPointer<QWidget>> open;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != mainWindow && CountsAsOpen(widget)) open.append(widget);
    for (const QPointer<QWidget>& widget : open)
        if (widget && CountsAsOpen(widget)) widget->close();
}

void QuitIfNoWindowLeft() {
    // One look for all the hides and closes of one turn of the event loop.
    static bool pending = false;
    if (pending) return;
    pending = true;
    QTimer::singleShot(0, qApp, [] {
        pending = false;
        if (!QuittingFlag) return;
        for (const QWidget* widget : QApplication::topLevelWidgets())
            if (CountsAsOpen(widget) && !qobject_cast<const wFTPLog*>(widget)) return;
        if (FtpLogLoaded) UnloadFtpLogWindow();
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
