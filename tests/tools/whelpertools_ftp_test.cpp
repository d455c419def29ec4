#include "tools/helper_tools_fixture.h"

#include "support/scripted_boxes.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

class HelperToolsFtp : public HelperToolsFtpTest {
protected:
    QByteArray Remote(const QString& name) { return ReadFile(server->DurnapFile(name)); }
};

TEST_F(HelperToolsFtp, BackupDownloadsAndRestoreUploads) {
    const QByteArray accounts = Remote(server->AccountsName());
    const QByteArray players = Remote(server->PlayersName());
    ASSERT_FALSE(accounts.isEmpty());
    OpenWindow();
    ClickCreate(QStringLiteral("Remote"));
    const QString folder = location + QStringLiteral("2003-10-08 - Remote/");
    // The transfers are binary: the backup holds the server's bytes, and gives them back.
    EXPECT_EQ(ReadFile(folder + kBackupAccountsName), accounts);
    EXPECT_EQ(ReadFile(folder + kBackupPlayersName), players);
    EXPECT_EQ(ModeOf(folder + kBackupAccountsName), 0600u);
    // The local installation is not what FTP mode backs up.
    EXPECT_EQ(ReadFile(ServerDataDirectory + kBackupAccountsName), kLiveAccounts);
    ASSERT_EQ(ListedFolders(), QStringList({"2003-10-08 - Remote"}));
    EXPECT_EQ(Status(), "Backup \"Remote\" made of accounts.txt and players.txt..");

    // The server's files change; the restore puts the backup back.
    WriteFile(server->DurnapFile(server->AccountsName()), "1\tchanged\tx\t-\tS\t0\n");
    WriteFile(server->DurnapFile(server->PlayersName()), "changed\n");
    ClickRow(1);
    questions.Answer(true);
    Click(window->cmdRestoreBackup);
    ASSERT_EQ(questions.Count(), 1);
    EXPECT_TRUE(questions.Asked()[0].text.contains(
        "arrow button.\r\n\r\nFTP mode is enabled. The data on the FTP server\r\nwill be overwritten.\r\n\r\n"
        "Continue with restoration?"));
    EXPECT_EQ(Remote(server->AccountsName()), accounts);
    EXPECT_EQ(Remote(server->PlayersName()), players);
    ASSERT_EQ(notices.Count(), 1);
    EXPECT_EQ(notices.Shown()[0].text,
              "Restoring Accounts ... complete.\r\nRestoring Players ... complete.\r\n\r\n\r\n"
              "Restoration complete.");
    EXPECT_EQ(ReadFile(ServerDataDirectory + kBackupAccountsName), kLiveAccounts);
}

// A backup is made only of files that all came whole: a failed download
// leaves no folder that Restore would offer, and an earlier backup of the
// name stays as it was.
TEST_F(HelperToolsFtp, ABackupWhoseDownloadFailedIsNotMade) {
    const QString folder = location + QStringLiteral("2003-10-08 - Remote/");
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier);
        if (earlier) WriteFile(folder + kBackupAccountsName, "earlier");
        QFile::remove(server->DurnapFile(server->PlayersName()));
        OpenWindow();
        if (earlier) questions.Answer(true);
        ClickCreate(QStringLiteral("Remote"));
        EXPECT_EQ(ListedFolders(), earlier ? QStringList({"2003-10-08 - Remote"}) : QStringList());
        EXPECT_EQ(Status(), QString("No backup was made: players.txt could not be downloaded (the FTP Log says why)") +
                                (earlier ? "; the earlier backup \"Remote\" is kept as it was.." : ".."));
        if (earlier) EXPECT_EQ(ReadFile(folder + kBackupAccountsName), "earlier");
        EXPECT_EQ(QDir(location).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  earlier ? QStringList({"2003-10-08 - Remote"}) : QStringList());
        window->close();
    }
}

// Replaced by a whole new backup, the earlier one of the name goes, and
// nothing of ours stays beside them.
TEST_F(HelperToolsFtp, AWholeBackupReplacesTheEarlierOneOfItsName) {
    const QString folder = location + QStringLiteral("2003-10-08 - Remote/");
    WriteFile(folder + kBackupAccountsName, "earlier");
    WriteFile(folder + QStringLiteral("notes.txt"), "earlier");
    OpenWindow();
    questions.Answer(true);
    ClickCreate(QStringLiteral("Remote"));
    EXPECT_EQ(Status(), "Backup \"Remote\" made of accounts.txt and players.txt..");
    EXPECT_EQ(ReadFile(folder + kBackupAccountsName), Remote(server->AccountsName()));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"accounts.txt", "players.txt"}));
    EXPECT_EQ(QDir(location).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"2003-10-08 - Remote"}));
}

// The restore of an incomplete backup is refused whole: the server keeps both files.
TEST_F(HelperToolsFtp, AnIncompleteBackupIsNotRestored) {
    const QString folder = location + QStringLiteral("2003-10-01 - accounts only/");
    WriteFile(folder + kBackupAccountsName, "1\tserver\tsp\t-\tS\t0\n");
    const QByteArray accounts = Remote(server->AccountsName());
    const QByteArray players = Remote(server->PlayersName());
    test::ScriptedMsgBoxes boxes;
    OpenWindow();
    ClickRow(1);
    questions.Answer(true);
    Click(window->cmdRestoreBackup);
    EXPECT_EQ(notices.Count(), 0);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.title, "RestoreBackup Failed..");
    EXPECT_TRUE(boxes.Last().request.text.startsWith("This backup is incomplete: it holds no players.txt."));
    EXPECT_EQ(Remote(server->AccountsName()), accounts);
    EXPECT_EQ(Remote(server->PlayersName()), players);
    EXPECT_FALSE(server->Log().contains("STOR"));
}

// players.txt refused on the server: neither file is restored, and the
// window says so instead of "Restoration complete.".
TEST_F(HelperToolsFtp, ARestoreTheServerRefusesChangesNeitherFile) {
    const QString folder = location + QStringLiteral("2003-10-01 - both/");
    WriteFile(folder + kBackupAccountsName, "1\tserver\tsp\t-\tS\t0\n");
    WriteFile(folder + kBackupPlayersName, "150000\t1,0\tRestored\t0\n");
    const QByteArray accounts = Remote(server->AccountsName());
    const QByteArray players = Remote(server->PlayersName());
    ASSERT_TRUE(QDir().mkdir(server->DurnapFile(server->PlayersName()) + ".velkor-upload"));
    test::ScriptedMsgBoxes boxes; // the store in place is declined
    OpenWindow();
    ClickRow(1);
    questions.Answer(true);
    Click(window->cmdRestoreBackup);
    EXPECT_EQ(notices.Count(), 0);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown()[0].request.title, "Upload Cannot Be Made Safe..");
    EXPECT_EQ(boxes.Last().request.title, "RestoreBackup Failed..");
    EXPECT_FALSE(boxes.Last().request.text.contains("Restoration complete"));
    EXPECT_TRUE(boxes.Last().request.text.contains("Nothing on the server has been changed"));
    EXPECT_EQ(Remote(server->AccountsName()), accounts);
    EXPECT_EQ(Remote(server->PlayersName()), players);
}

// The status line says which download runs; a close asked for meanwhile
// waits for it, and the window says so.
TEST_F(HelperToolsFtp, DuringABackupTheStatusSaysWhatIsDoneAndThatACloseWaits) {
    OpenWindow();
    QString during;
    QString afterClose;
    bool closedMeanwhile = true;
    {
        test::DuringHeldTransfer held(
            *server,
            [&] {
                during = Status();
                Click(window->cmdCloseWindow);
                QTest::qWait(400);
                afterClose = Status();
                closedMeanwhile = !window->isVisible();
            },
            {"RETR"});
        ClickCreate(QStringLiteral("Remote"));
        EXPECT_TRUE(held.Ran());
    }
    EXPECT_EQ(during, "Downloading accounts.txt from the FTP server for the backup \"Remote\"..");
    EXPECT_TRUE(afterClose.startsWith("The window closes once the FTP transfer has ended. Downloading "))
        << afterClose.toStdString();
    EXPECT_FALSE(closedMeanwhile);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace velkor
