#pragma once
// Replacing a file without ever losing the old one: the new content goes to
// a temporary file beside it, is flushed to disk, takes the old file's
// permissions and is renamed over it. Any failure leaves the old file as it was.
//
// Every temporary file is first made under a name of the program's own,
// "<file>.velkor-tmp-<token>", which the writer keeps locked while it works;
// a fixed temporary name (".tmp", ".new") is a second name of that same file.
// So what a killed save left can be told from anything else beside the
// file: the next load removes an own name that no running save holds, and
// the fixed name only while it is that very file.

#include <QByteArray>
#include <QString>

#include <QStringList>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <vector>

namespace velkor {

// The suffix that asks for a temporary name of the writer's own.
inline const QString kOwnTemporaryName;

// Writes a replacement for one file. Open, write as often as needed, then
// Commit. Destroying an uncommitted writer removes its temporary file.
class SafeFileWriter {
public:
    SafeFileWriter() = default;
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    ~SafeFileWriter();

    // suffix names the temporary file beside the target, for the files whose
    // temporary name is fixed (".tmp", ".new"); an existing file of that name
    // is replaced, unless a save running now (here or in another copy of the
    // program) holds it: then Open fails. kOwnTemporaryName gives a new name
    // that nothing else has, for files that the user names (exports, downloads).
    // newFileMode is used when the target does not exist yet; an existing
    // target passes its own mode on. A target whose owner may not write it
    // (write bit off) is refused, whoever runs the program: that is how an
    // administrator protects a file.
    bool Open(const QString& path, const QString& suffix = QStringLiteral(".tmp"), mode_t newFileMode = 0644);
    bool Write(const char* data, qsizetype size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Flushes, syncs and renames over the target. False (with Error()) on failure.
    bool Commit();
    // Flushes and syncs the temporary file without renaming it, so that a
    // caller replacing several files can prepare them all before any rename.
    // The file stays open (and locked) until Finish or Abort.
    bool Prepare();
    // The same, with meanwhile run on the calling thread while the system
    // writes the file to disk: a caller that waits anyway before its rename
    // (a fixed pause) waits for the disk at the same time.
    bool Prepare(const std::function<void()>& meanwhile);
    // Renames a prepared file over its target.
    bool Finish();
    void Abort();

    const QString& Error() const { return error_; }
    const QString& TargetPath() const { return target_; }
    const QString& TemporaryPath() const { return temp_; }

private:
    bool Fail(const QString& what);
    bool Flush();
    bool WriteOut(const char* data, qsizetype size);
    bool CreateOwnFile();
    bool TakeFixedName();

    int fd_ = -1; // open, and locked, from Open to Finish or Abort
    QString target_;
    QString temp_; // the fixed temporary name, or the own name when there is none
    QString own_;  // the own name while it exists
    QString error_;
    QByteArray buffer_;
    bool prepared_ = false;
};

// Replaces the whole file with content in one call.
bool SafeReplaceFile(const QString& path, const QByteArray& content, const QString& suffix = QStringLiteral(".tmp"),
                     QString* error = nullptr, mode_t newFileMode = 0644);

// One file of a replacement of several files together.
struct FileReplacement {
    QString path;
    QByteArray content;
    QString suffix = QStringLiteral(".tmp");
    mode_t newFileMode = 0644;
};

// Replaces several files as one change, also across a crash, a kill or a
// power cut. The new files are written and synced first. Then a commit
// record ("<file>.velkor-commit", beside every file) is written and synced,
// and a link to each old file made under a name of this change's own
// ("<file>.velkor-old-<token>"). A line added to the first record marks the
// change as decided; then the files are renamed into place and the links
// and records removed. When a rename fails the files already replaced get
// their old content back; after a crash RecoverInterruptedReplace finishes
// or undoes the change, so either all files change or none does.
// A record names the files relative to its own directory, so a moved or
// copied installation is put right where it now is. It appears under its
// name only whole, and stays locked while the change runs: a record that
// cannot be read whole was never decided, and one that a running save holds
// is never touched.
bool SafeReplaceFiles(const std::vector<FileReplacement>& files, QString* error = nullptr);
// The same for files whose writers were written and prepared by the caller
// (a file too large to hold in memory is streamed into its writer).
bool ReplacePreparedFiles(const std::vector<std::unique_ptr<SafeFileWriter>>& writers, QString* error = nullptr);

// What RecoverInterruptedReplace did.
struct ReplaceRecovery {
    enum class Action {
        kNone,     // no interrupted change was found
        kFinished, // the change had been decided: its files are all new now
        kUndone,   // it had not: its files are all as they were before it
        kFailed,   // it could not be finished or undone (detail says why)
        kBusy,     // a save running right now, in this or another copy of the program, holds it: left alone
    };
    Action action = Action::kNone;
    QStringList files; // the files of the interrupted change
    QString detail;
};

// Looks beside each path for the record of a change that SafeReplaceFiles
// did not end (the program died during it) and finishes it or undoes it,
// removing the temporary files and old copies the change made; a record
// that cannot be read whole is removed, the files beside it being as they
// were. Then it removes what an interrupted save of each file left beside
// it: own temporary names no running save holds, and a fixed temporary name
// (".tmp", ".new") only where it is one of them. Every load calls it first,
// and so does start-up. Cheap when nothing was left.
ReplaceRecovery RecoverInterruptedReplace(const QStringList& paths);

// For the tests: called with 0, 1, 2... (counted from the call that set it)
// before each file operation of the safe replace, single files and several
// together, so that a test can end the process at any of them.
void SetReplaceStepHook(std::function<void(int step)> hook);

} // namespace velkor
