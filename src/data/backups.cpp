/*
 * Manages dated backup folders on a POSIX file system. Folder names are built and recognised by a
 * fixed "yyyy-MM-dd - " prefix, and folders are listed from the directory on each call. Folders
 * are made with mode 0700, filled by copying through SafeFileWriter, emptied and removed, and
 * restored through SafeReplaceFiles. Each failing call fills the optional ErrorInfo through Fail
 * or FailErrno and returns false or FolderRemoval::kFailed. Deletion, restore reads and copy
 * targets use lstat or O_NOFOLLOW so links stay links, while listing and MakePrivateDirectory use
 * stat and so accept a link to a directory.
 */
#include "data/backups.h"

#include "platform/safe_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velkor {
namespace {

// Bytes read per step in CopyFileSafely (1 << 20, one MiB), so a large database is never held in
// memory whole.
constexpr qsizetype kCopyPiece = 1 << 20;
constexpr mode_t kFolderMode = 0700;

// A function-local static, so the clock exists on first use; an empty function means the real
// date.
std::function<QDate()>& Clock() {
    static std::function<QDate()> clock;
    return clock;
}

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Strips every trailing '/' but keeps a lone "/", so "/a/b//" becomes "/a/b" and the root stays
// the root; with a trailing slash, lstat would resolve a final link.
QString WithoutTrailingSeparator(QString path) {
    while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    return path;
}

bool Fail(ErrorInfo* error, int number, const QString& description) {
    if (error) *error = ErrorInfo{number, description};
    return false;
}

bool FailErrno(ErrorInfo* error, const QString& what, int code) {
    // ENOENT maps to kFileNotFound and every other errno to kPathFileAccess; the message is the
    // given text plus strerror.
    const int number = code == ENOENT ? ErrorNumber::kFileNotFound : ErrorNumber::kPathFileAccess;
    return Fail(error, number, what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code)));
}

bool IsDigit(QChar ch) { return ch >= u'0' && ch <= u'9'; }

// Reads a regular file that is not a link, in full.
bool ReadPlainFile(const QString& path, QByteArray* bytes, ErrorInfo* error) {
    // With O_NOFOLLOW, open fails with ELOOP when the last component is a symbolic link, which is
    // then reported as a link.
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ELOOP) return Fail(error, ErrorNumber::kPathFileAccess, path + QStringLiteral(" is a link"));
        return FailErrno(error, path, errno);
    }
    struct stat st {};
    // fstat checks the object that was actually opened, not whatever the path names afterwards.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(error, ErrorNumber::kPathFileAccess, path + QStringLiteral(" is not a file"));
    }
    QFile file;
    // With AutoCloseHandle, QFile closes fd when it is destroyed.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Fail(error, ErrorNumber::kPathFileAccess, path + QStringLiteral(": ") + file.errorString());
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Fail(error, ErrorNumber::kDeviceIO, path + QStringLiteral(": ") + file.errorString());
    return true;
}

} // namespace

QDate BackupToday() { return Clock() ? Clock()() : QDate::currentDate(); }

void SetBackupClock(std::function<QDate()> today) { Clock() = std::move(today); }

QString BackupFolderName(const QDate& day, const QString& name) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" - ") + name;
}

bool IsBackupFolderName(const QString& entry) {
    // 13 characters, where 'd' means any ASCII digit and every other character must match exactly;
    // the date itself is not validated.
    static const QString kPattern = QStringLiteral("dddd-dd-dd - ");
    if (entry.size() <= kPattern.size()) return false;
    for (qsizetype i = 0; i < kPattern.size(); ++i) {
        const QChar want = kPattern.at(i);
        if (want == u'd' ? !IsDigit(entry.at(i)) : entry.at(i) != want) return false;
    }
    return true;
}

QString BackupNameOf(const QString& folderName) {
    // mid(13) skips the 13-character prefix; the date part is always 10 characters and the
    // separator 3.
    return IsBackupFolderName(folderName) ? folderName.mid(13) : QString();
}

QString BackupDateOf(const QString& folderName) {
    return IsBackupFolderName(folderName) ? folderName.left(10) : QString();
}

bool IsAcceptableBackupName(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u"..") return false;
    for (QChar ch : name) {
        const char16_t c = ch.unicode();
        // Rejects both platforms' separators, C0 controls below 0x20, DEL and C1 controls 0x80 to
        // 0x9F; spaces and all other characters pass.
        if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;
    }
    return true;
}

QStringList ListBackupFolders(const QString& location) {
    QStringList folders;
    if (location.isEmpty()) return folders;
    // location + name below inserts no separator, so location must already end in '/'.
    DIR* dir = ::opendir(Native(location).constData());
    if (!dir) return folders;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == u"." || name == u".." || !IsBackupFolderName(name)) continue;
        // stat follows a link: a link to a directory is listed, so that it can be seen.
        struct stat st {};
        if (::stat(Native(location + name).constData(), &st) == 0 && S_ISDIR(st.st_mode)) folders.append(name);
    }
    ::closedir(dir);
    // Plain string order is date order because the fixed-width date comes first; backups of one
    // day then sort by name.
    std::sort(folders.begin(), folders.end());
    return folders;
}

bool IsSymbolicLink(const QString& path) {
    struct stat st {};
    return ::lstat(Native(WithoutTrailingSeparator(path)).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool PathExists(const QString& path) {
    struct stat st {};
    // Any lstat success counts, so a dangling link exists here.
    return ::lstat(Native(WithoutTrailingSeparator(path)).constData(), &st) == 0;
}

bool MakePrivateDirectory(const QString& path, ErrorInfo* error) {
    const QString target = WithoutTrailingSeparator(path);
    if (target.isEmpty()) return Fail(error, ErrorNumber::kPathNotFound, QStringLiteral("No directory given"));
    struct stat st {};
    // stat follows links, so a link to a directory is accepted as that directory.
    if (::stat(Native(target).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        return Fail(error, ErrorNumber::kPathFileAccess, target + QStringLiteral(" is not a directory"));
    }
    // Parents are made first: for "/b/2003/x" the recursion makes "/b" before "/b/2003". It stops
    // at an existing parent or at the root, whose parent is itself.
    const QString parent = QFileInfo(target).path();
    if (parent != target && !MakePrivateDirectory(parent, error)) return false;
    // EEXIST is tolerated in case the directory appeared since the stat. chmod then forces 0700,
    // since mkdir's mode is narrowed by the umask and an existing directory keeps its own.
    if (::mkdir(Native(target).constData(), kFolderMode) != 0 && errno != EEXIST)
        return FailErrno(error, QStringLiteral("cannot make ") + target, errno);
    ::chmod(Native(target).constData(), kFolderMode);
    return true;
}

bool CopyFileSafely(const QString& from, const QString& to, unsigned newFileMode, ErrorInfo* error) {
    QFile source(from);
    // The source is opened first, so a missing file reports kFileNotFound and an unreadable one
    // kPathFileAccess.
    if (!source.open(QIODevice::ReadOnly)) {
        const int number = source.exists() ? ErrorNumber::kPathFileAccess : ErrorNumber::kFileNotFound;
        return Fail(error, number, from + QStringLiteral(": ") + source.errorString());
    }
    if (QFileInfo(from).isDir())
        return Fail(error, ErrorNumber::kPathFileAccess, from + QStringLiteral(" is a directory"));
    // The safe replace would write through a link at the target.
    if (IsSymbolicLink(to)) return Fail(error, ErrorNumber::kPathFileAccess, to + QStringLiteral(" is a link"));
    SafeFileWriter writer;
    if (!writer.Open(to, QStringLiteral(".tmp"), static_cast<mode_t>(newFileMode)))
        return Fail(error, ErrorNumber::kPathFileAccess, writer.Error());
    QByteArray piece;
    while (true) {
        piece = source.read(kCopyPiece);
        // An empty read means end of file or a read error; the error check after the loop tells
        // the two apart.
        if (piece.isEmpty()) break;
        if (!writer.Write(piece)) return Fail(error, ErrorNumber::kDeviceIO, writer.Error());
    }
    if (source.error() != QFileDevice::NoError)
        return Fail(error, ErrorNumber::kDeviceIO, from + QStringLiteral(": ") + source.errorString());
    // Commit is reached only after every piece was written and the source was read cleanly.
    if (!writer.Commit()) return Fail(error, ErrorNumber::kDeviceIO, writer.Error());
    return true;
}

FolderRemoval EmptyBackupFolder(const QString& folder, ErrorInfo* error) {
    const QString dirPath = WithoutTrailingSeparator(folder);
    // A link is refused before opendir, which would follow it into the directory it names.
    if (IsSymbolicLink(dirPath)) return FolderRemoval::kIsLink;
    DIR* dir = ::opendir(Native(dirPath).constData());
    if (!dir) {
        FailErrno(error, dirPath, errno);
        return FolderRemoval::kFailed;
    }
    // All names are gathered and the directory closed before anything is deleted, so unlink never
    // runs while readdir walks the same directory.
    QStringList names;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != u"." && name != u"..") names.append(name);
    }
    ::closedir(dir);
    for (const QString& name : names) {
        const QString path = dirPath + u'/' + name;
        struct stat st {};
        if (::lstat(Native(path).constData(), &st) != 0) continue; // gone meanwhile
        // Deletion stops at the first sub-folder; entries handled before it stay deleted, and
        // later ones are not touched.
        if (S_ISDIR(st.st_mode)) {
            Fail(error, ErrorNumber::kPathFileAccess, path + QStringLiteral(" is a folder"));
            return FolderRemoval::kFailed;
        }
        // unlink removes a link itself, never what it points to.
        if (::unlink(Native(path).constData()) != 0) {
            FailErrno(error, QStringLiteral("cannot delete ") + path, errno);
            return FolderRemoval::kFailed;
        }
    }
    return FolderRemoval::kDone;
}

FolderRemoval RemoveBackupFolder(const QString& folder, ErrorInfo* error) {
    const FolderRemoval emptied = EmptyBackupFolder(folder, error);
    // kIsLink and kFailed pass straight through, so a linked folder is never given to rmdir.
    if (emptied != FolderRemoval::kDone) return emptied;
    const QString dirPath = WithoutTrailingSeparator(folder);
    // rmdir removes only an empty directory, so anything created in it since the emptying makes
    // this fail.
    if (::rmdir(Native(dirPath).constData()) != 0) {
        FailErrno(error, QStringLiteral("cannot remove ") + dirPath, errno);
        return FolderRemoval::kFailed;
    }
    return FolderRemoval::kDone;
}

bool RestoreBackupFiles(const std::vector<RestoredFile>& files, ErrorInfo* error) {
    // Every backup file is read into memory before any live file is touched; the first unreadable
    // one returns false with nothing replaced.
    std::vector<FileReplacement> replacements;
    replacements.reserve(files.size());
    for (const RestoredFile& file : files) {
        FileReplacement replacement;
        replacement.path = file.liveFile;
        if (!ReadPlainFile(file.backupFile, &replacement.content, error)) return false;
        replacements.push_back(std::move(replacement));
    }
    QString why;
    // SafeReplaceFiles gets all replacements in one call; its message becomes the ErrorInfo text
    // under kPathFileAccess.
    if (!SafeReplaceFiles(replacements, &why)) return Fail(error, ErrorNumber::kPathFileAccess, why);
    return true;
}

} // namespace velkor
