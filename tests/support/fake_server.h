#pragma once
// A stand-in for a running Durnap server: a copy of a small program (sleep)
// under the server's file name, started as a real process. Only this process
// is ever ended, by its own id, with bounded waits.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace velkor::test {

class FakeServer {
public:
    // Copies the program to `path` (its directory is made); Start() runs it.
    explicit FakeServer(const QString& path) : path_(path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        copied_ = QFile::copy(QStringLiteral("/bin/sleep"), path);
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
    }
    ~FakeServer() { Stop(); }

    bool Start() {
        if (!copied_) return false;
        process_.start(path_, {QStringLiteral("60")});
        return process_.waitForStarted(5000);
    }
    void Stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill(); // SIGKILL to this process's own id
        process_.waitForFinished(5000);
    }
    qint64 Id() const { return process_.processId(); }
    const QString& Path() const { return path_; }

private:
    QString path_;
    bool copied_ = false;
    QProcess process_;
};

} // namespace velkor::test
