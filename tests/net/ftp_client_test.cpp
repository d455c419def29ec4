/*
 * Runs the FTP client module's calls against real local servers, with one instance per server
 * kind. Each test checks the bytes that arrive, the failure kind and reply code left behind, and
 * the commands the server logged. The FtpClient fixture starts a server, stores the login with
 * FtpSetLogin, connects and enters "/durnap" before each test, then resets the module and stops
 * the server afterwards; this matters because the module keeps its login, connection and last
 * failure in shared state. FtpClientWaiting puts a relay between client and server that holds
 * back, drops or cuts chosen replies. It also runs a GUI-thread timer to show that the module's
 * waits keep the event loop running. FtpDirectories checks how relative directories resolve
 * against the login's home.
 */
#include "net/ftp_client.h"

#include "core/settings.h"
#include "support/ftp_fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

// kVsftpdAscii is vsftpd with its ASCII conversion turned on, so the byte tests can show the
// client's transfers are unaffected by it.
enum class Server { kPyftpdlib, kVsftpd, kVsftpdAscii };

// Names each instantiation so a failing test's name tells which server it ran against. Any value
// other than the first two gets the ASCII-conversion name.
std::string ServerName(const ::testing::TestParamInfo<Server>& info) {
    switch (info.param) {
        case Server::kPyftpdlib:
            return "pyftpdlib";
        case Server::kVsftpd:
            return "vsftpd";
        default:
            return "vsftpdAsciiConversion";
    }
}

// The options reach only the pyftpdlib server. Both vsftpd kinds are built from their own options,
// which set only the ASCII conversion.
std::unique_ptr<test::TestFtpServer> MakeServer(Server kind, const test::FtpServerOptions& options = {}) {
    if (kind == Server::kPyftpdlib) return std::make_unique<test::FtpServer>(options);
    test::VsftpdOptions vsftpd;
    vsftpd.asciiConversion = kind == Server::kVsftpdAscii;
    return std::make_unique<test::VsftpdServer>(vsftpd);
}

// vsftpd needs root; a developer's machine without it skips those cases,
// CI (root, vsftpd installed) runs them all.
bool SkipWithoutVsftpd(Server kind) {
    return kind != Server::kPyftpdlib && ::geteuid() != 0;
}

// The module against one real server, logged in at "/durnap".
class FtpClient : public test::ProgramTest, public ::testing::WithParamInterface<Server> {
protected:
    // Skips before starting anything when vsftpd cannot run. Connecting and changing directory use
    // ASSERT, so a failed setup ends the test and shows the module's last error.
    void SetUp() override {
        ProgramTest::SetUp();
        if (SkipWithoutVsftpd(GetParam())) GTEST_SKIP() << test::VsftpdServer::Unavailable().toStdString();
        server = MakeServer(GetParam());
        ASSERT_TRUE(server->Start());
        ASSERT_TRUE(Connect(server->HostPort())) << FtpLastError.toStdString();
        ASSERT_TRUE(FtpChangeDirectory("/durnap")) << FtpLastError.toStdString();
    }
    void TearDown() override {
        // The module keeps its state across tests, so it is reset, with the same triple used
        // throughout these fixtures, before the server goes away. The null check covers a test
        // skipped before any server was made.
        ResetFtpModule({5, 10, 10});
        if (server) server->Stop();
        ProgramTest::TearDown();
    }
    // FtpConnect is called with empty strings after FtpSetLogin, relying on the stored login being
    // used. The relay fixture reconnects the same way, changing only the host and port.
    bool Connect(const QString& hostPort) {
        FtpSetLogin(hostPort, server->User(), server->Password());
        return FtpConnect(QString(), QString(), QString());
    }
    QString Local(const QString& name) const { return privateDir + name; }
    QByteArray Remote(const QString& relative) const { return ReadFile(server->DurnapFile(relative)); }
    bool RemoteExists(const QString& relative) const { return QFileInfo::exists(server->DurnapFile(relative)); }
    // Checks the last failure kind and that some error text is set. Given a reply start such as
    // "550", it also checks that the text begins with it and that FtpLastReplyCode equals it as a
    // number, 550 after trimming.
    void ExpectFailure(FtpFailure failure, const char* replyStart = nullptr) {
        EXPECT_EQ(FtpLastFailure(), failure) << FtpLastError.toStdString();
        EXPECT_FALSE(FtpLastError.isEmpty());
        if (replyStart) {
            EXPECT_TRUE(FtpLastError.startsWith(replyStart)) << FtpLastError.toStdString();
            EXPECT_EQ(FtpLastReplyCode(), QByteArray(replyStart).trimmed().toInt());
        }
    }

    std::unique_ptr<test::TestFtpServer> server;
};

// Line ends of every kind travel unchanged both ways, whatever the server's
// own ASCII setting: TYPE I, and nothing converted on our side.
TEST_P(FtpClient, EveryTransferMovesTheBytesUnchanged) {
    // The cases cover CR LF, bare LF, mixed endings with lone CRs, non-ASCII bytes with no final
    // line end, and an empty file.
    const QByteArray files[] = {"one\r\ntwo\r\nthree\r\n", "one\ntwo\nthree\n",
                                "mixed\r\nlf\nlone\rcr\r\r\n\xAC\xB1 last without end", QByteArray()};
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.toStdString());
        WriteFile(Local("up.txt"), bytes);
        ASSERT_TRUE(FtpUploadFile(Local("up.txt"), "etc/players.txt")) << FtpLastError.toStdString();
        EXPECT_EQ(FtpLastFailure(), FtpFailure::kNone);
        EXPECT_EQ(Remote("etc/players.txt"), bytes);
        // The size the server reports must equal the local byte count, which any line-end
        // conversion would change.
        EXPECT_EQ(FtpFileSize("etc/players.txt"), bytes.size());
        ASSERT_TRUE(FtpDownloadFile("etc/players.txt", Local("down.txt"), false)) << FtpLastError.toStdString();
        EXPECT_EQ(ReadFile(Local("down.txt")), bytes);

        // FtpStoreFile is given an absolute remote path here, while FtpUploadFile took one
        // relative to "/durnap".
        ASSERT_TRUE(FtpStoreFile(Local("up.txt"), "/durnap/etc/stored.txt")) << FtpLastError.toStdString();
        EXPECT_EQ(Remote("etc/stored.txt"), bytes);
    }
    // A file the server holds with CR LF comes down as it is.
    server->Put(server->DurnapFile("cfg/monster2.txt"), "1002,PORING\r\n1113,DROPS\r\n");
    ASSERT_TRUE(FtpDownloadFile("cfg/monster2.txt", Local("m.txt"), false));
    EXPECT_EQ(ReadFile(Local("m.txt")), QByteArray("1002,PORING\r\n1113,DROPS\r\n"));
    // FtpUploadFile goes through a side file with the ".velkor-upload" suffix, which the rename
    // then moves into place. After a success none may be left behind.
    EXPECT_FALSE(RemoteExists("etc/players.txt.velkor-upload"));
    // The client never asks the server for ASCII mode.
    EXPECT_FALSE(server->Log().contains("TYPE A"));
}

TEST_P(FtpClient, ProgressIsReportedUpToTheWholeSize) {
    const QByteArray bytes = QByteArray(300000, 'x') + "\r\n";
    WriteFile(Local("up.txt"), bytes);
    std::vector<std::pair<qint64, qint64>> seen;
    const FtpProgress record = [&](qint64 done, qint64 total) { seen.emplace_back(done, total); };
    ASSERT_TRUE(FtpUploadFile(Local("up.txt"), "etc/players.txt", record));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_pair(bytes.size(), bytes.size()));
    // Pairs sort by the done count first, so sorted order means progress never goes backwards.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    seen.clear();
    ASSERT_TRUE(FtpDownloadFile("etc/players.txt", Local("down.txt"), false, record));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().first, bytes.size());
    // On download the last total may be -1, which the test accepts alongside the true size.
    EXPECT_TRUE(seen.back().second == bytes.size() || seen.back().second == -1) << seen.back().second;
}

TEST_P(FtpClient, RenameDeleteSizeAndListing) {
    // Two blanks in a row check that names are sent and parsed unchanged, neither split nor
    // squeezed on white space.
    server->Put(server->DurnapFile("etc/with blanks  in it.txt"), "12345");
    ASSERT_TRUE(FtpRenameFile("etc/with blanks  in it.txt", "/durnap/etc/renamed.txt")) << FtpLastError.toStdString();
    EXPECT_EQ(Remote("etc/renamed.txt"), QByteArray("12345"));
    EXPECT_FALSE(RemoteExists("etc/with blanks  in it.txt"));
    EXPECT_EQ(FtpFileSize("etc/renamed.txt"), 5);

    server->Put(server->DurnapFile("etc/two  blanks.txt"), "abc");
    std::vector<FtpEntry> entries;
    ASSERT_TRUE(FtpListDirectory("etc", &entries)) << FtpLastError.toStdString();
    auto find = [&](const QString& name) {
        return std::find_if(entries.begin(), entries.end(), [&](const FtpEntry& e) { return e.name == name; });
    };
    ASSERT_NE(find("two  blanks.txt"), entries.end());
    EXPECT_EQ(find("two  blanks.txt")->size, 3);
    EXPECT_EQ(find("two  blanks.txt")->permissions, "-rw-r--r--");
    EXPECT_FALSE(find("two  blanks.txt")->directory);
    ASSERT_NE(find("accounts.txt"), entries.end());
    EXPECT_EQ(find("accounts.txt")->size, test::SampleAccountsBytes().size());
    // The listing leaves out the ".." entry.
    EXPECT_EQ(find(".."), entries.end());
    ASSERT_TRUE(FtpListDirectory("/durnap", &entries)) << FtpLastError.toStdString();
    ASSERT_NE(find("etc"), entries.end());
    EXPECT_TRUE(find("etc")->directory);

    ASSERT_TRUE(FtpDeleteFile("etc/renamed.txt")) << FtpLastError.toStdString();
    EXPECT_FALSE(RemoteExists("etc/renamed.txt"));
}

TEST_P(FtpClient, WhatIsNotThereIsARefusalWithTheServersReply) {
    // A missing file is a refusal carrying the server's 550 reply. FtpFileSize reports it as -1.
    EXPECT_EQ(FtpFileSize("etc/nothing.txt"), -1);
    ExpectFailure(FtpFailure::kRefused, "550");
    EXPECT_FALSE(FtpDeleteFile("etc/nothing.txt"));
    ExpectFailure(FtpFailure::kRefused, "550");
    EXPECT_FALSE(FtpRenameFile("etc/nothing.txt", "etc/other.txt"));
    ExpectFailure(FtpFailure::kRefused, "550");
    WriteFile(Local("kept.txt"), "kept");
    // A refused download must not overwrite or empty an existing local file of the same name.
    EXPECT_FALSE(FtpDownloadFile("etc/nothing.txt", Local("kept.txt"), false));
    ExpectFailure(FtpFailure::kRefused, "550");
    EXPECT_EQ(ReadFile(Local("kept.txt")), QByteArray("kept"));
    std::vector<FtpEntry> entries;
    // Only the entries are checked: a listing that fails leaves the vector empty.
    FtpListDirectory("nowhere", &entries);
    EXPECT_TRUE(entries.empty());
}

TEST_P(FtpClient, WhatCannotBeSentIsRefusedOnOurSide) {
    WriteFile(Local("up.txt"), "x");
    // A name holding CR LF would end the command line and begin a second command. Each call must
    // refuse it on our side as kLocal with reply code 0, and the log check below shows no DELE
    // ever reached the server.
    const QString bad = "etc/a.txt\r\nDELE etc/accounts.txt";
    EXPECT_FALSE(FtpUploadFile(Local("up.txt"), bad));
    ExpectFailure(FtpFailure::kLocal);
    EXPECT_EQ(FtpLastReplyCode(), 0);
    EXPECT_FALSE(FtpStoreFile(Local("up.txt"), bad));
    ExpectFailure(FtpFailure::kLocal);
    EXPECT_FALSE(FtpRenameFile("etc/accounts.txt", bad));
    ExpectFailure(FtpFailure::kLocal);
    EXPECT_FALSE(FtpDeleteFile(bad));
    ExpectFailure(FtpFailure::kLocal);
    EXPECT_EQ(FtpFileSize(bad), -1);
    ExpectFailure(FtpFailure::kLocal);
    std::vector<FtpEntry> entries;
    EXPECT_FALSE(FtpListDirectory(bad, &entries));
    ExpectFailure(FtpFailure::kLocal);
    // A missing local file is also a local failure, and the remote file keeps the sample content.
    EXPECT_FALSE(FtpUploadFile(Local("no such file.txt"), "etc/accounts.txt"));
    ExpectFailure(FtpFailure::kLocal);
    EXPECT_EQ(Remote("etc/accounts.txt"), test::SampleAccountsBytes());
    EXPECT_FALSE(server->Log().contains("DELE"));
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpClient,
                         ::testing::Values(Server::kPyftpdlib, Server::kVsftpd, Server::kVsftpdAscii), ServerName);

// vsftpd alone gives a directory and a file rights of their own.
class FtpClientVsftpd : public FtpClient {};

// A directory the server may not write in, holding a file it may write: the
// side file is refused, and nothing is stored in place behind the user's back.
TEST_P(FtpClientVsftpd, ARefusedSideFileStoresNothing) {
    // The cast holds because this suite is instantiated only with the two vsftpd kinds.
    auto* vsftpd = static_cast<test::VsftpdServer*>(server.get());
    // Mode 0555 makes etc read-only to the server, while players.txt inside it stays writable.
    vsftpd->Own(server->DurnapFile("etc"), 0555);
    WriteFile(Local("up.txt"), "new contents\r\n");
    EXPECT_FALSE(FtpUploadFile(Local("up.txt"), "etc/players.txt"));
    ExpectFailure(FtpFailure::kRefused, "553");
    EXPECT_EQ(Remote("etc/players.txt"), test::SamplePlayersBytes());
    EXPECT_FALSE(RemoteExists("etc/players.txt.velkor-upload"));
    // Exactly one STOR, sent to the side file: after its 553 refusal the upload does not retry
    // under the real name.
    EXPECT_EQ(server->Log().count("\"STOR "), 1) << server->Log().toStdString();
    EXPECT_TRUE(server->Log().contains("STOR /durnap/etc/players.txt.velkor-upload"));
    // Stored to exactly its name, the file can be replaced there.
    ASSERT_TRUE(FtpStoreFile(Local("up.txt"), "etc/players.txt")) << FtpLastError.toStdString();
    EXPECT_EQ(Remote("etc/players.txt"), QByteArray("new contents\r\n"));
    // Restores the directory's usual rights once the check is done.
    vsftpd->Own(server->DurnapFile("etc"), 0755);
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpClientVsftpd, ::testing::Values(Server::kVsftpd, Server::kVsftpdAscii),
                         ServerName);

// The module behind a relay that holds back or loses the replies a test
// names, with a 20 ms timer on the GUI thread that counts how often it got
// to run, and the FTP Log's lines caught as they come.
class FtpClientWaiting : public FtpClient {
protected:
    void SetUp() override {
        FtpClient::SetUp();
        // When the base setup skipped or failed there is no connection, so the sink and timer are
        // not installed.
        if (IsSkipped() || HasFatalFailure()) return;
        FtpLogLoaded = true;
        // Records every log line and counts the ones delivered off the GUI thread; that count must
        // stay at zero.
        SetFtpLogSink([this](int, const QString& text) {
            logLines << text;
            offGuiThread += QThread::currentThread() != qApp->thread();
        });
        // Each tick records the largest gap between two ticks, which measures the longest time the
        // GUI thread was blocked.
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
            ++ticks;
        });
    }
    // Connects again through a relay with the rules; "/durnap" is current.
    void Relay(std::vector<test::FtpRelayRule> rules, qint64 dropAfter = -1) {
        // A dropAfter other than -1 makes the relay cut the connection after that many bytes, as
        // the greeting case below does with 10.
        relay = std::make_unique<test::FtpRelay>(server->Port(), std::move(rules), dropAfter);
        ASSERT_TRUE(relay->Start());
        ASSERT_TRUE(Connect(relay->HostPort())) << FtpLastError.toStdString();
        ASSERT_TRUE(FtpChangeDirectory("/durnap")) << FtpLastError.toStdString();
    }
    void StartTicking() {
        clock.start();
        lastTick = 0;
        longestGap = 0;
        ticks = 0;
        ticker.start(20);
    }
    // The timer kept running all along: no wait of the module froze the
    // GUI thread for anything like the time the server kept silent.
    void ExpectNoFreeze(double silentSeconds) {
        ticker.stop();
        const qint64 ms = clock.elapsed();
        // At a 20 ms interval, at least a quarter of the possible ticks must have run: over 6000
        // ms that is 75 of 300. No single gap may reach a third of the silence, which is 2000 ms
        // for 6 seconds.
        EXPECT_GE(ticks, ms / 20 / 4) << ticks << " ticks in " << ms << " ms";
        EXPECT_LT(longestGap, static_cast<qint64>(silentSeconds * 1000 / 3)) << "the longest gap between ticks";
    }
    // Runs `during` from the window events the module lets run once the
    // relay holds a reply back.
    void WhileHeld(std::function<void()> during) {
        whileHeld = std::move(during);
        QObject::connect(&heldPoll, &QTimer::timeout, [this] {
            // Polls the relay's events until one mentions a held reply, then runs the callback
            // once, from inside the module's wait.
            if (!relay->Events().join(' ').contains("held")) return;
            heldPoll.stop();
            whileHeld();
        });
        heldPoll.start(20);
    }

    std::unique_ptr<test::FtpRelay> relay;
    QTimer heldPoll;
    std::function<void()> whileHeld;
    QStringList logLines;
    int offGuiThread = 0;
    QTimer ticker;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    int ticks = 0;
};

TEST_P(FtpClientWaiting, ALateAnswerToTheRenameFreezesNothing) {
    Relay({test::HoldReply("RNTO", 6)});
    // These timeouts are larger than the 6 second hold, unlike the {5, 3, 3} of the timeout test,
    // so the rename must wait the hold out and succeed.
    SetFtpTimeouts({5, 20, 20});
    const QByteArray bytes = "2000000\tnew\r\n";
    WriteFile(Local("up.txt"), bytes);
    int progressOffGuiThread = 0;
    StartTicking();
    ASSERT_TRUE(FtpUploadFile(Local("up.txt"), "etc/accounts.txt", [&](qint64, qint64) {
        progressOffGuiThread += QThread::currentThread() != qApp->thread();
    })) << FtpLastError.toStdString();
    ExpectNoFreeze(6);
    EXPECT_TRUE(relay->Events().contains("released RNTO")) << relay->Events().join(", ").toStdString();
    EXPECT_EQ(Remote("etc/accounts.txt"), bytes);
    EXPECT_TRUE(logLines.contains("Waiting for the server to answer RNTO..")) << logLines.join("\n").toStdString();
    // The waiting note is logged once per held reply, not again and again while waiting.
    EXPECT_EQ(logLines.filter("Waiting for the server").size(), 1);
    EXPECT_EQ(offGuiThread, 0);
    // Progress callbacks run on the GUI thread as well.
    EXPECT_EQ(progressOffGuiThread, 0);
}

TEST_P(FtpClientWaiting, ALateEndOfTheStoreFreezesNothing) {
    // The second reply after STOR: its 226, once the data is all sent.
    Relay({test::HoldReply("STOR", 6, 2)});
    SetFtpTimeouts({5, 20, 20});
    WriteFile(Local("up.txt"), QByteArray(100000, 'y'));
    StartTicking();
    ASSERT_TRUE(FtpStoreFile(Local("up.txt"), "etc/players.txt")) << FtpLastError.toStdString();
    ExpectNoFreeze(6);
    EXPECT_TRUE(logLines.contains("Waiting for the server to answer STOR..")) << logLines.join("\n").toStdString();
    EXPECT_EQ(Remote("etc/players.txt"), QByteArray(100000, 'y'));
}

// An answer later than the response timeout ends the request; what the
// server did meanwhile is not known, and the failure says so.
TEST_P(FtpClientWaiting, NoAnswerWithinTheTimeoutIsNotARefusal) {
    Relay({test::HoldReply("RNTO", 10)});
    SetFtpTimeouts({5, 3, 3});
    const QByteArray bytes = "2000000\tnew\r\n";
    WriteFile(Local("up.txt"), bytes);
    StartTicking();
    EXPECT_FALSE(FtpUploadFile(Local("up.txt"), "etc/accounts.txt"));
    EXPECT_FALSE(relay->Events().contains("released RNTO")); // the timeout, not the answer, ended it
    ExpectNoFreeze(3);
    ExpectFailure(FtpFailure::kNoAnswer);
    // The server had carried the rename out all the same.
    EXPECT_EQ(Remote("etc/accounts.txt"), bytes);
}

TEST_P(FtpClientWaiting, ALostConnectionIsNoAnswer) {
    const QByteArray bytes = "2000000\tnew\r\n";
    WriteFile(Local("up.txt"), bytes);
    struct Case {
        const char* name;
        test::FtpRelayRule rule;
        bool serverHasNew;
    };
    // Losing the answer to RNTO leaves the new file on the server, while a cut before STOR leaves
    // the old one. The client cannot tell which happened, so both end as kNoAnswer.
    const Case cases[] = {{"the answer to RNTO lost", test::DropReply("RNTO"), true},
                          {"cut before STOR", test::CutAt("STOR"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The remote file is reset each round, so the second case starts from the sample content
        // again.
        server->Put(server->DurnapFile("etc/accounts.txt"), test::SampleAccountsBytes());
        Relay({c.rule});
        EXPECT_FALSE(FtpUploadFile(Local("up.txt"), "etc/accounts.txt"));
        ExpectFailure(FtpFailure::kNoAnswer);
        EXPECT_EQ(Remote("etc/accounts.txt"), c.serverHasNew ? bytes : test::SampleAccountsBytes());
    }
    // The control connection cut in the middle of a reply.
    Relay({test::TruncateReply("SIZE", 5)});
    EXPECT_EQ(FtpFileSize("etc/accounts.txt"), -1);
    ExpectFailure(FtpFailure::kNoAnswer);
    // Or in the middle of the greeting.
    relay = std::make_unique<test::FtpRelay>(server->Port(), std::vector<test::FtpRelayRule>{}, 10);
    ASSERT_TRUE(relay->Start());
    EXPECT_FALSE(Connect(relay->HostPort()));
    ExpectFailure(FtpFailure::kNoAnswer);
    EXPECT_TRUE(relay->Events().contains("dropped after 10 bytes"));
}

// While a request waits, every other call is refused on our side and
// touches neither the request nor the server.
TEST_P(FtpClientWaiting, CallsMadeWhileARequestWaitsAreRefused) {
    Relay({test::HoldReply("RNTO", 3)});
    WriteFile(Local("up.txt"), "new\r\n");
    std::vector<std::pair<FtpFailure, QString>> refusals;
    std::vector<FtpEntry> entries;
    WhileHeld([&] {
        // Records each call's result and failure. The size call is turned into a bool by ">= 0",
        // so a refused size also counts as false.
        const auto note = [&](bool ok) {
            EXPECT_FALSE(ok);
            refusals.emplace_back(FtpLastFailure(), FtpLastError);
        };
        note(FtpDownloadFile("etc/players.txt", Local("p.txt"), false));
        note(FtpStoreFile(Local("up.txt"), "etc/players.txt"));
        note(FtpUploadFile(Local("up.txt"), "etc/players.txt"));
        note(FtpRenameFile("etc/players.txt", "etc/x.txt"));
        note(FtpDeleteFile("etc/players.txt"));
        note(FtpFileSize("etc/players.txt") >= 0);
        note(FtpListDirectory("etc", &entries));
        note(FtpChangeDirectory("/"));
        note(FtpConnect(QString(), QString(), QString()));
    });
    // The held upload itself still succeeds once the rename's answer is released.
    ASSERT_TRUE(FtpUploadFile(Local("up.txt"), "etc/accounts.txt")) << FtpLastError.toStdString();
    EXPECT_EQ(FtpLastFailure(), FtpFailure::kNone);
    ASSERT_EQ(refusals.size(), 9u);
    for (const auto& [failure, text] : refusals) {
        EXPECT_EQ(failure, FtpFailure::kLocal);
        EXPECT_EQ(text, "Another FTP request is under way.");
    }
    EXPECT_EQ(Remote("etc/players.txt"), test::SamplePlayersBytes());
    EXPECT_FALSE(QFileInfo::exists(Local("p.txt")));
    // FtpChangeDirectory("/") was refused, so "/durnap" is still current.
    EXPECT_EQ(FtpGetDirectory(), "/durnap");
}

// The program asked to quit while the server keeps silent: the request
// ends at once instead of at the timeout, and later ones do not wait.
TEST_P(FtpClientWaiting, QuittingEndsAWaitingRequest) {
    Relay({test::HoldReply("RNTO", 20)});
    SetFtpTimeouts({5, 30, 30});
    WriteFile(Local("up.txt"), "new\r\n");
    bool uploaded = true;
    QStringList eventsAtTheEnd;
    // The upload runs from the event loop that exec starts below, so the quit request arrives from
    // inside its wait.
    QTimer::singleShot(0, qApp, [&] {
        uploaded = FtpUploadFile(Local("up.txt"), "etc/accounts.txt");
        eventsAtTheEnd = relay->Events();
        // Connecting again after the quit request must fail too.
        EXPECT_FALSE(FtpConnect(QString(), QString(), QString()));
    });
    WhileHeld([] { QCoreApplication::quit(); });
    QTimer bound; // should all else fail
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    bound.start(40000);
    // exec returns 0 when the quit ended the loop. The 40 second bound would exit with 1 instead.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(uploaded);
    // The relay never released the reply, so the quit, not the answer, ended the request, and its
    // failure counts as no answer.
    EXPECT_FALSE(eventsAtTheEnd.contains("released RNTO")) << eventsAtTheEnd.join(", ").toStdString();
    EXPECT_EQ(FtpLastFailure(), FtpFailure::kNoAnswer);
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpClientWaiting, ::testing::Values(Server::kPyftpdlib, Server::kVsftpd),
                         ServerName);

// Where a relative directory leads: from the login's home, however often
// the current directory changed meanwhile.
class FtpDirectories : public test::ProgramTest {
protected:
    void TearDown() override {
        ResetFtpModule({5, 10, 10});
        ProgramTest::TearDown();
    }
};

TEST_F(FtpDirectories, RelativeDirectoriesAreTakenFromTheHome) {
    test::FtpServerOptions options;
    options.home = "/home/admin";
    test::FtpServer server(options);
    ASSERT_TRUE(server.Start());
    // Before connecting, the home is empty. It becomes the directory current at login and is
    // cleared again on disconnect.
    EXPECT_EQ(FtpHomeDirectory(), "");
    FtpSetLogin(server.HostPort(), server.User(), server.Password());
    ASSERT_TRUE(FtpConnect(QString(), QString(), QString())) << FtpLastError.toStdString();
    EXPECT_EQ(FtpHomeDirectory(), "/home/admin");
    EXPECT_EQ(FtpGetDirectory(), "/home/admin");
    ASSERT_TRUE(FtpChangeDirectory("/durnap/etc"));
    // Relative paths join the home, not the current "/durnap/etc". Doubled slashes, "." parts and
    // trailing slashes are dropped, while ".." is kept as written.
    const struct {
        QString directory;
        QString resolved;
    } cases[] = {{"sample", "/home/admin/sample"},   {"sample/", "/home/admin/sample"},
                 {"./a//b/.", "/home/admin/a/b"},   {"/durnap/", "/durnap"},
                 {"/", "/"},                        {"//x///y", "/x/y"},
                 {"../other", "/home/admin/../other"}};
    for (const auto& c : cases) EXPECT_EQ(FtpResolveDirectory(c.directory), c.resolved) << c.directory.toStdString();
    EXPECT_EQ(FtpGetDirectory(), "/durnap/etc"); // resolving changes nothing
    FtpDisconnect();
    EXPECT_EQ(FtpHomeDirectory(), "");
}

} // namespace
} // namespace velkor
