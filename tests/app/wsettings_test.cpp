/*
 * Exercises the settings window and the functions beneath it, using Google Test and Qt's test
 * helpers. The SettingsSave tests call WriteSettingsForm directly with a filled SettingsForm and
 * read the INI file back, either byte for byte or key by key. They check the key order, the checks
 * that refuse a form before anything is written, and the partial-write report carried in
 * SettingsWriteStop. LayoutDetection and FtpLoginTest run DetectDurnapLayout and RunFtpLoginTest
 * against fresh directories and a local FTP server, and check what the FTP log window shows. The
 * SettingsWindow fixtures open wSettings and drive it with simulated clicks, scripted message
 * boxes and a dialog hook, checking how its controls fill, enable each other, save, refuse and
 * close.
 */
#include "app/wsettings.h"

#include "app/wmain.h"
#include "core/ini.h"
#include "core/settings.h"
#include "net/ftp_client.h"
#include "platform/text_lines.h"
#include "remote/wftplog.h"
#include "support/ftp_server.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "ui/controls/check_box.h"
#include "ui/controls/command_button.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/text_box.h"
#include "ui/controls/treeview.h"
#include "ui/dialogs.h"
#include "ui/modal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

// Sets every field to a distinct value so each written key can be told apart. The registration
// path has a slash but no http prefix, so it passes the path check. The password holds a space, so
// it only round-trips if the scramble keeps it.
SettingsForm FilledForm() {
    SettingsForm form;
    form.gameDirectory = "/games/ro/";
    form.durnapDirectory = "/srv/durnap";
    form.maskPasswords = true;
    form.hideToSystray = false;
    form.writeUnixFormat = true;
    form.suppressRunningMsg = false;
    form.durnapVersion = 1;
    form.ftpEnabled = true;
    form.ftpDisplayLog = true;
    form.ftpStayConnected = false;
    form.ftpHost = "ftp.example.org:2121";
    form.ftpDirectory = "/durnap";
    form.ftpUsername = "admin";
    form.ftpPassword = "pass word";
    form.registrationEnabled = true;
    form.registrationFilePath = "reg.example.org/reg/list.txt";
    form.registrationScript = "http://reg.example.org/doreg.php";
    form.registrationKeyCode = "K3y-Code";
    return form;
}

// Carries no members of its own; all state and setup come from test::ProgramTest.
class SettingsSave : public test::ProgramTest {};

// Checks the exact text of the whole file: both sections, the order of every key, and the derived
// registration values.
TEST_F(SettingsSave, EveryKeyIsWrittenInOrder) {
    // The registration port is a global, not a form field, yet the save writes it as "Registration
    // Server Port=8080".
    RegistrationPort = 8080;
    ASSERT_EQ(WriteSettingsForm(FilledForm()), SettingsSaveResult::kSaved);
    // The password is stored scrambled, so the expected line is computed with the same
    // EncryptBitwise call rather than written out.
    const QString scrambled = EncryptBitwise("pass word");
    // Registration host and file come from splitting the typed path at its first slash:
    // "reg.example.org/reg/list.txt" gives host "reg.example.org" and file "/reg/list.txt".
    const QStringList expected = {
        "[Paths]",
        "Ragnarok Directory=/games/ro/",
        "Durnap Directory=/srv/durnap",
        "[Settings]",
        "Mask Passwords=1",
        "Hide To Systray=0",
        "Write In Unix Format=1",
        "Suppress Running Servers Msg=0",
        "Enable Registration=1",
        "Durnap Version=1",
        "FTP - Enable=1",
        "FTP - Enable Logging=1",
        "FTP - Stay Connected=0",
        "FTP - Host=ftp.example.org:2121",
        "FTP - Username=admin",
        "FTP - Password=" + scrambled,
        "FTP - Directory=/durnap",
        "Registration Server Host=reg.example.org",
        "Registration Server Port=8080",
        "Registration Server File=/reg/list.txt",
        "Registration Server Reg Script=http://reg.example.org/doreg.php",
        "Registration Server KeyCode=K3y-Code",
    };
    // Blank lines are dropped so the comparison ignores spacing between sections and a trailing
    // empty line.
    QStringList lines = SplitLines(ReadFile(IniFile));
    lines.removeAll(QString());
    EXPECT_EQ(lines, expected);
    // ReadINI hands back the scrambled text unchanged; unscrambling is left to the reader.
    EXPECT_EQ(ReadINI("Settings", "FTP - Password", "", IniFile), scrambled);
    EXPECT_NE(scrambled, "pass word");
    // The save updates the registration globals as well as the file.
    EXPECT_EQ(RegistrationHost, "reg.example.org");
    EXPECT_EQ(RegistrationFilePath, "/reg/list.txt");
    EXPECT_EQ(RegistrationKeyCode, "K3y-Code");
    EXPECT_EQ(RegistrationScript, "http://reg.example.org/doreg.php");
}

// The port no window edits goes back as it was; one refused when it was
// read is not stored in place of the text the file holds.
TEST_F(SettingsSave, TheRegistrationPortIsWrittenBackOnlyWhenItIsAPort) {
    // "70000" is above the largest port number, 65535.
    ASSERT_TRUE(WriteINI("Settings", "Registration Server Port", "70000", IniFile));
    RegistrationPort = 0;
    ASSERT_EQ(WriteSettingsForm(FilledForm()), SettingsSaveResult::kSaved);
    EXPECT_EQ(ReadINI("Settings", "Registration Server Port", "", IniFile), "70000");
    // Once the global holds a real port, that number replaces the text that was in the file.
    RegistrationPort = 8080;
    ASSERT_EQ(WriteSettingsForm(FilledForm()), SettingsSaveResult::kSaved);
    EXPECT_EQ(ReadINI("Settings", "Registration Server Port", "", IniFile), "8080");
}

// Covers the prefix stripping and the slash check that decide whether a registration path is
// accepted.
TEST_F(SettingsSave, RegistrationPathRules) {
    struct Case {
        QString typed;
        QString stripped;
    };
    const Case cases[] = {{"http://host/reg/list.txt", "host/reg/list.txt"},
                          {"HTTP://host/reg/list.txt", "host/reg/list.txt"},
                          {"HtTp://a/http://b", "a/b"},
                          {"host/x", "host/x"},
                          {"https://host/x", "https://host/x"},
                          {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(WithoutHttpPrefix(c.typed), c.stripped) << c.typed.toStdString();

    // A path with no slash is refused only while registration is enabled; with it off, any text
    // passes.
    SettingsForm form = FilledForm();
    form.registrationFilePath = "no-slash-here";
    EXPECT_FALSE(RegistrationPathAcceptable(form));
    form.registrationEnabled = false;
    EXPECT_TRUE(RegistrationPathAcceptable(form));
}

// A form refused by the path check must leave the file exactly as it was. The first write makes
// sure there is a file to compare.
TEST_F(SettingsSave, ARefusedFormWritesNothing) {
    ASSERT_TRUE(WriteINI("Settings", "Mask Passwords", "0", IniFile));
    const QByteArray before = ReadFile(IniFile);
    SettingsForm form = FilledForm();
    // A host with no slash has no file part, so the save stops with kBadRegistrationPath.
    form.registrationFilePath = "reg.example.org";
    EXPECT_EQ(WriteSettingsForm(form), SettingsSaveResult::kBadRegistrationPath);
    EXPECT_EQ(ReadFile(IniFile), before);
}

// A password whose scramble cannot sit on one INI line is refused with kBadFtpPassword before any
// key is written.
TEST_F(SettingsSave, APasswordThatCannotBeStoredWritesNothing) {
    ASSERT_TRUE(WriteINI("Settings", "Mask Passwords", "0", IniFile));
    const QByteArray before = ReadFile(IniFile);
    SettingsForm form = FilledForm();
    form.ftpPassword = QString::fromLatin1("pass\x98word"); // its scramble is a line feed
    EXPECT_EQ(WriteSettingsForm(form), SettingsSaveResult::kBadFtpPassword);
    EXPECT_EQ(ReadFile(IniFile), before);
    // Blanks and quotes at the ends of the scramble are no obstacle.
    form.ftpPassword = QString::fromLatin1("\xb0pass\xb2");
    ASSERT_EQ(WriteSettingsForm(form), SettingsSaveResult::kSaved);
    // Scrambling the stored text again must give back the typed password, so the scramble is its
    // own inverse and survives the file untrimmed.
    EXPECT_EQ(EncryptBitwise(ReadINI("Settings", "FTP - Password", "", IniFile)), form.ftpPassword);
}

// The directories are stored in the bytes the file system names them by; one
// that no bytes name is refused before anything is written.
TEST_F(SettingsSave, DirectoriesAreStoredInTheirFileSystemBytes) {
    // Non-ASCII names in both directories must be written as their file-system bytes, not as
    // escaped text.
    SettingsForm form = FilledForm();
    form.gameDirectory = QString::fromUtf8("/games/Donn\u00e9es/");
    form.durnapDirectory = QString::fromUtf8("/srv/\u670d\u52a1");
    ASSERT_EQ(WriteSettingsForm(form), SettingsSaveResult::kSaved);
    const QByteArray stored = ReadFile(IniFile);
    // The stored line must appear whole, framed by CRLF line ends, so the file is written with
    // CRLF here.
    EXPECT_TRUE(
        stored.contains("\r\nRagnarok Directory=/games/Donn\xc3\xa9"
                        "es/\r\n"));
    EXPECT_TRUE(stored.contains("\r\nDurnap Directory=/srv/\xe6\x9c\x8d\xe5\x8a\xa1\r\n"));
    // ReadINIPath turns the stored bytes back into the same text that was typed.
    EXPECT_EQ(ReadINIPath("Paths", "Durnap Directory", "", IniFile), form.durnapDirectory);

    // Runs once per directory so each gets its own refusal result.
    for (const bool game : {true, false}) {
        SCOPED_TRACE(game ? "Ragnarok" : "Durnap");
        SettingsForm refused = FilledForm();
        (game ? refused.gameDirectory : refused.durnapDirectory) = QStringLiteral("/srv/") + QChar(0xdc00);
        EXPECT_EQ(WriteSettingsForm(refused),
                  game ? SettingsSaveResult::kBadGameDirectory : SettingsSaveResult::kBadDurnapDirectory);
        EXPECT_EQ(ReadFile(IniFile), stored);
    }
}

// With registration off, the host, file and key code keep their old values, and a path with no
// slash is accepted.
TEST_F(SettingsSave, RegistrationOffLeavesItsKeysAlone) {
    for (const char* key : {"Registration Server Host", "Registration Server File", "Registration Server KeyCode"})
        ASSERT_TRUE(WriteINI("Settings", key, "kept", IniFile));
    SettingsForm form = FilledForm();
    form.registrationEnabled = false;
    form.registrationFilePath = "anything";
    ASSERT_EQ(WriteSettingsForm(form), SettingsSaveResult::kSaved);
    EXPECT_EQ(ReadINI("Settings", "Enable Registration", "", IniFile), "0");
    for (const char* key : {"Registration Server Host", "Registration Server File", "Registration Server KeyCode"})
        EXPECT_EQ(ReadINI("Settings", key, "", IniFile), "kept");
    // The port key is not written at all when registration is off, so the default "none" comes
    // back.
    EXPECT_EQ(ReadINI("Settings", "Registration Server Port", "none", IniFile), "none");
}

TEST_F(SettingsSave, AKeyThatCannotBeStoredEndsTheSave) {
    // A directory where the settings file's replacement must go: every write fails.
    QDir().mkpath(IniFile + ".tmp/blocker");
    // Records the key at which writing stopped and how many keys went in before it.
    SettingsWriteStop stop;
    EXPECT_EQ(WriteSettingsForm(FilledForm(), &stop), SettingsSaveResult::kWriteFailed);
    // The first key failed, so the settings file was never created.
    EXPECT_FALSE(QFile::exists(IniFile));
    EXPECT_EQ(RegistrationHost, ""); // stopped before the registration step
    EXPECT_EQ(stop.key, "Ragnarok Directory");
    // Zero keys were written before "Ragnarok Directory", the first key in the order.
    EXPECT_EQ(stop.written, 0);
}

TEST_F(SettingsSave, AFailureSaysTrulyWhatWentInAndWhatDidNot) {
    // A host on two lines cannot be stored: the eleven keys before it went in.
    SettingsForm form = FilledForm();
    // A line break inside the host cannot be stored as one INI line.
    form.ftpHost = "ftp.example\nnet";
    SettingsWriteStop stop;
    ASSERT_EQ(WriteSettingsForm(form, &stop), SettingsSaveResult::kWriteFailed);
    EXPECT_EQ(stop.key, "FTP - Host");
    // Following the order checked in EveryKeyIsWrittenInOrder: two Paths keys, then Mask, Hide,
    // Unix, Suppress, Enable Registration, Durnap Version, FTP Enable, FTP Enable Logging and FTP
    // Stay Connected. That makes 11 keys before "FTP - Host".
    EXPECT_EQ(stop.written, 11);
    // The eleventh key is in the file, while "FTP - Username", which comes after the host, never
    // was.
    EXPECT_EQ(ReadINI("Settings", "FTP - Stay Connected", "none", IniFile), form.ftpStayConnected ? "1" : "0");
    EXPECT_EQ(ReadINI("Settings", "FTP - Username", "none", IniFile), "none");

    // Zero written gives the "No setting was saved" wording, one gives the singular, and more give
    // the plural with the count.
    const struct {
        SettingsWriteStop stop;
        const char* said;
    } cases[] = {
        {{"Ragnarok Directory", 0}, " No setting was saved: every one keeps the value it had. Click OK to continue."},
        {{"Durnap Directory", 1},
         " The 1 setting before it was saved; it and the ones after it keep the values they "
         "had. Click OK to continue."},
        {{"FTP - Host", 11},
         " The 11 settings before it were saved; it and the ones after it keep the values they "
         "had. Click OK to continue."},
    };
    for (const auto& c : cases) {
        const QString text = SettingsSaveFailureText(c.stop);
        // The text names the failing key in quotes and the IniFile path, then adds the count
        // sentence.
        EXPECT_EQ(text, "There was an error while saving the settings: \"" + c.stop.key +
                            "\" could not be written to the settings file (" + IniFile + ")." + c.said);
        // Nothing more is tried after the failure, so the box promises nothing.
        EXPECT_FALSE(text.contains("try my best"));
    }
}

// Carries no members of its own; the cases build their own directories.
class LayoutDetection : public test::ProgramTest {};

TEST_F(LayoutDetection, FindsTheLayoutByItsGrfFile) {
    struct Case {
        const char* name;
        bool v110File;
        bool cvsFile;
        int layout;
    };
    // grf-files.txt at the top of the directory means layout 0 and only under cfg/ means 1. When
    // both exist, 0 wins; when neither does, the result is -1.
    const Case cases[] = {{"only v1.10", true, false, 0},
                          {"only CVS", false, true, 1},
                          {"both", true, true, 0},
                          {"neither", false, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory per case keeps one case's files out of the next.
        const QString dir = test::NewDirectory("durnap");
        if (c.v110File) WriteFile(dir + "/grf-files.txt", "x");
        if (c.cvsFile) WriteFile(dir + "/cfg/grf-files.txt", "x");
        EXPECT_EQ(DetectDurnapLayout(dir + "/"), c.layout);
        // Typed without a trailing separator, the directory must give the same layout.
        EXPECT_EQ(DetectDurnapLayout(dir), c.layout); // typed without the separator
    }
    // An empty box never looks at the root directory.
    EXPECT_EQ(DetectDurnapLayout(""), -1);
    // A directory named like the file is no file.
    const QString dir = test::NewDirectory("durnap");
    // A directory bearing the file's name counts as not found.
    QDir().mkpath(dir + "/grf-files.txt");
    EXPECT_EQ(DetectDurnapLayout(dir), -1);

    EXPECT_EQ(DurnapDetectionMessage(0),
              "It appears that you are using Durnap v1.10. I have automatically selected it for you.");
    EXPECT_EQ(DurnapDetectionMessage(1),
              "It appears that you are using Durnap CVS. I have automatically selected it for you.");
    EXPECT_EQ(DurnapDetectionMessage(-1),
              "I can't seem to work out which version of Durnap you are using.||Make sure you have selected the "
              "Durnap directory above before trying to auto-detect the version you have.");
}

// Runs the login test against the fixture's FTP server while a separate stored login is in place.
class FtpLoginTest : public test::FtpTest {
protected:
    void SetUp() override {
        test::FtpTest::SetUp();
        // The login the transfers use, which the test must leave as it was.
        FtpSetLogin("stored.example.org", "stored-user", "stored-secret-991");
    }
    // Checks that the login test touched neither the stored host, user nor password, and that it
    // left no connection open.
    void ExpectStoredLoginKept() {
        EXPECT_EQ(FtpLoginHost, "stored.example.org");
        EXPECT_EQ(FtpLoginUser, "stored-user");
        EXPECT_EQ(FtpLoginPassword, "stored-secret-991");
        EXPECT_FALSE(FtpConnected);
    }
};

TEST_F(FtpLoginTest, Success) {
    // The window and an older line are set up first; the expected log at 294 lacks that line, so a
    // login test that may run clears the log.
    ShowFtpLogWindow();
    FtpLogEvent(1, "an older line");
    EXPECT_TRUE(RunFtpLoginTest(server->HostPort(), server->Options().user, server->Options().password, "/durnap"));
    EXPECT_EQ(
        test::FtpLogTexts(),
        QStringList({"Beginning login test...", "  Connecting to remote server..", "  Connection established.",
                     "  Current directory is: /", "  Successfully changed directory to: /durnap",
                     "  Disconnected from remote server.", "  Login test was successful!", "End of login test."}));
    // Every row of a successful test carries icon 1.
    for (const test::FtpLogRow& row : test::FtpLogRows()) EXPECT_EQ(row.icon, 1);
    ExpectStoredLoginKept();
}

// The server replies 530 to the wrong password, so no "Connection established." row is logged.
TEST_F(FtpLoginTest, BadPassword) {
    const QString wrong = "Not-The-Pa55word-4410";
    EXPECT_FALSE(RunFtpLoginTest(server->HostPort(), server->Options().user, wrong, "/durnap"));
    const std::vector<test::FtpLogRow> rows = test::FtpLogRows();
    // Five rows: begin, connecting, the failure with the server's reply, the failed line, and end.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].text, "Beginning login test...");
    EXPECT_EQ(rows[1].text, "  Connecting to remote server..");
    EXPECT_TRUE(rows[2].text.startsWith("  Connection was unsuccessful. Reason: 530")) << rows[2].text.toStdString();
    // The failure row and the "Login test failed!" row carry icon 4.
    EXPECT_EQ(rows[2].icon, 4);
    EXPECT_EQ(rows[3].text, "  Login test failed!");
    EXPECT_EQ(rows[3].icon, 4);
    EXPECT_EQ(rows[4].text, "End of login test.");
    // The typed password must appear in no log row.
    for (const test::FtpLogRow& row : rows) EXPECT_FALSE(row.text.contains(wrong));
    ExpectStoredLoginKept();
}

// Login succeeds but the change of directory fails. The test still disconnects cleanly and reports
// failure.
TEST_F(FtpLoginTest, BadDirectory) {
    EXPECT_FALSE(RunFtpLoginTest(server->HostPort(), server->Options().user, server->Options().password, "/gone"));
    const std::vector<test::FtpLogRow> rows = test::FtpLogRows();
    QStringList texts;
    for (const test::FtpLogRow& row : rows) texts << row.text;
    // Eight rows, the same count as a successful test, with only the directory row and the result
    // differing.
    ASSERT_EQ(texts.size(), 8);
    // The server's reply says why.
    EXPECT_TRUE(texts[4].startsWith("  Couldn't change directory to: /gone. Reason: 550")) << texts[4].toStdString();
    // The wording after "550" depends on the server, so that row is swapped for a placeholder
    // before the whole list is compared.
    texts[4] = "changing";
    EXPECT_EQ(texts,
              QStringList({"Beginning login test...", "  Connecting to remote server..", "  Connection established.",
                           "  Current directory is: /", "changing", "  Disconnected from remote server.",
                           "  Login test failed!", "End of login test."}));
    // The directory failure row carries icon 3, and the overall failure row carries icon 4.
    EXPECT_EQ(rows[4].icon, 3);
    EXPECT_EQ(rows[6].icon, 4);
    ExpectStoredLoginKept();
}

TEST_F(FtpLoginTest, NotDuringATransfer) {
    // Holding FtpExclusiveUse stands for a running transfer, which the login test must refuse to
    // interrupt.
    FtpExclusiveUse transfer;
    ShowFtpLogWindow();
    FtpLogEvent(1, "Attempting to download: etc/players.txt");
    EXPECT_FALSE(RunFtpLoginTest(server->HostPort(), server->Options().user, server->Options().password, "/durnap"));
    // The running transfer's lines stay: its status points to them.
    EXPECT_EQ(test::FtpLogTexts().first(), "Attempting to download: etc/players.txt");
    EXPECT_EQ(test::FtpLogTexts().last(), "End of login test.");
    EXPECT_TRUE(test::FtpLogTexts().contains("  Login test failed!"));
    // The server never saw a USER command, so the refused test did not even log in.
    EXPECT_FALSE(server->Log().contains("<- USER "));
}

// ---- The window, driven with mouse events ----

void Click(QWidget* widget, QPoint at = QPoint(5, 5)) { QTest::mouseClick(widget, Qt::LeftButton, {}, at); }

// Clicks the centre of the row's rectangle in the viewport, as a user would. Rows count from 0
// here, while tvwSections->Item counts from 1.
void ClickNode(TreeView* tree, int row) {
    const QRect rect = tree->visualRect(tree->model()->index(row, 0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
}

// The page frame that shows at the pages' place.
QFrame* PageOnShow(wSettings& window) {
    // Hit-tests the centre of the first page frame, then climbs to the window's direct child. It
    // returns whichever page frame is on top there, or null if that child is not a QFrame.
    QWidget* hit = window.childAt(window.fraContainer[0]->geometry().center());
    while (hit && hit->parentWidget() != &window) hit = hit->parentWidget();
    return qobject_cast<QFrame*>(hit);
}

// Opens wSettings on top of the program state that test::ProgramTest provides.
class SettingsWindow : public test::ProgramTest {
protected:
    // Shows the window so that visibility checks and the hit-testing in PageOnShow work.
    std::unique_ptr<wSettings> Open() {
        auto window = std::make_unique<wSettings>();
        window->show();
        return window;
    }
    // Sets the globals the window reads when it opens, each to a value the page checks can
    // recognise.
    void SetStoredGlobals() {
        GameDirectory = "/games/ro/";
        DurnapDirectory = "/srv/durnap/";
        MaskPasswords = false;
        HideToSystray = true;
        WriteUnixFormat = true;
        SuppressRunningMsg = true;
        FtpEnabled = true;
        FtpStayConnected = true;
        FtpLogging = false;
        FtpHost = "ftp.example.org";
        FtpDirectory = "/home/durnap";
        FtpUsername = "admin";
        FtpPassword = "plain secret";
        RegistrationEnabled = true;
        RegistrationHost = "reg.example.org";
        RegistrationFilePath = "/reg/list.txt";
        RegistrationScript = "http://reg.example.org/doreg.php";
        RegistrationKeyCode = "K3y";
    }
    QByteArray IniBytes() { return ReadFile(IniFile); }
};

// Checks the window's title, the launch counter, the section tree and its images, and every
// control against the stored globals.
TEST_F(SettingsWindow, EachPageFillsFromTheGlobals) {
    SetStoredGlobals();
    ASSERT_TRUE(WriteINI("Settings", "Durnap Version", "1", IniFile));
    auto window = Open();
    EXPECT_EQ(window->windowTitle(), "Velkor: Settings");
    // Opening the window counts one launch under Statistics.
    EXPECT_EQ(ReadINI("Statistics", "Settings Launch Total", "", IniFile), "1");

    // Four nodes, fetched with 1-based indexes, each using its own key as the image and
    // "_selected" when selected.
    ASSERT_EQ(window->tvwSections->Count(), 4);
    const char* keys[] = {"_paths", "_misc", "_registrations", "_ftp"};
    const char* texts[] = {"Paths", "Miscellaneous", "Registrations", "FTP"};
    for (int i = 0; i < 4; ++i) {
        TreeNode* node = window->tvwSections->Item(i + 1);
        EXPECT_EQ(node->Key(), keys[i]);
        EXPECT_EQ(node->Text(), texts[i]);
        EXPECT_EQ(node->Image(), keys[i]);
        EXPECT_EQ(node->SelectedImage(), "_selected");
        EXPECT_GT(window->imlImages->IndexOf(keys[i]), 0);
    }
    // The first node starts selected, with the paths page on show.
    EXPECT_TRUE(window->tvwSections->Item(1)->Selected());
    EXPECT_EQ(PageOnShow(*window), window->fraContainer[0]);

    EXPECT_EQ(window->txtDirectoryRagnarok->Text(), "/games/ro/");
    EXPECT_EQ(window->txtDirectoryDurnap->Text(), "/srv/durnap/");
    // The stored "1" selects option 1.
    EXPECT_TRUE(window->optDurnapVersion[1]->isChecked());
    EXPECT_EQ(window->chkMaskPasswordFields->Value(), 0);
    EXPECT_EQ(window->chkHideToSystray->Value(), 1);
    EXPECT_EQ(window->chkWriteInUnixMode->Value(), 1);
    EXPECT_EQ(window->chkSuppressRunningMsg->Value(), 1);

    EXPECT_EQ(window->chkFTP->Value(), 1);
    EXPECT_EQ(window->chkFTPStayConnected->Value(), 1);
    EXPECT_EQ(window->chkFTPDisplayLog->Value(), 0);
    EXPECT_FALSE(window->chkFTPStayConnected->Enabled());
    EXPECT_FALSE(window->chkFTPDisplayLog->Enabled());
    EXPECT_EQ(window->txtFTPHost->Text(), "ftp.example.org");
    EXPECT_EQ(window->txtFTPDirectory->Text(), "/home/durnap");
    EXPECT_EQ(window->txtFTPUsername->Text(), "admin");
    EXPECT_EQ(window->txtFTPPassword->Text(), "plain secret");
    EXPECT_EQ(window->txtFTPPassword->PasswordChar(), "*");
    EXPECT_TRUE(window->txtFTPHost->Enabled()); // FTP mode is on
    EXPECT_TRUE(window->cmdFTPTest->Enabled());

    EXPECT_EQ(window->chkEnableRegistration->Value(), 1);
    // The path box joins RegistrationHost and RegistrationFilePath back into one text.
    EXPECT_EQ(window->txtRegistration_RegFilePath->Text(), "reg.example.org/reg/list.txt");
    EXPECT_EQ(window->txtRegistration_RegScript->Text(), "http://reg.example.org/doreg.php");
    EXPECT_EQ(window->txtRegistration_KeyCode->Text(), "K3y");
    EXPECT_EQ(window->txtRegistration_KeyCode->PasswordChar(), "*");
    EXPECT_TRUE(window->fraRegistrationFile->isEnabled());
    EXPECT_TRUE(window->txtRegistration_KeyCode->Enabled());
}

TEST_F(SettingsWindow, LayoutOptionFollowsTheStoredText) {
    struct Case {
        const char* stored;
        int option;
    };
    // Only the exact text "0" and a missing file select option 0. "2", "1" and even "00" select
    // option 1, so the stored value is compared as text, not as a number.
    const Case cases[] = {{"0", 0}, {"2", 1}, {"1", 1}, {"00", 1}, {nullptr, 0}};
    for (const Case& c : cases) {
        if (c.stored)
            ASSERT_TRUE(WriteINI("Settings", "Durnap Version", c.stored, IniFile));
        else
            QFile::remove(IniFile);
        auto window = Open();
        EXPECT_TRUE(window->optDurnapVersion[c.option]->isChecked()) << (c.stored ? c.stored : "missing");
    }
}

// With the fixture's starting globals, the FTP and registration controls begin disabled.
TEST_F(SettingsWindow, SwitchesEnableTheirControls) {
    auto window = Open();
    // FTP mode off: the boxes and the test button are off.
    EXPECT_FALSE(window->txtFTPHost->Enabled());
    EXPECT_FALSE(window->txtFTPPassword->Enabled());
    EXPECT_FALSE(window->cmdFTPTest->Enabled());
    EXPECT_FALSE(window->fraRegistrationFile->isEnabled());
    EXPECT_FALSE(window->txtRegistration_RegScript->Enabled());

    // Row 3 is the FTP node, whose page is fraContainer[4].
    ClickNode(window->tvwSections, 3);
    EXPECT_EQ(PageOnShow(*window), window->fraContainer[4]);
    Click(window->chkFTP);
    EXPECT_EQ(window->chkFTP->Value(), 1);
    for (QelTextBoxXP* box :
         {window->txtFTPHost, window->txtFTPDirectory, window->txtFTPUsername, window->txtFTPPassword})
        EXPECT_TRUE(box->Enabled());
    EXPECT_TRUE(window->labFTPHost->isEnabled());
    EXPECT_TRUE(window->cmdFTPTest->Enabled());
    // A second click turns FTP mode off, disabling the boxes, labels and test button again.
    Click(window->chkFTP);
    EXPECT_FALSE(window->txtFTPDirectory->Enabled());
    EXPECT_FALSE(window->labFTPPassword->isEnabled());
    EXPECT_FALSE(window->cmdFTPTest->Enabled());

    // Row 2 is the registrations node, whose page is fraContainer[2].
    ClickNode(window->tvwSections, 2);
    EXPECT_EQ(PageOnShow(*window), window->fraContainer[2]);
    Click(window->chkEnableRegistration);
    EXPECT_TRUE(window->fraRegistrationScript->isEnabled());
    EXPECT_TRUE(window->txtRegistration_KeyCode->Enabled());
    EXPECT_TRUE(window->labRegistration_RegFilePath->isEnabled());
    Click(window->chkEnableRegistration);
    EXPECT_FALSE(window->fraRegistration_KeyCode->isEnabled());
}

TEST_F(SettingsWindow, AutoDetectOnATypedDirectory) {
    const QString dir = test::NewDirectory("durnap");
    WriteFile(dir + "/cfg/grf-files.txt", "x");
    auto window = Open();
    test::ScriptedMsgBoxes boxes;
    // Typed without a trailing separator; detection must still find cfg/grf-files.txt.
    window->txtDirectoryDurnap->SetText(dir); // no trailing separator
    Click(window->cmdDetectDurnapVersion);
    EXPECT_TRUE(window->optDurnapVersion[1]->isChecked());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.title, "Automatic Durnap Detection ..");
    EXPECT_EQ(boxes.Last().request.text, DurnapDetectionMessage(1));
    EXPECT_EQ(boxes.Last().request.icon, kIconInformation);
    // Detection leaves the typed text as it was.
    EXPECT_EQ(window->txtDirectoryDurnap->Text(), dir);

    // Nothing found: the option stays.
    window->txtDirectoryDurnap->SetText(test::NewDirectory("empty"));
    Click(window->cmdDetectDurnapVersion);
    EXPECT_TRUE(window->optDurnapVersion[1]->isChecked());
    EXPECT_EQ(boxes.Last().request.text, DurnapDetectionMessage(-1));
    // Called with true, detection shows no box: the count stays at the two boxes from the clicks.
    window->DetectDurnapVersion(true);
    EXPECT_EQ(boxes.Count(), 2);
}

TEST_F(SettingsWindow, BrowsingTheDirectories) {
    const QString dir = test::NewDirectory("durnap");
    WriteFile(dir + "/grf-files.txt", "x");
    auto window = Open();
    // Option 1 is set first, so the switch to 0 made by the detection is visible.
    window->optDurnapVersion[1]->setChecked(true);
    test::ScriptedMsgBoxes boxes;

    QString answer;
    QStringList titles;
    // Answers every folder dialog with `answer`; an empty answer behaves as a cancel. It checks
    // that each dialog is a folder dialog owned by the window.
    SetDialogHook([&](const DialogRequest& request) -> std::optional<QString> {
        EXPECT_EQ(request.kind, DialogKind::Folder);
        EXPECT_EQ(request.owner, window.get());
        titles << request.title;
        return answer;
    });
    // A cancelled browse leaves the box empty and shows no box.
    Click(window->cmdBrowseDurnap); // cancelled
    EXPECT_EQ(window->txtDirectoryDurnap->Text(), "");
    EXPECT_EQ(boxes.Count(), 0);
    answer = dir;
    Click(window->cmdBrowseDurnap);
    // The chosen folder is stored with a trailing separator added.
    EXPECT_EQ(window->txtDirectoryDurnap->Text(), dir + "/");
    EXPECT_TRUE(window->optDurnapVersion[0]->isChecked());
    // Browsing the Durnap folder runs detection, which finds the top-level file and selects option
    // 0. A "Server Setup.." box follows it.
    EXPECT_EQ(boxes.Titles(), QStringList({"Automatic Durnap Detection ..", "Server Setup.."}));

    const QString game = test::NewDirectory("ro");
    answer = game;
    Click(window->cmdBrowseRagnarok);
    EXPECT_EQ(window->txtDirectoryRagnarok->Text(), game + "/");
    // Browsing the Ragnarok folder shows no further box.
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_EQ(titles, QStringList({"Select the directory that Durnap is installed in..",
                                   "Select the directory that Durnap is installed in..",
                                   "Select the directory that Ragnarok is installed in.."}));
    test::InstallSafeDesktop();
}

TEST_F(SettingsWindow, SaveWritesEveryKeyThenReadsTheSettingsAndCloses) {
    auto window = Open();
    test::ScriptedMsgBoxes boxes;
    test::RecordedPlainMessages plain; // FTP mode without a local item_db2.txt warns
    window->txtDirectoryRagnarok->SetText("/games/ro/");
    window->txtDirectoryDurnap->SetText("/srv/durnap");
    Click(window->chkWriteInUnixMode);
    window->optDurnapVersion[1]->setChecked(true);
    Click(window->chkEnableRegistration);
    // Typed with an upper-case prefix, which the save strips.
    window->txtRegistration_RegFilePath->SetText("HTTP://reg.example.org/reg/list.txt");
    window->txtRegistration_KeyCode->SetText("K3y");
    Click(window->chkFTP);
    window->txtFTPHost->SetText("ftp.example.org");
    window->txtFTPPassword->SetText("plain secret");
    window->txtFTPDirectory->SetText("/durnap");

    Click(window->cmdSaveChanges);
    // A successful save closes the window.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->txtRegistration_RegFilePath->Text(), "reg.example.org/reg/list.txt");
    // The file keeps "/srv/durnap" as typed, while the global read back at 581 carries a trailing
    // separator.
    EXPECT_EQ(ReadINI("Paths", "Durnap Directory", "", IniFile), "/srv/durnap");
    EXPECT_EQ(ReadINI("Settings", "Write In Unix Format", "", IniFile), "1");
    EXPECT_EQ(ReadINI("Settings", "Durnap Version", "", IniFile), "1");
    EXPECT_EQ(ReadINI("Settings", "FTP - Enable", "", IniFile), "1");
    EXPECT_EQ(ReadINI("Settings", "FTP - Password", "", IniFile), EncryptBitwise("plain secret"));
    EXPECT_EQ(ReadINI("Settings", "Registration Server Host", "", IniFile), "reg.example.org");
    EXPECT_EQ(ReadINI("Settings", "Registration Server File", "", IniFile), "/reg/list.txt");
    EXPECT_EQ(ReadINI("Settings", "Registration Server Port", "", IniFile), "80");
    // The settings were read again.
    EXPECT_EQ(DurnapDirectory, "/srv/durnap/");
    // Option 1 was chosen, so the reloaded settings say the layout is not v1.10.
    EXPECT_FALSE(IsDurnapV110);
    // "Write In Unix Format" set to 1 makes the line terminator a bare line feed.
    EXPECT_EQ(LineTerminator, "\n");
    // The reloaded password is unscrambled again.
    EXPECT_EQ(FtpPassword, "plain secret");
    EXPECT_TRUE(FtpEnabled);
    EXPECT_TRUE(FtpLogLoaded); // FTP mode: the log window shows

    // Saved again with FTP mode off, the log window goes.
    window = Open();
    Click(window->chkFTP);
    Click(window->cmdSaveChanges);
    EXPECT_FALSE(FtpEnabled);
    EXPECT_FALSE(FtpLogLoaded);
}

TEST_F(SettingsWindow, ARegistrationPathWithoutSlashWritesNothingAndStays) {
    auto window = Open();
    test::ScriptedMsgBoxes boxes;
    // Starts on another page, so the later switch to the registrations page can only be the save's
    // doing.
    ClickNode(window->tvwSections, 1);
    window->txtDirectoryDurnap->SetText("/changed/");
    Click(window->chkEnableRegistration);
    // Stripped, this becomes "reg.example.org", which has no slash and is refused.
    window->txtRegistration_RegFilePath->SetText("http://reg.example.org");
    const QByteArray before = IniBytes();

    Click(window->cmdSaveChanges);
    EXPECT_EQ(IniBytes(), before);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.title, "Invalid Regfile path specified..");
    EXPECT_EQ(boxes.Last().request.icon, kIconWarning);
    EXPECT_TRUE(boxes.Last().request.text.startsWith(
        "Uh? What? I dunno about you, but that HTTP registration file path doesn't look right to me.||It should be "
        "something like:|      "));
    EXPECT_TRUE(boxes.Last().request.text.endsWith("/mypath/myregfile.txt"));
    // The box keeps the stripped text even though the save was refused.
    EXPECT_EQ(window->txtRegistration_RegFilePath->Text(), "reg.example.org");
    EXPECT_TRUE(window->tvwSections->Find("_registrations")->Selected());
    EXPECT_EQ(PageOnShow(*window), window->fraContainer[2]);
    // Focus goes to the inner text widget of the path box.
    EXPECT_EQ(window->focusWidget(), window->txtRegistration_RegFilePath->txtText);
    // Nothing was written or reloaded, so the changed directory never reached the global.
    EXPECT_EQ(DurnapDirectory, ""); // nothing read again
}

TEST_F(SettingsWindow, APasswordThatCannotBeStoredSaysSoAndStays) {
    auto window = Open();
    test::ScriptedMsgBoxes boxes;
    window->txtDirectoryDurnap->SetText("/changed/");
    window->txtFTPPassword->SetText(QString::fromLatin1("pw\x9f")); // its scramble is a carriage return
    const QByteArray before = IniBytes();
    Click(window->cmdSaveChanges);
    EXPECT_EQ(IniBytes(), before);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.title, "Invalid FTP password..");
    // The refusal selects the FTP node and brings its page to the front.
    EXPECT_TRUE(window->tvwSections->Find("_ftp")->Selected());
    EXPECT_EQ(PageOnShow(*window), window->fraContainer[4]);
}

TEST_F(SettingsWindow, ADirectoryThatCannotBeStoredSaysSoAndStays) {
    auto window = Open();
    test::ScriptedMsgBoxes boxes;
    // Starts on the registrations page, so the return to the paths page is the refusal's doing.
    ClickNode(window->tvwSections, 2);
    window->txtDirectoryDurnap->SetText(QStringLiteral("/srv/") + QChar(0xd800) + QStringLiteral("x/"));
    const QByteArray before = IniBytes();
    Click(window->cmdSaveChanges);
    EXPECT_EQ(IniBytes(), before);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.title, "Invalid directory..");
    EXPECT_TRUE(boxes.Last().request.text.startsWith("The Durnap directory cannot be stored"));
    EXPECT_TRUE(window->tvwSections->Find("_paths")->Selected());
    EXPECT_EQ(PageOnShow(*window), window->fraContainer[0]);
    // Focus lands on the inner text widget of the Durnap box.
    EXPECT_EQ(window->focusWidget(), window->txtDirectoryDurnap->txtText);
}

// A folder the browser names that the file system does not know under that
// name goes nowhere: its name would be stored as another.
TEST_F(SettingsWindow, ABrowsedFolderThatIsNotFoundIsRefused) {
    auto window = Open();
    test::ScriptedMsgBoxes boxes;
    // A folder name under a fresh directory that does not exist there.
    const QString missing = test::NewDirectory("ro") + QString::fromUtf8("/Donn\ufffdes");
    SetDialogHook([&](const DialogRequest&) -> std::optional<QString> { return missing; });
    Click(window->cmdBrowseRagnarok);
    Click(window->cmdBrowseDurnap);
    // Neither box takes the name; each refusal shows its own box naming the folder.
    EXPECT_EQ(window->txtDirectoryRagnarok->Text(), "");
    EXPECT_EQ(window->txtDirectoryDurnap->Text(), "");
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(boxes.Last().request.text.contains(missing));
    test::InstallSafeDesktop();
}

TEST_F(SettingsWindow, CancelAndTheCloseBoxWriteNothing) {
    for (bool closeBox : {false, true}) {
        auto window = Open();
        const QByteArray before = IniBytes();
        window->txtDirectoryDurnap->SetText("/changed/");
        // Changes a checkbox as well, so a write of any key would alter the file.
        Click(window->chkMaskPasswordFields);
        if (closeBox)
            window->close();
        else
            Click(window->cmdCloseWindow);
        EXPECT_FALSE(window->isVisible());
        // Neither Cancel nor the close box writes anything.
        EXPECT_EQ(IniBytes(), before);
    }
}

TEST_F(SettingsWindow, ClosedAsTheMainWindowOpensItTheWindowGoesForGood) {
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "the close box" : "Cancel Changes");
        // Opened the way the main window does it: modeless, and deleted once closed.
        QPointer<wSettings> window = static_cast<wSettings*>(ShowModeless(new wSettings));
        if (closeBox)
            window->close();
        else
            Click(window->cmdCloseWindow);
        // Both ways only hide the window at first; it is deleted once the posted deferred deletes
        // run, which turns the QPointer null.
        ASSERT_FALSE(window.isNull());
        EXPECT_FALSE(window->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
}

TEST_F(SettingsWindow, AFailedWriteTakesTheErrorPath) {
    auto window = Open();
    test::ScriptedMsgBoxes boxes;
    const QByteArray before = IniBytes();
    // Blocks the settings file's replacement, so the first key already fails.
    QDir().mkpath(IniFile + ".tmp/blocker");
    window->txtDirectoryDurnap->SetText("/changed/");
    Click(window->cmdSaveChanges);
    ASSERT_EQ(boxes.Count(), 1);
    // The title names the handler that met the error.
    EXPECT_EQ(boxes.Last().request.title, "cmdSaveChanges_Click()");
    EXPECT_EQ(boxes.Last().request.icon, kIconWarning);
    // No key went in, so the box gives the zero-count text for the first key.
    EXPECT_EQ(boxes.Last().request.text, SettingsSaveFailureText({"Ragnarok Directory", 0}));
    // The window still closes after the error.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(IniBytes(), before);
    // The settings were loaded again after the failed save, which BackupLocation shows.
    EXPECT_EQ(BackupLocation, AppDirectory + "Backups"); // the settings were read again
}

TEST_F(SettingsWindow, FirstRunOpensItModallyWithTheDefaults) {
    test::ScriptedMsgBoxes boxes;
    int mask = -1;
    QString directory = "unset";
    // Records what the modally opened settings window shows, then rejects it so startup continues.
    test::ModalWindows modal([&](QDialog& dialog) -> std::optional<int> {
        if (auto* settings = qobject_cast<wSettings*>(&dialog)) {
            mask = settings->chkMaskPasswordFields->Value();
            directory = settings->txtFTPDirectory->Text();
        }
        return QDialog::Rejected;
    });
    auto* main = new wMain;
    main->InitialiseMainWindow();
    EXPECT_TRUE(modal.Opened().contains("wSettings"));
    // Opened from wMain this way, the window shows password masking on and the FTP directory "/".
    EXPECT_EQ(mask, 1);
    EXPECT_EQ(directory, "/");
    main->close();
}

class SettingsWindowFtp : public test::FtpTest {
protected:
    // FTP mode on and the test server's login typed in.
    void TypeServerLogin(wSettings* window) {
        Click(window->chkFTP);
        window->txtFTPHost->SetText(server->HostPort());
        window->txtFTPUsername->SetText(server->Options().user);
        window->txtFTPPassword->SetText(server->Options().password);
        window->txtFTPDirectory->SetText("/durnap");
    }
};

TEST_F(SettingsWindowFtp, TestLoginThroughTheWindowAndSaveThatWaitsForIt) {
    FtpEnabled = false;
    test::ScriptedMsgBoxes boxes;
    test::RecordedPlainMessages plain;
    auto window = std::make_unique<wSettings>();
    window->show();
    TypeServerLogin(window.get());

    bool buttonOffDuringTest = false;
    bool stillOpenAfterSaveClick = false;
    // Runs inside the login test's own event loop, since the click at 764 does not return until
    // the test has ended.
    QTimer::singleShot(0, [&] {
        buttonOffDuringTest = !window->cmdFTPTest->Enabled() && window->LoginTestRunning();
        // A second click is ignored: only one "Beginning login test..." appears.
        Click(window->cmdFTPTest); // a second test is not started
        // Save and close, both asked for during the test, are held back; the window stays visible.
        Click(window->cmdSaveChanges);
        window->close();
        stillOpenAfterSaveClick = window->isVisible();
    });
    Click(window->cmdFTPTest);
    EXPECT_TRUE(buttonOffDuringTest);
    EXPECT_TRUE(stillOpenAfterSaveClick);
    EXPECT_EQ(test::FtpLogTexts().count("Beginning login test..."), 1);
    const QStringList lines = test::FtpLogTexts();
    EXPECT_TRUE(lines.contains("  Login test was successful!"));
    // The save asked for during the test ran once it ended: its settings load logs after the test.
    ASSERT_GE(lines.size(), 2);
    // The held save ran after the test's last line: the settings load it triggers logs one line
    // after "End of login test.".
    EXPECT_EQ(lines[lines.size() - 2], "End of login test.");
    EXPECT_EQ(lines.last(), "FTP Display Log enabled; showing window.");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ReadINI("Settings", "FTP - Host", "", IniFile), server->HostPort());
    // The stored login now holds the typed host, taken from the saved settings.
    EXPECT_EQ(FtpLoginHost, server->HostPort());
}

TEST_F(SettingsWindowFtp, ACloseDuringTheLoginTestWaitsForItsEnd) {
    FtpEnabled = false;
    test::ScriptedMsgBoxes boxes;
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "the close box" : "Cancel Changes");
        // As the main window opens it: modeless, deleted once closed.
        QPointer<wSettings> window = static_cast<wSettings*>(ShowModeless(new wSettings));
        const QByteArray before = test::ReadFile(IniFile);
        TypeServerLogin(window);
        bool openDuring = false;
        // Asks to close one way or the other, then notes whether the window was still open with
        // the test running.
        const auto askToClose = [&] {
            if (closeBox)
                window->close();
            else
                Click(window->cmdCloseWindow);
            openDuring = window && window->isVisible() && window->LoginTestRunning();
        };
        // The test is held at its change of directory.
        test::DuringHeldTransfer held(*server, askToClose, {"CWD"});
        Click(window->cmdFTPTest);
        EXPECT_TRUE(held.Ran());
        EXPECT_TRUE(openDuring);
        // Once the test has ended, the window is closed or already deleted.
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        const QStringList lines = test::FtpLogTexts();
        EXPECT_TRUE(lines.contains("  Login test was successful!"));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), "End of login test.");
        // A close during the test writes nothing to the settings file.
        EXPECT_EQ(test::ReadFile(IniFile), before);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
}

} // namespace
} // namespace velkor
