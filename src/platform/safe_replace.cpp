#include "platform/safe_replace.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace velkor {
namespace {

constexpr qsizetype kBufferLimit = 1 << 20;

QString ErrnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// A symbolic link is replaced at the file it points to, not turned into a file.
QString ResolveTarget(const QString& path) {
    QFileInfo info(path);
    if (info.isSymLink()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty()) return canonical;
    }
    return path;
}

void SyncDirectoryOf(const QString& path) {
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace

SafeFileWriter::~SafeFileWriter() { Abort(); }

bool SafeFileWriter::Fail(const QString& what) {
    error_ = what;
    Abort();
    return false;
}

bool SafeFileWriter::Open(const QString& path, const QString& suffix, mode_t newFileMode) {
    Abort();
    error_.clear();
    target_ = ResolveTarget(path);
    temp_ = target_ + suffix;
    prepared_ = false;

    mode_t mode = newFileMode;
    struct stat st {};
    const QByteArray targetName = QFile::encodeName(target_);
    if (::stat(targetName.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return Fail(QStringLiteral("%1 is a directory").arg(target_));
        mode = st.st_mode & 07777;
    }

    const QByteArray tempName = QFile::encodeName(temp_);
    // A symbolic link left at the temporary name is replaced, never followed:
    // following it would overwrite whatever it points to.
    fd_ = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0 && errno == ELOOP && ::unlink(tempName.constData()) == 0)
        fd_ = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        const int code = errno;
        temp_.clear();
        return Fail(QStringLiteral("cannot create %1: %2").arg(path + suffix, ErrnoText(code)));
    }
    if (::fchmod(fd_, mode) != 0)
        return Fail(QStringLiteral("cannot set permissions of %1: %2").arg(temp_, ErrnoText(errno)));
    return true;
}

bool SafeFileWriter::WriteOut(const char* p, qsizetype left) {
    while (left > 0) {
        // Pieces of a megabyte: one write of hundreds of megabytes is many
        // times slower on some systems.
        const ssize_t n = ::write(fd_, p, static_cast<size_t>(std::min(left, kBufferLimit)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(QStringLiteral("cannot write %1: %2").arg(temp_, ErrnoText(errno)));
        }
        p += n;
        left -= n;
    }
    return true;
}

bool SafeFileWriter::Flush() {
    if (!WriteOut(buffer_.constData(), buffer_.size())) return false;
    buffer_.clear();
    return true;
}

bool SafeFileWriter::Write(const char* data, qsizetype size) {
    if (fd_ < 0) {
        if (error_.isEmpty()) error_ = QStringLiteral("no file is open for writing");
        return false;
    }
    if (buffer_.size() + size < kBufferLimit) {
        buffer_.append(data, size);
        return true;
    }
    // A large piece goes out as it is, after what is buffered: a whole file
    // of hundreds of megabytes is not copied once more.
    return Flush() && WriteOut(data, size);
}

bool SafeFileWriter::Prepare() {
    if (prepared_) return true;
    if (fd_ < 0) {
        if (error_.isEmpty()) error_ = QStringLiteral("no file is open for writing");
        return false;
    }
    if (!Flush()) return false;
    if (::fsync(fd_) != 0) return Fail(QStringLiteral("cannot flush %1 to disk: %2").arg(temp_, ErrnoText(errno)));
    if (::close(fd_) != 0) {
        fd_ = -1;
        return Fail(QStringLiteral("cannot close %1: %2").arg(temp_, ErrnoText(errno)));
    }
    fd_ = -1;
    prepared_ = true;
    return true;
}

bool SafeFileWriter::Finish() {
    if (!prepared_) {
        if (error_.isEmpty()) error_ = QStringLiteral("the file was not prepared");
        return false;
    }
    const QByteArray tempName = QFile::encodeName(temp_);
    const QByteArray targetName = QFile::encodeName(target_);
    if (::rename(tempName.constData(), targetName.constData()) != 0)
        return Fail(QStringLiteral("cannot replace %1: %2").arg(target_, ErrnoText(errno)));
    prepared_ = false;
    temp_.clear();
    SyncDirectoryOf(target_);
    return true;
}

bool SafeFileWriter::Commit() { return Prepare() && Finish(); }

void SafeFileWriter::Abort() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.isEmpty()) {
        ::unlink(QFile::encodeName(temp_).constData());
        temp_.clear();
    }
    buffer_.clear();
    prepared_ = false;
}

bool SafeReplaceFile(const QString& path, const QByteArray& content, const QString& suffix, QString* error,
                     mode_t newFileMode) {
    SafeFileWriter writer;
    const bool ok = writer.Open(path, suffix, newFileMode) && writer.Write(content) && writer.Commit();
    if (!ok && error) *error = writer.Error();
    return ok;
}

bool SafeReplaceFiles(const std::vector<FileReplacement>& files, QString* error) {
    std::vector<std::unique_ptr<SafeFileWriter>> writers;
    for (const FileReplacement& file : files) {
        auto writer = std::make_unique<SafeFileWriter>();
        if (!writer->Open(file.path, file.suffix, file.newFileMode) || !writer->Write(file.content) ||
            !writer->Prepare()) {
            if (error) *error = writer->Error();
            return false;
        }
        writers.push_back(std::move(writer));
    }
    return ReplacePreparedFiles(writers, error);
}

bool ReplacePreparedFiles(const std::vector<std::unique_ptr<SafeFileWriter>>& writers, QString* error) {
    const auto fail = [&](const QString& what) {
        if (error) *error = what;
        return false;
    };
    // A hard link keeps each old file reachable until every rename is done.
    std::vector<QByteArray> backups(writers.size());
    const auto dropBackups = [&] {
        for (const QByteArray& backup : backups)
            if (!backup.isEmpty()) ::unlink(backup.constData());
    };
    for (size_t i = 0; i < writers.size(); ++i) {
        const QByteArray target = QFile::encodeName(writers[i]->TargetPath());
        if (::access(target.constData(), F_OK) != 0) continue;
        const QByteArray backup = target + ".old";
        ::unlink(backup.constData());
        if (::link(target.constData(), backup.constData()) != 0) {
            dropBackups();
            return fail(QStringLiteral("cannot keep the old %1: %2").arg(writers[i]->TargetPath(), ErrnoText(errno)));
        }
        backups[i] = backup;
    }
    for (size_t i = 0; i < writers.size(); ++i) {
        if (writers[i]->Finish()) continue;
        const QString what = writers[i]->Error();
        for (size_t j = 0; j < i; ++j) {
            const QByteArray target = QFile::encodeName(writers[j]->TargetPath());
            if (!backups[j].isEmpty()) {
                ::rename(backups[j].constData(), target.constData());
                backups[j].clear();
            } else {
                ::unlink(target.constData());
            }
        }
        dropBackups();
        return fail(what);
    }
    dropBackups();
    return true;
}

} // namespace velkor
