/*
 * Tests the FTP transfer of the server's account, player and monster files against a local test
 * FTP server. `DownloadServerFile` and `UploadServerFile` share one login and connection held in
 * global state (`FtpConnected`, `FtpDirectory`, `FtpLastError`, `LineTerminator`) and report each
 * step as a row in the `wFTPLog` window. That window is created by the first transfer. Fixtures
 * vary the server: the file layout, a login home directory, a server that hangs up when idle, and
 * one that never answers. Throughout, the tests check that failures leave both copies as they
 * were, and that no log line or error ever shows the password.
 */
#include "remote/ftp_transfer.h"
#include "core/settings.h"
#include "net/ftp_client.h"
#include "remote/wftplog.h"
#include "support/ftp_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::FtpLogRows;
using test::FtpLogTexts;
using test::ReadFile;
using test::WriteFile;

int FailureRows() {
    int failures = 0;
    // Counts the log rows with icon 3, the icon every failure row in these tests carries; success
    // rows carry icon 1.
    for (const test::FtpLogRow& row : FtpLogRows()) failures += row.icon == 3;
    return failures;
}

class FtpTransfer : public test::FtpTest {
protected:
    // Local copies live in the private directory; `Remote` reads the server's copy straight from
    // the server's disk under its durnap directory.
    QString Local(const QString& name) { return privateDir + name; }
    QByteArray Remote(const QString& relative) { return ReadFile(server->DurnapFile(relative)); }
    // Maps a file kind to the name the running server's layout gives it; any kind other than
    // accounts or players gets the monsters name.
    QString RemoteName(int kind) {
        switch (kind) {
            case kFtpAccounts:
                return server->AccountsName();
            case kFtpPlayers:
                return server->PlayersName();
            default:
                return server->MonstersName();
        }
    }
    // Nothing the program shows or keeps may hold a password.
    void ExpectNoPassword(const QString& password) {
        // Both the log window's texts and the last error are searched.
        for (const QString& text : FtpLogTexts()) EXPECT_FALSE(text.contains(password)) << text.toStdString();
        EXPECT_FALSE(FtpLastError.contains(password)) << FtpLastError.toStdString();
    }
};

class FtpTransferLayouts : public FtpTransfer, public ::testing::WithParamInterface<bool> {
protected:
    test::FtpServerOptions ServerOptions() const override {
        test::FtpServerOptions options;
        // The test parameter chooses which of the server's two file layouts is used, so each test
        // runs under both sets of names.
        options.v110 = GetParam();
        return options;
    }
};

TEST_P(FtpTransferLayouts, EveryKindIsDownloadedAndUploadedUnderTheLayoutsNames) {
    // Indexing `samples[kind]` relies on the three kinds being 0, 1 and 2 in this order.
    const QByteArray samples[] = {test::SampleAccountsBytes(), test::SamplePlayersBytes(), test::SampleMonstersBytes()};
    for (int kind : {kFtpAccounts, kFtpPlayers, kFtpMonsters}) {
        SCOPED_TRACE(kind);
        const QString local = Local(QStringLiteral("copy%1.txt").arg(kind));
        ASSERT_TRUE(DownloadServerFile(kind, local));
        EXPECT_EQ(ReadFile(local), samples[kind]); // the server's bytes, line ends and all
        EXPECT_EQ(FtpLogTexts().last(), FtpBareName(kind) + " downloaded successfully.");
        EXPECT_TRUE(FtpLogTexts().contains("Attempting to download: " + RemoteName(kind)));

        // A CRLF line is appended locally and uploaded; the server's copy must then be the sample
        // plus exactly that line.
        WriteFile(local, ReadFile(local) + "added line\r\n");
        ASSERT_TRUE(UploadServerFile(kind, local));
        EXPECT_EQ(Remote(RemoteName(kind)), samples[kind] + "added line\r\n");
        EXPECT_EQ(FtpLogTexts().last(), FtpBareName(kind) + " uploaded successfully.");
        EXPECT_TRUE(FtpLogTexts().contains("Attempting to upload: " + RemoteName(kind)));
    }
    // Nothing of ours is left beside the server's files.
    for (const QString& dir :
         {server->DurnapFile(RemoteName(kFtpAccounts)), server->DurnapFile(RemoteName(kFtpMonsters))})
        EXPECT_EQ(QFileInfo(dir).dir().entryList(QDir::Files).filter("velkor").size(), 0);
    ExpectNoPassword(server->Options().password);
}

// The name generator adds "v110" or "CVS" to each test name for the two layouts.
INSTANTIATE_TEST_SUITE_P(Layouts, FtpTransferLayouts, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("v110") : std::string("CVS"); });

TEST_F(FtpTransfer, LogLinesOfAConnectionThenReuse) {
    // No log window exists before the first transfer; the transfer creates it.
    EXPECT_EQ(wFTPLog::Instance(), nullptr);
    ASSERT_TRUE(DownloadServerFile(kFtpAccounts, Local("a.txt")));
    ASSERT_NE(wFTPLog::Instance(), nullptr); // the transfer opened the window
    // A first transfer connects, reports the current directory "/", changes to "/durnap" and then
    // transfers.
    EXPECT_EQ(FtpLogTexts(),
              QStringList({"Not connected; attempting connection..", "Attempting to download: etc/accounts.txt",
                           "Current directory is: /", "Changing directory to: /durnap", "Directory changed.",
                           "accounts.txt downloaded successfully."}));
    for (const test::FtpLogRow& row : FtpLogRows()) {
        EXPECT_EQ(row.icon, 1);
        // Every row carries its time as hours, minutes and seconds.
        EXPECT_TRUE(QTime::fromString(row.time, "HH:mm:ss").isValid()) << row.time.toStdString();
    }

    // Already in the base directory: the download changes nothing, the upload always does.
    ClearFtpLog();
    // Already in /durnap, the download reports the current directory and skips the change.
    ASSERT_TRUE(DownloadServerFile(kFtpPlayers, Local("p.txt")));
    EXPECT_EQ(FtpLogTexts(), QStringList({"Already connected to server.", "Attempting to download: etc/players.txt",
                                          "Current directory is: /durnap", "players.txt downloaded successfully."}));
    ClearFtpLog();
    // The upload changes to the base directory even when already there.
    ASSERT_TRUE(UploadServerFile(kFtpPlayers, Local("p.txt")));
    EXPECT_EQ(FtpLogTexts(), QStringList({"Already connected to server.", "Attempting to upload: etc/players.txt",
                                          "Current directory is: /durnap", "Changing directory to: /durnap",
                                          "Directory changed.", "players.txt uploaded successfully."}));
    // One login for all three transfers.
    EXPECT_EQ(server->Log().count("<- USER "), 1);
}

TEST_F(FtpTransfer, OffModeTransfersNothingAndShowsNothing) {
    // With FTP turned off, no transfer happens, no log is loaded or shown, the local file is
    // untouched and the server never sees a login.
    FtpEnabled = false;
    WriteFile(Local("a.txt"), "local\r\n");
    EXPECT_FALSE(DownloadServerFile(kFtpAccounts, Local("a.txt")));
    EXPECT_FALSE(UploadServerFile(kFtpAccounts, Local("a.txt")));
    EXPECT_EQ(wFTPLog::Instance(), nullptr);
    EXPECT_FALSE(FtpLogLoaded);
    EXPECT_EQ(ReadFile(Local("a.txt")), QByteArray("local\r\n"));
    EXPECT_FALSE(server->Log().contains("<- USER "));
}

TEST_F(FtpTransfer, MissingRemoteFileIsLoggedWithTheServersReplyAndKeepsTheLocalCopy) {
    // With the remote file gone, the download fails with a row quoting the server's 550 reply.
    QFile::remove(server->DurnapFile(server->AccountsName()));
    WriteFile(Local("a.txt"), "what we had\r\n");
    EXPECT_FALSE(DownloadServerFile(kFtpAccounts, Local("a.txt")));
    const test::FtpLogRow last = FtpLogRows().back();
    EXPECT_EQ(last.icon, 3);
    EXPECT_TRUE(last.text.startsWith("Couldn't download accounts.txt. Reason: 550 ")) << last.text.toStdString();
    EXPECT_EQ(ReadFile(Local("a.txt")), QByteArray("what we had\r\n"));
    // Neither the old local copy nor a ".part" file is left changed.
    EXPECT_FALSE(QFileInfo::exists(Local("a.txt.part")));
    // No file is made where there was none.
    EXPECT_FALSE(DownloadServerFile(kFtpAccounts, Local("new.txt")));
    EXPECT_FALSE(QFileInfo::exists(Local("new.txt")));
}

TEST_F(FtpTransfer, DownloadReplacesAnExistingLocalFileAndCreatesNewOnesPrivate) {
    WriteFile(Local("a.txt"), "stale contents that are longer than the remote file ........................\r\n");
    ASSERT_TRUE(DownloadServerFile(kFtpAccounts, Local("a.txt")));
    EXPECT_EQ(ReadFile(Local("a.txt")), test::SampleAccountsBytes());
    ASSERT_TRUE(DownloadServerFile(kFtpAccounts, Local("fresh.txt")));
    // A newly created local file gets no read bit for group or others.
    EXPECT_EQ(QFile::permissions(Local("fresh.txt")) & (QFile::ReadGroup | QFile::ReadOther), 0);
    // Asked not to replace, an existing file stays.
    EXPECT_FALSE(FtpDownloadFile("etc/players.txt", Local("a.txt"), true));
    EXPECT_EQ(FtpLastFailure(), FtpFailure::kLocal);
    EXPECT_EQ(ReadFile(Local("a.txt")), test::SampleAccountsBytes());
}

TEST_F(FtpTransfer, WrongPasswordFailsTheConnect) {
    const QString wrong = "Wr0ng-Pumpkin-7731";
    // The stored login gets a wrong password; `FtpConnect` with empty arguments then uses that
    // stored login.
    FtpSetLogin(server->HostPort(), server->Options().user, wrong);
    EXPECT_FALSE(FtpConnect(QString(), QString(), QString()));
    EXPECT_FALSE(FtpConnected);
    // `FtpLastError` holds the server's reply, which starts with 530.
    EXPECT_TRUE(FtpLastError.startsWith("530")) << FtpLastError.toStdString();

    ShowFtpLogWindow();
    WriteFile(Local("a.txt"), "mine\r\n");
    EXPECT_FALSE(DownloadServerFile(kFtpAccounts, Local("a.txt")));
    // The log gives the server's answer, the password never.
    EXPECT_EQ(FtpLogTexts(),
              QStringList({"Not connected; attempting connection..", "Attempting to download: etc/accounts.txt",
                           "Couldn't connect to the server. Reason: " + FtpLastError}));
    EXPECT_TRUE(FtpLogTexts().last().contains("530"));
    EXPECT_EQ(ReadFile(Local("a.txt")), QByteArray("mine\r\n"));
    ExpectNoPassword(wrong);
    ExpectNoPassword(server->Options().password);
}

TEST_F(FtpTransfer, BadDirectoryStopsBothTransfers) {
    // A directory the server does not have stops the download and the upload at the directory
    // change; the remote file and the local copy stay as they were.
    FtpDirectory = "/no/such/place";
    WriteFile(Local("a.txt"), "mine\r\n");
    EXPECT_FALSE(DownloadServerFile(kFtpAccounts, Local("a.txt")));
    test::FtpLogRow last = FtpLogRows().back();
    EXPECT_EQ(last.icon, 3);
    EXPECT_TRUE(last.text.startsWith("Couldn't change directory. Reason: 550")) << last.text.toStdString();
    EXPECT_TRUE(FtpLogTexts().contains("Changing directory to: /no/such/place"));

    const QByteArray before = Remote(server->AccountsName());
    EXPECT_FALSE(UploadServerFile(kFtpAccounts, Local("a.txt")));
    last = FtpLogRows().back();
    EXPECT_EQ(last.icon, 3);
    EXPECT_TRUE(last.text.startsWith("Couldn't change directory. Reason: 550")) << last.text.toStdString();
    EXPECT_EQ(Remote(server->AccountsName()), before);
    EXPECT_EQ(ReadFile(Local("a.txt")), QByteArray("mine\r\n"));
    ExpectNoPassword(server->Options().password);
}

TEST_F(FtpTransfer, DirectoriesRelativeOrWithBlanksAndPercentSigns) {
    WriteFile(server->Root() + "/my dir%41/etc/accounts.txt", "odd\n");
    struct Case {
        QString directory;
        QString current;
        QByteArray content;
    };
    // A blank and a percent sign in the directory are sent as they are, not percent-decoded. A
    // relative "durnap" is reached from the login's directory "/", and a trailing slash is dropped
    // from the reported current directory.
    const Case cases[] = {{"/my dir%41", "/my dir%41", "odd\n"},
                          {"durnap", "/durnap", test::SampleAccountsBytes()},
                          {"/durnap/", "/durnap", test::SampleAccountsBytes()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory.toStdString());
        FtpDirectory = c.directory;
        ASSERT_TRUE(FtpConnect(QString(), QString(), QString()));
        ASSERT_TRUE(DownloadServerFile(kFtpAccounts, Local("a.txt")));
        EXPECT_EQ(ReadFile(Local("a.txt")), c.content);
        EXPECT_EQ(FtpGetDirectory(), c.current);
    }
}

// A relative "FTP - Directory" is taken from the login's home directory by
// every transfer of a connection, whatever the one before left current.
class FtpTransferFromAHome : public FtpTransfer {
protected:
    test::FtpServerOptions ServerOptions() const override {
        test::FtpServerOptions options;
        // Logins to this server start in /home/admin instead of "/".
        options.home = "/home/admin";
        return options;
    }
};

TEST_F(FtpTransferFromAHome, ARelativeDirectoryIsReachedByEveryTransfer) {
    const QString sample = server->Root() + "/home/admin/sample/";
    // The relative "sample" directory resolves to /home/admin/sample, which gets its own accounts
    // and players files.
    WriteFile(sample + "etc/accounts.txt", "accounts of the sample\n");
    WriteFile(sample + "etc/players.txt", "players of the sample\n");
    FtpDirectory = "sample";
    // Each round downloads, appends the round number and uploads again, so after rounds 0, 1 and 2
    // each file ends with "0\r\n1\r\n2\r\n". That only holds if every transfer reached the same
    // directory.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        if (round == 2) {
            // In the last round another absolute directory is made current first; the transfers
            // must still go back to the home-relative directory.
            ASSERT_TRUE(FtpChangeDirectory("/durnap")); // somebody else's change
            EXPECT_EQ(FtpGetDirectory(), "/durnap");
        }
        for (int kind : {kFtpAccounts, kFtpPlayers}) {
            const QString local = Local(QStringLiteral("copy%1.txt").arg(kind));
            ASSERT_TRUE(DownloadServerFile(kind, local)) << FtpLogTexts().join("\n").toStdString();
            EXPECT_TRUE(ReadFile(local).contains("of the sample"));
            EXPECT_EQ(FtpGetDirectory(), "/home/admin/sample");
            WriteFile(local, ReadFile(local) + QByteArray::number(round) + "\r\n");
            ASSERT_TRUE(UploadServerFile(kind, local)) << FtpLogTexts().join("\n").toStdString();
        }
    }
    EXPECT_EQ(ReadFile(sample + "etc/accounts.txt"), QByteArray("accounts of the sample\n0\r\n1\r\n2\r\n"));
    EXPECT_EQ(ReadFile(sample + "etc/players.txt"), QByteArray("players of the sample\n0\r\n1\r\n2\r\n"));
    // The whole test runs over a single login.
    EXPECT_EQ(server->Log().count("<- USER "), 1); // one connection all along
    EXPECT_EQ(FailureRows(), 0);
    // The download finds itself there already and changes nothing.
    ClearFtpLog();
    ASSERT_TRUE(DownloadServerFile(kFtpAccounts, Local("again.txt")));
    EXPECT_TRUE(FtpLogTexts().filter("Changing directory to:").isEmpty()) << FtpLogTexts().join("\n").toStdString();
    // So does a new connection, which starts at the home again.
    FtpDisconnect();
    ASSERT_TRUE(UploadServerFile(kFtpAccounts, Local("again.txt")));
    EXPECT_EQ(FtpGetDirectory(), "/home/admin/sample");
}

TEST_F(FtpTransfer, ControlCharactersNeverReachTheServer) {
    const QString accounts = server->DurnapFile(server->AccountsName());
    // In the host: refused before any connection.
    EXPECT_FALSE(FtpConnect(server->HostPort() + "\r\nDELE /durnap/etc/accounts.txt", QString(), QString()));
    EXPECT_FALSE(FtpLastError.isEmpty());
    // Port 0, a port above 65535, a user part, a path and an empty host are each refused.
    for (const QString& host : {QString("127.0.0.1:0"), QString("127.0.0.1:99999"), QString("user@127.0.0.1"),
                                QString("127.0.0.1/x"), QString("")}) {
        // The stored host is cleared so the empty case cannot fall back on it, as empty arguments
        // otherwise do.
        FtpLoginHost.clear();
        EXPECT_FALSE(FtpConnect(host, QString(), QString())) << host.toStdString();
    }
    // In the directory.
    ASSERT_TRUE(FtpConnect(server->HostPort(), QString(), QString()));
    // A CR or LF in a directory is refused, whether given to `FtpChangeDirectory` or taken from
    // `FtpDirectory` by a transfer; the server's log must show no DELE, and the file must still
    // exist.
    EXPECT_FALSE(FtpChangeDirectory("/durnap\r\nDELE etc/accounts.txt"));
    FtpDirectory = "/durnap\nDELE etc/accounts.txt";
    EXPECT_FALSE(DownloadServerFile(kFtpAccounts, Local("a.txt")));
    EXPECT_TRUE(QFileInfo::exists(accounts));
    EXPECT_FALSE(server->Log().contains("DELE"));
}

TEST_F(FtpTransfer, SessionDroppedMidTransferLeavesBothSidesAsTheyWere) {
    server->Stop();
    test::FtpServerOptions options;
    // A replacement server is started with the option that drops the session, and the login is
    // pointed at it.
    options.dropAfter = 20;
    server = std::make_unique<test::FtpServer>(options);
    ASSERT_TRUE(server->Start());
    FtpSetLogin(server->HostPort(), options.user, options.password);

    WriteFile(Local("a.txt"), "the local copy\r\n");
    EXPECT_FALSE(DownloadServerFile(kFtpAccounts, Local("a.txt")));
    // Connecting again happens once; only the failure after it is reported.
    EXPECT_EQ(FtpLogTexts().filter("; connecting again..").size(), 1) << FtpLogTexts().join("\n").toStdString();
    EXPECT_TRUE(FtpLogTexts().contains("Connected again."));
    EXPECT_EQ(FailureRows(), 1);
    EXPECT_EQ(FtpLogRows().back().icon, 3);
    EXPECT_TRUE(FtpLogTexts().last().startsWith("Couldn't download accounts.txt. Reason: "))
        << FtpLogTexts().last().toStdString();
    EXPECT_EQ(ReadFile(Local("a.txt")), QByteArray("the local copy\r\n"));
    EXPECT_FALSE(QFileInfo::exists(Local("a.txt.part")));

    // The next transfer logs in again by itself; a cut upload leaves the server's file whole.
    WriteFile(Local("big.txt"), QByteArray(4000, 'x') + "\r\n");
    EXPECT_FALSE(UploadServerFile(kFtpAccounts, Local("big.txt")));
    EXPECT_TRUE(FtpLogTexts().last().startsWith("Couldn't uploaded accounts.txt. Reason: "))
        << FtpLogTexts().last().toStdString();
    EXPECT_EQ(Remote(server->AccountsName()), test::SampleAccountsBytes());
}

TEST_F(FtpTransfer, AServerThatWillNotRenameKeepsItsFileAndGetsNothingInPlace) {
    server->Stop();
    test::FtpServerOptions options;
    // The server is started with a permission set under which, as this test expects, the upload
    // ends with a 550 reply and `FtpFailure::kRefused`.
    options.permissions = "elradmwMT";
    server = std::make_unique<test::FtpServer>(options);
    ASSERT_TRUE(server->Start());
    FtpSetLogin(server->HostPort(), options.user, options.password);

    WriteFile(Local("a.txt"), "renamed nothing\r\n");
    EXPECT_FALSE(UploadServerFile(kFtpAccounts, Local("a.txt")));
    EXPECT_EQ(FtpLastFailure(), FtpFailure::kRefused);
    EXPECT_TRUE(FtpLastError.startsWith("550 ")) << FtpLastError.toStdString();
    EXPECT_TRUE(FtpLogTexts().last().startsWith("Couldn't uploaded accounts.txt. Reason: 550 "));
    EXPECT_EQ(Remote(server->AccountsName()), test::SampleAccountsBytes());
    // No temporary upload file is left on the server, and its copy keeps the sample bytes.
    EXPECT_FALSE(QFileInfo::exists(server->DurnapFile(server->AccountsName() + ".velkor-upload")));
    // After the refusal, the upload does not fall back to a second STOR onto the real name.
    EXPECT_EQ(server->Log().count("<- STOR "), 1); // never a second STOR in place
}

TEST_F(FtpTransfer, TransfersMoveTheBytesAsTheyAre) {
    // Mixed CRLF and LF, a lone CR, an empty line and a last line without an end must all
    // round-trip byte for byte.
    const QByteArray mixed = "first\r\nsecond\nwith\rlone CR\r\n\r\nlast without end";
    WriteFile(Local("a.txt"), mixed);
    ASSERT_TRUE(UploadServerFile(kFtpAccounts, Local("a.txt")));
    EXPECT_EQ(Remote(server->AccountsName()), mixed);
    // Whatever line ends the program writes, the download is the server's bytes.
    for (const QString& terminator : {QStringLiteral("\r\n"), QStringLiteral("\n")}) {
        // `LineTerminator` is changed to both values; the downloaded bytes must not change with
        // it.
        LineTerminator = terminator;
        ASSERT_TRUE(DownloadServerFile(kFtpAccounts, Local("back.txt")));
        EXPECT_EQ(ReadFile(Local("back.txt")), mixed);
    }
    const QByteArray odd = "one\r\ntwo\r\r\nthree\r\n";
    WriteFile(server->DurnapFile(server->PlayersName()), odd);
    ASSERT_TRUE(DownloadServerFile(kFtpPlayers, Local("p.txt")));
    EXPECT_EQ(ReadFile(Local("p.txt")), odd);
    // Listings may be ASCII; every file moves in binary.
    QByteArray type;
    for (const QByteArray& line : server->Log().split('\n')) {
        // Remembers the argument of the latest TYPE command; 8 is the length of "<- TYPE ". Each
        // following RETR or STOR must then run under "I", the binary type.
        if (const qsizetype at = line.indexOf("<- TYPE "); at >= 0) type = line.mid(at + 8).trimmed();
        if (line.contains("<- RETR ") || line.contains("<- STOR ")) EXPECT_EQ(type, "I") << line.toStdString();
    }
}

TEST_F(FtpTransfer, ASecondTransferDuringTheFirstIsRefused) {
    bool inner = true;
    int innerRuns = 0;
    // Runs while the first download lets window events run after a log line.
    QTimer::singleShot(0, [&] {
        ++innerRuns;
        inner = DownloadServerFile(kFtpPlayers, Local("p.txt"));
    });
    ASSERT_TRUE(DownloadServerFile(kFtpAccounts, Local("a.txt")));
    EXPECT_EQ(innerRuns, 1);
    EXPECT_FALSE(inner);
    EXPECT_FALSE(QFileInfo::exists(Local("p.txt")));
    EXPECT_TRUE(FtpLogTexts().contains("Another FTP transfer is under way; players.txt was not transferred."));
    EXPECT_EQ(ReadFile(Local("a.txt")), test::SampleAccountsBytes());
    // Once it is over, the next one goes ahead.
    EXPECT_TRUE(DownloadServerFile(kFtpPlayers, Local("p.txt")));
}

TEST_F(FtpTransfer, DisconnectThenTheNextTransferConnectsAgain) {
    ASSERT_TRUE(FtpConnect(QString(), QString(), QString()));
    // A fresh connection starts in "/", and an explicit change is reported back without an error.
    EXPECT_EQ(FtpGetDirectory(), "/");
    EXPECT_TRUE(FtpChangeDirectory("/durnap/etc"));
    EXPECT_EQ(FtpGetDirectory(), "/durnap/etc");
    EXPECT_TRUE(FtpLastError.isEmpty());
    FtpDisconnect();
    EXPECT_FALSE(FtpConnected);
    // After `FtpDisconnect` there is no current directory, a directory change fails with an error,
    // and the next transfer connects anew.
    EXPECT_EQ(FtpGetDirectory(), "");
    EXPECT_FALSE(FtpChangeDirectory("/durnap"));
    EXPECT_FALSE(FtpLastError.isEmpty());
    ASSERT_TRUE(DownloadServerFile(kFtpMonsters, Local("m.txt")));
    EXPECT_EQ(FtpLogTexts().first(), "Not connected; attempting connection..");
}

TEST_F(FtpTransfer, ANewLoginIsUsedByTheNextTransfer) {
    ASSERT_TRUE(DownloadServerFile(kFtpAccounts, Local("a.txt")));
    // Setting the same login again keeps the connection; a different password drops it, and the
    // next transfer fails to log in with 530.
    FtpSetLogin(server->HostPort(), server->Options().user, server->Options().password); // the same: kept
    EXPECT_TRUE(FtpConnected);
    FtpSetLogin(server->HostPort(), server->Options().user, "changed-password-8812");
    EXPECT_FALSE(FtpConnected);
    ClearFtpLog();
    EXPECT_FALSE(DownloadServerFile(kFtpAccounts, Local("a.txt")));
    EXPECT_EQ(FtpLogTexts().first(), "Not connected; attempting connection..");
    EXPECT_TRUE(FtpLastError.startsWith("530")) << FtpLastError.toStdString();
}

TEST_F(FtpTransfer, UnreachableServerFailsWithinTheTimeout) {
    const int port = server->Port();
    server->Stop();
    // The port of the stopped server has nothing listening. The connect fails with an error that
    // is not a server reply, so it cannot start with 5.
    FtpSetLogin(QString("127.0.0.1:%1").arg(port), server->Options().user, server->Options().password);
    EXPECT_FALSE(FtpConnect(QString(), QString(), QString()));
    EXPECT_FALSE(FtpLastError.isEmpty());
    EXPECT_FALSE(FtpLastError.startsWith("5"));
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

class FtpTransferIdle : public FtpTransfer {
protected:
    test::FtpServerOptions ServerOptions() const override { return test::HangingUpWhenIdle(); }
    // `QTest::qWait` keeps events running for 2.5 seconds, so the server's hang-up arrives before
    // the next transfer.
    static void WaitForTheServerToHangUp() { QTest::qWait(2500); }
};

// The log text expected when the server has closed the idle connection with its 421 reply.
const QString kReconnecting =
    "The server closed the connection (421 Control connection timed out.); connecting again..";

TEST_F(FtpTransferIdle, ADownloadAfterTheServerHungUpConnectsAgainAndGoesOn) {
    ASSERT_TRUE(DownloadServerFile(kFtpAccounts, Local("a.txt")));
    WaitForTheServerToHangUp();
    ClearFtpLog();
    ASSERT_TRUE(DownloadServerFile(kFtpPlayers, Local("p.txt"))) << FtpLastError.toStdString();
    EXPECT_EQ(ReadFile(Local("p.txt")), test::SamplePlayersBytes());
    // The lost connection shows only when the transfer's first command fails; it then connects
    // again, starts from "/" and changes back to /durnap without any failure row.
    EXPECT_EQ(FtpLogTexts(), QStringList({"Already connected to server.", "Attempting to download: etc/players.txt",
                                          "Current directory is: /durnap", kReconnecting, "Connected again.",
                                          "Current directory is: /", "Changing directory to: /durnap",
                                          "Directory changed.", "players.txt downloaded successfully."}));
    EXPECT_EQ(FailureRows(), 0);
}

TEST_F(FtpTransferIdle, AnUploadAfterTheServerHungUpConnectsAgainAndGoesOn) {
    ASSERT_TRUE(DownloadServerFile(kFtpAccounts, Local("a.txt")));
    WaitForTheServerToHangUp();
    ClearFtpLog();
    WriteFile(Local("a.txt"), "0\ts1\tp1\t-\tS\t0\r\n");
    ASSERT_TRUE(UploadServerFile(kFtpAccounts, Local("a.txt"))) << FtpLastError.toStdString();
    EXPECT_EQ(Remote(server->AccountsName()), QByteArray("0\ts1\tp1\t-\tS\t0\r\n"));
    EXPECT_TRUE(FtpLogTexts().contains(kReconnecting));
    EXPECT_EQ(FtpLogTexts().last(), "accounts.txt uploaded successfully.");
    EXPECT_EQ(FailureRows(), 0);
    ExpectNoPassword(server->Options().password);
}

// A server that takes the connection and never says a word: the program
// waits for it no longer than the timeouts allow, and meanwhile window
// events keep running.
class FtpTransferSilentServer : public FtpTransfer {
protected:
    void SetUp() override {
        FtpTransfer::SetUp();
        // If the base setup failed fatally, the silent server and timers are not set up.
        if (HasFatalFailure()) return;
        // This listener accepts connections but never writes, so every request to it waits until
        // its timeout.
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        FtpSetLogin(QString("127.0.0.1:%1").arg(silent.serverPort()), server->Options().user,
                    server->Options().password);
        // Short timeouts keep the failed download within the 2.5 to 15 second window the test
        // expects.
        SetFtpTimeouts({3, 3, 3});
        ticker.setInterval(20);
        // The tick count grows only while the event loop runs, so it shows whether waiting kept
        // window events going.
        QObject::connect(&ticker, &QTimer::timeout, [this] { ++ticks; });
        ticker.start();
    }
    QTcpServer silent;
    QTimer ticker;
    int ticks = 0;
};

TEST_F(FtpTransferSilentServer, WindowEventsRunWhileTheServerIsWaitedFor) {
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(DownloadServerFile(kFtpAccounts, Local("a.txt")));
    const qint64 ms = took.elapsed();
    EXPECT_GE(ms, 2500);
    EXPECT_LT(ms, 15000);
    // A 20 ms timer kept firing all along: the program never froze.
    EXPECT_GE(ticks, ms / 20 / 4) << ticks << " ticks in " << ms << " ms";
    EXPECT_FALSE(FtpConnected);
    EXPECT_FALSE(FtpLastError.isEmpty());
    EXPECT_TRUE(FtpLogTexts().contains("Waiting for the server to answer.."));
}

// Events that run while a request waits cannot start another request or
// pull the connection from under it.
TEST_F(FtpTransferSilentServer, NothingRunMeanwhileDisturbsTheRequest) {
    bool secondTransfer = true;
    bool directoryChanged = true;
    bool connected = true;
    QString refusal;
    // Once the request is seen waiting (not merely about to start: the log
    // lines before it let events run too).
    QTimer meanwhile;
    QObject::connect(&meanwhile, &QTimer::timeout, [&] {
        // The timer returns until the waiting row appears, so the calls below run while a request
        // is actually waiting.
        if (!FtpLogTexts().contains("Waiting for the server to answer..")) return;
        meanwhile.stop();
        // A second transfer, a directory change and a connect are each refused while the first
        // request waits; the connect's error text is kept for the check.
        secondTransfer = DownloadServerFile(kFtpPlayers, Local("p.txt"));
        directoryChanged = FtpChangeDirectory("/elsewhere");
        connected = FtpConnect(QString(), QString(), QString());
        refusal = FtpLastError;
        // A new login and a disconnect given meanwhile are not refused; they take effect
        // afterwards, so the next transfer connects afresh to the working server.
        FtpSetLogin(server->HostPort(), server->Options().user, server->Options().password);
        FtpDisconnect();
    });
    meanwhile.start(20);
    EXPECT_FALSE(DownloadServerFile(kFtpAccounts, Local("a.txt")));
    // The timer has stopped, which shows the callback reached its calls.
    EXPECT_FALSE(meanwhile.isActive());
    EXPECT_FALSE(secondTransfer);
    EXPECT_FALSE(directoryChanged);
    EXPECT_FALSE(connected);
    EXPECT_EQ(refusal, "Another FTP request is under way.");
    EXPECT_FALSE(QFileInfo::exists(Local("p.txt")));
    // The login given meanwhile is the one the next transfer uses.
    SetFtpTimeouts({5, 10, 10});
    ClearFtpLog();
    ASSERT_TRUE(DownloadServerFile(kFtpPlayers, Local("p.txt"))) << FtpLastError.toStdString();
    EXPECT_EQ(FtpLogTexts().first(), "Not connected; attempting connection..");
}

} // namespace
} // namespace velkor
