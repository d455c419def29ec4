// Replacing accounts.txt and players.txt together: the pair changes as one,
// also when the process is killed in the middle, and nothing the
// administrator keeps beside the files is touched.

#include "platform/safe_replace.h"

#include "support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Run by KilledAtEveryStep in a process of its own: saves the pair in the
// directory it is given and kills itself before the given file operation.
TEST(SafeReplaceCommit, ChildProcessOfTheKillTest) {
    const QString dir = qEnvironmentVariable("VELKOR_KILL_DIR");
    if (dir.isEmpty()) return;
    const int killAt = qEnvironmentVariableIntValue("VELKOR_KILL_STEP");
    SetReplaceStepHook([killAt](int step) {
        if (step == killAt) ::kill(::getpid(), SIGKILL);
    });
    EXPECT_TRUE(Save(dir));
}

// Saves the pair in dir in a child process killed before file operation
// step. False when the save ran to its end without reaching it.
bool KilledSave(const QString& dir, int step) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELKOR_KILL_DIR", dir);
    env.insert("VELKOR_KILL_STEP", QString::number(step));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=SafeReplaceCommit.ChildProcessOfTheKillTest"});
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished(5000);
        ADD_FAILURE() << "the child did not end";
        return false;
    }
    if (child.exitStatus() == QProcess::NormalExit) {
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
        return false;
    }
    return true;
}

TEST(SafeReplaceCommit, KilledAtEveryStepTheLoadFindsOnePairAndNoLeftovers) {
    int undone = 0;
    int finished = 0;
    for (int step = 0; step < 100; ++step) {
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
        } else {
            EXPECT_EQ(accounts, kAccountsNew);
            EXPECT_EQ(players, kPlayersNew);
            EXPECT_EQ(recovery.action, ReplaceRecovery::Action::kFinished);
            ++finished;
        }
        EXPECT_NE(recovery.action, ReplaceRecovery::Action::kFailed) << recovery.detail.toStdString();
        ExpectAdministratorCopiesKept(dir);
        if (recovery.action == ReplaceRecovery::Action::kNone) {
            // Killed while the new files were still being written, before
            // the change had a record: only the files' own ".tmp" names
            // can be left, and the next save takes them over.
            QStringList names = Names(dir);
            names.removeAll("accounts.txt.tmp");
            names.removeAll("players.txt.tmp");
            EXPECT_EQ(names, kOnlyTheirFiles);
            ASSERT_TRUE(Save(dir));
        }
        EXPECT_EQ(Names(dir), kOnlyTheirFiles);
        // A second load finds nothing more to do.
        EXPECT_EQ(RecoverInterruptedReplace({dir + "/players.txt"}).action, ReplaceRecovery::Action::kNone);
    }
    EXPECT_GT(undone, 0);
    EXPECT_GT(finished, 0);
}

TEST(SafeReplaceCommit, AMixedPairIsFinishedFromEitherFileOrByTheNextWriter) {
    for (const char* firstLoaded : {"/players.txt", "/accounts.txt", "writer"}) {
        SCOPED_TRACE(firstLoaded);
        // Killed between the two renames: players.txt new, accounts.txt old.
        QString dir;
        for (int step = 0; step < 100; ++step) {
            dir = DataDirectory();
            ASSERT_TRUE(KilledSave(dir, step));
            if (test::ReadFile(dir + "/players.txt") == kPlayersNew) break;
        }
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

} // namespace
} // namespace velkor
