#include "platform/safe_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace velkor {
namespace {

constexpr qsizetype kBufferLimit = 1 << 20;

const QByteArray kOwnInfix = ".velkor-tmp-";
const QByteArray kRecordSuffix = ".velkor-commit";
const QByteArray kRollbackSuffix = ".velkor-old-";
// The fixed temporary names a writer may give its file besides its own.
const QByteArray kFixedSuffixes[] = {".tmp", ".new"};

// How long a load or a save waits for a change that another copy of the
// program is making to the same files: such a change lasts moments.
constexpr auto kBusyWait = std::chrono::milliseconds(2000);

QString ErrnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

std::function<void(int)>& StepHook() {
    static std::function<void(int)> hook;
    return hook;
}

int& StepCount() {
    static int count = 0;
    return count;
}

// Called before every file operation, so that a test can stop the process there.
void Step() {
    if (StepHook()) StepHook()(StepCount()++);
}

// A symbolic link is replaced at the file it points to, not turned into a file.
QString ResolveTarget(const QString& path) {
    QFileInfo info(path);
    if (info.isSymLink()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty()) return canonical;
    }
    return path;
}

QByteArray DirectoryOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return ".";
    if (slash == 0) return "/";
    return path.left(slash);
}

QByteArray NameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

void SyncDirectory(const QByteArray& dir) {
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

bool Exists(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

// Whether the name (not followed) is the file open at fd.
bool IsFileOf(int fd, const QByteArray& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

QByteArray NewToken() {
    return QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
}

// A token as the program makes them: up to 16 hexadecimal digits.
bool IsToken(QByteArrayView text) {
    if (text.isEmpty() || text.size() > 16) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The lock a save holds on its temporary files and records while it runs;
// the kernel drops it when the process dies, however it dies. A wait of 0
// tries once.
bool LockWithin(int fd, std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

using FileKey = QPair<quint64, quint64>;

// The temporary files and records this process holds locked. They are
// known without opening them: a load here never waits for them, and never
// opens one (where locks are per process, closing that would drop the lock).
QSet<FileKey>& HeldHere() {
    static QSet<FileKey> held;
    return held;
}

FileKey KeyOf(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    return {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
}

bool IsHeldHere(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 &&
           HeldHere().contains({static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)});
}

void CloseHeld(int fd) {
    HeldHere().remove(KeyOf(fd));
    ::close(fd);
}

// A new file under "<base>.velkor-tmp-<token>", locked. Another copy's
// clean-up may take a new name for a leftover before it is locked; it is
// then gone and another name is made. -1 with errno set on failure.
int CreateOwnFile(const QByteArray& base, QByteArray* name) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray candidate = base + kOwnInfix + NewToken();
        Step();
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        if (::flock(fd, LOCK_EX) == 0 && IsFileOf(fd, candidate)) {
            HeldHere().insert(KeyOf(fd));
            *name = candidate;
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

QString BusyText(const QString& target) {
    return QStringLiteral("%1 is being saved right now by another save; try again when it has ended").arg(target);
}

} // namespace

SafeFileWriter::~SafeFileWriter() { Abort(); }

bool SafeFileWriter::Fail(const QString& what) {
    error_ = what;
    Abort();
    return false;
}

bool SafeFileWriter::CreateOwnFile() {
    QByteArray name;
    fd_ = velkor::CreateOwnFile(QFile::encodeName(target_), &name);
    if (fd_ < 0) {
        const int code = errno;
        return Fail(QStringLiteral("cannot create a temporary file beside %1: %2").arg(target_, ErrnoText(code)));
    }
    own_ = QFile::decodeName(name);
    temp_ = own_;
    return true;
}

bool SafeFileWriter::TakeFixedName() {
    const QByteArray fixed = QFile::encodeName(temp_);
    const QByteArray own = QFile::encodeName(own_);
    for (int attempt = 0; attempt < 4; ++attempt) {
        struct stat st {};
        if (::lstat(fixed.constData(), &st) == 0) {
            if (S_ISLNK(st.st_mode)) {
                // A symbolic link left at the temporary name is replaced, never
                // followed: following it would overwrite whatever it points to.
                Step();
                if (::unlink(fixed.constData()) != 0 && errno != ENOENT)
                    return Fail(QStringLiteral("cannot create %1: %2").arg(temp_, ErrnoText(errno)));
            } else if (!S_ISREG(st.st_mode)) {
                return Fail(QStringLiteral("cannot create %1: %2")
                                .arg(temp_, ErrnoText(S_ISDIR(st.st_mode) ? EISDIR : EEXIST)));
            } else {
                // A file left at the name by an earlier save is emptied and
                // reused, as it always was; one a running save holds is not.
                if (IsHeldHere(fixed)) return Fail(BusyText(target_));
                Step();
                const int earlier = ::open(fixed.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
                if (earlier >= 0) {
                    const bool free = LockWithin(earlier, std::chrono::milliseconds(100));
                    if (free && IsFileOf(earlier, fixed)) {
                        Step();
                        ::unlink(fixed.constData());
                    }
                    ::close(earlier);
                    if (!free) return Fail(BusyText(target_));
                }
            }
        }
        Step();
        if (::link(own.constData(), fixed.constData()) == 0) return true;
        const int code = errno;
        if (code == EEXIST) continue;
        if (code == EPERM || code == EOPNOTSUPP || code == EMLINK) {
            // A file system without hard links: the file takes the fixed name
            // alone, as it did before it had a name of its own.
            Step();
            if (::rename(own.constData(), fixed.constData()) != 0)
                return Fail(QStringLiteral("cannot create %1: %2").arg(temp_, ErrnoText(errno)));
            own_.clear();
            return true;
        }
        return Fail(QStringLiteral("cannot create %1: %2").arg(temp_, ErrnoText(code)));
    }
    return Fail(BusyText(target_));
}

bool SafeFileWriter::Open(const QString& path, const QString& suffix, mode_t newFileMode) {
    Abort();
    error_.clear();
    target_ = ResolveTarget(path);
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
    // A file of a change that a crash interrupted is put right before it is
    // written again, and what an interrupted save left beside it goes.
    {
        const ReplaceRecovery earlier = RecoverInterruptedReplace({target_});
        if (earlier.action == ReplaceRecovery::Action::kFailed || earlier.action == ReplaceRecovery::Action::kBusy)
            return Fail(earlier.detail);
    }

    if (!CreateOwnFile()) return false;
    if (!suffix.isEmpty()) {
        temp_ = target_ + suffix;
        if (!TakeFixedName()) return false;
    }
    Step();
    if (::fchmod(fd_, mode) != 0)
        return Fail(QStringLiteral("cannot set permissions of %1: %2").arg(temp_, ErrnoText(errno)));
    return true;
}

bool SafeFileWriter::WriteOut(const char* p, qsizetype left) {
    while (left > 0) {
        // Pieces of a megabyte: one write of hundreds of megabytes is many
        // times slower on some systems.
        Step();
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
    if (fd_ < 0 || prepared_) {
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

bool SafeFileWriter::Prepare() { return Prepare(nullptr); }

bool SafeFileWriter::Prepare(const std::function<void()>& meanwhile) {
    if (prepared_) return true;
    if (fd_ < 0) {
        if (error_.isEmpty()) error_ = QStringLiteral("no file is open for writing");
        return false;
    }
    if (!Flush()) return false;
    Step();
    int syncError = 0;
    if (meanwhile) {
        // The other thread only syncs the descriptor; everything else (the
        // names, the failure) stays on this one, after it has ended.
        const int fd = fd_;
        std::thread sync([fd, &syncError] { syncError = ::fsync(fd) == 0 ? 0 : errno; });
        meanwhile();
        sync.join();
    } else if (::fsync(fd_) != 0) {
        syncError = errno;
    }
    if (syncError != 0) return Fail(QStringLiteral("cannot flush %1 to disk: %2").arg(temp_, ErrnoText(syncError)));
    // The file stays open, and so locked, until it is in place: no clean-up
    // takes it for a leftover meanwhile.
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
    Step();
    if (::rename(tempName.constData(), targetName.constData()) != 0)
        return Fail(QStringLiteral("cannot replace %1: %2").arg(target_, ErrnoText(errno)));
    if (!own_.isEmpty() && own_ != temp_) {
        Step();
        ::unlink(QFile::encodeName(own_).constData());
    }
    own_.clear();
    temp_.clear();
    prepared_ = false;
    SyncDirectory(DirectoryOf(targetName));
    CloseHeld(fd_);
    fd_ = -1;
    return true;
}

bool SafeFileWriter::Commit() { return Prepare() && Finish(); }

void SafeFileWriter::Abort() {
    if (fd_ >= 0) {
        // Only names that are still this writer's file go.
        for (const QString& name : {temp_, own_}) {
            const QByteArray native = QFile::encodeName(name);
            if (!name.isEmpty() && IsFileOf(fd_, native)) ::unlink(native.constData());
        }
        CloseHeld(fd_);
        fd_ = -1;
    }
    temp_.clear();
    own_.clear();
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

const QByteArray kRecordMagic = "Velkor replace record 2\n";
// Records of the first form named their files by absolute path.
const QByteArray kRecordMagicAbsolute = "Velkor replace record 1\n";
const QByteArray kPreparedLine = "prepared";
const QByteArray kCommitLine = "commit\n";
const QByteArray kUndoLine = "undo\n";

// One file of a change, its names as paths this process can use.
struct Entry {
    QByteArray target;
    QByteArray temp;
    QByteArray rollback; // empty when there was no old file
    QByteArray record;
};

struct Record {
    QByteArray token;
    std::vector<Entry> entries;
    bool committed = false;
    bool undoing = false;
};

// The records a change or a recovery holds; released, whatever happens,
// when it goes out of scope.
class RecordLocks {
public:
    RecordLocks() = default;
    RecordLocks(const RecordLocks&) = delete;
    RecordLocks& operator=(const RecordLocks&) = delete;
    ~RecordLocks() {
        for (int fd : fds_) CloseHeld(fd);
    }
    void Hold(int fd) {
        HeldHere().insert(KeyOf(fd));
        fds_.push_back(fd);
    }

private:
    std::vector<int> fds_;
};

void SyncDirectories(const std::vector<Entry>& entries) {
    std::vector<QByteArray> done;
    for (const Entry& entry : entries) {
        const QByteArray dir = DirectoryOf(entry.target);
        if (std::find(done.begin(), done.end(), dir) != done.end()) continue;
        SyncDirectory(dir);
        done.push_back(dir);
    }
}

// The path as the record beside dir names it: relative to that directory,
// so that the record still fits its files when the installation is moved
// or copied. Percent-encoded, so that no byte of a name can end a line.
QByteArray NameForRecord(const QString& dir, const QByteArray& path) {
    const QString absolute = QFileInfo(QFile::decodeName(path)).absoluteFilePath();
    return QFile::encodeName(QDir(dir).relativeFilePath(absolute)).toPercentEncoding();
}

QByteArray RecordText(const Record& record, const QByteArray& recordPath) {
    const QString dir = QFileInfo(QFile::decodeName(recordPath)).absolutePath();
    QByteArray text = kRecordMagic + "token " + record.token + '\n';
    for (const Entry& entry : record.entries) {
        text += "file " + QByteArray(entry.rollback.isEmpty() ? "0 " : "1 ") + NameForRecord(dir, entry.temp) + ' ' +
                NameForRecord(dir, entry.target) + '\n';
    }
    return text + kPreparedLine + '\n';
}

// A name of a record as a path beside that record.
bool PathBeside(const QByteArray& recordDir, const QByteArray& encoded, bool absoluteForm, QByteArray* path) {
    QByteArray name = QByteArray::fromPercentEncoding(encoded);
    if (absoluteForm) name = NameOf(name); // the file beside the record, wherever it was when written
    if (name.isEmpty() || name.startsWith('/')) return false;
    *path = recordDir + '/' + name;
    return true;
}

// The record's text read into record; false when it is not a whole record,
// which can only be one written no further than part of it: the record
// appears whole and synced before any file of its change is touched.
bool ParseRecord(const QByteArray& text, const QByteArray& recordPath, Record* record) {
    const bool absoluteForm = text.startsWith(kRecordMagicAbsolute);
    if (!absoluteForm && !text.startsWith(kRecordMagic)) return false;
    const QByteArray dir = DirectoryOf(recordPath);
    *record = Record();
    QList<QByteArray> lines = text.mid(kRecordMagic.size()).split('\n');
    // The text after the last line end is a line still being written.
    lines.removeLast();
    bool prepared = false;
    for (const QByteArray& line : lines) {
        if (!prepared) {
            if (line.startsWith("token ") && record->token.isEmpty() && record->entries.empty()) {
                record->token = line.mid(6);
                if (!IsToken(record->token)) return false;
            } else if (line.startsWith("file ") && !record->token.isEmpty()) {
                const QList<QByteArray> parts = line.mid(5).split(' ');
                if (parts.size() != 3 || (parts[0] != "0" && parts[0] != "1")) return false;
                Entry entry;
                if (!PathBeside(dir, parts[1], absoluteForm, &entry.temp) ||
                    !PathBeside(dir, parts[2], absoluteForm, &entry.target))
                    return false;
                if (parts[0] == "1") entry.rollback = entry.target + kRollbackSuffix + record->token;
                entry.record = entry.target + kRecordSuffix;
                record->entries.push_back(entry);
            } else if (line == kPreparedLine && !record->entries.empty()) {
                prepared = true;
            } else {
                return false;
            }
        } else if (line + '\n' == kCommitLine) {
            record->committed = true;
        } else if (line + '\n' == kUndoLine) {
            record->undoing = true;
        }
    }
    return prepared;
}

// Makes the record: written and synced under a name of its own, then linked
// in, so that its name never shows a part of it; it stays locked until the
// change ends.
bool WriteRecord(const QByteArray& path, const QByteArray& text, RecordLocks& locks, QString* why) {
    const QByteArray base = path.left(path.size() - kRecordSuffix.size());
    QByteArray own;
    const int fd = CreateOwnFile(base, &own);
    if (fd < 0) {
        *why = QStringLiteral("cannot create %1: %2").arg(QFile::decodeName(path), ErrnoText(errno));
        return false;
    }
    locks.Hold(fd);
    const auto fail = [&](const QString& what) {
        ::unlink(own.constData());
        *why = what;
        return false;
    };
    Step();
    if (::write(fd, text.constData(), static_cast<size_t>(text.size())) != text.size())
        return fail(QStringLiteral("cannot write %1: %2").arg(QFile::decodeName(path), ErrnoText(errno)));
    Step();
    if (::fsync(fd) != 0)
        return fail(QStringLiteral("cannot write %1: %2").arg(QFile::decodeName(path), ErrnoText(errno)));
    Step();
    if (::link(own.constData(), path.constData()) != 0) {
        const int code = errno;
        if (code == EEXIST) return fail(BusyText(QFile::decodeName(base)));
        return fail(QStringLiteral("cannot create %1: %2").arg(QFile::decodeName(path), ErrnoText(code)));
    }
    Step();
    ::unlink(own.constData());
    return true;
}

bool AppendToRecord(const QByteArray& path, const QByteArray& line) {
    Step();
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
        if (temps) {
            Step();
            ::unlink(entry.temp.constData());
        }
        if (!entry.rollback.isEmpty()) {
            Step();
            ::unlink(entry.rollback.constData());
        }
    }
    SyncDirectories(record.entries);
    for (size_t i = record.entries.size(); i-- > 0;) {
        Step();
        ::unlink(record.entries[i].record.constData());
    }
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

enum class Hold { kNone, kHeld, kBusy, kUnreadable };

// Opens and locks the record at path and reads it. A record that a save or
// a recovery of this process holds is busy at once; one that another copy
// of the program holds is waited for a moment.
Hold HoldRecord(const QByteArray& path, RecordLocks& locks, QByteArray* text) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (IsHeldHere(path)) return Hold::kBusy;
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) return errno == ENOENT ? Hold::kNone : Hold::kUnreadable;
        if (!LockWithin(fd, kBusyWait)) {
            ::close(fd);
            return Hold::kBusy;
        }
        if (!IsFileOf(fd, path)) {
            // Ended and removed while this waited: look again.
            ::close(fd);
            continue;
        }
        locks.Hold(fd);
        text->clear();
        char block[4096];
        for (;;) {
            const ssize_t n = ::read(fd, block, sizeof block);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            text->append(block, n);
        }
        return Hold::kHeld;
    }
    return Hold::kBusy;
}

// What the record beside one file holds; the flags say whether it is gone.
struct RecordVisit {
    ReplaceRecovery::Action action = ReplaceRecovery::Action::kNone;
    QStringList files;
    QString detail;
    bool settled = true;             // no record is left beside the file
    std::vector<QByteArray> changed; // the files of a change that was put right
};

void RemoveRecord(const QByteArray& path) {
    ::unlink(path.constData());
    SyncDirectory(DirectoryOf(path));
}

RecordVisit VisitRecord(const QByteArray& target) {
    RecordVisit visit;
    const QByteArray recordPath = target + kRecordSuffix;
    if (!Exists(recordPath)) return visit;
    const auto busy = [&]() {
        visit.action = ReplaceRecovery::Action::kBusy;
        visit.files = {QFile::decodeName(target)};
        visit.detail = BusyText(QFile::decodeName(target));
        visit.settled = false;
        return visit;
    };
    const auto unreadable = [&](const QByteArray& path, int code) {
        visit.action = ReplaceRecovery::Action::kFailed;
        visit.files = {QFile::decodeName(target)};
        visit.detail = QStringLiteral("cannot read %1: %2").arg(QFile::decodeName(path), ErrnoText(code));
        visit.settled = false;
        return visit;
    };
    RecordLocks locks;
    QByteArray text;
    const Hold held = HoldRecord(recordPath, locks, &text);
    if (held == Hold::kNone) return visit;
    if (held == Hold::kBusy) return busy();
    if (held == Hold::kUnreadable) return unreadable(recordPath, errno);
    Record record;
    if (!ParseRecord(text, recordPath, &record)) {
        // Cut short while it was written: the change was never decided, and
        // the files beside it are as they were.
        RemoveRecord(recordPath);
        return visit;
    }
    struct stat mine {};
    struct stat first {};
    const QByteArray firstPath = record.entries.front().record;
    const bool isFirst = ::lstat(recordPath.constData(), &mine) == 0 && ::lstat(firstPath.constData(), &first) == 0 &&
                         mine.st_dev == first.st_dev && mine.st_ino == first.st_ino;
    if (!isFirst) {
        // The first record decides; without it this one is a leftover.
        QByteArray firstText;
        const Hold firstHeld = HoldRecord(firstPath, locks, &firstText);
        if (firstHeld == Hold::kBusy) return busy();
        if (firstHeld == Hold::kUnreadable) return unreadable(firstPath, errno);
        Record decider;
        const bool whole = firstHeld == Hold::kHeld && ParseRecord(firstText, firstPath, &decider);
        if (firstHeld == Hold::kHeld && !whole) RemoveRecord(firstPath);
        if (!whole || decider.token != record.token) {
            RemoveRecord(recordPath);
            return visit;
        }
        record = decider;
    }
    visit.action = Recover(record, &visit.detail);
    visit.settled = visit.action != ReplaceRecovery::Action::kFailed;
    for (const Entry& entry : record.entries) {
        visit.files.append(QFile::decodeName(entry.target));
        if (visit.settled) visit.changed.push_back(entry.target);
    }
    return visit;
}

// Removes what interrupted saves of the file left beside it: own names that
// no running save holds, and a fixed temporary name that is one of them.
// Nothing else beside the file is touched, whatever its name.
void RemoveSaveLeftovers(const QByteArray& target) {
    const QByteArray dirPath = DirectoryOf(target);
    const QByteArray prefix = NameOf(target) + kOwnInfix;
    DIR* dir = ::opendir(dirPath.constData());
    if (!dir) return;
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith(prefix) && IsToken(QByteArrayView(name).sliced(prefix.size()))) names.push_back(name);
    }
    ::closedir(dir);
    bool removed = false;
    for (const QByteArray& name : names) {
        const QByteArray path = dirPath + '/' + name;
        if (IsHeldHere(path)) continue;
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && LockWithin(fd, std::chrono::milliseconds(0)) &&
            IsFileOf(fd, path)) {
            for (const QByteArray& suffix : kFixedSuffixes) {
                const QByteArray fixed = target + suffix;
                if (IsFileOf(fd, fixed)) ::unlink(fixed.constData());
            }
            ::unlink(path.constData());
            removed = true;
        }
        ::close(fd);
    }
    if (removed) SyncDirectory(dirPath);
}

} // namespace

void SetReplaceStepHook(std::function<void(int)> hook) {
    StepHook() = std::move(hook);
    StepCount() = 0;
}

ReplaceRecovery RecoverInterruptedReplace(const QStringList& paths) {
    ReplaceRecovery result;
    std::vector<QByteArray> settled;
    for (const QString& path : paths) {
        if (path.isEmpty()) continue;
        const QByteArray target = QFile::encodeName(ResolveTarget(path));
        const RecordVisit visit = VisitRecord(target);
        if (visit.settled) settled.push_back(target);
        settled.insert(settled.end(), visit.changed.begin(), visit.changed.end());
        if (visit.action == ReplaceRecovery::Action::kNone) continue;
        result.files += visit.files;
        // A failure outweighs a running save, which outweighs what was put right.
        const auto rank = [](ReplaceRecovery::Action action) {
            return action == ReplaceRecovery::Action::kFailed ? 3 : action == ReplaceRecovery::Action::kBusy ? 2 : 1;
        };
        if (result.action == ReplaceRecovery::Action::kNone || rank(visit.action) > rank(result.action))
            result.action = visit.action;
        if (!visit.detail.isEmpty()) result.detail = visit.detail;
    }
    // Only once no record is left: a record's temporary files belong to it.
    std::sort(settled.begin(), settled.end());
    settled.erase(std::unique(settled.begin(), settled.end()), settled.end());
    for (const QByteArray& target : settled) RemoveSaveLeftovers(target);
    result.files.removeDuplicates();
    return result;
}

namespace {

bool CommitPreparedFiles(const std::vector<std::unique_ptr<SafeFileWriter>>& writers, QString* error) {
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
    RecordLocks locks;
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

    for (const Entry& entry : record.entries) {
        QString why;
        if (!WriteRecord(entry.record, RecordText(record, entry.record), locks, &why)) return giveUp(why);
        ++recordsMade;
    }
    SyncDirectories(record.entries);

    // A hard link keeps each old file reachable until every rename is done.
    // link() never replaces a name, and the token makes the name the change's own.
    for (Entry& entry : record.entries) {
        if (entry.rollback.isEmpty()) continue;
        Step();
        if (::link(entry.target.constData(), entry.rollback.constData()) != 0) {
            const QString what =
                QStringLiteral("cannot keep the old %1: %2").arg(QFile::decodeName(entry.target), ErrnoText(errno));
            // A name that was already there is not ours to remove.
            if (errno == EEXIST) entry.rollback.clear();
            return giveUp(what);
        }
    }
    SyncDirectories(record.entries);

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
        for (const auto& writer : writers)
            if (!writer->Finish()) return undo(writer->Error());
    } catch (...) {
        undo(QString());
        throw;
    }
    RemoveChangeFiles(record, false);
    return true;
}

} // namespace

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
    return CommitPreparedFiles(writers, error);
}

bool ReplacePreparedFiles(const std::vector<std::unique_ptr<SafeFileWriter>>& writers, QString* error) {
    return CommitPreparedFiles(writers, error);
}

} // namespace velkor
