#pragma once
// A stand-in for a Durnap server: a copy of the test program
// fake_durnap_server (support/fake_durnap_server.cpp) under the server's file
// name. A copy, not a link: the kernel names a process by the file it runs,
// links resolved. What it prints comes from "<path>.fake" (Say); each of its
// starts is listed in "<path>.runs" (Runs), whoever started it.
//
// Every process of the copy that a run lists is ended at the end of the test,
// by its own id, SIGTERM first and SIGKILL when it lingers, with bounded waits.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/types.h>
#include <csignal>

#include <functional>

namespace velkor::test {

// One start of the copy, as it wrote it down.
struct FakeServerRun {
    qint64 pid = 0;
    qint64 ms = 0; // wall clock, ms since the epoch
    int arguments = 0;
    QString directory;
    bool terminated = false; // it ended on SIGTERM
};

// Whether the process has ended: no longer there, or a zombie nobody reaped.
inline bool ProcessGone(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) == "Z" || text.mid(close + 2, 1) == "X";
}

// Waits at most the time for the condition, without an event loop: no
// timer of the program fires meanwhile.
inline bool WaitQuietly(const std::function<bool()>& condition, int milliseconds = 10000) {
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(10);
    }
    return true;
}

// Waits at most the time for the process to end.
inline bool WaitProcessGone(qint64 pid, int milliseconds) {
    return WaitQuietly([pid] { return ProcessGone(pid); }, milliseconds);
}

class FakeServer {
public:
    // Copies the program to `path` (its directory is made); Start() runs it.
    explicit FakeServer(const QString& path) : path_(path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        copied_ = QFile::copy(QStringLiteral(VELKOR_FAKE_SERVER_PROGRAM), path);
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
    }
    ~FakeServer() { EndAll(); }
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // Runs the copy as a child of the test, with no arguments.
    bool Start() {
        if (!copied_) return false;
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start(path_, {});
        return process_.waitForStarted(5000);
    }
    void Stop() {
        if (process_.state() == QProcess::NotRunning) return;
        const qint64 pid = process_.processId();
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
    qint64 Id() const { return process_.processId(); }
    const QString& Path() const { return path_; }
    bool Copied() const { return copied_; }

    // Appends lines (each ends in LF) for the copy to print; a running copy
    // prints them within a few tens of milliseconds.
    void Say(const QByteArray& lines) const {
        QFile file(path_ + QStringLiteral(".fake"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) file.write(lines);
    }

    QList<FakeServerRun> Runs() const {
        QList<FakeServerRun> runs;
        QFile file(path_ + QStringLiteral(".runs"));
        if (!file.open(QIODevice::ReadOnly)) return runs;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("start ")) {
                FakeServerRun run;
                for (const QByteArray& field : line.mid(6).split(' ')) {
                    if (field.startsWith("pid=")) run.pid = field.mid(4).toLongLong();
                    if (field.startsWith("ms=")) run.ms = field.mid(3).toLongLong();
                    if (field.startsWith("argc=")) run.arguments = field.mid(5).toInt();
                }
                const qsizetype cwd = line.indexOf(" cwd=");
                if (cwd >= 0) run.directory = QString::fromLocal8Bit(line.mid(cwd + 5));
                runs.append(run);
            } else if (line.startsWith("term pid=")) {
                const qint64 pid = line.mid(9).toLongLong();
                for (FakeServerRun& run : runs)
                    if (run.pid == pid) run.terminated = true;
            }
        }
        return runs;
    }

    // Ends every process of this copy that a run lists and that still runs
    // from this file: SIGTERM, then SIGKILL when it does not end in time.
    void EndAll() {
        Stop();
        const QString program = QFileInfo(path_).canonicalFilePath();
        for (const FakeServerRun& run : Runs()) {
            if (run.pid <= 1 || ProcessGone(run.pid)) continue;
            QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(run.pid));
            if (exe.endsWith(QStringLiteral(" (deleted)"))) exe.chop(10);
            if (program.isEmpty() || exe != program) continue; // the id went to another process
            ::kill(static_cast<pid_t>(run.pid), SIGTERM);
            if (!WaitProcessGone(run.pid, 5000)) {
                ::kill(static_cast<pid_t>(run.pid), SIGKILL);
                WaitProcessGone(run.pid, 2000);
            }
        }
    }

private:
    QString path_;
    bool copied_ = false;
    QProcess process_;
};

} // namespace velkor::test
