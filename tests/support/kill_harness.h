#pragma once
// Saves ended at any of their file operations, by a real kill. A test runs
// a child test of its own program; the child arms the safe replace's step
// hook from its environment, makes one save and is killed (SIGKILL) before
// the file operation of the given number, or stops there until told to go
// on. The parent then starts afresh on the files the child left.

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QString>

#include <map>
#include <memory>
#include <string>

namespace velkor::test {

// In the child: a value the parent passed; empty when this is no child run.
QString ChildValue(const QString& name);

// In the child: arms the step hook as the parent asked. Call it right
// before the save, after everything the save does not count.
void ArmStepFromEnvironment();

// Runs the test childTest of this program in a child process with the
// values in its environment, killed before file operation step. True when
// it was killed there; false when the save ran to its end first (the child
// must then have passed).
bool RunKilledChild(const QString& childTest, int step, const QHash<QString, QString>& values);

// A child stopped before file operation step until Go().
class PausedChild {
public:
    PausedChild(const QString& childTest, int step, const QHash<QString, QString>& values);
    ~PausedChild();
    PausedChild(const PausedChild&) = delete;
    PausedChild& operator=(const PausedChild&) = delete;
    // Whether the child reached the step and waits there (bounded wait).
    bool Paused();
    // Lets it go on and waits for its end; true when it passed.
    bool Go();

private:
    QString control_;
    std::unique_ptr<QProcess> process_;
};

// The files of a directory (names, hidden ones included, with their bytes).
using DirectoryState = std::map<QString, QByteArray>;
DirectoryState StateOf(const QString& dir);
// For a failure message: the names.
std::string NamesOf(const DirectoryState& state);

// Copies a directory of plain files as an administrator's copy keeps them:
// names that were hard links of one file stay links of one file.
void CopyKeepingLinks(const QString& from, const QString& to);

} // namespace velkor::test
