/*
 * Replaces one or more server files as a single change that a later connection can finish or undo
 * after an interruption. Each new file is first sent beside its target under a side name, then a
 * record naming the targets is sent under a side name and renamed into place, and that rename
 * decides the change. Settling then moves each existing target to an old copy, renames each side
 * file onto its target, deletes the old copies and finally the record; a refused rename instead
 * stores an undo marker and puts the old copies back. Recover runs this settling for any record it
 * finds in the files' directories before a new change and on each new connection, clears stray
 * side files, markers and old copies, and tells the user in one message box. When the server
 * refuses even a side file, the caller's question may allow storing straight over the targets, and
 * the outcome reports per file whether the server holds old, new, possibly cut or unknown content.
 */
#include "remote/server_change.h"

#include "core/messages.h"
#include "core/settings.h"
#include "platform/private_dir.h"
#include "remote/ftp_names.h"
#include "remote/wftplog.h"
#include "ui/msgbox.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <optional>

namespace velkor {
namespace {

// Levels passed to FtpLogEvent: kStep for progress lines, kFailure for lines reporting a failure.
constexpr int kStep = 1;
constexpr int kFailure = 3;

// Suffixes added to a bare name: the side name a file is sent under (the record too is sent as its
// name plus kSide), the old copy of a replaced target, the record (first file's name plus
// kRecord), and the undo marker (record name plus kUndo).
const QString kSide = QStringLiteral(".velkor-upload");
const QString kOld = QStringLiteral(".velkor-old");
const QString kRecord = QStringLiteral(".velkor-commit");
const QString kUndo = QStringLiteral(".velkor-undo");
// Every record starts with this line; ParseRecord rejects any text that does not.
const QByteArray kRecordMagic = "Velkor server change 1\n";

// Called before each rename, delete, send and in-place store with a running step number; the
// function-local statics keep hook and count shared by every step in this file.
std::function<void(int)>& StepHook() {
    static std::function<void(int)> hook;
    return hook;
}
int& StepCount() {
    static int count = 0;
    return count;
}
// The count only advances while a hook is set, so steps taken without one are not numbered.
void Step() {
    if (StepHook()) StepHook()(StepCount()++);
}

void Log(const QString& text) { FtpLogEvent(kStep, text); }
void LogFailure(const QString& text) { FtpLogEvent(kFailure, text); }

// "/srv" and "x" give "/srv/x"; "/srv/" and "x" give "/srv/x" as well, so no doubled slash
// appears.
QString Join(const QString& dir, const QString& name) {
    return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
}

// The server's directory that holds the file of kind, absolute.
QString DirectoryOf(int kind) {
    // With FtpRemoteName "etc/accounts.txt" and a resolved base "/srv", the result is "/srv/etc";
    // a remote name without a slash gives the base itself.
    const QString relative = FtpRemoteName(kind);
    const QString base = FtpResolveDirectory(FtpDirectory);
    const int slash = relative.lastIndexOf(u'/');
    return slash < 0 ? base : Join(base, relative.left(slash));
}

QString NameOf(int kind) {
    const QString relative = FtpRemoteName(kind);
    // "etc/accounts.txt" gives "accounts.txt"; with no slash lastIndexOf returns -1, so mid(0)
    // keeps the whole name.
    return relative.mid(relative.lastIndexOf(u'/') + 1);
}

using Listing = QHash<QString, FtpEntry>;

// One file of a change, by its bare names in the directory that holds them.
struct Part {
    // hadOld tells whether the target was in the listing when the change was planned: Finish then
    // moves it to an old copy, and Undo deletes a target that had none.
    QString target;
    bool hadOld = false;
};

struct Record {
    // The absolute directory holding the record and every part, since a change never spans
    // directories.
    QString dir;
    QString name; // the record's own name
    std::vector<Part> parts;
};

// One line per part, for example "file 1 accounts.txt" for a target that already existed; names
// are written as Latin-1.
QByteArray RecordText(const Record& record) {
    QByteArray text = kRecordMagic;
    for (const Part& part : record.parts)
        text += "file " + QByteArray(part.hadOld ? "1 " : "0 ") + part.target.toLatin1() + '\n';
    return text;
}

// CR before LF is dropped and blank lines are skipped, but any other malformed line, a flag other
// than 0 or 1, or a name with a slash rejects the whole record, so every part stays inside the
// record's directory. A record with no parts is rejected too; dir and name are left as the caller
// set them.
bool ParseRecord(const QByteArray& text, Record* record) {
    if (!text.startsWith(kRecordMagic)) return false;
    record->parts.clear();
    for (QByteArray line : text.mid(kRecordMagic.size()).split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty()) continue;
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 3 || words[0] != "file" || (words[1] != "0" && words[1] != "1") || words[2].isEmpty() ||
            words[2].contains('/'))
            return false;
        record->parts.push_back({QString::fromLatin1(words[2]), words[1] == "1"});
    }
    return !record->parts.empty();
}

// A whole local file of the program's own, deleted with this.
class LocalScratch {
public:
    // The file is removed on destruction whether or not Write ever created it.
    explicit LocalScratch(const QString& stem) : path_(NewPrivateFileName(stem)) {}
    ~LocalScratch() { QFile::remove(path_); }
    LocalScratch(const LocalScratch&) = delete;
    LocalScratch& operator=(const LocalScratch&) = delete;
    // Truncates first; false when opening, a short write or the flush fails.
    bool Write(const QByteArray& bytes) {
        QFile file(path_);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
               file.flush();
    }
    const QString& Path() const { return path_; }

private:
    QString path_;
};

// "Permission denied." becomes "Permission denied", so the reason reads well inside the
// parentheses of the question.
QString WithoutFinalStop(QString text) {
    while (text.endsWith(u'.')) text.chop(1);
    return text;
}

// Separates a lost reply, where it is unknown whether the server acted, from a refusal, where it
// surely did not.
bool NoAnswer() { return FtpLastFailure() == FtpFailure::kNoAnswer || FtpConnectionClosedByServer(); }

// After a reply that did not come: a new connection, to look.
bool Reconnect() {
    // Only called after NoAnswer, so a refusal never causes a new connection.
    Log(QStringLiteral("No answer from the server (") + FtpLastError +
        QStringLiteral("); connecting again to see what it holds.."));
    if (!FtpConnect(QString(), QString(), QString())) {
        LogFailure(QStringLiteral("Couldn't connect again. Reason: ") + FtpLastError);
        return false;
    }
    Log(QStringLiteral("Connected again."));
    return true;
}

// Keyed by entry name; nullopt when the listing itself fails, which callers distinguish from an
// empty directory.
std::optional<Listing> List(const QString& dir) {
    std::vector<FtpEntry> entries;
    if (!FtpListDirectory(dir, &entries)) return std::nullopt;
    Listing listing;
    for (FtpEntry& entry : entries) listing.insert(entry.name, entry);
    return listing;
}

// The listing, connecting again once when the connection had been lost.
std::optional<Listing> ListReconnecting(const QString& dir) {
    // Used for the first look of a change, which is also what finds a connection the server has
    // already closed.
    Log(QStringLiteral("Listing ") + dir + QStringLiteral(".."));
    std::optional<Listing> listing = List(dir);
    if (!listing && NoAnswer() && Reconnect()) listing = List(dir);
    if (!listing) LogFailure(QStringLiteral("Couldn't list ") + dir + QStringLiteral(". Reason: ") + FtpLastError);
    return listing;
}

bool Rename(const QString& dir, const QString& from, const QString& to) {
    // Step comes before the attempt, so the hook sees failed renames as well.
    Step();
    Log(QStringLiteral("Renaming ") + from + QStringLiteral(" to ") + to + QStringLiteral(".."));
    if (FtpRenameFile(Join(dir, from), Join(dir, to))) return true;
    LogFailure(QStringLiteral("Couldn't rename ") + from + QStringLiteral(". Reason: ") + FtpLastError);
    return false;
}

bool Delete(const QString& dir, const QString& name) {
    Step();
    Log(QStringLiteral("Removing ") + name + QStringLiteral(".."));
    if (FtpDeleteFile(Join(dir, name))) return true;
    LogFailure(QStringLiteral("Couldn't remove ") + name + QStringLiteral(". Reason: ") + FtpLastError);
    return false;
}

// Stores a local file under a name and checks that it arrived whole (where
// the server tells sizes).
bool Send(const QString& localPath, const QString& dir, const QString& name, const FtpProgress& progress) {
    Step();
    if (!FtpStoreFile(localPath, Join(dir, name), progress)) {
        LogFailure(QStringLiteral("Couldn't send ") + name + QStringLiteral(". Reason: ") + FtpLastError);
        return false;
    }
    const qint64 local = QFileInfo(localPath).size();
    const qint64 remote = FtpFileSize(Join(dir, name));
    if (remote >= 0 && remote != local) {
        FtpLastError = QStringLiteral("the server holds %1 of the %2 bytes sent").arg(remote).arg(local);
        LogFailure(name + QStringLiteral(" arrived cut: ") + FtpLastError + u'.');
        return false;
    }
    Log(name + QStringLiteral(" arrived whole (%1 bytes).").arg(local));
    return true;
}

// kFinished: every new file is in place; kUndone: the old files are back; kRefused: the server
// refused a step; kNoAnswer: a reply was lost, so what the server holds is unknown.
enum class Settled { kFinished, kUndone, kRefused, kNoAnswer };

// Puts every file of a decided change in place, from what the listing
// shows; each step can be taken again after an interruption.
Settled Finish(const Record& record, const Listing& listing) {
    // A missing side file means that part was already renamed onto its target by an earlier run,
    // so rerunning after any interruption only does the steps still left.
    for (const Part& part : record.parts) {
        const QString side = part.target + kSide;
        const QString old = part.target + kOld;
        if (!listing.contains(side)) continue; // already in place
        // The old copy is made only once; when it already exists, an earlier run has moved the
        // target aside.
        if (listing.contains(part.target) && part.hadOld && !listing.contains(old)) {
            if (!Rename(record.dir, part.target, old)) return NoAnswer() ? Settled::kNoAnswer : Settled::kRefused;
        } else if (listing.contains(part.target) && !part.hadOld) {
            // A file that appeared meanwhile is not ours to replace.
            FtpLastError = part.target + QStringLiteral(" appeared on the server meanwhile");
            return Settled::kRefused;
        }
        // A refused rename makes Settle switch to undoing; a lost reply leaves the choice to the
        // next look.
        if (!Rename(record.dir, side, part.target)) return NoAnswer() ? Settled::kNoAnswer : Settled::kRefused;
    }
    // The change is complete; the old copies are no longer needed.
    const std::optional<Listing> now = List(record.dir);
    // With every target in place a refused listing still counts as finished; old copies left
    // behind are cleared later by RemoveLeftovers.
    if (!now) return NoAnswer() ? Settled::kNoAnswer : Settled::kFinished;
    // Failed deletes are ignored, as the change itself is complete.
    for (const Part& part : record.parts)
        if (now->contains(part.target + kOld)) Delete(record.dir, part.target + kOld);
    return Settled::kFinished;
}

// Puts the old files back and removes the new ones; as Finish, repeatable.
Settled Undo(const Record& record, const Listing& listing) {
    // Each part is restored from what the listing shows, so a second run after an interruption
    // skips what is already back.
    for (const Part& part : record.parts) {
        const QString old = part.target + kOld;
        const QString side = part.target + kSide;
        if (listing.contains(old)) {
            // The target, whether the new file or nothing, is removed before the old copy is
            // renamed onto its name.
            if (listing.contains(part.target) && !Delete(record.dir, part.target))
                return NoAnswer() ? Settled::kNoAnswer : Settled::kRefused;
            if (!Rename(record.dir, old, part.target)) return NoAnswer() ? Settled::kNoAnswer : Settled::kRefused;
        } else if (!part.hadOld && listing.contains(part.target) && !listing.contains(side)) {
            // A file that was not there before the change goes again.
            if (!Delete(record.dir, part.target)) return NoAnswer() ? Settled::kNoAnswer : Settled::kRefused;
        }
        // A failed delete of a side file is not fatal; RemoveLeftovers clears it on a later
        // recovery.
        if (listing.contains(side)) Delete(record.dir, side);
    }
    return Settled::kUndone;
}

// Finishes a decided change, or undoes it when its marker says so or a
// rename of the finish is refused; then the record goes.
Settled Settle(const Record& record, Listing listing) {
    // Settled starts as kRefused so that an existing undo marker leads straight to Undo without
    // trying Finish.
    const QString undo = record.name + kUndo;
    Settled settled = Settled::kRefused;
    if (!listing.contains(undo)) {
        settled = Finish(record, listing);
        if (settled == Settled::kNoAnswer) return settled;
        if (settled == Settled::kRefused) {
            const QString why = FtpLastError;
            LogFailure(QStringLiteral("The change cannot be finished; putting the old files back.."));
            LocalScratch empty(QStringLiteral("server-change-undo"));
            // The empty marker must be on the server before any undo step: an undo interrupted
            // midway is then resumed as an undo, never finished again.
            if (!empty.Write(QByteArray()) || !Send(empty.Path(), record.dir, undo, {}))
                return NoAnswer() ? Settled::kNoAnswer : Settled::kRefused;
            const std::optional<Listing> now = List(record.dir);
            if (!now) return NoAnswer() ? Settled::kNoAnswer : Settled::kRefused;
            listing = *now;
            // The reason shown to the user stays the one that refused the finish, not one from
            // sending the marker or listing.
            FtpLastError = why;
        }
    }
    if (settled != Settled::kFinished) {
        const QString why = FtpLastError;
        settled = Undo(record, listing);
        if (settled != Settled::kUndone) return settled;
        FtpLastError = why;
    }
    // The record goes before the marker; a marker left without its record is cleared as a
    // leftover, whereas a record left without its marker would be finished again instead of
    // undone. A delete refused (not lost) still lets settling count as done.
    if (!Delete(record.dir, record.name) && NoAnswer()) return Settled::kNoAnswer;
    // Covers both a marker found at the start and one this call stored itself, which the initial
    // listing does not show.
    if (listing.contains(undo) || settled == Settled::kUndone) Delete(record.dir, undo);
    return settled;
}

bool ReadRecord(const QString& dir, const QString& name, Record* record) {
    // dir and name are set before the download so the caller can report which record failed.
    record->dir = dir;
    record->name = name;
    LocalScratch copy(QStringLiteral("server-change-record"));
    if (!FtpDownloadFile(Join(dir, name), copy.Path(), false)) return false;
    QFile file(copy.Path());
    return file.open(QIODevice::ReadOnly) && ParseRecord(file.readAll(), record);
}

// For example "accounts.txt and players.txt", used in log lines and messages.
QString Names(const std::vector<Part>& parts) {
    QStringList names;
    for (const Part& part : parts) names << part.target;
    return names.join(QStringLiteral(" and "));
}

// Removes what of our names no change owns: side files, undo markers, and
// old copies whose file is in place (one whose file is missing is put back).
void RemoveLeftovers(const QString& dir, const Listing& listing) {
    // Runs only after every record in the directory is settled, so any of our names still present
    // belongs to no change; failures of these deletes and renames are ignored.
    for (auto it = listing.constBegin(); it != listing.constEnd(); ++it) {
        const QString& name = it.key();
        if (it->directory) continue;
        if (name.endsWith(kSide) || name.endsWith(kUndo)) {
            Log(QStringLiteral("Removing ") + name + QStringLiteral(", left behind by a transfer that did not end.."));
            Delete(dir, name);
        } else if (name.endsWith(kOld)) {
            // "players.txt.velkor-old" gives "players.txt"; the old copy is deleted when that file
            // exists and renamed back to it when it does not.
            const QString target = name.left(name.size() - kOld.size());
            if (listing.contains(target))
                Delete(dir, name);
            else
                Rename(dir, name, target);
        }
    }
}

enum class Recovery { kNothing, kDone, kFailed };

// Settles the records of one directory; what was done is told. kFailed when
// a change stays unsettled (then nothing new may be changed there).
Recovery RecoverDirectory(const QString& dir, Listing listing, QStringList* told) {
    // Names are taken once at the start; the listing is refreshed after each settled record
    // because settling renames and deletes files.
    Recovery result = Recovery::kNothing;
    const QStringList names = listing.keys();
    for (const QString& name : names) {
        if (!name.endsWith(kRecord) || listing.value(name).directory) continue;
        Record record;
        // An unreadable record stops the directory at once: kFailed, and nothing more is removed
        // or changed there.
        if (!ReadRecord(dir, name, &record)) {
            LogFailure(QStringLiteral("Couldn't read ") + name + QStringLiteral(". Reason: ") + FtpLastError);
            told->append(QStringLiteral("A change on the FTP server that did not end could not be read (") + name +
                         QStringLiteral(" in ") + dir + QStringLiteral("): ") + FtpLastError);
            return Recovery::kFailed;
        }
        Log(QStringLiteral("Found a change of ") + Names(record.parts) +
            QStringLiteral(" that did not end; settling it.."));
        const Settled settled = Settle(record, listing);
        switch (settled) {
            case Settled::kFinished:
                told->append(QStringLiteral("A change of ") + Names(record.parts) +
                             QStringLiteral(" on the FTP server had not ended (the program or the connection "
                                            "stopped during it). It has now been finished: the server holds the new ") +
                             Names(record.parts) + u'.');
                break;
            case Settled::kUndone:
                told->append(QStringLiteral("A change of ") + Names(record.parts) +
                             QStringLiteral(" on the FTP server had not ended (the program or the connection "
                                            "stopped during it). It could not be finished (") +
                             FtpLastError +
                             QStringLiteral("), so it has been undone: the server holds the old ") +
                             Names(record.parts) + QStringLiteral(", as before that change."));
                break;
            default:
                told->append(QStringLiteral("A change of ") + Names(record.parts) +
                             QStringLiteral(" on the FTP server had not ended, and it could be neither finished nor "
                                            "undone now (") +
                             FtpLastError +
                             QStringLiteral("). The next connection tries again; until then nothing more is "
                                            "changed there."));
                return Recovery::kFailed;
        }
        // The same text shown to the user is also written to the log.
        Log(told->last());
        result = Recovery::kDone;
        const std::optional<Listing> now = List(dir);
        // Without a fresh listing the leftovers cannot be judged, so the directory counts as
        // unsettled.
        if (!now) return Recovery::kFailed;
        listing = *now;
    }
    // Reached only when every record was settled; every failure returned before this.
    RemoveLeftovers(dir, listing);
    return result;
}

QStringList RecoveryDirectories() {
    QStringList dirs;
    for (int kind : {kFtpAccounts, kFtpPlayers, kFtpMonsters})
        if (!dirs.contains(DirectoryOf(kind))) dirs << DirectoryOf(kind);
    return dirs;
}

// A directory with none of the four suffixes is not searched for records at all.
bool HasOwnNames(const Listing& listing) {
    for (auto it = listing.constBegin(); it != listing.constEnd(); ++it)
        if (it.key().endsWith(kSide) || it.key().endsWith(kRecord) || it.key().endsWith(kOld) ||
            it.key().endsWith(kUndo))
            return true;
    return false;
}

// Recovery in every directory we change; false when a change stays unsettled.
bool Recover(QHash<QString, Listing>* listings) {
    QStringList told;
    bool settled = true;
    // Every directory is relisted after recovery, so the listings handed back show the server
    // after settling.
    for (const QString& dir : RecoveryDirectories()) {
        std::optional<Listing> listing = List(dir);
        // A directory that cannot be listed is left out of listings; ChangeServerFiles treats its
        // own directory being absent as a failure.
        if (!listing) continue; // a directory the server does not have holds nothing of ours
        if (HasOwnNames(*listing)) {
            if (RecoverDirectory(dir, *listing, &told) == Recovery::kFailed) settled = false;
            listing = List(dir);
            if (!listing) continue;
        }
        if (listings) listings->insert(dir, *listing);
    }
    // All messages of every directory are shown together in one box, as a warning when any change
    // stays unsettled.
    if (!told.isEmpty())
        MsgBoxEx(told.join(QStringLiteral("||")), settled ? kIconInformation : kIconWarning, kButtonsOkay,
                 QStringLiteral("FTP Server.."), 0, 0, false, false);
    return settled;
}

bool Connect() {
    if (!FtpLogLoaded) ShowFtpLogWindow();
    // Unlike a transfer, no FtpExclusiveUse is taken here; ChangeServerFiles holds it around this
    // call.
    if (FtpConnected) {
        Log(QStringLiteral("Already connected to server."));
        return true;
    }
    Log(QStringLiteral("Not connected; attempting connection.."));
    if (FtpConnect(QString(), QString(), QString())) return true;
    LogFailure(QStringLiteral("Couldn't connect to the server. Reason: ") + FtpLastError);
    return false;
}

QString Bare(const std::vector<ServerFileChange>& files) {
    QStringList names;
    for (const ServerFileChange& file : files) names << FtpBareName(file.kind);
    return names.join(QStringLiteral(" and "));
}

// The third character of a mode such as "-rw-r--r--" is the owner's write flag: "-r--r--r--"
// counts as protected, a directory always does, and an empty or short mode string counts as
// writable.
bool WriteProtected(const FtpEntry& entry) {
    // "-r--r--r--": the owner may not write it; a listing without modes says nothing.
    return entry.directory || (entry.permissions.size() >= 3 && entry.permissions.at(2) != u'w');
}

// The whole-progress of several files sent one after the other.
class Progress {
public:
    // The total is the sum of the local sizes; for files of 300 and 700 bytes, For(300) reports
    // 200 bytes of the second file as 500 of 1000.
    Progress(const std::vector<ServerFileChange>& files, const FtpProgress& report) : report_(report) {
        for (const ServerFileChange& file : files) total_ += QFileInfo(file.localPath).size();
    }
    FtpProgress For(qint64 before) const {
        if (!report_) return {};
        // The callback captures this, so the Progress must outlive every send that uses it; the
        // per-file total passed in is ignored.
        return [this, before](qint64 done, qint64) { report_(before + done, total_); };
    }

private:
    FtpProgress report_;
    qint64 total_ = 0;
};

// After a reply that did not come before the change was decided: the
// targets were not touched, and a look at them (after connecting again)
// confirms it.
void LookAtTargets(const Record& record, const Listing& listing, ServerChangeOutcome* outcome) {
    // The reason is kept first, as reconnecting and SIZE requests overwrite FtpLastError.
    const QString why = FtpLastError;
    // A new connection is made only after a lost reply; after a refusal the current one still
    // works.
    const bool connected = !NoAnswer() || Reconnect();
    for (std::size_t n = 0; n < record.parts.size(); ++n) {
        const Part& part = record.parts[n];
        ServerFileState state = ServerFileState::kUnknown;
        if (connected) {
            const qint64 size = FtpFileSize(Join(record.dir, part.target));
            const bool absent = size < 0 && FtpLastFailure() == FtpFailure::kRefused;
            // A target that existed counts as old when its size matches the planned listing (4096
            // before, 4096 now); a new target counts as old when SIZE is refused, meaning it is
            // absent. Anything else stays kUnknown.
            if (part.hadOld ? size >= 0 && size == listing.value(part.target).size : absent)
                state = ServerFileState::kOld;
            // Side files of this change, and the record's side file below, are found by SIZE and
            // removed, since nothing was decided.
            if (FtpFileSize(Join(record.dir, part.target + kSide)) >= 0) Delete(record.dir, part.target + kSide);
        }
        outcome->states[n] = state;
    }
    if (connected && FtpFileSize(Join(record.dir, record.name + kSide)) >= 0)
        Delete(record.dir, record.name + kSide);
    outcome->reason = why;
}

// What a store straight over a file left, as SIZE shows it.
ServerFileState AfterFailedStore(const QString& remote, qint64 oldSize, qint64 newSize, bool refused) {
    // Without a connection nothing can be checked, so the file may be cut.
    if (!refused && NoAnswer() && !Reconnect()) return ServerFileState::kMaybeCut;
    const qint64 size = FtpFileSize(remote);
    // With an old size of 5000 and a new one of 8000: SIZE 8000 gives kNew; a refused store with
    // SIZE 5000 gives kOld; anything else, including 5000 after a lost reply, gives kMaybeCut.
    if (size >= 0 && size == newSize) return ServerFileState::kNew;
    if (refused && size >= 0 && size == oldSize) return ServerFileState::kOld;
    return ServerFileState::kMaybeCut;
}

void StoreInPlace(const std::vector<ServerFileChange>& files, const Listing& listing, const QString& dir,
                  const Progress& progress, ServerChangeOutcome* outcome) {
    // Files are written in order and the first failure stops the rest, which keep the kOld state
    // ChangeServerFiles set; done is set only when all arrived.
    outcome->storedInPlace = true;
    qint64 before = 0;
    for (std::size_t n = 0; n < files.size(); ++n) {
        const QString name = NameOf(files[n].kind);
        const qint64 size = QFileInfo(files[n].localPath).size();
        Step();
        FtpLogEvent(kFailure, QStringLiteral("Storing ") + name +
                                  QStringLiteral(" in place, straight over the server's file, as the user chose.."));
        if (!FtpStoreFile(files[n].localPath, Join(dir, name), progress.For(before))) {
            const bool refused = FtpLastFailure() == FtpFailure::kRefused;
            outcome->reason = FtpLastError;
            LogFailure(QStringLiteral("Couldn't uploaded ") + FtpBareName(files[n].kind) + QStringLiteral(". Reason: ") +
                       outcome->reason);
            outcome->states[n] =
                AfterFailedStore(Join(dir, name), listing.value(name).size, size, refused);
            return;
        }
        // before grows only after a file arrived, so the next file's progress starts after it.
        before += size;
        const qint64 remote = FtpFileSize(Join(dir, name));
        // A size that does not match marks this file possibly cut, with the sizes as reason.
        if (remote >= 0 && remote != size) {
            outcome->reason = QStringLiteral("the server holds %1 of the %2 bytes sent").arg(remote).arg(size);
            outcome->states[n] = ServerFileState::kMaybeCut;
            return;
        }
        outcome->states[n] = ServerFileState::kNew;
        Log(FtpBareName(files[n].kind) + QStringLiteral(" uploaded successfully (stored in place)."));
    }
    outcome->done = true;
}

// The record has been put, or its rename had no answer: what the server
// holds is what settling the change leaves.
void SettleAfterDecision(const Record& record, const std::vector<ServerFileChange>& files,
                         ServerChangeOutcome* outcome, Settled settled) {
    // At most one more connection is tried when the reply to the decisive rename or a settling
    // step was lost.
    for (int attempt = 0; settled == Settled::kNoAnswer && attempt < 1; ++attempt) {
        if (!Reconnect()) break;
        const std::optional<Listing> listing = List(record.dir);
        if (!listing) break;
        if (!listing->contains(record.name)) {
            // No record: either it never appeared (the side files are all
            // still there: not decided) or the change ended and removed it.
            bool sidesLeft = false;
            // With every side file gone the record was already settled and deleted, so the change
            // finished.
            for (const Part& part : record.parts) sidesLeft = sidesLeft || listing->contains(part.target + kSide);
            if (!sidesLeft) {
                settled = Settled::kFinished;
                break;
            }
            // With side files left and no record the change was never decided: no target was
            // touched, so Undo only removes the side files.
            settled = Undo(record, *listing);
            if (listing->contains(record.name + kSide)) Delete(record.dir, record.name + kSide);
            break;
        }
        settled = Settle(record, *listing);
    }
    ServerFileState state = ServerFileState::kUnknown;
    if (settled == Settled::kFinished) state = ServerFileState::kNew;
    if (settled == Settled::kUndone) state = ServerFileState::kOld;
    // The change is all or nothing, so every file gets the same state.
    outcome->states.assign(files.size(), state);
    outcome->done = settled == Settled::kFinished;
}

} // namespace

void SetServerChangeStepHook(std::function<void(int step)> hook) {
    // The count restarts at 0, so the new hook numbers steps from the first one after this call.
    StepHook() = std::move(hook);
    StepCount() = 0;
}

void RecoverServerChanges() {
    // Without a connection nothing is done; results reach the user only through Recover's message
    // box.
    if (!FtpConnected) return;
    Recover(nullptr);
}

ServerChangeOutcome ChangeServerFiles(const std::vector<ServerFileChange>& files, const StoreInPlaceAsk& askInPlace,
                                      const FtpProgress& report) {
    ServerChangeOutcome outcome;
    // States start as kOld, so every early return reports the server unchanged.
    outcome.states.assign(files.size(), ServerFileState::kOld);
    // With FTP off or no files the outcome has an empty reason and done false.
    if (!FtpEnabled || files.empty()) return outcome;
    FtpExclusiveUse use;
    if (!FtpLogLoaded) ShowFtpLogWindow();
    if (!use.Acquired()) {
        outcome.reason = QStringLiteral("another FTP transfer is under way");
        LogFailure(QStringLiteral("Another FTP transfer is under way; ") + Bare(files) +
                   QStringLiteral(" was not transferred."));
        return outcome;
    }
    for (const ServerFileChange& file : files) Log(QStringLiteral("Attempting to upload: ") + FtpRemoteName(file.kind));
    if (!Connect()) {
        outcome.reason = FtpLastError;
        return outcome;
    }
    // The record lives in the first file's directory; every other file must share it, checked
    // below.
    const QString dir = DirectoryOf(files.front().kind);
    // A first look, which also finds a connection the server has closed.
    if (!ListReconnecting(dir)) {
        outcome.reason = FtpLastError;
        return outcome;
    }
    QHash<QString, Listing> listings;
    // Recover lists every directory again after settling, so the listing used to plan this change
    // reflects what recovery left.
    if (!Recover(&listings)) {
        outcome.reason = QStringLiteral("an earlier change on the server that did not end could not be settled");
        return outcome;
    }
    if (!listings.contains(dir)) {
        outcome.reason = QStringLiteral("the server's directory ") + dir + QStringLiteral(" could not be listed");
        return outcome;
    }
    const Listing& listing = listings[dir];

    // The record is named after the first file, for example "accounts.txt.velkor-commit".
    Record record{dir, NameOf(files.front().kind) + kRecord, {}};
    for (const ServerFileChange& file : files) {
        const QString name = NameOf(file.kind);
        if (DirectoryOf(file.kind) != dir) {
            outcome.reason = QStringLiteral("the files are not in one directory");
            return outcome;
        }
        // A protected target stops the whole change before anything is sent.
        if (listing.contains(name) && WriteProtected(listing[name])) {
            outcome.reason = QStringLiteral("the server's ") + name +
                             QStringLiteral(" is write-protected (") + listing[name].permissions +
                             QStringLiteral("), so it was not replaced");
            LogFailure(QStringLiteral("Couldn't uploaded ") + FtpBareName(file.kind) + QStringLiteral(". Reason: ") +
                       outcome.reason + u'.');
            return outcome;
        }
        // hadOld comes from the post-recovery listing.
        record.parts.push_back({name, listing.contains(name)});
    }

    // Every file beside its target first.
    const Progress progress(files, report);
    qint64 before = 0;
    for (const ServerFileChange& file : files) {
        const QString side = NameOf(file.kind) + kSide;
        Log(QStringLiteral("Sending ") + FtpBareName(file.kind) + QStringLiteral(" as ") + side + QStringLiteral(".."));
        if (Send(file.localPath, dir, side, progress.For(before))) {
            before += QFileInfo(file.localPath).size();
            continue;
        }
        outcome.reason = FtpLastError;
        // A server that will not create the file at all (no right to make
        // files in that directory) answers at once with one of these.
        const int code = FtpLastReplyCode();
        const bool sideRefused = FtpLastFailure() == FtpFailure::kRefused && !FtpConnectionClosedByServer() &&
                                 (code == 550 || code == 553 || code == 450 || code == 532);
        // The targets were not touched; our side files go again.
        LookAtTargets(record, listing, &outcome);
        // Any other failure, or no way to ask, ends with the states LookAtTargets found.
        if (!sideRefused || !askInPlace) return outcome;
        LogFailure(QStringLiteral("The server refused a file beside ") + NameOf(file.kind) +
                   QStringLiteral(", so the upload cannot be made safe there."));
        // asked tells the caller the user saw the question, whatever the answer.
        outcome.asked = true;
        const QString question =
            QStringLiteral("The FTP server refused to take the new ") + FtpBareName(file.kind) +
            QStringLiteral(" under a name of its own beside the old file (") + WithoutFinalStop(outcome.reason) +
            QStringLiteral(").||So the upload cannot be made safe there: the only way left is to write straight over "
                           "the server's ") +
            Bare(files) +
            QStringLiteral(", and if that transfer fails midway the server's file is left cut.||Store ") +
            Bare(files) + QStringLiteral(" straight over the server's files anyway?");
        // Declining leaves the targets untouched; the outcome keeps the refusal as reason.
        if (!askInPlace(question)) {
            Log(QStringLiteral("Not stored in place: the server's ") + Bare(files) +
                QStringLiteral(" were not changed."));
            return outcome;
        }
        // The reason is cleared so that only a failure of the in-place store is reported.
        outcome.reason.clear();
        StoreInPlace(files, listing, dir, progress, &outcome);
        return outcome;
    }

    // The record decides the change: it appears only whole.
    LocalScratch recordCopy(QStringLiteral("server-change-record"));
    Log(QStringLiteral("Putting the record of the change on the server.."));
    // The record travels under a side name and is then renamed, so a half-sent record never
    // carries the record name and recovery never reads it.
    const bool recordSent = recordCopy.Write(RecordText(record)) &&
                            Send(recordCopy.Path(), dir, record.name + kSide, {});
    if (!recordSent) {
        LookAtTargets(record, listing, &outcome);
        return outcome;
    }
    // A refused rename decided nothing; a lost reply may or may not have renamed it, which
    // SettleAfterDecision finds out.
    if (!Rename(dir, record.name + kSide, record.name)) {
        outcome.reason = FtpLastError;
        if (!NoAnswer()) {
            LookAtTargets(record, listing, &outcome);
            return outcome;
        }
        SettleAfterDecision(record, files, &outcome, Settled::kNoAnswer);
        return outcome;
    }

    // Decided: every file in place, the old ones kept until the end.
    const std::optional<Listing> now = List(dir);
    // Settle works from a fresh listing; a failed listing is handed on as a lost reply to be
    // retried once.
    const Settled settled = now ? Settle(record, *now) : Settled::kNoAnswer;
    if (settled != Settled::kFinished) outcome.reason = FtpLastError;
    SettleAfterDecision(record, files, &outcome, settled);
    if (outcome.done)
        for (const ServerFileChange& file : files) Log(FtpBareName(file.kind) + QStringLiteral(" uploaded successfully."));
    else
        for (const ServerFileChange& file : files)
            LogFailure(QStringLiteral("Couldn't uploaded ") + FtpBareName(file.kind) + QStringLiteral(". Reason: ") +
                       outcome.reason);
    return outcome;
}

// An empty states list also counts as all old; otherwise one line per file follows, for example
// "players.txt: the whole new file.".
QString ServerChangeFailureText(const std::vector<ServerFileChange>& files, const ServerChangeOutcome& outcome) {
    QString text;
    bool allOld = true;
    for (ServerFileState state : outcome.states) allOld = allOld && state == ServerFileState::kOld;
    if (allOld) {
        text = QStringLiteral("Nothing on the server has been changed: it still holds the whole old ") + Bare(files) +
               u'.';
    } else {
        text = QStringLiteral("What the server holds now:");
        for (std::size_t n = 0; n < files.size(); ++n) {
            const QString name = FtpBareName(files[n].kind);
            switch (outcome.states[n]) {
                case ServerFileState::kOld:
                    text += u'|' + name + QStringLiteral(": the whole old file.");
                    break;
                case ServerFileState::kNew:
                    text += u'|' + name + QStringLiteral(": the whole new file.");
                    break;
                case ServerFileState::kMaybeCut:
                    text += u'|' + name +
                            QStringLiteral(": possibly cut. It was being written straight over the old file when "
                                           "the transfer failed; upload the saved file again.");
                    break;
                case ServerFileState::kUnknown:
                    text += u'|' + name +
                            QStringLiteral(": not known for certain, as the server could not be asked or the change "
                                           "could be neither finished nor undone now. The next FTP transfer "
                                           "finishes or undoes it.");
                    break;
            }
        }
    }
    // The reason is added only when one was recorded.
    if (!outcome.reason.isEmpty()) text += QStringLiteral("||The server's reason: ") + outcome.reason;
    return text;
}

bool AskStoreInPlace(const QString& question) {
    MsgBoxRequest request;
    request.text = question;
    request.icon = kIconWarning;
    request.buttons = kButtonsYesNo;
    request.title = QStringLiteral("Upload Cannot Be Made Safe..");
    // No is preselected, so confirming without a choice leaves the server files unchanged.
    request.defaultNo = true; // the safe answer
    MsgBoxEx(request);
    // Only an explicit Yes allows the in-place store.
    return MsgBoxResultCode == kResultYes;
}

} // namespace velkor
