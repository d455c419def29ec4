#include "tools/helper_tools_fixture.h"

#include <QFile>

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

TEST_F(HelperToolsFtp, ABackupSaysWhichFileCouldNotBeDownloaded) {
    QFile::remove(server->DurnapFile(server->PlayersName()));
    OpenWindow();
    ClickCreate(QStringLiteral("Remote"));
    ASSERT_EQ(ListedFolders(), QStringList({"2003-10-08 - Remote"}));
    EXPECT_EQ(Status(),
              "Backup \"Remote\" made of accounts.txt; players.txt could not be downloaded (the FTP Log "
              "says why)..");
}

TEST_F(HelperToolsFtp, ABackupWithoutPlayersFailsThatLineOnly) {
    const QString folder = location + QStringLiteral("2003-10-01 - accounts only/");
    WriteFile(folder + kBackupAccountsName, "1\tserver\tsp\t-\tS\t0\n");
    const QByteArray players = Remote(server->PlayersName());
    OpenWindow();
    ClickRow(1);
    questions.Answer(true);
    Click(window->cmdRestoreBackup);
    ASSERT_EQ(notices.Count(), 1);
    EXPECT_EQ(notices.Shown()[0].text,
              "Restoring Accounts ... complete.\r\nRestoring Players ... failed.\r\n\r\n\r\n"
              "Restoration complete.");
    EXPECT_EQ(Remote(server->AccountsName()), "1\tserver\tsp\t-\tS\t0\n");
    EXPECT_EQ(Remote(server->PlayersName()), players);
    EXPECT_TRUE(ErrorReports().empty());
}

} // namespace
} // namespace velkor
