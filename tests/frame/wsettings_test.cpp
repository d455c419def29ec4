/*
 * Tests the settings form's save, Durnap layout detection and the FTP login test, using the
 * program's shared globals and its settings file. Each save test starts from a filled form and
 * runs WriteSettingsForm. It then reads the settings file back, either line by line or key by key,
 * so the order, presence and absence of keys are all checked. Layout detection builds a fresh
 * directory for each case, holding a marker file in one of two places. The FTP login tests run
 * against a local test server after a separate stored login is set. They check the log rows
 * written and that the stored login survives unchanged.
 */
#include "frame/wsettings.h"

#include "data/ftp_client.h"
#include "data/wftplog.h"
#include "frame/ini.h"
#include "frame/settings.h"
#include "platform/text_lines.h"
#include "support/ftp_server.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

// Returns a form with every field set to a recognisable value, so each written key can be told
// apart. The registration file path holds both a host and a path, which makes the save's split
// into host and file visible. The FTP password contains a blank.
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

class SettingsSave : public test::ProgramTest {};

TEST_F(SettingsSave, EveryKeyIsWrittenInOrder) {
    // The port is not on the form. The save writes the global RegistrationPort as it stands, so it
    // is set here to produce the expected 8080 line.
    RegistrationPort = 8080;
    ASSERT_EQ(WriteSettingsForm(FilledForm()), SettingsSaveResult::kSaved);
    // The password is stored scrambled by EncryptBitwise, so the expected line is built with that
    // same function rather than a fixed string.
    const QString scrambled = EncryptBitwise("pass word");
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
    // Blank lines between sections are dropped, so only sections, keys, values and their order are
    // compared.
    QStringList lines = SplitLines(ReadFile(IniFile));
    lines.removeAll(QString());
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(ReadINI("Settings", "FTP - Password", "", IniFile), scrambled);
    EXPECT_NE(scrambled, "pass word");
    // A save also splits the typed registration path into the global host and file path, keeping
    // the slash on the file, and copies the key code and script into globals.
    EXPECT_EQ(RegistrationHost, "reg.example.org");
    EXPECT_EQ(RegistrationFilePath, "/reg/list.txt");
    EXPECT_EQ(RegistrationKeyCode, "K3y-Code");
    EXPECT_EQ(RegistrationScript, "http://reg.example.org/doreg.php");
}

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

    SettingsForm form = FilledForm();
    // A path with no slash has no file part to split off, so it is refused while registration is
    // enabled. With registration off, the path is not checked at all.
    form.registrationFilePath = "no-slash-here";
    EXPECT_FALSE(RegistrationPathAcceptable(form));
    form.registrationEnabled = false;
    EXPECT_TRUE(RegistrationPathAcceptable(form));
}

TEST_F(SettingsSave, ARefusedFormWritesNothing) {
    ASSERT_TRUE(WriteINI("Settings", "Mask Passwords", "0", IniFile));
    // A refused form must leave the file byte for byte as it was, so the path check has to come
    // before any key is written.
    const QByteArray before = ReadFile(IniFile);
    SettingsForm form = FilledForm();
    // A bare host with no path is the refused case here.
    form.registrationFilePath = "reg.example.org";
    EXPECT_EQ(WriteSettingsForm(form), SettingsSaveResult::kBadRegistrationPath);
    EXPECT_EQ(ReadFile(IniFile), before);
}

TEST_F(SettingsSave, RegistrationOffLeavesItsKeysAlone) {
    // Old values are planted under the registration keys so the save can be shown to leave them
    // untouched.
    for (const char* key : {"Registration Server Host", "Registration Server File", "Registration Server KeyCode"})
        ASSERT_TRUE(WriteINI("Settings", key, "kept", IniFile));
    SettingsForm form = FilledForm();
    form.registrationEnabled = false;
    form.registrationFilePath = "anything";
    // With registration off, only the flag is written. Host, file and key code keep "kept", and
    // the port key, absent before, is still absent afterwards, as the "none" default shows.
    ASSERT_EQ(WriteSettingsForm(form), SettingsSaveResult::kSaved);
    EXPECT_EQ(ReadINI("Settings", "Enable Registration", "", IniFile), "0");
    for (const char* key : {"Registration Server Host", "Registration Server File", "Registration Server KeyCode"})
        EXPECT_EQ(ReadINI("Settings", key, "", IniFile), "kept");
    EXPECT_EQ(ReadINI("Settings", "Registration Server Port", "none", IniFile), "none");
}

TEST_F(SettingsSave, AKeyThatCannotBeStoredEndsTheSave) {
    // A directory where the settings file's replacement must go: every write fails.
    QDir().mkpath(IniFile + ".tmp/blocker");
    EXPECT_EQ(WriteSettingsForm(FilledForm()), SettingsSaveResult::kWriteFailed);
    // A failing first write leaves no settings file behind, not even a partial one.
    EXPECT_FALSE(QFile::exists(IniFile));
    EXPECT_EQ(RegistrationHost, "");  // stopped before the registration step
}

class LayoutDetection : public test::ProgramTest {};

TEST_F(LayoutDetection, FindsTheLayoutByItsGrfFile) {
    struct Case {
        const char* name;
        bool v110File;
        bool cvsFile;
        int layout;
    };
    // When both marker files exist, the v1.10 file in the directory itself wins over the CVS file
    // under cfg. Neither file gives -1.
    const Case cases[] = {{"only v1.10", true, false, 0},
                          {"only CVS", false, true, 1},
                          {"both", true, true, 0},
                          {"neither", false, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new directory, so marker files cannot carry over from an earlier case.
        const QString dir = test::NewDirectory("durnap");
        if (c.v110File) WriteFile(dir + "/grf-files.txt", "x");
        if (c.cvsFile) WriteFile(dir + "/cfg/grf-files.txt", "x");
        EXPECT_EQ(DetectDurnapLayout(dir + "/"), c.layout);
        EXPECT_EQ(DetectDurnapLayout(dir), c.layout);  // typed without the separator
    }
    // An empty box never looks at the root directory.
    EXPECT_EQ(DetectDurnapLayout(""), -1);
    // A directory named like the file is no file.
    const QString dir = test::NewDirectory("durnap");
    QDir().mkpath(dir + "/grf-files.txt");
    EXPECT_EQ(DetectDurnapLayout(dir), -1);

    // The message is chosen by the same layout numbers DetectDurnapLayout returns: 0, 1 and -1.
    EXPECT_EQ(DurnapDetectionMessage(0),
              "It appears that you are using Durnap v1.10. I have automatically selected it for you.");
    EXPECT_EQ(DurnapDetectionMessage(1),
              "It appears that you are using Durnap CVS. I have automatically selected it for you.");
    EXPECT_EQ(DurnapDetectionMessage(-1),
              "I can't seem to work out which version of Durnap you are using.||Make sure you have selected the "
              "Durnap directory above before trying to auto-detect the version you have.");
}

// Each login test runs while a different stored login is in place. This lets every test check that
// the login test uses only its own arguments and leaves the stored login and connection state as
// they were.
class FtpLoginTest : public test::FtpTest {
protected:
    void SetUp() override {
        test::FtpTest::SetUp();
        // The login the transfers use, which the test must leave as it was.
        FtpSetLogin("stored.example.org", "stored-user", "stored-secret-991");
    }
    void ExpectStoredLoginKept() {
        EXPECT_EQ(FtpLoginHost, "stored.example.org");
        EXPECT_EQ(FtpLoginUser, "stored-user");
        EXPECT_EQ(FtpLoginPassword, "stored-secret-991");
        // After a login test, whatever its outcome, no connection may be left open.
        EXPECT_FALSE(FtpConnected);
    }
};

TEST_F(FtpLoginTest, Success) {
    // An older line is logged first. The expected rows leave it out, so a login test starts the
    // log afresh.
    ShowFtpLogWindow();
    FtpLogEvent(1, "an older line");
    EXPECT_TRUE(RunFtpLoginTest(server->HostPort(), server->Options().user, server->Options().password, "/durnap"));
    EXPECT_EQ(test::FtpLogTexts(),
              QStringList({"Beginning login test...", "  Connecting to remote server..", "  Connection established.",
                           "  Current directory is: /", "  Successfully changed directory to: /durnap",
                           "  Disconnected from remote server.", "  Login test was successful!",
                           "End of login test."}));
    // Every row of a successful run uses icon 1.
    for (const test::FtpLogRow& row : test::FtpLogRows()) EXPECT_EQ(row.icon, 1);
    ExpectStoredLoginKept();
}

TEST_F(FtpLoginTest, BadPassword) {
    // The wrong password is distinctive, so the check below can prove it never appears in any log
    // row.
    const QString wrong = "Not-The-Pa55word-4410";
    EXPECT_FALSE(RunFtpLoginTest(server->HostPort(), server->Options().user, wrong, "/durnap"));
    const std::vector<test::FtpLogRow> rows = test::FtpLogRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].text, "Beginning login test...");
    EXPECT_EQ(rows[1].text, "  Connecting to remote server..");
    // The failure row carries the server's reply, starting with its 530 code. This row and the
    // overall failure row both use icon 4.
    EXPECT_TRUE(rows[2].text.startsWith("  Connection was unsuccessful. Reason: 530")) << rows[2].text.toStdString();
    EXPECT_EQ(rows[2].icon, 4);
    EXPECT_EQ(rows[3].text, "  Login test failed!");
    EXPECT_EQ(rows[3].icon, 4);
    EXPECT_EQ(rows[4].text, "End of login test.");
    for (const test::FtpLogRow& row : rows) EXPECT_FALSE(row.text.contains(wrong));
    ExpectStoredLoginKept();
}

TEST_F(FtpLoginTest, BadDirectory) {
    EXPECT_FALSE(RunFtpLoginTest(server->HostPort(), server->Options().user, server->Options().password, "/gone"));
    const std::vector<test::FtpLogRow> rows = test::FtpLogRows();
    QStringList texts;
    for (const test::FtpLogRow& row : rows) texts << row.text;
    EXPECT_EQ(texts, QStringList({"Beginning login test...", "  Connecting to remote server..",
                                  "  Connection established.", "  Current directory is: /",
                                  "  Couldn't change directory to: /gone", "  Disconnected from remote server.",
                                  "  Login test failed!", "End of login test."}));
    // A directory that cannot be entered is logged with icon 3 and the overall failure with icon
    // 4. The disconnect row still comes before the failure row.
    EXPECT_EQ(rows[4].icon, 3);
    EXPECT_EQ(rows[6].icon, 4);
    ExpectStoredLoginKept();
}

TEST_F(FtpLoginTest, NotDuringATransfer) {
    // While an FtpExclusiveUse object lives, the login test fails without logging in: it still
    // writes its start, failure and end rows, but the server never sees a USER command.
    FtpExclusiveUse transfer;
    EXPECT_FALSE(RunFtpLoginTest(server->HostPort(), server->Options().user, server->Options().password, "/durnap"));
    EXPECT_EQ(test::FtpLogTexts().last(), "End of login test.");
    EXPECT_TRUE(test::FtpLogTexts().contains("  Login test failed!"));
    EXPECT_FALSE(server->Log().contains("<- USER "));
}

} // namespace
} // namespace velkor
