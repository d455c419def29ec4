/*
 * Starts a server detached with its output appended to a log of its own, stops servers by
 * signalling the processes server_probe finds, and lets a caller read that log. StartServerProcess
 * first makes the log an owner-only regular file with MakePrivateFile and only then hands it to
 * the child, so the file the child appends to already exists with private permissions. FileSizeOf
 * and ReadFileFrom let a reader follow the log from a remembered offset, and ReadFileTail shows
 * its end.
 */
#include "platform/server_process.h"

#include "platform/private_dir.h"
#include "platform/server_probe.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace velkor {

QString ServerLogFile(const QString& executable) {
    const QString directory = PrivateDirectory();
    if (directory.isEmpty() || executable.isEmpty()) return QString();
    const QFileInfo info(executable);
    const QByteArray where = QFile::encodeName(info.absoluteFilePath());
    // The tag is the first 12 hex digits of the SHA-1 of the encoded absolute path, so the same
    // program name in two directories gets two different logs.
    const QString tag = QString::fromLatin1(QCryptographicHash::hash(where, QCryptographicHash::Sha1).toHex().left(12));
    return directory + info.fileName() + u'-' + tag + QStringLiteral(".log");
}

bool MakePrivateFile(const QString& path, QString* error) {
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW: a link put in its place is not written through.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat st {};
    // Checking the opened descriptor tests the very file that was opened, so a directory, FIFO or
    // device under that name is refused.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // Only the nine permission bits are compared: an existing 0644 log is narrowed to 0600 and
    // keeps its contents.
    if (ok && (st.st_mode & 0777) != 0600) ok = ::fchmod(fd, 0600) == 0;
    if (!ok && error) *error = QStringLiteral("not a private regular file");
    ::close(fd);
    return ok;
}

ServerStart StartServerProcess(const QString& executable, const QString& directory, const QString& logFile) {
    ServerStart result;
    const QFileInfo program(executable);
    if (executable.isEmpty() || !program.isAbsolute()) {
        result.error = QStringLiteral("the program path is not absolute");
        return result;
    }
    if (!program.isFile() || !program.isExecutable()) {
        result.error = QStringLiteral("no program at ") + executable;
        return result;
    }
    if (logFile.isEmpty() || !MakePrivateFile(logFile, &result.error)) {
        if (result.error.isEmpty()) result.error = QStringLiteral("no private directory for its log");
        return result;
    }
    QProcess process;
    process.setProgram(program.absoluteFilePath());
    process.setArguments({});
    process.setWorkingDirectory(directory);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(logFile, QIODevice::Append);
    process.setStandardErrorFile(logFile, QIODevice::Append);
    result.started = process.startDetached(&result.pid);
    if (!result.started) result.error = process.errorString();
    return result;
}

int TerminateServerProcesses(const QString& executable) {
    int signalled = 0;
    for (const qint64 pid : FindServerProcesses(executable)) {
        // Ids 0 and 1 are skipped, since kill on 0 signals the whole process group and 1 is init.
        if (pid > 1 && ::kill(static_cast<pid_t>(pid), SIGTERM) == 0) ++signalled;
    }
    return signalled;
}

QByteArray ReadFileTail(const QString& path, qint64 maxBytes) {
    QFile file(path);
    if (maxBytes <= 0 || !file.open(QIODevice::ReadOnly)) return QByteArray();
    const qint64 size = file.size();
    // For a 1000-byte file and maxBytes 300, the read starts at offset 700 and returns 300 bytes;
    // a smaller file is read from its start.
    if (size > maxBytes && !file.seek(size - maxBytes)) return QByteArray();
    return file.read(maxBytes);
}

QByteArray ReadFileFrom(const QString& path, qint64 offset, qint64 maxBytes) {
    QFile file(path);
    if (offset < 0 || maxBytes <= 0 || !file.open(QIODevice::ReadOnly)) return QByteArray();
    // An offset equal to the size gives an empty array, meaning nothing new has been written since
    // that offset.
    if (offset >= file.size() || !file.seek(offset)) return QByteArray();
    return file.read(maxBytes);
}

qint64 FileSizeOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return -1;
    return info.size();
}

} // namespace velkor
