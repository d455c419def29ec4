#include "platform/safe_replace.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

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
        // Root may write anything; the owner's write bit is the administrator's word.
        if (!(st.st_mode & S_IWUSR)) return Fail(QStringLiteral("%1 is write-protected").arg(target_));
        mode = st.st_mode & 07777;
    }
    // A file of a change that a crash interrupted is put right before it is written again.
    {
        const ReplaceRecovery earlier = RecoverInterruptedReplace({target_});
        if (earlier.action == ReplaceRecovery::Action::kFailed) return Fail(earlier.detail);
    }

    if (suffix.isEmpty()) {
        // A name of this writer's own: made by a call that fails rather
        // than take a name that is there already.
        for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
            temp_ = target_ + QStringLiteral(".velkor-tmp-") +
                    QString::number(QRandomGenerator::system()->generate64(), 16);
            fd_ = ::open(QFile::encodeName(temp_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                         0600);
            if (fd_ < 0 && errno != EEXIST) break;
        }
    } else {
        const QByteArray tempName = QFile::encodeName(temp_);
        // A symbolic link left at the temporary name is replaced, never followed:
        // following it would overwrite whatever it points to.
        fd_ = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0 && errno == ELOOP && ::unlink(tempName.constData()) == 0)
            fd_ = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    }
    if (fd_ < 0) {
        const int code = errno;
        const QString name = temp_;
        temp_.clear();
        return Fail(QStringLiteral("cannot create %1: %2").arg(name, ErrnoText(code)));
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

namespace {

const QByteArray kRecordSuffix = ".velkor-commit";
const QByteArray kRollbackSuffix = ".velkor-old-";
const QByteArray kRecordMagic = "Velkor replace record 1\n";
const QByteArray kPreparedLine = "prepared\n";
const QByteArray kCommitLine = "commit\n";
const QByteArray kUndoLine = "undo\n";

std::function<void(int)>& StepHook() {
    static std::function<void(int)> hook;
    return hook;
}

// One file of a change as its record names it.
struct Entry {
    QByteArray target;
    QByteArray temp;
    QByteArray rollback; // empty when there was no old file
    QByteArray record;
};

struct Record {
    QByteArray token;
    std::vector<Entry> entries;
    bool prepared = false;
    bool committed = false;
    bool undoing = false;
};

bool Exists(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

QByteArray DirectoryOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return ".";
    if (slash == 0) return "/";
    return path.left(slash);
}

void SyncDirectory(const QByteArray& dir) {
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

void SyncDirectories(const std::vector<Entry>& entries) {
    std::vector<QByteArray> done;
    for (const Entry& entry : entries) {
        const QByteArray dir = DirectoryOf(entry.target);
        if (std::find(done.begin(), done.end(), dir) != done.end()) continue;
        SyncDirectory(dir);
        done.push_back(dir);
    }
}

QByteArray NewToken() {
    return QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
}

QByteArray RecordText(const Record& record) {
    QByteArray text = kRecordMagic + "token " + record.token + '\n';
    for (const Entry& entry : record.entries) {
        // Percent-encoded, so that no byte of a name can end a line.
        text += "file " + QByteArray(entry.rollback.isEmpty() ? "0 " : "1 ") + entry.temp.toPercentEncoding() + ' ' +
                entry.target.toPercentEncoding() + '\n';
    }
    return text + kPreparedLine;
}

// The record at path; false when there is none or it is not one of ours.
bool ReadRecord(const QByteArray& path, Record* record) {
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = file.readAll();
    if (!text.startsWith(kRecordMagic)) return false;
    *record = Record();
    for (const QByteArray& line : text.mid(kRecordMagic.size()).split('\n')) {
        if (line.startsWith("token ")) {
            record->token = line.mid(6);
        } else if (line.startsWith("file ")) {
            const QList<QByteArray> parts = line.mid(5).split(' ');
            if (parts.size() != 3 || record->token.isEmpty()) return false;
            Entry entry;
            entry.temp = QByteArray::fromPercentEncoding(parts[1]);
            entry.target = QByteArray::fromPercentEncoding(parts[2]);
            if (parts[0] == "1") entry.rollback = entry.target + kRollbackSuffix + record->token;
            entry.record = entry.target + kRecordSuffix;
            record->entries.push_back(entry);
        } else if (line + '\n' == kPreparedLine) {
            record->prepared = true;
        } else if (line + '\n' == kCommitLine) {
            record->committed = true;
        } else if (line + '\n' == kUndoLine) {
            record->undoing = true;
        }
    }
    return true;
}

bool WriteRecord(const QByteArray& path, const QByteArray& text) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool AppendToRecord(const QByteArray& path, const QByteArray& line) {
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool ok = ::write(fd, line.constData(), static_cast<size_t>(line.size())) == line.size() && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Removes the names the change made, the first record last: while it is
// there, a recovery still knows what belongs to the change.
void RemoveChangeFiles(const Record& record, bool temps) {
    for (const Entry& entry : record.entries) {
        if (temps) ::unlink(entry.temp.constData());
        if (!entry.rollback.isEmpty()) ::unlink(entry.rollback.constData());
    }
    SyncDirectories(record.entries);
    for (size_t i = record.entries.size(); i-- > 0;) ::unlink(record.entries[i].record.constData());
    SyncDirectories(record.entries);
}

// Puts the old files back after some were replaced. False when one could
// not be put back: the record then stays for the next attempt.
bool RestoreOldFiles(const Record& record, QString* detail) {
    for (const Entry& entry : record.entries) {
        if (!entry.rollback.isEmpty()) {
            if (Exists(entry.rollback) && ::rename(entry.rollback.constData(), entry.target.constData()) != 0) {
                *detail = QStringLiteral("cannot put back the old %1: %2")
                              .arg(QFile::decodeName(entry.target), ErrnoText(errno));
                return false;
            }
        } else if (!Exists(entry.temp)) {
            // The file is new with this change and was put in place: it goes.
            ::unlink(entry.target.constData());
        }
    }
    SyncDirectories(record.entries);
    return true;
}

ReplaceRecovery::Action Undo(const Record& record, QString* detail) {
    if (!AppendToRecord(record.entries.front().record, kUndoLine)) {
        *detail = QStringLiteral("cannot mark the interrupted change of %1 as undone")
                      .arg(QFile::decodeName(record.entries.front().target));
        return ReplaceRecovery::Action::kFailed;
    }
    if (!RestoreOldFiles(record, detail)) return ReplaceRecovery::Action::kFailed;
    RemoveChangeFiles(record, true);
    return ReplaceRecovery::Action::kUndone;
}

ReplaceRecovery::Action Recover(const Record& record, QString* detail) {
    if (record.entries.empty()) return ReplaceRecovery::Action::kNone;
    // Nothing was renamed before the change was decided: the old files stand.
    if (!record.committed) {
        RemoveChangeFiles(record, true);
        return ReplaceRecovery::Action::kUndone;
    }
    if (record.undoing) return Undo(record, detail);
    for (const Entry& entry : record.entries) {
        if (!Exists(entry.temp)) continue; // already in place
        if (::rename(entry.temp.constData(), entry.target.constData()) != 0) {
            *detail = QStringLiteral("cannot replace %1: %2").arg(QFile::decodeName(entry.target), ErrnoText(errno));
            QString undoDetail;
            const ReplaceRecovery::Action undone = Undo(record, &undoDetail);
            if (undone == ReplaceRecovery::Action::kFailed) *detail += QStringLiteral("; ") + undoDetail;
            return undone;
        }
    }
    SyncDirectories(record.entries);
    RemoveChangeFiles(record, false);
    return ReplaceRecovery::Action::kFinished;
}

void Step(int* step) {
    if (StepHook()) StepHook()((*step)++);
}

} // namespace

void SetReplaceStepHook(std::function<void(int)> hook) { StepHook() = std::move(hook); }

ReplaceRecovery RecoverInterruptedReplace(const QStringList& paths) {
    ReplaceRecovery result;
    for (const QString& path : paths) {
        if (path.isEmpty()) continue;
        const QByteArray recordPath = QFile::encodeName(ResolveTarget(path)) + kRecordSuffix;
        if (!Exists(recordPath)) continue;
        Record record;
        if (!ReadRecord(recordPath, &record)) continue; // not ours: left alone
        if (!record.prepared || record.entries.empty()) {
            // Written no further than this record: nothing else was done yet.
            ::unlink(recordPath.constData());
            continue;
        }
        Record first;
        if (record.entries.front().record != recordPath) {
            // The first record decides; without it this one is a leftover.
            if (!ReadRecord(record.entries.front().record, &first) || first.token != record.token) {
                ::unlink(recordPath.constData());
                continue;
            }
            record = first;
        }
        QString detail;
        const ReplaceRecovery::Action action = Recover(record, &detail);
        if (action == ReplaceRecovery::Action::kNone) continue;
        for (const Entry& entry : record.entries) result.files.append(QFile::decodeName(entry.target));
        if (result.action != ReplaceRecovery::Action::kFailed) result.action = action;
        if (!detail.isEmpty()) result.detail = detail;
    }
    result.files.removeDuplicates();
    return result;
}

namespace {

bool CommitPreparedFiles(const std::vector<std::unique_ptr<SafeFileWriter>>& writers, QString* error, int step) {
    const auto fail = [&](const QString& what) {
        if (error) *error = what;
        return false;
    };
    if (writers.empty()) return true;

    // Each writer's Open has finished or undone an earlier interrupted
    // change of its file and refused a write-protected one.
    Record record;
    record.token = NewToken();
    for (const auto& writer : writers) {
        Entry entry;
        entry.target = QFile::encodeName(writer->TargetPath());
        entry.temp = QFile::encodeName(writer->TemporaryPath());
        entry.record = entry.target + kRecordSuffix;
        if (Exists(entry.target)) entry.rollback = entry.target + kRollbackSuffix + record.token;
        record.entries.push_back(entry);
    }

    // Until the change is decided, giving up removes what it made.
    size_t recordsMade = 0;
    const auto giveUp = [&](const QString& what) {
        for (const auto& writer : writers) writer->Abort();
        for (const Entry& entry : record.entries)
            if (!entry.rollback.isEmpty()) ::unlink(entry.rollback.constData());
        Record made = record;
        made.entries.resize(recordsMade);
        RemoveChangeFiles(made, false);
        return fail(what);
    };

    const QByteArray text = RecordText(record);
    for (const Entry& entry : record.entries) {
        Step(&step);
        if (!WriteRecord(entry.record, text))
            return giveUp(
                QStringLiteral("cannot create %1: %2").arg(QFile::decodeName(entry.record), ErrnoText(errno)));
        ++recordsMade;
    }
    SyncDirectories(record.entries);

    // A hard link keeps each old file reachable until every rename is done.
    // link() never replaces a name, and the token makes the name the change's own.
    for (Entry& entry : record.entries) {
        if (entry.rollback.isEmpty()) continue;
        Step(&step);
        if (::link(entry.target.constData(), entry.rollback.constData()) != 0) {
            const QString what =
                QStringLiteral("cannot keep the old %1: %2").arg(QFile::decodeName(entry.target), ErrnoText(errno));
            // A name that was already there is not ours to remove.
            if (errno == EEXIST) entry.rollback.clear();
            return giveUp(what);
        }
    }
    SyncDirectories(record.entries);

    Step(&step);
    if (!AppendToRecord(record.entries.front().record, kCommitLine))
        return giveUp(QStringLiteral("cannot write %1").arg(QFile::decodeName(record.entries.front().record)));

    // From here a temporary file goes only with the record saying "undo"
    // first, so that a crash now cannot finish the change half-way.
    const auto undo = [&](const QString& what) {
        QString detail;
        const bool undone = Undo(record, &detail) != ReplaceRecovery::Action::kFailed;
        for (const auto& writer : writers) writer->Abort();
        return fail(undone ? what : what + QStringLiteral("; ") + detail);
    };
    try {
        for (const auto& writer : writers) {
            Step(&step);
            if (!writer->Finish()) return undo(writer->Error());
        }
    } catch (...) {
        undo(QString());
        throw;
    }
    Step(&step);
    RemoveChangeFiles(record, false);
    return true;
}

} // namespace

bool SafeReplaceFiles(const std::vector<FileReplacement>& files, QString* error) {
    int step = 0;
    std::vector<std::unique_ptr<SafeFileWriter>> writers;
    for (const FileReplacement& file : files) {
        auto writer = std::make_unique<SafeFileWriter>();
        Step(&step);
        const bool opened = writer->Open(file.path, file.suffix, file.newFileMode) && writer->Write(file.content);
        if (opened) Step(&step);
        if (!opened || !writer->Prepare()) {
            if (error) *error = writer->Error();
            return false;
        }
        writers.push_back(std::move(writer));
    }
    return CommitPreparedFiles(writers, error, step);
}

bool ReplacePreparedFiles(const std::vector<std::unique_ptr<SafeFileWriter>>& writers, QString* error) {
    return CommitPreparedFiles(writers, error, 0);
}

} // namespace velkor
