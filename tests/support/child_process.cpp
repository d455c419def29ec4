/*
 * Reads a helper program's output up to its first line end within a deadline, and ends a program
 * by process id: SIGTERM, then SIGKILL if it hasn't finished after 5 seconds.
 */
#include "support/child_process.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <sys/types.h>
#include <csignal>

#include <algorithm>

namespace velkor::test {

QByteArray ReadFirstLine(QProcess& process, int milliseconds) {
    QByteArray output;
    const QDeadlineTimer deadline(milliseconds);
    while (!output.contains('\n') && !deadline.hasExpired()) {
        // Once the program has ended, what it printed so far is returned.
        if (process.state() != QProcess::Running) break;
        // At least 1 ms, so a deadline about to expire never passes a zero timeout.
        process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        output += process.readAllStandardOutput();
    }
    return output;
}

void EndProcess(QProcess& process) {
    const qint64 pid = process.processId();
    // With no process id or no running program there is nothing to signal.
    if (pid <= 0 || process.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    if (!process.waitForFinished(5000)) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        process.waitForFinished(2000);
    }
}

} // namespace velkor::test
