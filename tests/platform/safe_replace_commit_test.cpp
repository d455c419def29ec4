// Replacing accounts.txt and players.txt together: the pair changes as one,
// also when the process is killed in the middle, and nothing the
// administrator keeps beside the files is touched.

#include "platform/safe_replace.h"

#include "support/kill_harness.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <functional>

namespace velkor {
namespace {

const QByteArray kAccountsOld = "0\ts\tp\t-\tS\t0\r\n5\tann\tpw\t-\tF\t2\r\n";
const QByteArray kPlayersOld = "1,5\tAnn\r\n";
const QByteArray kAccountsNew = "0\ts\tp\t-\tS\t0\r\n100001\tann\tpw\t-\tF\t2\r\n";
const QByteArray kPlayersNew = "1,100001\tAnn\r\n";

// A data directory with the two databases and the administrator's own
// copies beside them, under names a careless writer might take.
QString DataDirectory() {
    const QString dir = test::NewDirectory(QStringLiteral("data"));
    test::WriteFile(dir + "/accounts.txt", kAccountsOld);
    test::WriteFile(dir + "/players.txt", kPlayersOld);
    test::WriteFile(dir + "/accounts.txt.old", "the administrator's accounts copy");
    test::WriteFile(dir + "/players.txt.old", "the administrator's players copy");
    return dir;
}

QStringList Names(const QString& dir) {
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

const QStringList kOnlyTheirFiles = {"accounts.txt", "accounts.txt.old", "players.txt", "players.txt.old"};

bool Save(const QString& dir, QString* error = nullptr) {
    return SafeReplaceFiles({{dir + "/players.txt", kPlayersNew}, {dir + "/accounts.txt", kAccountsNew}}, error);
}

void ExpectAdministratorCopiesKept(const QString& dir) {
    EXPECT_EQ(test::ReadFile(dir + "/accounts.txt.old"), QByteArray("the administrator's accounts copy"));
    EXPECT_EQ(test::ReadFile(dir + "/players.txt.old"), QByteArray("the administrator's players copy"));
}

TEST(SafeReplaceCommit, LeavesTheAdministratorsFilesAndNothingElse) {
    const QString dir = DataDirectory();
    ASSERT_TRUE(Save(dir));
    EXPECT_EQ(test::ReadFile(dir + "/accounts.txt"), kAccountsNew);
    EXPECT_EQ(test::ReadFile(dir + "/players.txt"), kPlayersNew);
    ExpectAdministratorCopiesKept(dir);
    EXPECT_EQ(Names(dir), kOnlyTheirFiles);
}

TEST(SafeReplaceCommit, AFailedRenameRestoresTheFirstFileAndKeepsTheirs) {
    const QString dir = DataDirectory();
    // Once players.txt is in place, the new accounts.txt goes missing, so
    // that its rename fails.
    SetReplaceStepHook([&dir](int) {
        if (!QFileInfo::exists(dir + "/players.txt.tmp") && QFileInfo::exists(dir + "/accounts.txt.tmp") &&
            test::ReadFile(dir + "/players.txt") == kPlayersNew)
            QFile::remove(dir + "/accounts.txt.tmp");
    });
    QString error;
    EXPECT_FALSE(Save(dir, &error));
    SetReplaceStepHook({});
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(test::ReadFile(dir + "/players.txt"), kPlayersOld);
    EXPECT_EQ(test::ReadFile(dir + "/accounts.txt"), kAccountsOld);
    ExpectAdministratorCopiesKept(dir);
    EXPECT_EQ(Names(dir), kOnlyTheirFiles);
}

// A file the user names (an export, a download) is written through a
// temporary name of the writer's own: whatever lies beside it stays.
TEST(SafeReplaceOwnName, FilesBesideTheTargetAreNotTouched) {
    const QString dir = test::NewDirectory();
    const QString target = dir + "/export.txt";
    for (const char* beside : {"/export.txt.tmp", "/export.txt.part", "/export.txt.new"})
        test::WriteFile(dir + beside, "the user's own");
    ASSERT_TRUE(SafeReplaceFile(target, "exported", kOwnTemporaryName));
    ASSERT_TRUE(SafeReplaceFile(target, "exported again", kOwnTemporaryName));
    EXPECT_EQ(test::ReadFile(target), QByteArray("exported again"));
    for (const char* beside : {"/export.txt.tmp", "/export.txt.part", "/export.txt.new"})
        EXPECT_EQ(test::ReadFile(dir + beside), QByteArray("the user's own")) << beside;
    EXPECT_EQ(Names(dir), QStringList({"export.txt", "export.txt.new", "export.txt.part", "export.txt.tmp"}));
    // An abandoned writer removes the name it made, and only that.
    {
        SafeFileWriter writer;
        ASSERT_TRUE(writer.Open(target, kOwnTemporaryName));
        EXPECT_TRUE(writer.TemporaryPath().startsWith(target + ".velkor-tmp-"));
    }
    EXPECT_EQ(Names(dir).size(), 4);
}

// The owner's write bit off is the administrator's protection: it holds
// even for root, who may write anything.
TEST(SafeReplaceCommit, AWriteProtectedFileIsNotReplaced) {
    const QString dir = DataDirectory();
    const QByteArray accounts = QFile::encodeName(dir + "/accounts.txt");
    ASSERT_EQ(::chmod(accounts.constData(), 0444), 0);
    QString error;
    EXPECT_FALSE(Save(dir, &error));
    EXPECT_TRUE(error.contains("write-protected")) << error.toStdString();
    EXPECT_EQ(test::ReadFile(dir + "/accounts.txt"), kAccountsOld);
    EXPECT_EQ(test::ReadFile(dir + "/players.txt"), kPlayersOld);
    EXPECT_EQ(Names(dir), kOnlyTheirFiles);

    EXPECT_FALSE(SafeReplaceFile(dir + "/accounts.txt", "single", ".tmp", &error));
    EXPECT_TRUE(error.contains("write-protected")) << error.toStdString();
    EXPECT_EQ(test::ReadFile(dir + "/accounts.txt"), kAccountsOld);
    EXPECT_EQ(Names(dir), kOnlyTheirFiles);

    // Group and others may be refused; the owner's bit alone decides.
    ASSERT_EQ(::chmod(accounts.constData(), 0600), 0);
    EXPECT_TRUE(Save(dir, &error)) << error.toStdString();
}

// Run by the kill tests in a process of their own: saves the pair in the
// directory it is given and is killed before the given file operation.
TEST(SafeReplaceCommit, ChildProcessOfTheKillTest) {
    const QString dir = test::ChildValue("DIR");
    if (dir.isEmpty()) return;
    test::ArmStepFromEnvironment();
    EXPECT_TRUE(Save(dir));
}

// Saves the pair in dir in a child process killed before file operation
// step. False when the save ran to its end without reaching it.
bool KilledSave(const QString& dir, int step) {
    return test::RunKilledChild("SafeReplaceCommit.ChildProcessOfTheKillTest", step, {{"DIR", dir}});
}

TEST(SafeReplaceCommit, KilledAtEveryStepTheLoadFindsOnePairAndNoLeftovers) {
    int undone = 0;
    int finished = 0;
    int untouched = 0;
    for (int step = 0; step < 200; ++step) {
        SCOPED_TRACE(step);
        const QString dir = DataDirectory();
        if (!KilledSave(dir, step)) {
            // Every step was passed: the save ran to its end.
            ASSERT_GT(step, 5);
            EXPECT_EQ(test::ReadFile(dir + "/accounts.txt"), kAccountsNew);
            EXPECT_EQ(Names(dir), kOnlyTheirFiles);
            break;
        }

        const ReplaceRecovery recovery = RecoverInterruptedReplace({dir + "/accounts.txt", dir + "/players.txt"});
        const QByteArray accounts = test::ReadFile(dir + "/accounts.txt");
        const QByteArray players = test::ReadFile(dir + "/players.txt");
        if (accounts == kAccountsOld) {
            EXPECT_EQ(players, kPlayersOld);
            if (recovery.action == ReplaceRecovery::Action::kUndone) ++undone;
            if (recovery.action == ReplaceRecovery::Action::kNone) ++untouched;
        } else {
            EXPECT_EQ(accounts, kAccountsNew);
            EXPECT_EQ(players, kPlayersNew);
            EXPECT_EQ(recovery.action, ReplaceRecovery::Action::kFinished);
            ++finished;
        }
        EXPECT_NE(recovery.action, ReplaceRecovery::Action::kFailed) << recovery.detail.toStdString();
        ExpectAdministratorCopiesKept(dir);
        // Killed while the new files were still being written, before the
        // change had a record, or anywhere later: the load leaves nothing
        // the save made.
        EXPECT_EQ(Names(dir), kOnlyTheirFiles);
        // A second load finds nothing more to do, and the next save works.
        EXPECT_EQ(RecoverInterruptedReplace({dir + "/players.txt"}).action, ReplaceRecovery::Action::kNone);
        QString error;
        EXPECT_TRUE(Save(dir, &error)) << error.toStdString();
        EXPECT_EQ(Names(dir), kOnlyTheirFiles);
    }
    EXPECT_GT(undone, 0);
    EXPECT_GT(finished, 0);
    EXPECT_GT(untouched, 0);
}

// The first file operation of the save before which the files are as
// `when` says: found by a save in this process that watches every step.
int FirstStepWhere(const std::function<bool(const QString& dir)>& when) {
    const QString dir = DataDirectory();
    int found = -1;
    SetReplaceStepHook([&](int step) {
        if (found < 0 && when(dir)) found = step;
    });
    EXPECT_TRUE(Save(dir));
    SetReplaceStepHook({});
    EXPECT_GE(found, 0) << "no step of the save matched";
    return found;
}

bool Mixed(const QString& dir) {
    return test::ReadFile(dir + "/players.txt") == kPlayersNew && test::ReadFile(dir + "/accounts.txt") == kAccountsOld;
}

// A data directory left by a save killed between its two renames:
// players.txt new, accounts.txt old.
QString MixedDirectory() {
    static const int step = FirstStepWhere(Mixed);
    const QString dir = DataDirectory();
    EXPECT_TRUE(KilledSave(dir, step));
    EXPECT_TRUE(Mixed(dir));
    return dir;
}

TEST(SafeReplaceCommit, AMixedPairIsFinishedFromEitherFileOrByTheNextWriter) {
    for (const char* firstLoaded : {"/players.txt", "/accounts.txt", "writer"}) {
        SCOPED_TRACE(firstLoaded);
        const QString dir = MixedDirectory();
        ASSERT_EQ(test::ReadFile(dir + "/players.txt"), kPlayersNew);
        ASSERT_EQ(test::ReadFile(dir + "/accounts.txt"), kAccountsOld);

        if (QByteArray(firstLoaded) == "writer") {
            // Writing one of the files alone first puts the pair right.
            ASSERT_TRUE(SafeReplaceFile(dir + "/players.txt", kPlayersNew + "2,100001\tBo\r\n"));
            EXPECT_EQ(test::ReadFile(dir + "/accounts.txt"), kAccountsNew);
        } else {
            const ReplaceRecovery recovery = RecoverInterruptedReplace({dir + firstLoaded});
            EXPECT_EQ(recovery.action, ReplaceRecovery::Action::kFinished);
            EXPECT_EQ(recovery.files.size(), 2);
            EXPECT_EQ(test::ReadFile(dir + "/accounts.txt"), kAccountsNew);
            EXPECT_EQ(test::ReadFile(dir + "/players.txt"), kPlayersNew);
        }
        ExpectAdministratorCopiesKept(dir);
        EXPECT_EQ(Names(dir), kOnlyTheirFiles);
    }
}

// A record cut short while it was written (empty, a piece of its first
// line, or without the line that ends it) was never decided: the load
// removes it and leaves the files as they are, and no save fails on it.
TEST(SafeReplaceCommit, ARecordThatCannotBeReadWholeIsRemovedAndBlocksNoSave) {
    const QByteArray cuts[] = {
        "",
        "Velkor replace rec",
        "Velkor replace record 2\n",
        "Velkor replace record 2\ntoken 00000000000000ab\n",
        "Velkor replace record 2\ntoken 00000000000000ab\nfile 1 players.txt.tmp players.txt\n",
        "Velkor replace record 2\ntoken 00000000000000ab\nfile 1 players.txt.tmp players.txt\nprep",
        "Velkor replace record 1\ntoken 00000000000000ab\nfile 1 /gone/players.txt.tmp /gone/players.txt\n",
        QByteArray(64, '\0'),
    };
    for (const char* beside : {"/players.txt", "/accounts.txt"}) {
        for (const QByteArray& cut : cuts) {
            SCOPED_TRACE(std::string(beside) + " " + cut.toPercentEncoding().toStdString());
            const QString record = QString(beside) + ".velkor-commit";
            // The load removes it.
            QString dir = DataDirectory();
            test::WriteFile(dir + record, cut);
            EXPECT_EQ(RecoverInterruptedReplace({dir + "/accounts.txt", dir + "/players.txt"}).action,
                      ReplaceRecovery::Action::kNone);
            EXPECT_EQ(Names(dir), kOnlyTheirFiles);
            EXPECT_EQ(test::ReadFile(dir + "/accounts.txt"), kAccountsOld);
            EXPECT_EQ(test::ReadFile(dir + "/players.txt"), kPlayersOld);
            // A save with no load before it works all the same.
            dir = DataDirectory();
            test::WriteFile(dir + record, cut);
            QString error;
            EXPECT_TRUE(Save(dir, &error)) << error.toStdString();
            EXPECT_EQ(test::ReadFile(dir + "/accounts.txt"), kAccountsNew);
            EXPECT_EQ(Names(dir), kOnlyTheirFiles);
        }
    }
}

// While a save makes its change, a load in the same process (another window)
// touches nothing of it, at any step: the save still ends as it should.
TEST(SafeReplaceCommit, ALoadDuringASaveOfThisProcessLeavesTheSaveAlone) {
    const QString dir = DataDirectory();
    std::vector<ReplaceRecovery::Action> seen;
    SetReplaceStepHook([&](int) {
        const ReplaceRecovery recovery = RecoverInterruptedReplace({dir + "/accounts.txt", dir + "/players.txt"});
        seen.push_back(recovery.action);
        // One file alone, as a writer of it would ask first.
        QString error;
        EXPECT_FALSE(QFileInfo::exists(dir + "/players.txt.velkor-commit") &&
                     SafeReplaceFile(dir + "/players.txt", "meanwhile", ".tmp", &error));
    });
    QString error;
    EXPECT_TRUE(Save(dir, &error)) << error.toStdString();
    SetReplaceStepHook({});
    EXPECT_EQ(test::ReadFile(dir + "/accounts.txt"), kAccountsNew);
    EXPECT_EQ(test::ReadFile(dir + "/players.txt"), kPlayersNew);
    EXPECT_EQ(Names(dir), kOnlyTheirFiles);
    EXPECT_NE(std::find(seen.begin(), seen.end(), ReplaceRecovery::Action::kBusy), seen.end());
    for (ReplaceRecovery::Action action : seen) {
        EXPECT_TRUE(action == ReplaceRecovery::Action::kNone || action == ReplaceRecovery::Action::kBusy)
            << static_cast<int>(action);
    }
}

// Another copy of the program stopped in the middle of its save: this one's
// load and save wait a moment for its record, then leave that save's files
// alone and say so; the other copy ends its save as if nothing had happened.
TEST(SafeReplaceCommit, ASaveRunningInAnotherCopyIsLeftAlone) {
    const auto exists = [](const char* name) {
        return [name](const QString& dir) { return QFileInfo::exists(dir + name); };
    };
    struct Case {
        const char* what;
        std::function<bool(const QString&)> when;
        bool recordThere;
    };
    const Case cases[] = {
        {"new files being written", exists("/accounts.txt.tmp"), false},
        {"first record made", exists("/players.txt.velkor-commit"), true},
        {"between the renames", Mixed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int step = FirstStepWhere(c.when);
        const QString dir = DataDirectory();
        test::PausedChild other("SafeReplaceCommit.ChildProcessOfTheKillTest", step, {{"DIR", dir}});
        ASSERT_TRUE(other.Paused());
        const QStringList before = Names(dir);
        const QByteArray players = test::ReadFile(dir + "/players.txt");
        const ReplaceRecovery recovery = RecoverInterruptedReplace({dir + "/accounts.txt", dir + "/players.txt"});
        EXPECT_EQ(recovery.action, c.recordThere ? ReplaceRecovery::Action::kBusy : ReplaceRecovery::Action::kNone);
        // Nor does a save of one of the files take the other copy's files over.
        QString error;
        EXPECT_FALSE(SafeReplaceFile(dir + "/players.txt", "meanwhile", ".tmp", &error));
        EXPECT_TRUE(error.contains("being saved right now")) << error.toStdString();
        EXPECT_EQ(Names(dir), before);
        EXPECT_EQ(test::ReadFile(dir + "/players.txt"), players);
        EXPECT_TRUE(other.Go());
        EXPECT_EQ(test::ReadFile(dir + "/accounts.txt"), kAccountsNew);
        EXPECT_EQ(test::ReadFile(dir + "/players.txt"), kPlayersNew);
        EXPECT_EQ(Names(dir), kOnlyTheirFiles);
    }
}

// The record names its files beside it: an installation moved, or copied
// with its links, after the kill is put right where it now is, and a copy
// is put right without touching the original.
TEST(SafeReplaceCommit, AMovedOrCopiedInstallationIsPutRightWhereItIs) {
    const QString original = MixedDirectory();
    const test::DirectoryState killed = test::StateOf(original);
    const QString copy = test::NewDirectory("copy");
    test::CopyKeepingLinks(original, copy);
    const QString moved = original + "-moved";
    ASSERT_TRUE(QDir().rename(original, moved));

    for (const QString& dir : {copy, moved}) {
        SCOPED_TRACE(dir.toStdString());
        const ReplaceRecovery recovery = RecoverInterruptedReplace({dir + "/accounts.txt", dir + "/players.txt"});
        EXPECT_EQ(recovery.action, ReplaceRecovery::Action::kFinished) << recovery.detail.toStdString();
        EXPECT_EQ(recovery.files, QStringList({dir + "/players.txt", dir + "/accounts.txt"}));
        EXPECT_EQ(test::ReadFile(dir + "/accounts.txt"), kAccountsNew);
        EXPECT_EQ(test::ReadFile(dir + "/players.txt"), kPlayersNew);
        EXPECT_EQ(Names(dir), kOnlyTheirFiles);
        if (dir == copy) {
            EXPECT_EQ(test::StateOf(moved), killed) << "the original was touched";
        }
    }
}

// A record of the first form named its files by absolute path: they are
// taken as the files of those names beside the record.
TEST(SafeReplaceCommit, ARecordWithAbsoluteNamesActsOnTheFilesBesideIt) {
    const QString dir = DataDirectory();
    const QString elsewhere = test::NewDirectory("elsewhere");
    test::WriteFile(elsewhere + "/accounts.txt", kAccountsOld);
    test::WriteFile(elsewhere + "/players.txt", kPlayersOld);
    // Decided, players.txt already in place, accounts.txt not yet.
    test::WriteFile(dir + "/players.txt.velkor-old-00000000000000ab", kPlayersOld);
    test::WriteFile(dir + "/players.txt", kPlayersNew);
    ASSERT_EQ(::link(QFile::encodeName(dir + "/accounts.txt").constData(),
                     QFile::encodeName(dir + "/accounts.txt.velkor-old-00000000000000ab").constData()),
              0);
    test::WriteFile(dir + "/accounts.txt.tmp", kAccountsNew);
    const QByteArray gone = QFile::encodeName("/installed/before/moving").toPercentEncoding();
    const QByteArray text = "Velkor replace record 1\ntoken 00000000000000ab\nfile 1 " + gone + "%2Fplayers.txt.tmp " +
                            gone + "%2Fplayers.txt\nfile 1 " + gone + "%2Faccounts.txt.tmp " + gone +
                            "%2Faccounts.txt\nprepared\n";
    test::WriteFile(dir + "/players.txt.velkor-commit", text + "commit\n");
    test::WriteFile(dir + "/accounts.txt.velkor-commit", text);

    const ReplaceRecovery recovery = RecoverInterruptedReplace({dir + "/accounts.txt"});
    EXPECT_EQ(recovery.action, ReplaceRecovery::Action::kFinished) << recovery.detail.toStdString();
    EXPECT_EQ(test::ReadFile(dir + "/accounts.txt"), kAccountsNew);
    EXPECT_EQ(test::ReadFile(dir + "/players.txt"), kPlayersNew);
    EXPECT_EQ(Names(dir), kOnlyTheirFiles);
    EXPECT_EQ(test::ReadFile(elsewhere + "/accounts.txt"), kAccountsOld);
}

// What a killed save leaves is told apart from everything else beside the
// file: its own names (locked while the save runs) and the fixed temporary
// name only while it is one of them.
TEST(SafeReplaceLeftovers, OnlyWhatAnInterruptedSaveLeftIsRemoved) {
    const QString dir = test::NewDirectory();
    const QString target = dir + "/monster2.txt";
    test::WriteFile(target, "old");
    // What a killed save left: its own name and the fixed name of the same file.
    test::WriteFile(target + ".velkor-tmp-00000000000000aa", "half");
    ASSERT_EQ(::link(QFile::encodeName(target + ".velkor-tmp-00000000000000aa").constData(),
                     QFile::encodeName(target + ".tmp").constData()),
              0);
    // Renamed into place but not yet unnamed: only the own name goes.
    test::WriteFile(dir + "/item_db2.txt", "new items");
    ASSERT_EQ(::link(QFile::encodeName(dir + "/item_db2.txt").constData(),
                     QFile::encodeName(dir + "/item_db2.txt.velkor-tmp-00000000000000bb").constData()),
              0);
    // The administrator's own files, whatever their names.
    const QStringList theirs = {"/monster2.txt.old",
                                "/monster2.txt.bak",
                                "/item_db2.txt.new",
                                "/item_db2.txt.tmp",
                                "/monster2.txt.new",
                                "/monster2.txt.velkor-tmp-notahex",
                                "/other.txt.velkor-tmp-00000000000000cc"};
    for (const QString& name : theirs) test::WriteFile(dir + name, "theirs");
    // A save that runs right now in this process.
    SafeFileWriter running;
    ASSERT_TRUE(running.Open(dir + "/players.txt", ".tmp"));
    ASSERT_TRUE(running.Write("running"));
    const QStringList runningNames = QDir(dir).entryList({"players.txt*"}, QDir::Files);
    ASSERT_EQ(runningNames.size(), 2);

    EXPECT_EQ(RecoverInterruptedReplace({target, dir + "/item_db2.txt", dir + "/players.txt"}).action,
              ReplaceRecovery::Action::kNone);
    QStringList expected = {"item_db2.txt", "monster2.txt"};
    for (const QString& name : theirs) expected.append(name.mid(1));
    expected += runningNames;
    expected.sort();
    EXPECT_EQ(Names(dir), expected);
    EXPECT_EQ(test::ReadFile(target), QByteArray("old"));
    EXPECT_EQ(test::ReadFile(dir + "/item_db2.txt"), QByteArray("new items"));
    for (const QString& name : theirs) EXPECT_EQ(test::ReadFile(dir + name), QByteArray("theirs"));
    ASSERT_TRUE(running.Commit());
    EXPECT_EQ(test::ReadFile(dir + "/players.txt"), QByteArray("running"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/players.txt.tmp"));
}

} // namespace
} // namespace velkor
