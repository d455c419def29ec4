/*
 * Finds or makes a directory only the current user can use for scratch files. An override wins on
 * every call; otherwise the first usable of $XDG_RUNTIME_DIR/velkor and the temporary directory's
 * velkor-<uid> is kept for the run.
 */
#include "platform/private_dir.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace velkor {
namespace {

QString& Override() {
    static QString value;
    return value;
}

// Creates the directory 0700 or accepts an existing one that only we can use.
bool EnsurePrivate(const QString& directory) {
    const QByteArray name = QFile::encodeName(directory);
    // An existing path is accepted here and checked below.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // lstat does not follow a link, so a symbolic link fails the directory test; the owner must be
    // the real user.
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    // Any group or other bit, as in mode 0755, is reset to 0700; a failed chmod refuses the
    // directory.
    if ((st.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0) return false;
    return true;
}

QString WithSeparator(QString path) {
    if (!path.endsWith(u'/')) path += u'/';
    return path;
}

} // namespace

void SetPrivateDirectoryOverride(const QString& directory) { Override() = directory; }

QString PrivateDirectory() {
    if (!Override().isEmpty()) {
        EnsurePrivate(Override());
        return WithSeparator(Override());
    }
    static QString cached;
    // Only a success is cached, so a failed search is tried again on the next call.
    if (!cached.isEmpty()) return cached;
    QStringList candidates;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) candidates << runtime + QStringLiteral("/velkor");
    candidates << QDir::tempPath() + QStringLiteral("/velkor-%1").arg(::getuid());
    for (const QString& candidate : candidates) {
        if (EnsurePrivate(candidate)) {
            cached = WithSeparator(candidate);
            return cached;
        }
    }
    return QString();
}

QString NewPrivateFileName(const QString& stem, const QString& extension) {
    static int counter = 0;
    // With stem "ftp" in process 4242, the first call ends in "ftp-4242-1.txt"; when no directory
    // can be had the name has no directory part.
    return PrivateDirectory() + QStringLiteral("%1-%2-%3.%4").arg(stem).arg(::getpid()).arg(++counter).arg(extension);
}

} // namespace velkor
