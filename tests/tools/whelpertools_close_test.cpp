// The Helper Tools window closed while one of its transfers is held open:
// the window stays until the transfer's routine has ended, then goes.

#include "tools/helper_tools_fixture.h"

#include "data/registration_file.h"
#include "editors/accounts/waccountseditor.h"
#include "net/http_download.h"
#include "support/http_server.h"
#include "support/pointer.h"
#include "support/widget_input.h"
#include "ui/modal.h"

#include <QCoreApplication>
#include <QPointer>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

// One way of asking the window to close. closeBox true calls close(), as the title bar's box does.
// false clicks the Close window button.
struct CloseWay {
    const char* name;
    bool closeBox;
};
// Each test of a close runs once for each entry. In the backup test the entry's name is also the
// backup's name.
constexpr CloseWay kCloseWays[] = {{"the close box", true}, {"Close window", false}};

// As the main window opens it: modeless, deleted once closed.
QPointer<wHelperTools> OpenModeless() { return static_cast<wHelperTools*>(ShowModeless(new wHelperTools)); }

void AskToClose(wHelperTools* tools, const CloseWay& way) {
    if (way.closeBox)
        tools->close();
    else
        test::Click(tools->cmdCloseWindow);
}

// Lets the deletes of closed windows happen.
void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A fixture for closes asked for during an FTP transfer. tools is a QPointer, so it reads null
// once the window has deleted itself.
class HelperToolsClosedMidway : public HelperToolsFtpTest {
protected:
    void TearDown() override {
        // An import may have opened the Account Editor. It is deleted here so that no instance is
        // left for the next test.
        if (wAccountsEditor* editor = wAccountsEditor::Instance()) delete editor;
        // Deleting a null pointer does nothing, so this also covers a window that has already
        // deleted itself.
        delete tools.data();
        HelperToolsFtpTest::TearDown();
    }
    QByteArray Remote(const QString& name) { return ReadFile(server->DurnapFile(name)); }

    QPointer<wHelperTools> tools;
};

TEST_F(HelperToolsClosedMidway, ABackupEndsBeforeTheWindowGoes) {
    for (const CloseWay& way : kCloseWays) {
        SCOPED_TRACE(way.name);
        const QString name = QString::fromLatin1(way.name);
        tools = OpenModeless();
        bool openDuring = false;
        // The callback runs while the server holds a transfer open. The close is asked for then,
        // and the window must still be visible afterwards.
        test::DuringHeldTransfer held(*server, [&] {
            AskToClose(tools, way);
            openDuring = tools && tools->isVisible();
        });
        // Answers the name prompt of Create with the way's name, so each pass writes its own
        // folder.
        dialogs->Answer(name);
        test::Click(tools->cmdCreateBackup);
        EXPECT_TRUE(held.Ran());
        EXPECT_TRUE(openDuring);
        // Once the transfer's routine has ended, the window is hidden or already deleted, and
        // Instance no longer returns it.
        EXPECT_TRUE(tools.isNull() || !tools->isVisible());
        EXPECT_EQ(wHelperTools::Instance(), nullptr);
        const QString folder = location + QStringLiteral("2003-10-08 - ") + name + u'/';
        // Both files of the backup exist, even though the close was asked for midway.
        EXPECT_FALSE(ReadFile(folder + kBackupAccountsName).isEmpty());
        EXPECT_FALSE(ReadFile(folder + kBackupPlayersName).isEmpty());
        // The delete is posted, so the pointer turns null only after the DeferredDelete events
        // have been sent.
        DeleteClosedWindows();
        EXPECT_TRUE(tools.isNull());
    }
}

TEST_F(HelperToolsClosedMidway, ARestoreEndsAndReportsBeforeTheWindowGoes) {
    const QString folder = location + QStringLiteral("2003-10-01 - old/");
    WriteFile(folder + kBackupAccountsName, "1\tserver\tsp\t-\tS\t0\n");
    WriteFile(folder + kBackupPlayersName, "150000\t1,0\tOld\n");
    for (const CloseWay& way : kCloseWays) {
        SCOPED_TRACE(way.name);
        // The server's accounts file is changed on each pass, so the restore has something to put
        // back.
        WriteFile(server->DurnapFile(server->AccountsName()), "changed\n");
        const int noticesBefore = notices.Count();
        tools = OpenModeless();
        test::ClickListRow(tools->lvwBackups, 1);
        // Answers yes in advance to the restore's confirmation question.
        questions.Answer(true);
        bool openDuring = false;
        test::DuringHeldTransfer held(*server, [&] {
            AskToClose(tools, way);
            openDuring = tools && tools->isVisible();
        });
        test::Click(tools->cmdRestoreBackup);
        EXPECT_TRUE(held.Ran());
        EXPECT_TRUE(openDuring);
        EXPECT_TRUE(tools.isNull() || !tools->isVisible());
        EXPECT_EQ(Remote(server->AccountsName()), "1\tserver\tsp\t-\tS\t0\n");
        EXPECT_EQ(Remote(server->PlayersName()), "150000\t1,0\tOld\n");
        // Exactly one new notice is shown for each pass: the restore still reports, even though a
        // close was asked for.
        ASSERT_EQ(notices.Count(), noticesBefore + 1);
        EXPECT_TRUE(
            notices.Shown().back().text.startsWith("Restoring Accounts ... complete.\r\nRestoring Players "
                                                   "... complete."));
        DeleteClosedWindows();
        EXPECT_TRUE(tools.isNull());
    }
}

// The import hands its rows to the Account Editor, which works on FTP copies and so downloads
// first. The close is asked for during that download, and the editor still receives both rows.
TEST_F(HelperToolsClosedMidway, AnImportWaitsForTheAccountEditorsDownload) {
    tools = OpenModeless();
    // Two request lines with fields joined by the 0xAC byte, each ending in CRLF. Both are fit to
    // be imported.
    WriteFile(tools->DownloadFile(),
              "QZDL=1\xAC"
              "REALNAME=Ann\xAC"
              "USERNAME=anna\xAC"
              "PASSWORD=pw1\xAC"
              "MESSAGE=\r\n"
              "QZDL=1\xAC"
              "REALNAME=Lee\xAC"
              "USERNAME=lee\xAC"
              "PASSWORD=pw3\xAC"
              "MESSAGE=\r\n");
    tools->LoadRegistrations();
    ASSERT_EQ(tools->lvwRegistrations->Count(), 2);
    // Both rows are ticked by hand, without Validate, and that alone enables Import.
    for (int n = 1; n <= 2; ++n) test::ClickListCheckBox(tools->lvwRegistrations, n);
    ASSERT_TRUE(tools->cmdImportIntoAccounts->Enabled());
    bool openDuring = false;
    test::DuringHeldTransfer held(*server, [&] {
        tools->close();
        openDuring = tools && tools->isVisible();
    });
    test::Click(tools->cmdImportIntoAccounts);
    EXPECT_TRUE(held.Ran());
    EXPECT_TRUE(openDuring);
    EXPECT_TRUE(tools.isNull() || !tools->isVisible());
    wAccountsEditor* editor = wAccountsEditor::Instance();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->WorksOnFtpCopies());
    const int rows = editor->lvwAccounts->Count();
    ASSERT_GE(rows, 2);
    // The imported names are the editor's last two rows, in the order of the file.
    EXPECT_EQ(editor->lvwAccounts->Item(rows - 1)->SubItem(1), "anna");
    EXPECT_EQ(editor->lvwAccounts->Item(rows)->SubItem(1), "lee");
    DeleteClosedWindows();
    EXPECT_TRUE(tools.isNull());
}

// A fixture for the HTTP sign-up download. The Registration settings point the window at the local
// test server.
class SignUpClosedMidway : public HelperToolsTest {
protected:
    void SetUp() override {
        HelperToolsTest::SetUp();
        ASSERT_TRUE(server.Start());
        RegistrationHost = QStringLiteral("127.0.0.1");
        RegistrationPort = server.Port();
        RegistrationFilePath = QStringLiteral("/signup/requests.txt");
        RegistrationScript = QStringLiteral("http://127.0.0.1/doreg.php");
        RegistrationKeyCode = QStringLiteral("k3y");
    }
    void TearDown() override {
        // The held answer is released before the window is deleted.
        server.Release();
        delete tools.data();
        HelperToolsTest::TearDown();
    }

    test::HttpServer server;
    QPointer<wHelperTools> tools;
};

TEST_F(SignUpClosedMidway, TheWindowGoesAtOnceAndTheRestOfTheAnswerFindsNothing) {
    for (const CloseWay& way : kCloseWays) {
        SCOPED_TRACE(way.name);
        // The answer is held part-way. Its MESSAGE is long enough to be split, so part of the
        // answer arrives after the window has gone.
        server.SetAnswer(test::HttpAnswer::Held,
                         "QZDL=1\xAC"
                         "REALNAME=Ann\xAC"
                         "USERNAME=anna\xAC"
                         "PASSWORD=pw1\xAC"
                         "MESSAGE=hello there, this is long enough to be split\r\n");
        tools = OpenModeless();
        const QString file = tools->DownloadFile();
        test::Click(tools->cmdConnect);
        // Waits until the server is holding the answer, so the download is under way when the
        // close comes.
        ASSERT_TRUE(test::WaitUntil([&] { return server.AnswerHeld(); }, 8000));
        // Between the socket's events no routine of the window runs: it closes now.
        AskToClose(tools, way);
        EXPECT_TRUE(tools.isNull() || !tools->isVisible());
        DeleteClosedWindows();
        EXPECT_TRUE(tools.isNull());
        // The rest of the answer reaches a window already deleted. After 300 ms its download file
        // must still not exist.
        server.Release();
        QTest::qWait(300);
        EXPECT_FALSE(QFile::exists(file));
    }
}

} // namespace
} // namespace velkor
