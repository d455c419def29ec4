#include "tools/wserverstatus.h"

#include "core/settings.h"
#include "tools/server_control.h"
#include "ui/artwork.h"
#include "ui/controls/command_button.h"
#include "ui/controls/placed_controls.h"
#include "ui/twips.h"
#include "ui/window_parts.h"
#include "ui/window_routine.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace velkor {
namespace {

QPointer<wServerStatus>& Loaded() {
    static QPointer<wServerStatus> window;
    return window;
}

const char* const kLampNames[] = {".. login ..", ".. char ..", ".. map .."};
const char* const kServerNames[] = {"Login Server", "Char Server", "Map Server"};
constexpr int kLaunchMilliseconds = 1000;
const char* const kTag = "Tag";

} // namespace

QString StatusOnlineText(int index) { return u' ' + QLatin1String(kServerNames[index]) + QStringLiteral(": Online "); }

wServerStatus* wServerStatus::Instance() { return Loaded().data(); }

wServerStatus::wServerStatus(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("wServerStatus"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A small tool window: no minimise or maximise box, not in the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("   Server Status"));
    setWindowIcon(ProgramIcon());
    setFont(WindowFont());
    // 1665 x 1755 twips with its thin border and small caption: the inside
    // that leaves. The lamps are as wide as their longest text needs, though,
    // which is more than that room in most fonts.
    int lampWidth = Twips(1395);
    for (int i = 0; i < 3; ++i)
        lampWidth = std::max(lampWidth, fontMetrics().horizontalAdvance(StatusOnlineText(i)) + 4);
    const int margin = Twips(90);
    setFixedSize(Twips(1575) - Twips(1395) + lampWidth, Twips(1425));
    CentreOnScreen(this);

    for (int i = 0; i < 3; ++i) {
        QLabel* lamp = Named(new QLabel(this), QStringLiteral("labStatus(%1)").arg(i));
        lamp->setFrameShape(QFrame::Box);
        lamp->setAutoFillBackground(true);
        lamp->setGeometry(margin, Twips(90 + i * 345), lampWidth, Twips(285));
        QPalette palette = lamp->palette();
        palette.setColor(QPalette::Window, ServerStatusColour(kServerOffline));
        lamp->setPalette(palette);
        labStatus[i] = lamp;
        // The text lies on the lamp, which shows through it.
        QLabel* text =
            Named(new QLabel(QLatin1String(kLampNames[i]), lamp), QStringLiteral("labServerStatus(%1)").arg(i));
        text->setAlignment(Qt::AlignCenter);
        text->setAttribute(Qt::WA_TranslucentBackground);
        text->setGeometry(lamp->rect());
        labServerStatus[i] = text;
    }
    cmdStart = PlacedButton(this, QStringLiteral("cmdStart"), QStringLiteral("Start"), TwipsRect(90, 1125, 660, 285));
    cmdStop = PlacedButton(this, QStringLiteral("cmdStop"), QStringLiteral("Stop"), TwipsRect(825, 1125, 660, 285));

    tmrLaunchServers = Named(new QTimer(this), QStringLiteral("tmrLaunchServers"));
    tmrLaunchServers->setInterval(kLaunchMilliseconds);
    tmrLaunchServers->setProperty(kTag, QString());

    connect(cmdStart, &xpcmdbutton::Click, this, &wServerStatus::cmdStart_Click);
    connect(cmdStop, &xpcmdbutton::Click, this, &wServerStatus::cmdStop_Click);
    connect(tmrLaunchServers, &QTimer::timeout, this, &wServerStatus::tmrLaunchServers_Timer);
}

wServerStatus::~wServerStatus() { Form_Unload(); }

void wServerStatus::Form_Load() {
    Loaded() = this;
    unloaded_ = false;
    StatusWindowShown = true;
    show();
}

void wServerStatus::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    if (Loaded() == this) {
        Loaded() = nullptr;
        StatusWindowShown = false;
    }
}

void wServerStatus::cmdStart_Click() { emit StartRequested(); }

void wServerStatus::cmdStop_Click() { StopServers(); }

void wServerStatus::tmrLaunchServers_Timer() {
    if (tmrLaunchServers->property(kTag).toString().isEmpty()) {
        tmrLaunchServers->setProperty(kTag, QStringLiteral("1"));
        if (const QString event = LaunchServer(CharServerExe, QStringLiteral("char server")); !event.isEmpty())
            emit ServerEvent(event);
    } else {
        tmrLaunchServers->stop();
        tmrLaunchServers->setProperty(kTag, QString());
        if (const QString event = LaunchServer(MapServerExe, QStringLiteral("map server")); !event.isEmpty())
            emit ServerEvent(event);
        EndLaunch();
    }
}

void wServerStatus::BeginLaunch() {
    if (!launch_) launch_ = std::make_unique<KeepWindowAlive>(this);
}

void wServerStatus::EndLaunch() { launch_.reset(); }

void wServerStatus::closeEvent(QCloseEvent* event) {
    // Closed in the middle of a launch, the window goes away but the launch
    // goes on (the map server would otherwise never start): only its delete
    // waits for the launch's end.
    Form_Unload();
    event->accept();
}

} // namespace velkor
