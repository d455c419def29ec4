/*
 * Tests the server setup window by driving it with Qt test events and then checking both its
 * controls and the bytes of the configuration files it reads and writes. Each test writes the
 * login, map and archive-list files with WriteFiles, opens a fresh window with Open, and acts
 * through clicks, typing and scripted file dialogs. The fixture's recorders (boxes, dialogs and
 * shell) capture each message box, file dialog and shell call the window makes, so nothing reaches
 * the user. The window writes each change to its file as it is made, and opening it writes
 * nothing. A change that cannot be written is reported once per file or key, and the box then
 * shows the file's value again.
 */
#include "tools/wserversetup.h"

#include "core/ini.h"
#include "core/settings.h"
#include "data/server_config.h"
#include "support/dialog_script.h"
#include "support/scripted_boxes.h"
#include "support/shell_recorder.h"
#include "support/test_env.h"
#include "support/text_fit.h"
#include "support/widget_input.h"
#include "ui/controls/check_box.h"
#include "ui/controls/command_button.h"
#include "ui/controls/text_box.h"
#include "ui/controls/toolbar.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace velkor {
namespace {

using test::Click;
using test::ClickCheck;
using test::ReadFile;
using test::Type;
using test::WriteFile;

// CRLF lines, including a comment and a port line the window never shows; tests compare whole
// files against this to prove that a rewrite keeps the other lines and the line ends.
const QByteArray kLogin = "// login server\r\nallow_new_accounts: 0\r\nlogin_port: 6900\r\n";
// job_change22 holds a non-number, drop_mult has no space after its colon, and there is no
// job_mult line, so the job multiplier shows its default and any typed job value is refused.
const QByteArray kMap = "// map server\r\nsuper_gms: 1\r\njob_change22: yes\r\nbase_mult: 3\r\ndrop_mult:7\r\n";

// The exact text Auto shows after setting the Data.grf path; tests compare it whole with the
// message box's text.
const QString kDataMessage = QStringLiteral(
    "Velkor has set your Data.grf path to where it thinks it's located.||If the textbox is blank, then you haven't "
    "set your Ragnarok path in the Settings window correctly.");
// The same message for the sData.grf Auto button.
const QString kSDataMessage = QStringLiteral(
    "Velkor has set your sData.grf path to where it thinks it's located.||If the textbox is blank, then you haven't "
    "set your Ragnarok path in the Settings window correctly.");

// Each test gets fresh temporary directories and config file paths, plus recorders that stand in
// for dialogs, message boxes and the shell.
class ServerSetupTest : public test::ProgramTest {
protected:
    // Order matters: the base SetUp comes first, because the recorders are created on top of its
    // defaults.
    void SetUp() override {
        ProgramTest::SetUp();
        // After the program's surroundings are set, which cancel every dialog.
        dialogs.emplace();
        // Captures shell requests such as opening a web address, so the tests can check the target
        // and path without anything being launched.
        shell.emplace();
        const QString durnap = test::NewDirectory(QStringLiteral("durnap"));
        // The trailing slash lets game + name form a path directly; Short cleans the result.
        game = test::NewDirectory(QStringLiteral("game")) + QStringLiteral("/");
        GameDirectory = game;
        // Starts in the CVS layout, where the check boxes and multipliers are read from the config
        // files.
        IsDurnapV110 = false;
        // Only the paths are set here; a test that skips WriteFiles sees all three files missing.
        LoginServerConfigFile = durnap + QStringLiteral("/login-server-config.txt");
        MapServerConfigFile = durnap + QStringLiteral("/map-server-config.txt");
        GrfFilesFile = durnap + QStringLiteral("/grf-files.txt");
        // Both archives exist in the game directory so Auto can find them; some tests remove them
        // to exercise the not-found case.
        WriteFile(game + "data.grf", "grf");
        WriteFile(game + "sdata.grf", "grf");
    }
    // The window is destroyed first, while the recorders it may call still exist, and the base
    // fixture is torn down last.
    void TearDown() override {
        window.reset();
        shell.reset();
        dialogs.reset();
        ProgramTest::TearDown();
    }
    // Writes the raw bytes as given; an empty argument still creates an empty file.
    void WriteFiles(const QByteArray& login, const QByteArray& map, const QByteArray& grf) {
        WriteFile(LoginServerConfigFile, login);
        WriteFile(MapServerConfigFile, map);
        WriteFile(GrfFilesFile, grf);
    }
    // Each call builds a new window, so LoadServerSetup reads the files afresh and bumps the
    // launch counter again; the ASSERT ends only this helper on failure, not the test.
    void Open() {
        window.reset();
        window = std::make_unique<wServerSetup>();
        window->LoadServerSetup();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void ClickPage(const QString& key) {
        // Clicks the toolbar widget bound to the button's action, so the page switch follows the
        // same path as a user's click.
        QWidget* button = window->tbrMain->widgetForAction(window->tbrMain->Button(key)->Action());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The page a click in the pages' area reaches.
    QWidget* PageInFront() const {
        // Hit-tests a point just inside the bottom-right of the pages' area and walks up to the
        // window's direct child, so a control on a page reports its page.
        QWidget* hit = window->childAt(window->fraContainer[0]->geometry().bottomRight() - QPoint(2, 2));
        while (hit && hit->parentWidget() != window.get()) hit = hit->parentWidget();
        return hit;
    }
    // Returns an empty string while the ini file holds no launch total.
    QString Counter() const { return ReadINI("Statistics", "ServerSetup Launch Total", "", IniFile); }
    // For example, game "/t/game/" plus "data.grf" gives "/t/game/data.grf", the form the window's
    // guessed paths take.
    QString Short(const QString& name) const { return QDir::cleanPath(game + name); }

    QString game;
    // Records every message box (text, title, icon and buttons) and answers it, so no box blocks a
    // test.
    test::ScriptedMsgBoxes boxes;
    // Held in an optional so it can be created after the base SetUp and destroyed before it in
    // TearDown.
    std::optional<test::DialogScript> dialogs;
    std::optional<test::ShellRecorder> shell;
    // Owned here so Open can replace it and TearDown can destroy it ahead of the recorders.
    std::unique_ptr<wServerSetup> window;
};

TEST_F(ServerSetupTest, TheCvsLoadShowsTheFilesValues) {
    // The files use CRLF, so if opening rewrote any of them with "\n" line ends, the byte
    // comparisons below would fail.
    LineTerminator = "\n";
    WriteFiles(kLogin, kMap, "data: C:\\ro\\data.grf\r\n");
    Open();
    EXPECT_EQ(window->windowTitle(), "Velkor: Server Setup");
    EXPECT_EQ(Counter(), "1");
    EXPECT_EQ(window->chkUsersCreateAccounts->Value(), 0);
    EXPECT_EQ(window->chkEnableSuperGMs->Value(), 1);
    EXPECT_EQ(window->chkJobChangeClasses->Value(), 0); // not a number
    EXPECT_EQ(window->txtMultiplerBase->Text(), "3");
    EXPECT_EQ(window->txtMultiplerJob->Text(), "1"); // no line: the default
    EXPECT_EQ(window->txtMultiplerDrop->Text(), "7");
    EXPECT_EQ(window->txtData->Text(), "C:\\ro\\data.grf");
    // The archive file has no sdata line, so the box shows the path guessed from the game
    // directory.
    EXPECT_EQ(window->txtSData->Text(), Short("sdata.grf"));
    EXPECT_TRUE(window->txtSData->Enabled());
    EXPECT_TRUE(window->chkEnableSuperGMs->Enabled());
    EXPECT_EQ(boxes.Count(), 0);
    // Opening the window writes nothing: not the multipliers' lines, not the line ends.
    EXPECT_EQ(ReadFile(MapServerConfigFile), kMap);
    EXPECT_EQ(ReadFile(LoginServerConfigFile), kLogin);
    EXPECT_EQ(ReadFile(GrfFilesFile), "data: C:\\ro\\data.grf\r\n");

    // What the window is made of.
    ASSERT_EQ(window->tbrMain->Count(), 2);
    // Toolbar buttons are numbered from 1, and there are exactly two of them.
    EXPECT_EQ(window->tbrMain->Button(1)->Key(), "_basicsetup");
    // The two trailing spaces are part of the caption and are compared exactly.
    EXPECT_EQ(window->tbrMain->Button(1)->Caption(), "Basic Setup  ");
    EXPECT_EQ(window->tbrMain->Button(1)->Action()->toolTip(), "Edit these to get your server up and running..");
    EXPECT_EQ(window->tbrMain->Button(2)->Caption(), "Server Config");
    EXPECT_EQ(window->tbrMain->Button(2)->Action()->toolTip(), "Enable or disable specific server settings..");
    // A Value of 1 marks the page button that is pressed; the basic page is in front at opening.
    EXPECT_EQ(window->tbrMain->Button(1)->Value(), 1);
    EXPECT_EQ(PageInFront(), window->fraContainer[0]);
    // The headings are blue, the texts inside them not.
    EXPECT_EQ(window->fraMultipliers->palette().color(QPalette::WindowText), QColor(0, 69, 214));
    EXPECT_EQ(window->fraInformation->palette().color(QPalette::WindowText), QColor(0, 69, 214));
    EXPECT_EQ(window->labInformation->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(window->cmdCloseWindow->Caption(), "Close Window");
    // Each change is written at once, so the button has nothing to discard.
    EXPECT_EQ(window->cmdCloseWindow->toolTip(), "Close the window: every change has been saved already..");
    // The CVS-only note is styled as a link but stays hidden while the basic page is in front.
    EXPECT_EQ(window->labCVSOnly->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(window->labCVSOnly->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(window->labCVSOnly->toolTip(), "Click for link to the CVS version..");
    EXPECT_FALSE(window->labCVSOnly->isVisible());
    EXPECT_EQ(window->txtMultiplerBase->InputType(), 1);
    EXPECT_EQ(window->txtMultiplerBase->Alignment(), 2);
}

// No config files are written, so every control shows its default; sdata.grf is removed so the
// sData row has nothing to guess.
TEST_F(ServerSetupTest, DefaultsShowForMissingFilesAndSDataNeedsItsArchive) {
    QFile::remove(game + "sdata.grf");
    Open();
    EXPECT_EQ(window->chkUsersCreateAccounts->Value(), 1);
    EXPECT_EQ(window->chkEnableSuperGMs->Value(), 0);
    EXPECT_EQ(window->txtData->Text(), Short("data.grf"));
    EXPECT_EQ(window->txtSData->Text(), "");
    // With no sData.grf in the game directory, its whole row is disabled, while the Data.grf row
    // stays usable.
    EXPECT_FALSE(window->labSDataFile->isEnabled());
    EXPECT_FALSE(window->txtSData->Enabled());
    EXPECT_FALSE(window->cmdBrowseSData->Enabled());
    EXPECT_FALSE(window->cmdAutoGetSDataPath->Enabled());
    EXPECT_TRUE(window->cmdBrowseData->Enabled());
    // Showing defaults creates no files.
    EXPECT_FALSE(QFile::exists(MapServerConfigFile));
    EXPECT_FALSE(QFile::exists(GrfFilesFile));
}

// The v1.10 layout ignores the switch and multiplier lines even when they are present, but still
// reads the archive paths.
TEST_F(ServerSetupTest, TheV110LayoutDisablesTheCvsControlsAndReadsNoConfiguration) {
    IsDurnapV110 = true;
    WriteFiles("allow_new_accounts: 1\r\n", "super_gms: 1\r\nbase_mult: 3\r\n", "data:/game/data.grf\r\n");
    LineTerminator = "\n"; // any rewrite would show
    Open();
    // The file says 1, yet the box shows 0 because this layout reads no switches.
    EXPECT_EQ(window->chkUsersCreateAccounts->Value(), 0);
    EXPECT_EQ(window->chkEnableSuperGMs->Value(), 0);
    EXPECT_EQ(window->txtMultiplerBase->Text(), "");
    EXPECT_EQ(window->txtData->Text(), "/game/data.grf"); // the archives belong to both layouts
    for (QelCheckBoxXP* box : {window->chkUsersCreateAccounts, window->chkEnableSuperGMs, window->chkJobChangeClasses})
        EXPECT_FALSE(box->Enabled());
    for (QelTextBoxXP* box : {window->txtMultiplerBase, window->txtMultiplerJob, window->txtMultiplerDrop})
        EXPECT_FALSE(box->Enabled());
    for (QLabel* label : {window->labMultiplerBase, window->labMultiplerJob, window->labMultiplerDrop})
        EXPECT_FALSE(label->isEnabled());
    EXPECT_FALSE(window->fraMultipliers->isEnabled());
    // All three files stay byte for byte as written, even with a different line terminator set.
    EXPECT_EQ(ReadFile(LoginServerConfigFile), "allow_new_accounts: 1\r\n");
    EXPECT_EQ(ReadFile(MapServerConfigFile), "super_gms: 1\r\nbase_mult: 3\r\n");
    EXPECT_EQ(ReadFile(GrfFilesFile), "data:/game/data.grf\r\n");
}

TEST_F(ServerSetupTest, TheCvsNoteShowsOnlyOnServerConfigInTheV110Layout) {
    // The window is reopened for each layout, so the note's visibility is decided afresh each
    // time.
    for (const bool v110 : {true, false}) {
        SCOPED_TRACE(v110 ? "v1.10" : "CVS");
        IsDurnapV110 = v110;
        Open();
        ClickPage("_serverconfig");
        EXPECT_EQ(PageInFront(), window->fraContainer[1]);
        EXPECT_EQ(window->tbrMain->Button(2)->Value(), 1);
        EXPECT_EQ(window->tbrMain->Button(1)->Value(), 0);
        // The note appears on the Server Config page only in the v1.10 layout.
        EXPECT_EQ(window->labCVSOnly->isVisible(), v110);
        ClickPage("_basicsetup");
        EXPECT_EQ(PageInFront(), window->fraContainer[0]);
        // Going back to the basic page hides the note in both layouts.
        EXPECT_FALSE(window->labCVSOnly->isVisible());
    }
    IsDurnapV110 = true;
    Open();
    ClickPage("_serverconfig");
    // Clicking the note asks the shell to open a web address; the recorder keeps the request
    // instead of starting a browser.
    Click(window->labCVSOnly);
    ASSERT_EQ(shell->Count(), 1);
    EXPECT_EQ(shell->Last().target, ShellTarget::WebAddress);
    EXPECT_EQ(shell->Last().path, "http://forum.velkor.example.org/index.php?showtopic=10143");
}

// Each click writes the toggled value as 0 or 1 in place on its own line, keeping the other lines
// and the CRLF ends.
TEST_F(ServerSetupTest, ACheckBoxClickWritesItsLine) {
    WriteFiles(kLogin, kMap, "");
    Open();
    ClickCheck(window->chkUsersCreateAccounts);
    EXPECT_EQ(window->chkUsersCreateAccounts->Value(), 1);
    EXPECT_EQ(ReadFile(LoginServerConfigFile), "// login server\r\nallow_new_accounts: 1\r\nlogin_port: 6900\r\n");
    ClickCheck(window->chkEnableSuperGMs);
    // super_gms was 1 in the file, so one click writes 0.
    EXPECT_TRUE(ReadFile(MapServerConfigFile).contains("\r\nsuper_gms: 0\r\n"));
    ClickCheck(window->chkJobChangeClasses);
    // job_change22 held a non-number and showed 0, so the first click writes 1 and the second
    // writes 0 again.
    EXPECT_TRUE(ReadFile(MapServerConfigFile).contains("\r\njob_change22: 1\r\n"));
    ClickCheck(window->chkJobChangeClasses);
    EXPECT_TRUE(ReadFile(MapServerConfigFile).contains("\r\njob_change22: 0\r\n"));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(ServerSetupTest, AChangeThatCannotBeWrittenIsToldAndTheBoxShowsTheFile) {
    WriteFiles(kLogin, kMap, "");
    Open();
    // A non-empty directory where the temporary file goes: the replace cannot happen.
    WriteFile(LoginServerConfigFile + ".tmp/keep", "x");
    // The write to the login file fails, so that file keeps its bytes.
    ClickCheck(window->chkUsersCreateAccounts);
    EXPECT_EQ(ReadFile(LoginServerConfigFile), kLogin);
    EXPECT_EQ(window->chkUsersCreateAccounts->Value(), 0); // what the file still holds
    ASSERT_EQ(boxes.Count(), 1);
    // An unwritable file is reported with the error icon, and the message names both the file and
    // its temporary path.
    EXPECT_EQ(boxes.Last().request.icon, kIconError);
    EXPECT_TRUE(boxes.Last().request.text.contains(LoginServerConfigFile));
    EXPECT_TRUE(boxes.Last().request.text.contains(".tmp"));
    // A second failure on the same file adds no message.
    ClickCheck(window->chkUsersCreateAccounts);
    EXPECT_EQ(boxes.Count(), 1); // once per file

    // Another file has a message of its own.
    const QByteArray map = ReadFile(MapServerConfigFile);
    WriteFile(MapServerConfigFile + ".tmp/keep", "x");
    ClickCheck(window->chkEnableSuperGMs);
    // super_gms is 1 in the file, so after the failed write the box returns to 1.
    EXPECT_EQ(window->chkEnableSuperGMs->Value(), 1);
    EXPECT_EQ(ReadFile(MapServerConfigFile), map);
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(boxes.Last().request.text.contains(MapServerConfigFile));
}

// A switch without its line in the file is not set: the box shows what
// the file holds (the value shown when there is no line) and the user is told.
TEST_F(ServerSetupTest, ASwitchWhoseLineIsMissingIsToldAndShowsTheFile) {
    // Each switch's line is missing while the other lines remain, so a click has no line to
    // change.
    WriteFiles("// login server\r\nlogin_port: 6900\r\n", "// map server\r\nbase_mult: 3\r\n", "");
    Open();
    // shown is the value each box displays when its line is missing; key is the name the message
    // must quote.
    struct Case {
        QelCheckBoxXP* box;
        const char* key;
        QString file;
        int shown;
    };
    // The values shown match the defaults that a missing file gives.
    const Case cases[] = {
        {window->chkUsersCreateAccounts, "allow_new_accounts", LoginServerConfigFile, 1},
        {window->chkEnableSuperGMs, "super_gms", MapServerConfigFile, 0},
        {window->chkJobChangeClasses, "job_change22", MapServerConfigFile, 0},
    };
    const QByteArray login = ReadFile(LoginServerConfigFile);
    const QByteArray map = ReadFile(MapServerConfigFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.box->Value(), c.shown);
        // Counted per case because each case must add exactly one message.
        const int before = boxes.Count();
        ClickCheck(c.box);
        EXPECT_EQ(c.box->Value(), c.shown);
        ASSERT_EQ(boxes.Count(), before + 1);
        EXPECT_TRUE(boxes.Last().request.text.contains(QStringLiteral("no \"%1\" line").arg(c.key)));
        EXPECT_TRUE(boxes.Last().request.text.contains(c.file));
        // A missing line is reported as a warning, not as an error.
        EXPECT_EQ(boxes.Last().request.icon, kIconWarning);
        // Told once while the window is open.
        ClickCheck(c.box);
        EXPECT_EQ(c.box->Value(), c.shown);
        EXPECT_EQ(boxes.Count(), before + 1);
    }
    // No line is ever added, so both files keep their bytes.
    EXPECT_EQ(ReadFile(LoginServerConfigFile), login);
    EXPECT_EQ(ReadFile(MapServerConfigFile), map);
}

// After a failed write every box shows the file's value again, the
// multipliers as the check boxes; the file's message comes once.
TEST_F(ServerSetupTest, AfterAFailedWriteTheMultipliersShowTheFile) {
    // The login file stays writable; only the map file is blocked below.
    WriteFiles(kLogin, "super_gms: 1\r\nbase_mult: 15\r\ndrop_mult: 7\r\n", "");
    Open();
    const QByteArray map = ReadFile(MapServerConfigFile);
    WriteFile(MapServerConfigFile + ".tmp/keep", "x");
    ClickCheck(window->chkEnableSuperGMs);
    EXPECT_EQ(window->chkEnableSuperGMs->Value(), 1);
    ASSERT_EQ(boxes.Count(), 1);
    // Each attempted write to the blocked map file fails, so the box returns to the file's 15.
    Type(window->txtMultiplerBase, "1512");
    EXPECT_EQ(window->txtMultiplerBase->Text(), "15");
    // Setting the text from code goes through the same write path, and the box returns to the
    // file's 7.
    window->txtMultiplerDrop->SetText(QStringLiteral("3"));
    EXPECT_EQ(window->txtMultiplerDrop->Text(), "7");
    EXPECT_EQ(ReadFile(MapServerConfigFile), map);
    // The map file's failure was already reported by the check box, so neither multiplier adds a
    // message.
    EXPECT_EQ(boxes.Count(), 1);
}

// A multiplier is digits that fit a signed 32-bit number; an emptied box writes 0.
TEST_F(ServerSetupTest, AMultiplierFitsThirtyTwoBits) {
    WriteFiles(kLogin, kMap, "");
    Open();
    // After nine nines, a tenth would make 9999999999, which is past 2147483647, so that keystroke
    // and the ones after it are refused with one warning naming the limit.
    Type(window->txtMultiplerDrop, "99999999999999999999999");
    EXPECT_EQ(window->txtMultiplerDrop->Text(), "999999999");
    EXPECT_TRUE(ReadFile(MapServerConfigFile).contains("\r\ndrop_mult: 999999999\r\n"));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().request.text.contains("2147483647"));
    EXPECT_EQ(boxes.Last().request.icon, kIconWarning);
    // Set from code: an overflow is capped at 2147483647, while empty, non-digit and negative text
    // writes 0. Leading zeros are written as given.
    const struct {
        const char* text;
        const char* written;
        const char* shown;
    } cases[] = {{"2147483647", "2147483647", "2147483647"},
                 {"2147483648", "2147483647", "2147483647"},
                 {"", "0", "0"},
                 {"12a", "0", "0"},
                 {"-5", "0", "0"},
                 {"007", "007", "007"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        window->txtMultiplerDrop->SetText(QString::fromLatin1(c.text));
        EXPECT_TRUE(ReadFile(MapServerConfigFile).contains(QByteArray("\r\ndrop_mult: ") + c.written + "\r\n"));
        EXPECT_EQ(window->txtMultiplerDrop->Text(), c.shown);
    }
    EXPECT_EQ(boxes.Count(), 1); // once per opening
    // IsMultiplierText accepts empty text and leading zeros, and rejects signs, spaces, decimals,
    // letters and anything above 2147483647.
    for (const char* text : {"0", "1", "2147483647", "0042", ""})
        EXPECT_TRUE(IsMultiplierText(QString::fromLatin1(text))) << text;
    for (const char* text : {"2147483648", "99999999999999999999999", "-1", "+1", " 1", "1 ", "1.5", "x"})
        EXPECT_FALSE(IsMultiplierText(QString::fromLatin1(text))) << text;
}

TEST_F(ServerSetupTest, MultiplierChangesWriteTheirTextOrZero) {
    WriteFiles(kLogin, kMap, "");
    Open();
    Type(window->txtMultiplerBase, "3x5"); // digits only
    // The x is dropped, and the remaining digits are written as 35.
    EXPECT_EQ(window->txtMultiplerBase->Text(), "35");
    EXPECT_TRUE(ReadFile(MapServerConfigFile).contains("\r\nbase_mult: 35\r\n"));
    // An emptied box shows the 0 the file now holds, selected, so the next digit takes its place.
    Type(window->txtMultiplerDrop, "");
    EXPECT_EQ(window->txtMultiplerDrop->Text(), "0");
    // The 0 is selected, so typing replaces it.
    EXPECT_EQ(window->txtMultiplerDrop->txtText->selectedText(), "0");
    EXPECT_TRUE(ReadFile(MapServerConfigFile).contains("\r\ndrop_mult: 0\r\n"));
    // Typing into the inner edit replaces the selected 0, so the file gets 8 rather than 08.
    QTest::keyClicks(window->txtMultiplerDrop->txtText, "8");
    EXPECT_EQ(window->txtMultiplerDrop->Text(), "8");
    EXPECT_TRUE(ReadFile(MapServerConfigFile).contains("\r\ndrop_mult: 8\r\n"));
    EXPECT_EQ(boxes.Count(), 0);
    // A key that no line holds is not added: the box shows the default again, and the user is told once.
    const QByteArray before = ReadFile(MapServerConfigFile);
    Type(window->txtMultiplerJob, "4");
    EXPECT_EQ(ReadFile(MapServerConfigFile), before);
    // Proves the refusal comes from the missing line and not from the value typed.
    EXPECT_FALSE(before.contains("job_mult"));
    // The box returns to the default 1 that a missing line shows.
    EXPECT_EQ(window->txtMultiplerJob->Text(), "1");
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().request.text.contains("\"job_mult\" line"));
    // A second attempt on the same missing key adds no message.
    Type(window->txtMultiplerJob, "5");
    EXPECT_EQ(boxes.Count(), 1);
}

TEST_F(ServerSetupTest, AMissingMapConfigurationGivesOneMessage) {
    // Only the login file exists, so every write to the map file fails.
    WriteFile(LoginServerConfigFile, kLogin);
    Open();
    // Opening says nothing: it writes nothing.
    EXPECT_EQ(boxes.Count(), 0);
    // The first failed write names the missing map file, and the box returns to its default 1.
    Type(window->txtMultiplerBase, "234");
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().request.text.contains(MapServerConfigFile));
    EXPECT_EQ(window->txtMultiplerBase->Text(), "1");
    // Further multiplier and switch changes on the same missing file add no message and do not
    // create the file.
    Type(window->txtMultiplerJob, "5");
    ClickCheck(window->chkEnableSuperGMs);
    EXPECT_EQ(window->chkEnableSuperGMs->Value(), 0);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_FALSE(QFile::exists(MapServerConfigFile));
}

TEST_F(ServerSetupTest, BrowsingWritesThePathWhichShowsAtTheNextOpening) {
    WriteFiles(kLogin, kMap, "// archives\r\ndata: old\r\nsdata: old\r\n");
    const QString chosen = test::NewDirectory("elsewhere") + "/data.grf";
    WriteFile(chosen, "grf");
    Open();
    // The next file dialog is cancelled, so the box and the archive file keep their old values.
    dialogs->Cancel();
    Click(window->cmdBrowseData);
    EXPECT_EQ(window->txtData->Text(), "old");
    EXPECT_EQ(ReadFile(GrfFilesFile), "// archives\r\ndata: old\r\nsdata: old\r\n");

    dialogs->Answer(chosen);
    Click(window->cmdBrowseData);
    // The count includes the cancelled dialog.
    ASSERT_EQ(dialogs->Count(), 2);
    EXPECT_EQ(dialogs->Last().kind, DialogKind::OpenFile);
    EXPECT_EQ(dialogs->Last().title, "Select your Data.grf file in your Ragnarok directory..");
    EXPECT_EQ(dialogs->Last().filter, QString::fromUtf8("(*.*) All Files\u00AC*.*"));
    EXPECT_EQ(window->txtData->Text(), chosen);
    // Browse replaces the whole data line, writing no space after the colon, and keeps the comment
    // and sdata lines.
    EXPECT_EQ(ReadFile(GrfFilesFile), "// archives\r\ndata:" + chosen.toLatin1() + "\r\nsdata: old\r\n");

    dialogs->Answer(chosen);
    Click(window->cmdBrowseSData);
    EXPECT_EQ(dialogs->Last().title, "Select your sData.grf file in your Ragnarok directory..");
    EXPECT_EQ(ReadFile(GrfFilesFile),
              "// archives\r\ndata:" + chosen.toLatin1() + "\r\nsdata:" + chosen.toLatin1() + "\r\n");
    EXPECT_EQ(boxes.Count(), 0);

    // Typing into the boxes writes nothing.
    Type(window->txtData, "typed");
    EXPECT_EQ(ReadFile(GrfFilesFile),
              "// archives\r\ndata:" + chosen.toLatin1() + "\r\nsdata:" + chosen.toLatin1() + "\r\n");

    // Reopening reads the stored paths and counts a second launch.
    Open();
    EXPECT_EQ(window->txtData->Text(), chosen);
    EXPECT_EQ(window->txtSData->Text(), chosen);
    EXPECT_EQ(Counter(), "2"); // each opening counts
}

// The server opens the archive by the bytes grf-files.txt holds: they are the
// bytes the file system names it by, whatever its characters.
TEST_F(ServerSetupTest, ArchivePathsAreWrittenInTheirFileSystemBytes) {
    WriteFiles(kLogin, kMap, "data: old\r\nsdata: old\r\n");
    // A chosen path with non-ASCII characters, which must be stored as the file system's bytes.
    const QString chosen = test::NewDirectory("elsewhere") + QString::fromUtf8("/Donn\u00e9es/\u6570\u636e.grf");
    WriteFile(chosen, "grf");
    // Both GameDirectory and the fixture's game are moved, so Auto and Short look in the new
    // directory; only sdata.grf is placed there.
    game = test::NewDirectory("jeu") + QString::fromUtf8("/Jeu \u00e9t\u00e9/");
    GameDirectory = game;
    WriteFile(game + "sdata.grf", "grf");
    Open();
    dialogs->Answer(chosen);
    Click(window->cmdBrowseData);
    EXPECT_EQ(window->txtData->Text(), chosen);
    Click(window->cmdAutoGetSDataPath);
    EXPECT_EQ(window->txtSData->Text(), Short("sdata.grf"));
    EXPECT_EQ(ReadFile(GrfFilesFile),
              "data:" + QFile::encodeName(chosen) + "\r\nsdata:" + QFile::encodeName(Short("sdata.grf")) + "\r\n");
    EXPECT_EQ(boxes.Titles(), QStringList({"Message"})); // Auto's own message alone
    Open();
    EXPECT_EQ(window->txtData->Text(), chosen);
    EXPECT_EQ(window->txtSData->Text(), Short("sdata.grf"));

    // A path an older version wrote one byte per character reads as it did.
    WriteFile(GrfFilesFile,
              "data:/ro/Donn\xe9"
              "es/data.grf\r\n");
    Open();
    EXPECT_EQ(window->txtData->Text(), QString::fromUtf8("/ro/Donn\u00e9es/data.grf"));

    // A chosen name the file system does not find under it is not stored.
    const QByteArray grf = ReadFile(GrfFilesFile);
    const int shown = boxes.Count();
    // A name with a replacement character, which the file system cannot resolve as given.
    dialogs->Answer(QFileInfo(chosen).absolutePath() + QString::fromUtf8("/\ufffd.grf"));
    Click(window->cmdBrowseData);
    // The file and the box keep their old paths, and one message is added.
    EXPECT_EQ(ReadFile(GrfFilesFile), grf);
    EXPECT_EQ(window->txtData->Text(), QString::fromUtf8("/ro/Donn\u00e9es/data.grf"));
    EXPECT_EQ(boxes.Count(), shown + 1);
}

// A path containing a newline would split its line in the archive file, so it is refused and the
// file is left untouched.
TEST_F(ServerSetupTest, AChosenPathWithALineBreakIsRefused) {
    const QByteArray grf = "data: old\r\n";
    WriteFiles(kLogin, kMap, grf);
    const QString chosen = test::NewDirectory("odd") + "/two\nlines.grf";
    WriteFile(chosen, "grf");
    Open();
    dialogs->Answer(chosen);
    Click(window->cmdBrowseData);
    EXPECT_EQ(ReadFile(GrfFilesFile), grf);
    EXPECT_EQ(window->txtData->Text(), "old");
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().request.text.contains(GrfFilesFile));
    // The message names the archive file and the line break.
    EXPECT_TRUE(boxes.Last().request.text.contains("line break"));
}

TEST_F(ServerSetupTest, AutoFillsTheBoxAndSaysSo) {
    WriteFiles(kLogin, kMap, "data: old\r\nsdata: old\r\n");
    Open();
    Click(window->cmdAutoGetDataPath);
    EXPECT_EQ(window->txtData->Text(), Short("data.grf"));
    ASSERT_EQ(boxes.Count(), 1);
    // The information box matches the expected text exactly, with the "Message" title and a single
    // OK button.
    EXPECT_EQ(boxes.Last().request.text, kDataMessage);
    EXPECT_EQ(boxes.Last().request.title, "Message");
    EXPECT_EQ(boxes.Last().request.icon, kIconInformation);
    EXPECT_EQ(boxes.Last().request.buttons, kButtonsOkay);
    Click(window->cmdAutoGetSDataPath);
    EXPECT_EQ(window->txtSData->Text(), Short("sdata.grf"));
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Last().request.text, kSDataMessage);
    // Auto writes the guessed path over each existing line.
    EXPECT_EQ(ReadFile(GrfFilesFile),
              "data:" + Short("data.grf").toLatin1() + "\r\nsdata:" + Short("sdata.grf").toLatin1() + "\r\n");

    // A file without the archive's line gets nothing, and no word of having set it.
    WriteFile(GrfFilesFile, "data: old\r\n");
    Click(window->cmdAutoGetSDataPath);
    ASSERT_EQ(boxes.Count(), 3);
    // Without an sdata line, Auto writes nothing and reports the missing line instead of its usual
    // message.
    EXPECT_TRUE(boxes.Last().request.text.contains("no \"sdata\" line"));
    EXPECT_EQ(ReadFile(GrfFilesFile), "data: old\r\n");
}

// Auto that finds no archive keeps the path that works and says so.
TEST_F(ServerSetupTest, AutoThatFindsNoArchiveWritesNothing) {
    // Paths that work from the file; the archives are removed only after opening, so both Auto
    // buttons find nothing.
    const QByteArray grf = "data: C:\\GAMECL~1\\data.grf\r\nsdata: C:\\GAMECL~1\\sdata.grf\r\n";
    WriteFiles(kLogin, kMap, grf);
    Open();
    QFile::remove(game + "data.grf");
    QFile::remove(game + "sdata.grf");
    // Each button must add exactly one warning that names the game directory, without claiming to
    // have set a path.
    for (xpcmdbutton* button : {window->cmdAutoGetDataPath, window->cmdAutoGetSDataPath}) {
        const int shown = boxes.Count();
        Click(button);
        ASSERT_EQ(boxes.Count(), shown + 1);
        EXPECT_TRUE(boxes.Last().request.text.startsWith("Velkor could not find your "));
        EXPECT_TRUE(boxes.Last().request.text.contains(game));
        EXPECT_FALSE(boxes.Last().request.text.contains("has set your"));
        EXPECT_EQ(boxes.Last().request.icon, kIconWarning);
    }
    // Messages come in click order, Data.grf first and then sData.grf.
    EXPECT_TRUE(boxes.Shown()[0].request.text.contains("Data.grf"));
    EXPECT_TRUE(boxes.Shown()[1].request.text.contains("sData.grf"));
    // Neither box nor file changes when no archive is found.
    EXPECT_EQ(window->txtData->Text(), "C:\\GAMECL~1\\data.grf");
    EXPECT_EQ(window->txtSData->Text(), "C:\\GAMECL~1\\sdata.grf");
    EXPECT_EQ(ReadFile(GrfFilesFile), grf);
}

TEST_F(ServerSetupTest, CloseWindowCloses) {
    Open();
    Click(window->cmdCloseWindow);
    // The window hides; the fixture still owns it until TearDown.
    EXPECT_FALSE(window->isVisible());
}

// Every change is written as it is made: Enter and Escape close the window
// wherever the focus is, and nothing is written by them.
TEST_F(ServerSetupTest, EnterAndEscapeCloseTheWindow) {
    WriteFiles(kLogin, kMap, "data:/game/data.grf\r\n");
    // Each case picks its focus widget through a function, because Open builds a new window every
    // time.
    const struct {
        const char* name;
        QWidget* (*focus)(wServerSetup&);
        Qt::Key key;
    } cases[] = {
        {"Escape in the Data.grf box", [](wServerSetup& w) -> QWidget* { return w.txtData->txtText; }, Qt::Key_Escape},
        {"Enter in the Data.grf box", [](wServerSetup& w) -> QWidget* { return w.txtData->txtText; }, Qt::Key_Return},
        {"Enter on Close Window", [](wServerSetup& w) -> QWidget* { return w.cmdCloseWindow; }, Qt::Key_Return},
        {"Escape on Close Window", [](wServerSetup& w) -> QWidget* { return w.cmdCloseWindow; }, Qt::Key_Escape},
        {"Enter in a multiplier box", [](wServerSetup& w) -> QWidget* { return w.txtMultiplerBase->txtText; },
         Qt::Key_Enter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        // The multiplier box lives on the Server Config page, which is not in front at opening, so
        // that page is shown before the box takes focus.
        if (c.focus(*window) == window->txtMultiplerBase->txtText) ClickPage(QStringLiteral("_serverconfig"));
        QWidget* focus = c.focus(*window);
        focus->setFocus();
        QTest::keyClick(focus, c.key);
        EXPECT_FALSE(window->isVisible());
    }
    // None of the key presses wrote anything.
    EXPECT_EQ(ReadFile(LoginServerConfigFile), kLogin);
    EXPECT_EQ(ReadFile(MapServerConfigFile), kMap);
    EXPECT_EQ(ReadFile(GrfFilesFile), "data:/game/data.grf\r\n");
    EXPECT_EQ(boxes.Count(), 0);
}

// Only Browse and Auto set an archive's path: the boxes take no typing, yet
// their text can still be selected and copied.
TEST_F(ServerSetupTest, TheArchiveBoxesTakeNoTyping) {
    const QByteArray grf = "data:/game/data.grf\r\nsdata:/game/sdata.grf\r\n";
    WriteFiles(kLogin, kMap, grf);
    Open();
    for (QelTextBoxXP* box : {window->txtData, window->txtSData}) {
        SCOPED_TRACE(box->objectName().toStdString());
        const QString shown = box->Text();
        box->txtText->setFocus();
        // Going to the end, typing, backspacing and pasting all leave the text unchanged.
        QTest::keyClick(box->txtText, Qt::Key_End);
        QTest::keyClicks(box->txtText, "XYZ");
        QTest::keyClick(box->txtText, Qt::Key_Backspace);
        box->PasteText(QStringLiteral("pasted"));
        EXPECT_EQ(box->Text(), shown);
        EXPECT_TRUE(box->txtText->isReadOnly());
        // Ctrl+A still selects the whole path, so it can be copied.
        QTest::keyClick(box->txtText, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(box->txtText->selectedText(), shown);
    }
    EXPECT_EQ(ReadFile(GrfFilesFile), grf);
    // Auto still sets the box.
    Click(window->cmdAutoGetDataPath);
    EXPECT_EQ(window->txtData->Text(), Short("data.grf"));
}

// The multiplier rows sit inside their frame's border, clear of it, and the
// frame inside its page, in either layout.
TEST_F(ServerSetupTest, TheMultipliersSitInsideTheirFrame) {
    for (const bool v110 : {false, true}) {
        SCOPED_TRACE(v110 ? "1.10" : "CVS");
        IsDurnapV110 = v110;
        Open();
        ClickPage(QStringLiteral("_serverconfig"));
        // The contents rectangle excludes the frame's border.
        const QRect inside = window->fraMultipliers->contentsRect();
        const QList<QWidget*> rows = {window->txtMultiplerBase, window->txtMultiplerJob, window->txtMultiplerDrop,
                                      window->labMultiplerBase, window->labMultiplerJob, window->labMultiplerDrop};
        for (QWidget* row : rows) {
            SCOPED_TRACE(row->objectName().toStdString());
            EXPECT_TRUE(inside.contains(row->geometry()))
                << row->geometry().top() << " " << row->geometry().bottom() << " in " << inside.top() << " "
                << inside.bottom();
        }
        // The style draws the border's line at the top of the contents: two pixels clear of it.
        EXPECT_GE(window->txtMultiplerBase->geometry().top(), inside.top() + 4);
        // The frame lies within the Server Config page and below the job change check box.
        EXPECT_TRUE(window->fraContainer[1]->rect().contains(window->fraMultipliers->geometry()));
        EXPECT_GT(window->fraMultipliers->y(), window->chkJobChangeClasses->geometry().bottom());
    }
}

// DescribeCutTexts returns an empty string when no text on the window is clipped; both pages are
// checked in both layouts.
TEST_F(ServerSetupTest, BothPagesShowTheirTextsWholeInEitherLayout) {
    WriteFiles("allow_new_accounts: 1\r\n", "base_mult: 2\r\n", "data:C:\\ro\\data.grf\r\n");
    for (const bool v110 : {false, true}) {
        SCOPED_TRACE(v110 ? "1.10" : "CVS");
        IsDurnapV110 = v110;
        Open();
        EXPECT_EQ(test::DescribeCutTexts(window.get()), "");
        ClickPage(QStringLiteral("_serverconfig"));
        EXPECT_EQ(test::DescribeCutTexts(window.get()), "");
    }
}

} // namespace
} // namespace velkor
