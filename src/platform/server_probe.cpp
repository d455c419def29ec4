#include "platform/server_probe.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace velkor {
namespace {

const QString kDeletedSuffix = QStringLiteral(" (deleted)");

// The program file as the kernel names a process's executable: absolute,
// every link resolved.
QString ResolvedProgramPath(const QString& executable) {
    if (executable.isEmpty()) return QString();
    const QFileInfo info(executable);
    if (!info.isAbsolute() || !info.isFile()) return QString();
    return info.canonicalFilePath();
}

bool OwnedByUs(const QString& processDirectory) {
    struct stat status {};
    if (::stat(QFile::encodeName(processDirectory).constData(), &status) != 0) return false;
    return status.st_uid == ::geteuid();
}

} // namespace

QList<qint64> FindServerProcesses(const QString& executable) {
    QList<qint64> found;
#ifdef Q_OS_LINUX
    const QString program = ResolvedProgramPath(executable);
    if (program.isEmpty()) return found;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) continue;
        const QString directory = proc.filePath(entry);
        // The link names the file the process was started from, resolved by the kernel.
        QString target = QFile::symLinkTarget(directory + QStringLiteral("/exe"));
        if (target.isEmpty()) continue; // gone, a kernel thread, or not ours to read
        // A server whose file was replaced since it started still runs from that path.
        if (target.endsWith(kDeletedSuffix)) target.chop(kDeletedSuffix.size());
        if (target == program && OwnedByUs(directory)) found.append(pid);
    }
#else
    Q_UNUSED(executable);
#endif
    return found;
}

bool IsServerRunning(const QString& executable) { return !FindServerProcesses(executable).isEmpty(); }

} // namespace velkor
