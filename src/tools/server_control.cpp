#include "tools/server_control.h"

#include "core/settings.h"
#include "platform/server_probe.h"
#include "platform/server_process.h"
#include "platform/text_lines.h"
#include "tools/wserverlogs.h"
#include "tools/wserverstatus.h"
#include "ui/controls/command_button.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace velkor {
namespace {

void SetLampColour(QLabel* lamp, int state) {
    QPalette palette = lamp->palette();
    palette.setColor(QPalette::Window, ServerStatusColour(state));
    lamp->setPalette(palette);
}

// A guard that keeps a routine which lets window events run from being
// entered again meanwhile.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : flag_(flag), entered_(!flag) { flag_ = true; }
    ~BusyScope() {
        if (entered_) flag_ = false;
    }
    bool Entered() const { return entered_; }

private:
    bool& flag_;
    bool entered_;
};

// An event of the panel's own; once the program is ending there is no log to load again.
void PanelEvent(const QString& text) {
    if (QuittingFlag) return;
    LoadServerLogsWindow()->ServerLog(text);
}

} // namespace

QColor ServerStatusColour(int state) {
    switch (state) {
        case kServerOffline:
            return QColor(255, 0, 0);
        case kServerStarting:
            return QColor(255, 128, 0);
        case kServerOnline:
            return QColor(0, 255, 0);
        default:
            return QColor(0, 0, 0);
    }
}

void LaunchServer(const QString& executable, const QString& name) {
    // Two servers of one installation would write the same files.
    if (IsServerRunning(executable)) {
        PanelEvent(QStringLiteral("The ") + name + QStringLiteral(" is already running, so it was not started again."));
        return;
    }
    const ServerStart start = StartServerProcess(executable, DurnapDirectory, ServerLogFile(executable));
    if (!start.started)
        PanelEvent(QStringLiteral("The ") + name + QStringLiteral(" could not be started (") + start.error +
                   QStringLiteral(")."));
}

void StartServers() {
    static bool busy = false;
    const BusyScope scope(busy);
    if (!scope.Entered()) return;

    QPointer<wServerStatus> status = LoadServerStatusWindow();
    status->BeginLaunch();
    status->cmdStart->SetEnabled(false);
    SetLampColour(status->labStatus[0], kServerStarting);
    QCoreApplication::processEvents();
    // The program ending meanwhile starts nothing more and loads no window again.
    const auto abandoned = [&status] {
        if (!QuittingFlag && status) return false;
        if (status) status->EndLaunch();
        return true;
    };
    if (abandoned()) return;
    LaunchServer(LoginServerExe, QStringLiteral("login server"));
    QCoreApplication::processEvents();
    if (abandoned()) return;
    SetLampColour(status->labStatus[1], kServerStarting);
    QCoreApplication::processEvents();
    if (abandoned()) return;
    LoadServerLogsWindow()->tmrServerPoll->start();
    // Closed meanwhile, the window is only hidden until the launch is over.
    status->tmrLaunchServers->start();
}

void StopServers() {
    TerminateServerProcesses(CharServerExe);
    TerminateServerProcesses(LoginServerExe);
    TerminateServerProcesses(MapServerExe);
}

QString GetConsoleText(const QString& title, bool* running) {
    const bool found = IsServerRunning(title);
    if (running) *running = found;
    if (!found) return QStringLiteral(" ");
    const QString log = ServerLogFile(title);
    const bool cut = FileSizeOf(log) > kConsoleTextBytes;
    QByteArray tail = ReadFileTail(log, kConsoleTextBytes);
    // Cut inside the log, the first line is only a part: the text starts at the next line.
    if (cut) {
        const qsizetype lineEnd = tail.indexOf('\n');
        if (lineEnd >= 0) tail.remove(0, lineEnd + 1);
    }
    return FromFileBytes(tail);
}

QString GetConsoleText(const QString& title) { return GetConsoleText(title, nullptr); }

} // namespace velkor
