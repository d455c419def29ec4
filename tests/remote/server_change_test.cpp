/*
 * Tests ChangeServerFiles, which replaces accounts.txt and players.txt on the FTP server as one
 * pair, and the cleanup that the next connection runs on what an unfinished change left behind.
 * Each fixture records the server's old pair before a test and writes the new pair to local files.
 * It then judges the result by the server's bytes (PairIsOld/PairIsNew) and by whether any
 * ".velkor-" names are left. The tests cover a plain change, interrupted states planted by hand, a
 * child process killed at each step, two real server kinds with a relay that holds, drops or cuts
 * replies, write-protected files, side files the server refuses, and a store cut by a dropped
 * connection.
 */
#include "remote/server_change.h"

#include "core/settings.h"
#include "net/ftp_client.h"
#include "remote/ftp_transfer.h"
#include "support/ftp_fixtures.h"
#include "support/ftp_server.h"
#include "support/kill_harness.h"
#include "support/scripted_boxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <signal.h>
#include <unistd.h>

namespace velkor {
namespace {

using test::FtpLogTexts;
using test::ReadFile;
using test::WriteFile;

// The new pair; every check compares the server's bytes with these exactly. Lengths are 45 bytes
// for accounts and 24 for players.
const QByteArray kNewAccounts = "1\tserver\tnew-accounts\t-\tS\t0\n2\tadded\tpw\t-\tM\t0\n";
const QByteArray kNewPlayers = "150000\t2,0\tNew Player\t0\n";
// Planted as accounts.txt.velkor-commit by the interrupted-state tests; it names both files of the
// change.
const QByteArray kRecordText = "Velkor server change 1\nfile 1 accounts.txt\nfile 1 players.txt\n";

// Names of ours that a change may leave only while it runs.
bool IsOwnName(const QString& name) {
    // Every side name the tests use (upload, old, commit, undo) carries this mark, so one
    // substring finds them all.
    return name.contains(QStringLiteral(".velkor-"));
}

class ServerChange : public test::FtpTest {
protected:
    // The base fixture starts the server; on its fatal failure there is no server to read, so
    // setup stops early.
    void SetUp() override {
        test::FtpTest::SetUp();
        if (HasFatalFailure()) return;
        // The old contents are read before any change, so PairIsOld has something to compare
        // against.
        oldAccounts = Remote(server->AccountsName());
        oldPlayers = Remote(server->PlayersName());
        WriteFile(Local("accounts.txt"), kNewAccounts);
        WriteFile(Local("players.txt"), kNewPlayers);
    }
    QString Local(const QString& name) const { return privateDir + QStringLiteral("new-") + name; }
    // Side files are made in the same directory as accounts.txt, so that directory is where
    // leftovers are looked for.
    QString Dir() const { return QFileInfo(server->DurnapFile(server->AccountsName())).path(); }
    QString OnServer(const QString& name) const { return Dir() + u'/' + name; }
    QByteArray Remote(const QString& relative) const { return ReadFile(server->DurnapFile(relative)); }
    std::vector<ServerFileChange> Pair() const {
        return {{kFtpAccounts, Local("accounts.txt")}, {kFtpPlayers, Local("players.txt")}};
    }
    QStringList OwnNames() const {
        QStringList own;
        // Hidden is included so that a leftover starting with a dot is still counted.
        for (const QString& name : QDir(Dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            if (IsOwnName(name)) own << name;
        return own;
    }
    bool PairIsOld() const {
        return Remote(server->AccountsName()) == oldAccounts && Remote(server->PlayersName()) == oldPlayers;
    }
    bool PairIsNew() const {
        return Remote(server->AccountsName()) == kNewAccounts && Remote(server->PlayersName()) == kNewPlayers;
    }
    // A first transfer on a new connection, as the next run of the program makes.
    void NextConnection() {
        FtpDisconnect();
        const QString copy = privateDir + QStringLiteral("downloaded.txt");
        EXPECT_TRUE(DownloadServerFile(kFtpMonsters, copy));
    }

    QByteArray oldAccounts;
    QByteArray oldPlayers;
};

TEST_F(ServerChange, APairGoesInPlaceTogetherWithEveryStepLogged) {
    std::vector<std::pair<qint64, qint64>> progress;
    const ServerChangeOutcome outcome =
        ChangeServerFiles(Pair(), {}, [&](qint64 done, qint64 total) { progress.emplace_back(done, total); });
    ASSERT_TRUE(outcome.done) << outcome.reason.toStdString();
    EXPECT_TRUE(PairIsNew());
    EXPECT_EQ(OwnNames(), QStringList());
    const QStringList log = FtpLogTexts();
    for (const char* line : {"Attempting to upload: etc/accounts.txt", "Attempting to upload: etc/players.txt",
                             "accounts.txt uploaded successfully.", "players.txt uploaded successfully.",
                             "Putting the record of the change on the server.."})
        EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line;
    // The server never got the real names written: only side files were stored.
    EXPECT_FALSE(server->Log().contains("STOR /durnap/etc/accounts.txt\n"));
    // With 45 and 24 bytes the total is 69; the reports must end at (69, 69) and pass (45, 69)
    // once accounts is done.
    const qint64 total = kNewAccounts.size() + kNewPlayers.size();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(total, total));
    // One bar for the pair: after the first file it stands at that file's share.
    EXPECT_NE(std::find(progress.begin(), progress.end(), std::make_pair(qint64(kNewAccounts.size()), total)),
              progress.end());
}

TEST_F(ServerChange, WithoutAnAskerARefusedSideFileChangesNothing) {
    // A directory at the side file's name makes the server refuse the store there; with an empty
    // asker, nobody can say Yes to storing in place.
    ASSERT_TRUE(QDir().mkdir(OnServer("accounts.txt.velkor-upload")));
    const ServerChangeOutcome outcome = ChangeServerFiles(Pair(), {});
    EXPECT_FALSE(outcome.done);
    EXPECT_FALSE(outcome.asked);
    EXPECT_TRUE(PairIsOld());
}

TEST_F(ServerChange, SideFilesLeftByAKilledUploadGoAtTheNextConnection) {
    // Leftovers of a killed upload: a players side file, a side file of the record itself, and one
    // beside the monsters file, which is outside the pair.
    WriteFile(OnServer("players.txt.velkor-upload"), "half a players file");
    WriteFile(OnServer("accounts.txt.velkor-commit.velkor-upload"), "half a record");
    WriteFile(server->DurnapFile(server->MonstersName()) + ".velkor-upload", "1001,cut");
    test::ScriptedMsgBoxes boxes;
    NextConnection();
    EXPECT_EQ(OwnNames(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(server->DurnapFile(server->MonstersName()) + ".velkor-upload"));
    EXPECT_TRUE(PairIsOld());
    // Removing only our own leftovers is silent: the user is shown no box.
    EXPECT_EQ(boxes.Count(), 0); // nothing of the user's changed
}

// What a change the program did not end leaves on the server, and what the
// next connection makes of it.
struct Interrupted {
    // Used as the test's name suffix.
    const char* name;
    bool accountsPlaced; // accounts.txt is new, the old one kept beside it
    bool accountsMoved;  // the old accounts.txt renamed, the new one not yet in place
    // Plants the empty accounts.txt.velkor-commit.velkor-undo marker.
    bool undoMarked;
    // Plants the record accounts.txt.velkor-commit.
    bool record;
    bool finished; // else undone
};

class InterruptedServerChange : public ServerChange, public ::testing::WithParamInterface<Interrupted> {};

TEST_P(InterruptedServerChange, TheNextConnectionFinishesOrUndoesItAndSaysSo) {
    const Interrupted& state = GetParam();
    const QString accounts = OnServer("accounts.txt");
    // In every state the new players file still waits beside the old one; only accounts varies.
    WriteFile(OnServer("players.txt.velkor-upload"), kNewPlayers);
    if (state.accountsPlaced) {
        ASSERT_TRUE(QFile::rename(accounts, accounts + ".velkor-old"));
        WriteFile(accounts, kNewAccounts);
    } else if (state.accountsMoved) {
        ASSERT_TRUE(QFile::rename(accounts, accounts + ".velkor-old"));
        WriteFile(accounts + ".velkor-upload", kNewAccounts);
    } else {
        WriteFile(accounts + ".velkor-upload", kNewAccounts);
    }
    if (state.record) WriteFile(accounts + ".velkor-commit", kRecordText);
    if (state.undoMarked) WriteFile(accounts + ".velkor-commit.velkor-undo", "");

    test::ScriptedMsgBoxes boxes;
    NextConnection();
    EXPECT_EQ(OwnNames(), QStringList());
    EXPECT_EQ(PairIsNew(), state.finished);
    EXPECT_EQ(PairIsOld(), !state.finished);
    // With no record the change was never decided, so it is undone without telling the user.
    if (!state.record) {
        EXPECT_EQ(boxes.Count(), 0);
        return;
    }
    ASSERT_EQ(boxes.Count(), 1);
    const QString told = boxes.Last().request.text;
    // With a record, exactly one box says which way the change was settled.
    EXPECT_TRUE(told.contains(state.finished ? "It has now been finished" : "so it has been undone"))
        << told.toStdString();
}

// In these cases, a record without an undo marker is finished even when nothing was renamed yet.
// The undo marker turns it back even with one file already placed, and no record means undone.
INSTANTIATE_TEST_SUITE_P(
    States, InterruptedServerChange,
    ::testing::Values(Interrupted{"RecordPutNothingRenamed", false, false, false, true, true},
                      Interrupted{"BetweenTheTwoRenamesOfOneFile", false, true, false, true, true},
                      Interrupted{"OneFileInPlace", true, false, false, true, true},
                      Interrupted{"UndoBegun", true, false, true, true, false},
                      Interrupted{"NoRecordYet", false, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Run by the kill test in a process of its own: changes the pair on the
// server it is given and is killed before the given server command.
class ServerChangeChild : public test::ProgramTest {};

// Without HOST from the harness this returns at once, so in an ordinary run it passes doing
// nothing.
TEST_F(ServerChangeChild, ChangesThePairUntilKilled) {
    const QString host = test::ChildValue("HOST");
    if (host.isEmpty()) return;
    test::ResetFtpState();
    FtpEnabled = true;
    IsDurnapV110 = false;
    FtpDirectory = QStringLiteral("/durnap");
    FtpSetLogin(host, test::ChildValue("USER"), test::ChildValue("PASSWORD"));
    const int killAt = qEnvironmentVariableIntValue("VELKOR_KILL_STEP");
    // SIGKILL ends the process with no cleanup, leaving the server exactly as at that step.
    SetServerChangeStepHook([killAt](int step) {
        if (step == killAt) ::kill(::getpid(), SIGKILL);
    });
    const ServerChangeOutcome outcome = ChangeServerFiles(
        {{kFtpAccounts, test::ChildValue("ACCOUNTS")}, {kFtpPlayers, test::ChildValue("PLAYERS")}}, {});
    // The hook is cleared so later code in this process is not killed.
    SetServerChangeStepHook({});
    EXPECT_TRUE(outcome.done) << outcome.reason.toStdString();
}

// Each round restores the old pair and runs a child killed at the next step, then checks that one
// connection settles it to a whole pair.
TEST_F(ServerChange, KilledAtEveryStepTheNextConnectionLeavesOneWholePair) {
    int finished = 0;
    int undone = 0;
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        WriteFile(OnServer("accounts.txt"), oldAccounts);
        WriteFile(OnServer("players.txt"), oldPlayers);
        const bool killed = test::RunKilledChild(
            "ServerChangeChild.ChangesThePairUntilKilled", step,
            {{"HOST", server->HostPort()}, {"USER", server->Options().user},
             {"PASSWORD", server->Options().password}, {"ACCOUNTS", Local("accounts.txt")},
             {"PLAYERS", Local("players.txt")}});
        // A child that survives means the step number passed the last step, so the change ran to
        // its end.
        if (!killed) {
            // Steps 0 to 6 must all have been kill points, or the loop did not reach enough of the
            // change.
            ASSERT_GT(step, 6);
            EXPECT_TRUE(PairIsNew());
            EXPECT_EQ(OwnNames(), QStringList());
            break;
        }
        test::ScriptedMsgBoxes boxes;
        NextConnection();
        EXPECT_EQ(OwnNames(), QStringList());
        if (PairIsNew()) {
            ++finished;
        } else {
            EXPECT_TRUE(PairIsOld());
            ++undone;
        }
    }
    // Early kills must be undone and late ones finished; both must happen.
    EXPECT_GT(finished, 0);
    EXPECT_GT(undone, 0);
}

// ---- against each real server, and with a relay that loses replies ----

struct ServerKind {
    const char* name;
    // Selects vsftpd over pyftpdlib; vsftpd cases are skipped unless running as root.
    bool vsftpd;
    // Starts vsftpd with ASCII conversion on; only the vsftpd kind sets it.
    bool asciiConversion;
};
const ServerKind kServerKinds[] = {{"pyftpdlib", false, false}, {"vsftpd", true, false},
                                   {"vsftpdAsciiConversion", true, true}};

// The pair changed against one real server (through a relay when a test
// asks for one), the program in FTP mode at "/durnap".
class ServerChangeOn : public test::ProgramTest, public ::testing::WithParamInterface<ServerKind> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // vsftpd needs root; CI runs as root with it installed.
        if (GetParam().vsftpd && ::geteuid() != 0) GTEST_SKIP() << "vsftpd needs root";
        if (!GetParam().vsftpd) {
            server = std::make_unique<test::FtpServer>();
        } else {
            test::VsftpdOptions vsftpd;
            vsftpd.asciiConversion = GetParam().asciiConversion;
            server = std::make_unique<test::VsftpdServer>(vsftpd);
        }
        ASSERT_TRUE(server->Start());
        oldAccounts = Remote("etc/accounts.txt");
        oldPlayers = Remote("etc/players.txt");
        WriteFile(Local("accounts.txt"), kNewAccounts);
        WriteFile(Local("players.txt"), kNewPlayers);
        test::ResetFtpState();
        // The timeouts are kept short so a reply the relay holds back outlasts the wait.
        SetFtpTimeouts({5, 3, 3});
        FtpEnabled = true;
        IsDurnapV110 = false;
        FtpDirectory = QStringLiteral("/durnap");
        Login(server->HostPort());
    }
    void TearDown() override {
        test::ResetFtpState();
        relay.reset();
        if (server) server->Stop();
        ProgramTest::TearDown();
    }
    void Login(const QString& hostPort) {
        // Disconnecting first means the next transfer connects to the new address.
        FtpDisconnect();
        FtpSetLogin(hostPort, server->User(), server->Password());
    }
    // Puts a relay with the given rules in front of the server's port and logs in through it;
    // returns false if the relay cannot start.
    bool Through(std::vector<test::FtpRelayRule> rules) {
        relay = std::make_unique<test::FtpRelay>(server->Port(), std::move(rules));
        if (!relay->Start()) return false;
        Login(relay->HostPort());
        return true;
    }
    // Null for pyftpdlib; the tests use it to pick server-specific setup.
    test::VsftpdServer* Vsftpd() const { return dynamic_cast<test::VsftpdServer*>(server.get()); }
    QString Local(const QString& name) const { return privateDir + QStringLiteral("new-") + name; }
    QByteArray Remote(const QString& relative) const { return ReadFile(server->DurnapFile(relative)); }
    std::vector<ServerFileChange> Pair() const {
        return {{kFtpAccounts, Local("accounts.txt")}, {kFtpPlayers, Local("players.txt")}};
    }
    bool PairIsOld() const { return Remote("etc/accounts.txt") == oldAccounts && Remote("etc/players.txt") == oldPlayers; }
    bool PairIsNew() const {
        return Remote("etc/accounts.txt") == kNewAccounts && Remote("etc/players.txt") == kNewPlayers;
    }
    QStringList OwnNames() const {
        QStringList own;
        for (const QString& name : QDir(server->DurnapFile("etc")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (IsOwnName(name)) own << name;
        return own;
    }

    std::unique_ptr<test::TestFtpServer> server;
    std::unique_ptr<test::FtpRelay> relay;
    QByteArray oldAccounts;
    QByteArray oldPlayers;
};

TEST_P(ServerChangeOn, ThePairChangesByteForByte) {
    const ServerChangeOutcome outcome = ChangeServerFiles(Pair(), {});
    ASSERT_TRUE(outcome.done) << outcome.reason.toStdString();
    EXPECT_TRUE(PairIsNew());
    EXPECT_EQ(OwnNames(), QStringList());
}

// Every reply to a rename held back past the response timeout, or lost
// with the connection: the change was decided once the record was in
// place, so a look after connecting again finishes it; a connection cut
// before the record's rename reached the server leaves the old pair. What
// the user is told is what the server holds.
TEST_P(ServerChangeOn, ALostRenameReplyIsLookedIntoAndSettled) {
    // The relay cases do not vary with ASCII conversion, so they run on one vsftpd kind only.
    if (GetParam().asciiConversion) GTEST_SKIP() << "the relay cases need one server kind only";
    struct Case {
        test::FtpRelayRule rule;
        bool newPair;
    };
    // Holding or dropping an RNTO reply still leaves the new pair, because the server did the
    // rename. A cut at the first RNTO or at the second STOR leaves the old pair.
    const Case cases[] = {
        {{"RNTO", 1, 1, test::FtpRelayRule::kHold, 5}, true}, // the record's rename
        {{"RNTO", 3, 1, test::FtpRelayRule::kHold, 5}, true}, // the new accounts.txt into place
        {{"RNTO", 1, 1, test::FtpRelayRule::kDrop, 0}, true},
        {{"RNTO", 4, 1, test::FtpRelayRule::kDrop, 0}, true},
        {{"RNTO", 1, 1, test::FtpRelayRule::kCut, 0}, false},
        {{"STOR", 2, 1, test::FtpRelayRule::kCut, 0}, false}, // players.txt's side file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule.command.toStdString() + " #" + std::to_string(c.rule.occurrence) + " action " +
                     std::to_string(c.rule.action));
        // Each case starts again from the old pair, since the one before may have left the new
        // pair.
        server->Put(server->DurnapFile("etc/accounts.txt"), oldAccounts);
        server->Put(server->DurnapFile("etc/players.txt"), oldPlayers);
        ASSERT_TRUE(Through({c.rule}));
        const ServerChangeOutcome outcome = ChangeServerFiles(Pair(), {});
        EXPECT_FALSE(relay->Events().isEmpty());
        EXPECT_EQ(outcome.done, c.newPair) << outcome.reason.toStdString();
        EXPECT_EQ(PairIsNew(), c.newPair);
        EXPECT_EQ(PairIsOld(), !c.newPair);
        EXPECT_EQ(OwnNames(), QStringList());
        if (!c.newPair) {
            EXPECT_TRUE(ServerChangeFailureText(Pair(), outcome).startsWith("Nothing on the server has been changed"));
            EXPECT_FALSE(outcome.reason.isEmpty());
        }
        // The connection and relay are dropped so the next case logs in through a fresh relay.
        FtpDisconnect();
        relay.reset();
    }
}

// A server file its owner may not write is never replaced, and keeps its mode.
TEST_P(ServerChangeOn, AWriteProtectedFileIsRefused) {
    const QString players = server->DurnapFile("etc/players.txt");
    // Under vsftpd the mode is set through the server's owner; for pyftpdlib the test process sets
    // read-only itself.
    if (Vsftpd())
        Vsftpd()->Own(players, 0444);
    else
        ASSERT_TRUE(QFile::setPermissions(players, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The pair is tried first, then players alone.
    for (const std::vector<ServerFileChange>& files :
         {Pair(), std::vector<ServerFileChange>{{kFtpPlayers, Local("players.txt")}}}) {
        SCOPED_TRACE(files.size());
        const ServerChangeOutcome outcome = ChangeServerFiles(files, {});
        EXPECT_FALSE(outcome.done);
        EXPECT_TRUE(outcome.reason.contains("write-protected")) << outcome.reason.toStdString();
        EXPECT_TRUE(PairIsOld());
        // The refusal must not have touched the file's mode.
        EXPECT_EQ(QFileInfo(players).permissions() & QFile::WriteOwner, 0);
        EXPECT_EQ(OwnNames(), QStringList());
        EXPECT_TRUE(ServerChangeFailureText(files, outcome).startsWith("Nothing on the server has been changed"));
    }
    // Neither run reached a STOR: the refusal comes before any upload.
    EXPECT_FALSE(server->Log().contains("STOR"));
}

// The server refuses the file beside the old one: vsftpd in a directory of
// mode 555 ("553"), pyftpdlib (which the root tests can write anywhere) where
// a directory stands at the side file's name. A store in place then needs
// the user's Yes.
TEST_P(ServerChangeOn, ARefusedSideFileIsStoredInPlaceOnlyWhenTheUserSaysSo) {
    QStringList left;
    if (Vsftpd()) {
        // A directory of mode 555 makes vsftpd answer 553 to any new file in it.
        Vsftpd()->Own(server->DurnapFile("etc"), 0555);
    } else {
        ASSERT_TRUE(QDir().mkdir(server->DurnapFile("etc/players.txt.velkor-upload")));
        // The planted directory stays after the test, so it is the one own name expected to
        // remain.
        left << "players.txt.velkor-upload";
    }
    // No is tried first; it changes nothing, so the Yes round starts from the old pair.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        QString asked;
        const ServerChangeOutcome outcome = ChangeServerFiles(Pair(), [&](const QString& question) {
            asked = question;
            return yes;
        });
        EXPECT_TRUE(outcome.asked);
        EXPECT_TRUE(asked.contains("cannot be made safe")) << asked.toStdString();
        if (Vsftpd()) EXPECT_TRUE(asked.contains("553")) << asked.toStdString();
        EXPECT_EQ(outcome.done, yes) << outcome.reason.toStdString();
        EXPECT_EQ(outcome.storedInPlace, yes);
        EXPECT_EQ(PairIsNew(), yes);
        EXPECT_EQ(PairIsOld(), !yes);
        EXPECT_EQ(OwnNames(), left);
        // One such log line per file when the user says Yes, none otherwise.
        EXPECT_EQ(FtpLogTexts().filter("in place, straight over the server's file").size(), yes ? 2 : 0);
        if (!yes) EXPECT_TRUE(ServerChangeFailureText(Pair(), outcome).startsWith("Nothing on the server"));
    }
    // The directory's writable mode is restored once both rounds are done.
    if (Vsftpd()) Vsftpd()->Own(server->DurnapFile("etc"), 0755);
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerChangeOn, ::testing::ValuesIn(kServerKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// A connection lost in the middle of a store: beside the file nothing is
// changed; straight over it (the user's choice) the file may be cut, and
// the user is told so.
class ServerChangeDropped : public ServerChange {
protected:
    test::FtpServerOptions ServerOptions() const override {
        test::FtpServerOptions options;
        // The big players file set up below is larger than this figure, so the store of it is cut
        // midway.
        options.dropAfter = 40000;
        return options;
    }
    void SetUp() override {
        ServerChange::SetUp();
        QByteArray big;
        while (big.size() < 100000) big += kNewPlayers;
        WriteFile(Local("players.txt"), big);
    }
};

TEST_F(ServerChangeDropped, BesideTheFileNothingChangesAndInPlaceItMayBeCut) {
    // Stored beside the file, the cut store leaves the server's pair untouched.
    ServerChangeOutcome outcome = ChangeServerFiles(Pair(), {});
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(PairIsOld());
    EXPECT_EQ(OwnNames(), QStringList());
    EXPECT_TRUE(ServerChangeFailureText(Pair(), outcome).startsWith("Nothing on the server has been changed"));

    // A directory at the side name forces the in-place path, and the asker says Yes.
    ASSERT_TRUE(QDir().mkdir(OnServer("players.txt.velkor-upload")));
    outcome = ChangeServerFiles({{kFtpPlayers, Local("players.txt")}}, [](const QString&) { return true; });
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(outcome.storedInPlace);
    ASSERT_EQ(outcome.states.size(), 1u);
    // The one file stored straight over the server's copy is reported as possibly cut, not as
    // changed or unchanged.
    EXPECT_EQ(outcome.states[0], ServerFileState::kMaybeCut);
    EXPECT_TRUE(ServerChangeFailureText({{kFtpPlayers, Local("players.txt")}}, outcome).contains("possibly cut"));
}

} // namespace
} // namespace velkor
