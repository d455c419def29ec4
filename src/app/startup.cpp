#include "app/startup.h"

#include "app/wmain.h"
#include "app/wsplash.h"
#include "core/settings.h"
#include "platform/single_instance.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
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

void LoadProgramFonts() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    for (const char* path : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
        if (QFile::exists(QString::fromLatin1(path))) QFontDatabase::addApplicationFont(QString::fromLatin1(path));
    }
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    QApplication::setFont(font);
}

bool Main() {
    LoadProgramFonts();
    InstallMessageBoxSink();
    if (PreviousInstanceRunning()) {
        const int answer = MsgBoxEx(
            QStringLiteral("Velkor is already running. Are you sure you want to start another copy of it?"),
            kIconQuestion, kButtonsYesNo, QStringLiteral("Another Velkor already found running.."), 0, 0, false, false);
        if (answer == kResultNo) return false;
    }

    InstallQuitRule();

    auto* splash = new wSplash;
    splash->show();
    splash->repaint();

    auto* window = new wMain;
    window->SetSplash(splash);
    window->InitialiseMainWindow();

    splash->close();
    return true;
}

} // namespace velkor
