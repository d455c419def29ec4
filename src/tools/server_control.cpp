/*
 * Serves the server control panel: it maps lamp states to colours, decides whether a server may
 * start, launches it with its log file, stops all three servers, and reads back the end of a
 * running server's log. LaunchServer always goes through ServerStartRefusal first, so a relative
 * path or a program that already runs never reaches StartServerProcess.
 */
#include "tools/server_control.h"

#include "core/settings.h"
#include "platform/server_probe.h"
#include "platform/server_process.h"
#include "platform/text_lines.h"

#include <QFileInfo>

namespace velkor {

// kServerUnchanged and any other number outside 0 to 2 reach the default and come back black.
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

QString ServerStartRefusal(const QString& executable, const QString& name) {
    if (executable.isEmpty() || !QFileInfo(executable).isAbsolute())
        return QStringLiteral("The ") + name +
               QStringLiteral(" could not be started (the program path is not absolute).");
    // Two servers of one installation would write the same files.
    if (IsServerRunning(executable))
        return QStringLiteral("The ") + name + QStringLiteral(" is already running, so it was not started again.");
    return QString();
}

QString LaunchServer(const QString& executable, const QString& name) {
    // A refusal is returned as the event text itself, so callers handle a refusal and a failed
    // start the same way.
    if (const QString refusal = ServerStartRefusal(executable, name); !refusal.isEmpty()) return refusal;
    const ServerStart start = StartServerProcess(executable, DurnapDirectory, ServerLogFile(executable));
    if (!start.started)
        return QStringLiteral("The ") + name + QStringLiteral(" could not be started (") + start.error +
               QStringLiteral(").");
    return QString();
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
    // The size is read before the tail: only a log longer than kConsoleTextBytes can begin in the
    // middle of a line.
    const bool cut = FileSizeOf(log) > kConsoleTextBytes;
    QByteArray tail = ReadFileTail(log, kConsoleTextBytes);
    // Cut inside the log, the first line is only a part: the text starts at the next line.
    if (cut) {
        const qsizetype lineEnd = tail.indexOf('\n');
        // Example: a 70000-byte log gives its last 65536 bytes; if their first line break is at
        // index 40, bytes 0 to 40 go. A tail with no line break is kept whole.
        if (lineEnd >= 0) tail.remove(0, lineEnd + 1);
    }
    return FromFileBytes(tail);
}

QString GetConsoleText(const QString& title) { return GetConsoleText(title, nullptr); }

} // namespace velkor
