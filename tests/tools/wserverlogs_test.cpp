/*
 * Tests the Server Logs window (wServerLog) and the Server Status window (wServerStatus) against
 * fake login, char and map servers that the fixture provides as login, chars and map. Start in the
 * status window launches the login server at once and the other two on its launch timer. The poll
 * timer of the logs window reads each server's log into its text box, counts logins and sets the
 * lamps of both windows, the status window's lamps only while StatusWindowShown is set. The map
 * diagnosis runs the map server with its output going to a private file, and a 500 ms timer reads
 * that file and picks the message. Most tests call the timer handlers directly, and use WaitEvents
 * or WaitQuietly to let processes and queued events catch up.
 */
#include "tools/server_panel_fixture.h"

#include "core/ini.h"
#include "platform/server_probe.h"
#include "ui/controls/etched_rule.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/pages.h"
#include "ui/controls/toolbar.h"
#include "ui/twips.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QTimer>

#include <sys/stat.h>

namespace velkor {
namespace {

// The event text the logs list gets once for each login line the poll counts.
const QString kLoginEvent = QStringLiteral("A player has logged into the server.");

// Returns only the permission and special bits of the path, taken from lstat so a link reports its
// own mode. A file created with mode 0600 gives 0600u, as Diagnose expects; 0 when lstat fails.
unsigned ModeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// The page frame in front of the others.
QWidget* FrontPage(const wServerLog* window) {
    // Qt moves a raised widget to the end of its parent's children(), so the last page met in that
    // order is the one in front; nullptr when no page is a direct child.
    QWidget* front = nullptr;
    for (QObject* child : window->children())
        for (QWidget* page : window->fraContainer)
            if (child == page) front = page;
    return front;
}

TEST_F(ServerPanelTest, StartLaunchesInOrderThePollShowsThemOnlineAndStopTurnsThemRed) {
    // A copy of the map server elsewhere is no server of this installation.
    const QString elsewhere = test::NewDirectory(QStringLiteral("elsewhere"));
    // Same file name as the map server in another directory, started by the test itself; the panel
    // must neither start nor stop it.
    test::FakeServer stranger(elsewhere + QStringLiteral("/map-server"));
    ASSERT_TRUE(stranger.Start());
    login->Say("login: ready\n");
    chars->Say("char: ready\n");
    map->Say("map: ready\n");
    // Polling before any start must not take the stranger for this installation's map server, so
    // the map label stays offline.
    LoadServerLogsWindow()->tmrServerPoll_Timer();
    EXPECT_EQ(wServerLog::Instance()->labServerStatus[2]->text(), " Map: Offline ");

    wServerStatus* status = LoadServerStatusWindow();
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(StatusWindowShown);
    // Right after the click the first two lamps show orange and the map lamp is still red.
    QTest::mouseClick(status->cmdStart, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(status->cmdStart->isEnabled());
    EXPECT_EQ(Lamp(status->labStatus[0]), kOrange);
    EXPECT_EQ(Lamp(status->labStatus[1]), kOrange);
    EXPECT_EQ(Lamp(status->labStatus[2]), kRed);
    wServerLog* logs = wServerLog::Instance();
    ASSERT_NE(logs, nullptr);
    EXPECT_FALSE(logs->isVisible()); // loaded by the poll, not shown
    EXPECT_TRUE(logs->tmrServerPoll->isActive());
    EXPECT_TRUE(status->tmrLaunchServers->isActive());
    // The login server at once; the others wait for the launch timer.
    ASSERT_TRUE(WaitQuietly([&] { return login->Runs().size() == 1; }));
    EXPECT_TRUE(chars->Runs().isEmpty());
    EXPECT_TRUE(map->Runs().isEmpty());

    // The disabled Start does nothing.
    QTest::mouseClick(status->cmdStart, Qt::LeftButton, {}, QPoint(5, 5));
    // WaitEvents lets the launch timer fire; once the map server has run, the timer is stopped and
    // its Tag is cleared.
    ASSERT_TRUE(WaitEvents([&] { return map->Runs().size() == 1; }));
    EXPECT_FALSE(status->tmrLaunchServers->isActive());
    EXPECT_EQ(status->tmrLaunchServers->property("Tag").toString(), "");
    ASSERT_EQ(login->Runs().size(), 1);
    ASSERT_EQ(chars->Runs().size(), 1);
    // Compared in canonical form so that links in the temporary path do not make equal directories
    // differ.
    const QString home = QFileInfo(durnap).canonicalFilePath();
    for (const test::FakeServer* server : {login.get(), chars.get(), map.get()}) {
        SCOPED_TRACE(server->Path().toStdString());
        EXPECT_EQ(server->Runs().first().arguments, 0);
        EXPECT_EQ(server->Runs().first().directory, home);
    }
    // Start times keep the launch order login, char, map.
    EXPECT_LE(login->Runs().first().ms, chars->Runs().first().ms);
    EXPECT_LE(chars->Runs().first().ms, map->Runs().first().ms);
    EXPECT_EQ(stranger.Runs().size(), 1);

    // The poll can only show the ready lines once each fake has written them to its log.
    ASSERT_TRUE(WaitQuietly([&] {
        return LogOf(*login).contains("login: ready") && LogOf(*chars).contains("char: ready") &&
               LogOf(*map).contains("map: ready");
    }));
    // Called directly instead of waiting out the 1500 ms interval.
    logs->tmrServerPoll_Timer();
    const char* online[] = {" Login: Online ", " Char: Online ", " Map: Online "};
    const char* statusOnline[] = {" Login Server: Online ", " Char Server: Online ", " Map Server: Online "};
    const char* printed[] = {"login: ready", "char: ready", "map: ready"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Lamp(logs->labServerStatus[i]), kGreen);
        EXPECT_EQ(Lamp(status->labStatus[i]), kGreen);
        EXPECT_EQ(logs->labServerStatus[i]->text(), online[i]);
        EXPECT_EQ(status->labServerStatus[i]->text(), statusOnline[i]);
        // Each text box holds exactly the printed line, so its initial placeholder text is gone.
        EXPECT_EQ(logs->txtLog[i]->toPlainText(), QString::fromLatin1(printed[i]) + u'\n');
        // The cursor sits at the end, which keeps the newest output in view.
        EXPECT_EQ(logs->txtLog[i]->textCursor().position(), logs->txtLog[i]->toPlainText().size());
    }

    // A second start, from the Server Logs window: everything runs already.
    logs->cmdStartServers_Click();
    // The second launch runs through the same timer; the servers still have one run each.
    ASSERT_TRUE(WaitEvents([&] { return !status->tmrLaunchServers->isActive(); }));
    EXPECT_EQ(login->Runs().size(), 1);
    EXPECT_EQ(chars->Runs().size(), 1);
    EXPECT_EQ(map->Runs().size(), 1);
    const QStringList events = Events(logs);
    // One manual start event, and one already-running note for each of the three servers.
    EXPECT_EQ(CountOf(events, "Admin has manually started the servers."), 1);
    for (const char* name : {"login", "char", "map"})
        EXPECT_EQ(CountOf(events, QStringLiteral("The %1 server is already running, so it was not started again.")
                                      .arg(QLatin1String(name))),
                  1)
            << name;

    logs->cmdStopServers_Click();
    EXPECT_EQ(Events(logs).last(), "Admin has manually stopped the servers.");
    for (const test::FakeServer* server : {login.get(), chars.get(), map.get()}) {
        const qint64 pid = server->Runs().first().pid;
        // Each fake first records the signal it got; then its process must be gone within 5000 ms.
        ASSERT_TRUE(WaitQuietly([&] { return server->Runs().first().terminated; })) << server->Path().toStdString();
        EXPECT_TRUE(test::WaitProcessGone(pid, 5000));
    }
    // After the stop, both windows show red lamps and the same Offline texts.
    logs->tmrServerPoll_Timer();
    const char* offline[] = {" Login: Offline ", " Char: Offline ", " Map: Offline "};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Lamp(logs->labServerStatus[i]), kRed);
        EXPECT_EQ(Lamp(status->labStatus[i]), kRed);
        EXPECT_EQ(logs->labServerStatus[i]->text(), offline[i]);
        EXPECT_EQ(status->labServerStatus[i]->text(), offline[i]);
    }
    // The copy elsewhere was never started, watched or stopped.
    EXPECT_EQ(stranger.Runs().size(), 1);
    EXPECT_FALSE(stranger.Runs().first().terminated);
    EXPECT_FALSE(test::ProcessGone(stranger.Id()));
}

TEST_F(ServerPanelTest, TheLaunchGoesOnWhenTheStatusWindowIsClosedMeanwhile) {
    // Closing the status window mid-launch clears StatusWindowShown and the instance at once; the
    // QPointer becomes null once the window is deleted.
    StartServers();
    QPointer<wServerStatus> status = wServerStatus::Instance();
    ASSERT_TRUE(status);
    status->close();
    EXPECT_FALSE(StatusWindowShown);
    EXPECT_EQ(wServerStatus::Instance(), nullptr);
    EXPECT_FALSE(status->isVisible());
    // The launch goes on to the map server although its window is gone.
    ASSERT_TRUE(WaitEvents([&] { return map->Runs().size() == 1 && !status; }));
    EXPECT_EQ(chars->Runs().size(), 1);
    // The poll leaves the closed window alone.
    ASSERT_TRUE(WaitQuietly([&] { return IsServerRunning(MapServerExe); }));
    wServerLog::Instance()->tmrServerPoll_Timer();
    EXPECT_EQ(Lamp(wServerLog::Instance()->labServerStatus[2]), kGreen);
}

TEST_F(ServerPanelTest, StartAndTheDiagnosisAreNotEnteredAgainWhileEventsRun) {
    // A second press and a close arrive while Start lets window events run.
    int nested = 0;
    // Both zero timers run while the outer StartServers lets events run: the first presses Start
    // again, the second closes the status window.
    QTimer::singleShot(0, [&] {
        ++nested;
        StartServers();
    });
    QTimer::singleShot(0, [] {
        if (wServerStatus* status = wServerStatus::Instance()) status->close();
    });
    StartServers();
    // The queued second press ran once, yet each server still started once and no already-running
    // event was logged.
    EXPECT_EQ(nested, 1);
    EXPECT_FALSE(StatusWindowShown);
    ASSERT_TRUE(WaitEvents([&] { return map->Runs().size() == 1; }));
    EXPECT_EQ(login->Runs().size(), 1);
    EXPECT_EQ(chars->Runs().size(), 1);
    wServerLog* logs = wServerLog::Instance();
    ASSERT_NE(logs, nullptr);
    for (const QString& event : Events(logs)) EXPECT_FALSE(event.contains("already running")) << event.toStdString();

    StopServers();
    ASSERT_TRUE(WaitQuietly([&] { return !IsServerRunning(MapServerExe) && !IsServerRunning(LoginServerExe); }));
    // The map server prints one line and exits, so the diagnosis gets output and ends.
    map->Say("map: no data\n@exit\n");
    // A second diagnosis click queued to arrive while the first lets events run.
    QTimer::singleShot(0, [&] { logs->cmdMapServerDiagnosis_Click(); });
    logs->cmdMapServerDiagnosis_Click();
    ASSERT_TRUE(WaitEvents([&] { return boxes.Count() == 1; }));
    // The extra 100 ms gives a late second box time to appear; exactly one box and a second map
    // run show the nested click did nothing.
    QTest::qWait(100);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(map->Runs().size(), 2);
}

TEST_F(ServerPanelTest, ThePollNeverTouchesTheClipboard) {
    ASSERT_TRUE(login->Start());
    QClipboard* clipboard = QGuiApplication::clipboard();
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(QColor(10, 20, 30));
    auto* copied = new QMimeData;
    copied->setText(QStringLiteral("copied by the user"));
    copied->setImageData(picture);
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    clipboard->setMimeData(copied);
    wServerLog* logs = LoadServerLogsWindow();
    // Three polls with the login server running, so the poll really runs its whole path.
    for (int poll = 0; poll < 3; ++poll) logs->tmrServerPoll_Timer();
    EXPECT_EQ(Lamp(logs->labServerStatus[0]), kGreen);
    const QMimeData* now = clipboard->mimeData();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->text(), "copied by the user");
    ASSERT_TRUE(now->hasImage());
    // Converted before comparing, since the clipboard may hand the image back in another format.
    EXPECT_EQ(qvariant_cast<QImage>(now->imageData()).convertToFormat(QImage::Format_RGB32), picture);
    // Cleared so that no later test meets this data.
    clipboard->clear();
}

TEST_F(ServerPanelTest, LoginsAreCountedOnceFromTheLinesTheCharServerAdds) {
    // Logins from before the window was loaded are not counted.
    chars->Say("char: ready\nparse_char : 0000 old\n");
    LaunchServer(CharServerExe, QStringLiteral("char server"));
    ASSERT_TRUE(WaitQuietly([&] { return LogOf(*chars).contains("0000 old\n"); }));
    wServerLog* logs = LoadServerLogsWindow();
    logs->tmrServerPoll_Timer();
    EXPECT_EQ(CountOf(Events(logs), kLoginEvent), 0);

    // The match ignores case (PARSE_CHAR counts) but needs the blank before the colon, so 0003 is
    // skipped: 0001, 0002 and 0004 make 3.
    chars->Say("parse_char : 0001 ann\nPARSE_CHAR : 0002 bob\nparse_char: 0003 no blank\nparse_char : 0004 cat\n");
    ASSERT_TRUE(WaitQuietly([&] { return LogOf(*chars).contains("0004 cat\n"); }));
    logs->tmrServerPoll_Timer();
    EXPECT_EQ(CountOf(Events(logs), kLoginEvent), 3);
    EXPECT_TRUE(logs->txtLog[1]->toPlainText().endsWith("0004 cat\n"));
    // A poll with no new lines adds nothing, so each line is counted once.
    logs->tmrServerPoll_Timer();
    EXPECT_EQ(CountOf(Events(logs), kLoginEvent), 3);

    chars->Say("parse_char : 0005 dan\nparse_char : 0006 eve\n");
    ASSERT_TRUE(WaitQuietly([&] { return LogOf(*chars).contains("0006 eve\n"); }));
    logs->tmrServerPoll_Timer();
    EXPECT_EQ(CountOf(Events(logs), kLoginEvent), 5);

    // A line still being written counts once it has its end.
    QFile log(ServerLogFile(CharServerExe));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly | QIODevice::Append));
    // A line with no end yet is left for a later poll.
    log.write("parse_char : 0007 f");
    log.flush();
    logs->tmrServerPoll_Timer();
    EXPECT_EQ(CountOf(Events(logs), kLoginEvent), 5);
    // Ended with CRLF, the line counts: 5 becomes 6.
    log.write("ay\r\n");
    log.flush();
    logs->tmrServerPoll_Timer();
    EXPECT_EQ(CountOf(Events(logs), kLoginEvent), 6);
    // Items are numbered from 1, so Item(Count()) is the newest entry.
    EXPECT_EQ(logs->lvwLog->Item(logs->lvwLog->Count())->SubItem(1), kLoginEvent);
}

TEST_F(ServerPanelTest, ConsoleTextIsTheEndOfTheLogWhileTheServerRuns) {
    // A single blank when there is neither a log nor a server.
    EXPECT_EQ(GetConsoleText(LoginServerExe), " ");
    QByteArray big;
    // Builds a log at least three times the console size from short numbered lines.
    for (int i = 0; big.size() < 3 * kConsoleTextBytes; ++i) big += "line " + QByteArray::number(i) + " of the log\n";
    test::WriteFile(ServerLogFile(LoginServerExe), big);
    EXPECT_EQ(GetConsoleText(LoginServerExe), " "); // a log, but no server
    ASSERT_TRUE(login->Start());
    const QString text = GetConsoleText(LoginServerExe);
    // The tail is at most kConsoleTextBytes and loses less than 100 bytes; each line here is about
    // 21 bytes, so only the cut first line is dropped.
    EXPECT_LE(text.size(), kConsoleTextBytes);
    EXPECT_GT(text.size(), kConsoleTextBytes - 100);
    EXPECT_TRUE(QString::fromLatin1(big).endsWith(text));
    EXPECT_TRUE(text.startsWith("line ")); // a whole line
    bool running = false;
    // The optional out-parameter reports that the server runs.
    GetConsoleText(LoginServerExe, &running);
    EXPECT_TRUE(running);
}

TEST_F(ServerPanelTest, LampColoursAndTheUnchangedState) {
    struct Row {
        int state;
        QColor colour;
    };
    // 0 red, 1 orange, 2 green; any other state, below or above, gives black.
    for (const Row& row : {Row{0, kRed}, Row{1, kOrange}, Row{2, kGreen}, Row{3, QColor(0, 0, 0)},
                           Row{-1, QColor(0, 0, 0)}, Row{7, QColor(0, 0, 0)}})
        EXPECT_EQ(ServerStatusColour(row.state), row.colour) << row.state;

    wServerLog* logs = LoadServerLogsWindow();
    wServerStatus* status = LoadServerStatusWindow();
    // State 3 leaves a lamp as it was: the char lamp keeps its red while login turns green and map
    // orange.
    logs->ServerStatus(2, 3, 1);
    EXPECT_EQ(Lamp(logs->labServerStatus[0]), kGreen);
    EXPECT_EQ(Lamp(logs->labServerStatus[1]), kRed);
    EXPECT_EQ(Lamp(logs->labServerStatus[2]), kOrange);
    EXPECT_EQ(Lamp(status->labStatus[0]), kGreen);
    EXPECT_EQ(Lamp(status->labStatus[1]), kRed);
    EXPECT_EQ(Lamp(status->labStatus[2]), kOrange);
    // The Server Status window's lamps only while it is shown.
    StatusWindowShown = false;
    logs->ServerStatus(0, 0, 0);
    EXPECT_EQ(Lamp(logs->labServerStatus[0]), kRed);
    EXPECT_EQ(Lamp(status->labStatus[0]), kGreen);
}

// ---- the map server diagnosis ----

class MapDiagnosisTest : public ServerPanelTest {
protected:
    // Runs one diagnosis and returns the box it showed.
    test::ShownBox Diagnose(const QByteArray& expectedOutput) {
        // Counts taken before the click, so the new box and the new run can be told apart from
        // earlier ones.
        const int boxesBefore = boxes.Count();
        const int runsBefore = static_cast<int>(map->Runs().size());
        logs->cmdMapServerDiagnosis_Click();
        // The button stays disabled and the 500 ms timer runs until the result box is shown.
        EXPECT_FALSE(logs->cmdMapServerDiagnosis->isEnabled());
        EXPECT_TRUE(logs->tmrMapDebug->isActive());
        diagnosisPid = logs->DiagnosisProcessId();
        // Without a map program there is no run and no output file to check.
        if (QFileInfo::exists(MapServerExe)) {
            EXPECT_EQ(ModeOf(logs->DiagnosisFile()), 0600u);
            EXPECT_TRUE(logs->DiagnosisFile().startsWith(privateDir));
            // What it prints is in the file before the timer reads it.
            EXPECT_TRUE(WaitQuietly([&] {
                // Waits until the run is recorded and the file holds exactly what the fake
                // printed.
                return map->Runs().size() > runsBefore && test::ReadFile(logs->DiagnosisFile()) == expectedOutput;
            }));
        }
        EXPECT_TRUE(WaitEvents([&] { return boxes.Count() > boxesBefore; }));
        EXPECT_FALSE(logs->tmrMapDebug->isActive());
        EXPECT_TRUE(logs->cmdMapServerDiagnosis->isEnabled());
        // A default ShownBox when no box came, so failed expectations do not read past the end.
        return boxes.Count() > boxesBefore ? boxes.Last() : test::ShownBox{};
    }
    void SetUp() override {
        ServerPanelTest::SetUp();
        // Each diagnosis test starts with the logs window loaded.
        logs = LoadServerLogsWindow();
    }
    wServerLog* logs = nullptr;
    // 0 when the diagnosis had no process to report.
    qint64 diagnosisPid = 0;
};

TEST_F(MapDiagnosisTest, TheOutputDecidesTheAdvice) {
    const QString advice = QStringLiteral(
                               "It appears the reason why the map server doesn't run is because it cannot find your "
                               "data.grf file. You will need to edit the ") +
                           GrfFilesFile + QStringLiteral(" file in a text editor and point it to your ") + durnap +
                           QStringLiteral("data.grf file.||You will need to specify the path in the 8.3 DOS format.");
    const QString sorry = QStringLiteral(
        "Sorry, I couldn't work out what the error was. Here is what was contained in the map server debug log.||");
    struct Case {
        const char* name;
        QByteArray script;
        QByteArray output;
        QString message;
    };
    // Script lines starting with @err go to stderr without the prefix, and @exit ends the fake;
    // the advice needs a path before data.grf, in any case.
    const Case cases[] = {
        {"a Windows path", "map: loading\nE:\\ro\\data.grf not found\n@exit\n",
         "map: loading\nE:\\ro\\data.grf not found\n", advice},
        {"a path in capitals", "/home/ro/DATA.GRF NOT FOUND\n@exit\n", "/home/ro/DATA.GRF NOT FOUND\n", advice},
        {"on stderr", "@err ./data.grf Not Found\n", "./data.grf Not Found\n", advice},
        {"no path before the name", "data.grf not found\n@exit\n", "data.grf not found\n",
         sorry + "data.grf not found\n"},
        {"another fault", "@err socket: bind failed\n@exit\n", "socket: bind failed\n",
         sorry + "socket: bind failed\n"},
        // Later output never covers what the other stream wrote before it.
        {"the advice on stderr between output lines",
         "map: loading\n@err E:\\ro\\data.grf not found\nmap: giving up, nothing more to load\n@exit\n",
         "map: loading\nE:\\ro\\data.grf not found\nmap: giving up, nothing more to load\n", advice},
        {"both streams in turn", "one\n@err two\nthree, a longer line\n@err four\n@exit\n",
         "one\ntwo\nthree, a longer line\nfour\n", sorry + "one\ntwo\nthree, a longer line\nfour\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(map->Path() + QStringLiteral(".fake"));
        map->Say(c.script);
        // Each case starts a fresh map run whose output must match the case's output.
        const test::ShownBox box = Diagnose(c.output);
        EXPECT_EQ(box.request.text, c.message);
        EXPECT_EQ(box.request.title, "Message");
        EXPECT_EQ(box.request.icon, kIconInformation);
        EXPECT_EQ(box.request.buttons, kButtonsOkay);
        EXPECT_TRUE(box.request.scrolling);
        // The run was the map server itself, in the Durnap directory, and it is gone.
        EXPECT_EQ(map->Runs().last().arguments, 0);
        EXPECT_EQ(map->Runs().last().directory, QFileInfo(durnap).canonicalFilePath());
        // A pid of 0 is accepted; otherwise the diagnosis process must be gone within 5000 ms.
        EXPECT_TRUE(diagnosisPid == 0 || test::WaitProcessGone(diagnosisPid, 5000));
        EXPECT_EQ(logs->DiagnosisProcessId(), 0);
        EXPECT_FALSE(IsServerRunning(MapServerExe));
        // The output file is removed once read.
        EXPECT_FALSE(QFileInfo::exists(logs->DiagnosisFile()));
    }
}

TEST_F(MapDiagnosisTest, NoOutputMeansItRunsAndTheServersAreStopped) {
    ASSERT_TRUE(login->Start());
    const QString before = QDir::currentPath();
    // No output: the map server is taken as running, and the diagnosis stops it.
    const test::ShownBox box = Diagnose(QByteArray());
    EXPECT_EQ(box.request.text,
              "Sorry, I couldn't work out what the error was. Here is what was contained in the map server debug "
              "log.||Infact, it seems as if the map server is running correctly.");
    // The diagnosis run was ended by its id, the servers by StopServers.
    ASSERT_NE(diagnosisPid, 0);
    EXPECT_TRUE(test::WaitProcessGone(diagnosisPid, 5000));
    EXPECT_TRUE(map->Runs().last().terminated);
    EXPECT_TRUE(WaitQuietly([&] { return login->Runs().size() == 1 && login->Runs().first().terminated; }));
    // The run in the Durnap directory leaves the test's working directory unchanged.
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(MapDiagnosisTest, AMapServerThatCannotStartIsShownAsTheOutput) {
    // Diagnose then skips the file checks, since no program exists.
    ASSERT_TRUE(QFile::remove(MapServerExe));
    const test::ShownBox box = Diagnose(QByteArray());
    EXPECT_TRUE(box.request.text.startsWith("Sorry, I couldn't work out what the error was."));
    EXPECT_TRUE(box.request.text.contains(MapServerExe + " could not be started"));
    EXPECT_FALSE(box.request.text.contains("Infact"));
}

// The diagnosis starts the map server only where Start Servers would: never
// a second one, never a program found along PATH.
TEST_F(MapDiagnosisTest, ItStartsNoServerThatStartServersWouldRefuse) {
    // A map server already runs from this installation.
    ASSERT_TRUE(map->Start());
    ASSERT_TRUE(WaitQuietly([&] { return map->Runs().size() == 1; }));
    // A program of the bare name along PATH.
    const QString onPath = test::NewDirectory(QStringLiteral("onpath"));
    test::FakeServer stranger(onPath + QStringLiteral("/map-server"));
    // Puts the stranger's directory first on PATH for the scope of the test and restores PATH when
    // it ends.
    struct PathFirst {
        explicit PathFirst(const QString& directory) : kept(qgetenv("PATH")) {
            qputenv("PATH", QFile::encodeName(directory) + ':' + kept);
        }
        ~PathFirst() { qputenv("PATH", kept); }
        QByteArray kept;
    } pathFirst(onPath);
    struct Case {
        const char* name;
        QString durnap;
        QString program;
        QString message;
    };
    // Each case ends in a message box and no run: a running server, an empty Durnap directory
    // giving a bare program name, and a relative one.
    const Case cases[] = {
        {"a map server running", durnap, map->Path(),
         QStringLiteral("The map server is already running, so it was not started again.")},
        {"no Durnap directory", QString(), QStringLiteral("map-server"),
         QStringLiteral("The map server could not be started (the program path is not absolute).")},
        {"a relative Durnap directory", QStringLiteral("durnap/"), QStringLiteral("durnap/map-server"),
         QStringLiteral("The map server could not be started (the program path is not absolute).")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DurnapDirectory = c.durnap;
        MapServerExe = c.program;
        const int shown = boxes.Count();
        logs->cmdMapServerDiagnosis_Click();
        ASSERT_TRUE(WaitEvents([&] { return boxes.Count() > shown; }));
        EXPECT_EQ(boxes.Last().request.text, c.message);
        EXPECT_EQ(boxes.Last().request.title, "Message");
        EXPECT_EQ(logs->DiagnosisProcessId(), 0);
        EXPECT_FALSE(logs->tmrMapDebug->isActive());
        EXPECT_TRUE(logs->cmdMapServerDiagnosis->isEnabled());
    }
    // 700 ms is past the 500 ms timer, so any late box would show; only the three refusals are
    // counted.
    QTest::qWait(700); // past the diagnosis timer
    EXPECT_EQ(boxes.Count(), 3);
    EXPECT_EQ(map->Runs().size(), 1);
    EXPECT_FALSE(map->Runs().first().terminated);
    // The bare name was never looked up along PATH.
    EXPECT_TRUE(stranger.Runs().isEmpty());
}

TEST_F(MapDiagnosisTest, AnUnloadDuringTheDiagnosisWaitsForItsEnd) {
    // As the main window's unload unloads the panel.
    struct Case {
        const char* name;
        bool duringTheBox;
    };
    for (const Case c : {Case{"while its message shows", true}, Case{"while its start lets events run", false}}) {
        SCOPED_TRACE(c.name);
        map->Say("map: no data\n@exit\n");
        QPointer<wServerLog> window = LoadServerLogsWindow();
        const int runsBefore = static_cast<int>(map->Runs().size());
        bool loadedDuring = false;
        // Records whether the window was still loaded right after the unload call, which only
        // holds if the unload waits for the diagnosis to end.
        const auto unload = [&] {
            UnloadServerLogsWindow();
            loadedDuring = wServerLog::Instance() == window && ServerLogLoaded;
        };
        // The unload arrives either from the box's show hook or from a zero timer while the click
        // lets events run.
        if (c.duringTheBox)
            boxes.OnShow([&](const test::ShownBox&) { unload(); });
        else
            QTimer::singleShot(0, unload);
        window->cmdMapServerDiagnosis_Click();
        if (c.duringTheBox) {
            // When the message was the trigger, the window goes once the diagnosis is over.
            EXPECT_TRUE(WaitEvents([&] { return window.isNull(); }));
        } else {
            // A window that is going starts no map server.
            EXPECT_EQ(static_cast<int>(map->Runs().size()), runsBefore);
            // In this case the window still exists when the click returns, with its diagnosis
            // timer stopped.
            EXPECT_FALSE(window.isNull() || window->tmrMapDebug->isActive());
        }
        EXPECT_TRUE(loadedDuring);
        EXPECT_EQ(wServerLog::Instance(), nullptr);
        EXPECT_FALSE(ServerLogLoaded);
        // The window is deleted later, so posted deletes are run before checking the pointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        // Clears the show hook so the next case shows its box without unloading.
        boxes.OnShow({});
    }
    EXPECT_FALSE(IsServerRunning(MapServerExe));
}

TEST_F(MapDiagnosisTest, AMissingOutputFileIsReported) {
    map->Say("map: loading\n");
    logs->cmdMapServerDiagnosis_Click();
    const qint64 pid = logs->DiagnosisProcessId();
    const QString file = logs->DiagnosisFile();
    // Removed before the timer's first read, so the timer finds no file.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(WaitEvents([&] { return boxes.Count() == 1; }));
    EXPECT_EQ(boxes.Last().request.title, "Unknown Error..");
    EXPECT_TRUE(boxes.Last().request.text.startsWith("Couldn't load the map debugging file!"));
    EXPECT_TRUE(boxes.Last().request.text.contains("Reading/Write File: " + file));
    // The error box names the file and the handler in which the read failed.
    EXPECT_TRUE(boxes.Last().request.text.contains("Occurred in Subroutine: tmrMapDebug_Timer()"));
    EXPECT_TRUE(logs->cmdMapServerDiagnosis->isEnabled());
    // The process still ends, and the button is enabled again.
    EXPECT_TRUE(pid == 0 || test::WaitProcessGone(pid, 5000));
}

// ---- the windows ----

TEST_F(ServerPanelTest, ServerLogsWindowItsControlsPagesAndEvents) {
    wServerLog* logs = LoadServerLogsWindow();
    EXPECT_EQ(logs->windowTitle(), "Velkor: Server Logs");
    EXPECT_TRUE(ServerLogLoaded);
    // Loading the window adds one to the launch count in the INI file.
    EXPECT_EQ(ReadINI("Statistics", "ServerLogs Launch Total", "", IniFile), "1");
    EXPECT_EQ(logs->labHeader->text(),
              "Please note that this is extremely early work-in-progress, and that many more features and statistics "
              "will be available in a future version. Closing this window will not stop the Durnap servers running, "
              "if they are already doing so.");
    ASSERT_EQ(logs->tbrMain->Count(), 4);
    const char* keys[] = {"_statistics", "_loginserver", "_charserver", "_mapserver"};
    const char* captions[] = {"Statistics   ", "Login Server", "Char Server", "Map Server"};
    for (int i = 0; i < 4; ++i) {
        // Buttons are numbered from 1; only the statistics button starts pressed.
        ToolbarButton* button = logs->tbrMain->Button(i + 1);
        EXPECT_EQ(button->Key(), keys[i]);
        EXPECT_EQ(button->Tag(), keys[i]);
        EXPECT_EQ(button->Caption(), captions[i]);
        EXPECT_EQ(button->Value(), i == 0 ? 1 : 0);
        // Each page carries the same tag as the key of its button.
        EXPECT_EQ(WidgetTag(logs->fraContainer[i]), keys[i]);
    }
    EXPECT_EQ(FrontPage(logs), logs->fraContainer[0]);
    EXPECT_EQ(logs->labServers->text(), "Servers");
    const char* offline[] = {" Login: Offline ", " Char: Offline ", " Map: Offline "};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(logs->labServerStatus[i]->text(), offline[i]);
        EXPECT_EQ(Lamp(logs->labServerStatus[i]), kRed);
    }
    EXPECT_EQ(logs->labServerLog->text(), "Server Log");
    EXPECT_TRUE(logs->labServerLog->font().bold());
    EXPECT_EQ(logs->labServerLog->palette().color(QPalette::WindowText), QColor(0, 69, 214));
    ASSERT_EQ(logs->lvwLog->ColumnCount(), 2);
    EXPECT_EQ(logs->lvwLog->Column(1).text, "Time");
    EXPECT_EQ(logs->lvwLog->Column(1).width, 1940);
    EXPECT_EQ(logs->lvwLog->Column(2).text, "Logged Event");
    EXPECT_EQ(logs->lvwLog->Column(2).width, 9790);
    const QColor textColours[] = {QColor(0, 255, 0), QColor(255, 255, 0), QColor(0, 255, 255)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(logs->txtLog[i]->toPlainText(), "Server log..");
        EXPECT_TRUE(logs->txtLog[i]->isReadOnly());
        EXPECT_EQ(logs->txtLog[i]->palette().color(QPalette::Text), textColours[i]);
        EXPECT_EQ(logs->txtLog[i]->palette().color(QPalette::Base), QColor(0, 0, 0));
        EXPECT_EQ(logs->txtLog[i]->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
    EXPECT_EQ(logs->cmdStartServers->Caption(), "Start Servers");
    EXPECT_EQ(logs->cmdStopServers->Caption(), "Stop Servers");
    EXPECT_EQ(logs->cmdMapServerDiagnosis->Caption(), "My Map server won't go online!");
    EXPECT_EQ(logs->cmdCloseWindow->Caption(), "Close Window");
    EXPECT_EQ(logs->tmrServerPoll->interval(), 1500);
    EXPECT_FALSE(logs->tmrServerPoll->isActive());
    EXPECT_EQ(logs->tmrMapDebug->interval(), 500);
    EXPECT_FALSE(logs->tmrMapDebug->isActive());
    // The rule above the buttons follows the window's inside.
    EXPECT_EQ(logs->HRule[2]->geometry(),
              QRect(0, Twips(logs->height() * 15 - 525), Twips(logs->width() * 15 + 545), Twips(60)));

    // The first event, and the double-click on one.
    ASSERT_EQ(logs->lvwLog->Count(), 1);
    const ListItem* first = logs->lvwLog->Item(1);
    EXPECT_EQ(first->SubItem(1), "Logging has started.");
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(first->Text()).hasMatch())
        << first->Text().toStdString();
    // The double-click shows the selected event's time and text as a notice.
    logs->lvwLog_DblClick();
    ASSERT_EQ(notices.Count(), 1);
    EXPECT_EQ(notices.Shown()[0].icon, PlainIcon::Information);
    EXPECT_EQ(notices.Shown()[0].text, first->Text() + ": Logging has started.");
    logs->lvwLog->Clear();
    // With an empty list the double-click shows nothing.
    logs->lvwLog_DblClick();
    EXPECT_EQ(notices.Count(), 1);

    // Pages: the button's page comes to the front and that button alone is pressed.
    ToolbarButton* charPage = logs->tbrMain->Button("_charserver");
    // The button is pressed first, as a click would, before the handler runs; the char page is
    // third, index 2.
    charPage->SetValue(1);
    logs->tbrMain_ButtonClick(charPage);
    EXPECT_EQ(FrontPage(logs), logs->fraContainer[2]);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(logs->tbrMain->Button(i)->Value(), i == 3 ? 1 : 0);

    // The close box hides it while the program runs; once quitting it unloads.
    int hidden = 0;
    SetServerLogsHiddenHandler([&] { ++hidden; });
    logs->show();
    QPointer<wServerLog> window = logs;
    // While the program is not quitting, close only hides the window: it survives, stays loaded
    // and calls the hidden handler.
    logs->close();
    EXPECT_TRUE(window);
    EXPECT_FALSE(logs->isVisible());
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(ServerLogLoaded);
    EXPECT_EQ(wServerLog::Instance(), logs);
    ShowServerLogs();
    logs->cmdCloseWindow_Click();
    EXPECT_FALSE(logs->isVisible());
    EXPECT_EQ(hidden, 2);
    // Once quitting, close unloads the window; the delete is deferred, so posted deletes are run,
    // and the hidden handler is not called.
    QuittingFlag = true;
    logs->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_FALSE(ServerLogLoaded);
    EXPECT_EQ(hidden, 2);
    SetServerLogsHiddenHandler({});
}

TEST_F(ServerPanelTest, ServerStatusWindow) {
    wServerStatus* status = LoadServerStatusWindow();
    EXPECT_EQ(status->windowTitle(), "   Server Status");
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(StatusWindowShown);
    // A tool window: out of the task bar, no minimise or maximise box.
    EXPECT_EQ(status->windowType(), Qt::Tool);
    EXPECT_FALSE(status->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(status->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes make the window fixed.
    EXPECT_EQ(status->minimumSize(), status->maximumSize());
    const char* texts[] = {".. login ..", ".. char ..", ".. map .."};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(status->labServerStatus[i]->text(), texts[i]);
        // Each text label sits inside its lamp frame, centred.
        EXPECT_EQ(status->labServerStatus[i]->parentWidget(), status->labStatus[i]);
        EXPECT_EQ(status->labServerStatus[i]->alignment(), Qt::AlignCenter);
        EXPECT_EQ(status->labStatus[i]->frameShape(), QFrame::Box);
        // The longest text a lamp shows is read whole, inside the window.
        QLabel* text = status->labServerStatus[i];
        EXPECT_EQ(StatusOnlineText(i), QStringLiteral(" %1 Server: Online ").arg(QString::fromLatin1(
                                           i == 0 ? "Login" : i == 1 ? "Char" : "Map")));
        // The longest online text must fit inside the label once both frame borders of the lamp
        // are taken off.
        EXPECT_LE(text->fontMetrics().horizontalAdvance(StatusOnlineText(i)),
                  text->contentsRect().width() - 2 * status->labStatus[i]->frameWidth());
        EXPECT_LE(status->labStatus[i]->geometry().right(), status->width());
    }
    EXPECT_EQ(status->cmdStart->Caption(), "Start");
    EXPECT_EQ(status->cmdStop->Caption(), "Stop");
    EXPECT_EQ(status->tmrLaunchServers->interval(), 1000);
    EXPECT_FALSE(status->tmrLaunchServers->isActive());
    EXPECT_EQ(status->tmrLaunchServers->property("Tag").toString(), "");
    // Loading again returns the same window.
    EXPECT_EQ(LoadServerStatusWindow(), status);

    // Stop signals the servers of the installation.
    ASSERT_TRUE(chars->Start());
    // The server has its signal handler once it has recorded its start.
    ASSERT_TRUE(WaitQuietly([&] { return chars->Runs().size() == 1; }));
    // Stop signals the char server the test started; the fake records that it was terminated.
    QTest::mouseClick(status->cmdStop, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(WaitQuietly([&] { return chars->Runs().first().terminated; }));

    QPointer<wServerStatus> window = status;
    // Closing deletes the status window and clears both the flag and the instance.
    status->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_FALSE(StatusWindowShown);
    EXPECT_EQ(wServerStatus::Instance(), nullptr);
}

} // namespace
} // namespace velkor
