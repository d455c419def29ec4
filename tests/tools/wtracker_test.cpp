/*
 * Exercises the tracker window (wTracker) from the outside. Each test sets the Tracker* globals,
 * opens a fresh window, types and clicks, then checks what came out. It checks through scripted
 * message boxes, a recorded shell, an HTTP echo server and the settings file, read back with Ini.
 * The fixture fixes the local address list and marks the one-time note as already shown, so
 * loading pops no box unless a test asks for one. Globals must be set before Open, because
 * Form_Load takes its starting values from them.
 */
#include "tools/wtracker.h"

#include "core/ini.h"
#include "core/settings.h"
#include "core/settings_load.h"
#include "platform/local_addresses.h"
#include "platform/program_store.h"
#include "support/http_echo_server.h"
#include "support/scripted_boxes.h"
#include "support/shell_recorder.h"
#include "support/test_env.h"
#include "support/text_fit.h"
#include "ui/controls/command_button.h"
#include "ui/controls/text_box.h"
#include "ui/controls/toolbar.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

class TrackerTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        SetLocalAddressSource([] {
            return std::optional<QStringList>(
                {QStringLiteral("192.168.0.7"), QStringLiteral("localhost"), QStringLiteral("testhost")});
        });
        // The one-time note is shown by its own test.
        WriteProgramStore(QStringLiteral("Settings"), QStringLiteral("Tracker Msg"), QStringLiteral("1"));
    }
    void TearDown() override {
        // Destroys the window before the base teardown runs, so the window is gone before the
        // program test environment is taken down.
        window.reset();
        ProgramTest::TearDown();
    }

    // Fills the details that make a listing complete.
    static void SetComplete() {
        TrackerServerName = QStringLiteral("Durnap Test");
        TrackerAdminNames = QStringLiteral("admin");
        TrackerDescription = QStringLiteral("a test server");
        TrackerAddress = QStringLiteral("1.2.3.4");
        // Fifteen characters: a stored key of this length is kept at load, while a key of another
        // length is replaced.
        TrackerKeyCode = QStringLiteral("1234567-7654321");
    }

    wTracker* Open() {
        // Assigning destroys any window from an earlier Open, so a second Open in one test loads a
        // new window and repeats load's side effects, such as the launch count.
        window = std::make_unique<wTracker>();
        // Load is called by hand before show; the tests below depend on its checks, counters and
        // key handling having run.
        window->Form_Load();
        window->show();
        return window.get();
    }

    static void Click(QWidget* control) {
        // Clicks the centre of the control, which for toolbar and command buttons lands on the
        // button itself.
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(control->width() / 2, control->height() / 2));
    }
    static void Type(QelTextBoxXP* box, const QString& text) {
        // Selecting all first means the first accepted character replaces the box's whole text, as
        // a user typing over a selection would.
        box->txtText->selectAll();
        for (QChar ch : text) {
            if (ch.unicode() < 0x80) {
                QTest::keyClick(box->txtText, ch.toLatin1());
            } else { // typed through the keyboard layout: a key event carrying the character
                QTest::sendKeyEvent(QTest::Press, box->txtText, Qt::Key_unknown, QString(ch), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, box->txtText, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
        }
    }
    static QString Ini(const QString& key) {
        return ReadINI(QStringLiteral("Tracker Information"), key, QStringLiteral("<none>"), IniFile);
    }

    // Owned by the fixture: replaced by each Open and released in TearDown.
    std::unique_ptr<wTracker> window;
};

TEST_F(TrackerTest, OnlineStaysDisabledUntilTheShortDescriptionIsTyped) {
    SetComplete();
    // Without a description, the check run quietly at load fails, so Online starts disabled.
    TrackerDescription.clear();
    test::ScriptedMsgBoxes boxes;
    wTracker* w = Open();
    EXPECT_FALSE(w->cmdServerOnline->Enabled());
    EXPECT_TRUE(w->cmdServerOffline->Enabled()); // the quiet check failed at load
    Type(w->txtServerDescriptionShort, QStringLiteral("now described"));
    EXPECT_TRUE(w->cmdServerOnline->Enabled());
    // Enabling happens while typing, with no message shown.
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(TrackerTest, RefusedDetailsShowTheLastFailingChecksMessageAndPublishNothing) {
    const struct {
        const char* port;
        const char* address;
        bool emptyName;
        const char* message;
        const char* title;
    } cases[] = {
        {"0", "1.2.3.4", false, "Enter this server's port! (default is 6900)", "Incomplete field.."},
        {"6900", "http://", false, "Please enter an IP address or hostname (for example, myserver.example.org).",
         "Incomplete field.."},
        // Name, address and port all fail: the port's message comes last.
        {"0", "http://", true, "Enter this server's port! (default is 6900)", "Incomplete field.."},
        {"6900", "192.168.1.10", false,
         "You cannot submit this IP address to the listings database. The reason is, is that no-one else can access "
         "your server using this address. You need to use an internet-wide IP.",
         "CheckIPClass()"},
        {"6900", "localhost", false, "The entered IP/hostname isn't valid.", "Message"},
    };
    // Each case reloads the window from freshly set globals, so one case's failure cannot carry
    // into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        SetComplete();
        TrackerPort = QString::fromLatin1(c.port);
        TrackerAddress = QString::fromLatin1(c.address);
        if (c.emptyName) TrackerServerName.clear();
        wTracker* w = Open();
        // Forced on so the click reaches the checks even when load's quiet check has disabled it.
        w->cmdServerOnline->SetEnabled(true);
        const QString before = Ini(QStringLiteral("Name"));
        test::ScriptedMsgBoxes boxes;
        test::ShellRecorder shell;
        w->cmdServerOnline_Click();
        // Exactly one box even when several checks fail: only the last failing check's message is
        // shown, and its title tells which check refused.
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().request.text, QString::fromLatin1(c.message));
        EXPECT_EQ(boxes.Last().request.title, QString::fromLatin1(c.title));
        // No shell launch means nothing was announced to the listing service.
        EXPECT_EQ(shell.Count(), 0);
        EXPECT_EQ(Ini(QStringLiteral("Name")), before); // nothing saved
        EXPECT_TRUE(w->isVisible());
    }
}

TEST_F(TrackerTest, ACloseWhileAnAnnouncementWaitsForItsMessageHappensAfterIt) {
    struct Case {
        const char* name;
        bool online;
        bool closeBox;
    };
    const Case cases[] = {
        {"Online refused, the close box", true, true},
        {"Online refused, Cancel Changes", true, false},
        {"Offline with an unreadable players.txt, the close box", false, true},
        {"Offline with an unreadable players.txt, Cancel Changes", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetComplete();
        // Port "0" makes every Online click refuse with a message.
        TrackerPort = QStringLiteral("0");
        // A directory stands where players.txt is read, so Offline's read of it fails and shows a
        // message.
        PlayersFile = test::NewDirectory(QStringLiteral("players-is-a-directory"));
        wTracker* w = Open();
        w->cmdServerOnline->SetEnabled(true);
        test::ScriptedMsgBoxes boxes;
        test::ShellRecorder shell;
        bool openDuring = false;
        // Closes the window while the message box is still showing; openDuring records whether the
        // window was still visible at that moment.
        boxes.OnShow([&](const test::ShownBox&) {
            if (c.closeBox)
                w->close();
            else
                Click(w->cmdCloseWindow);
            openDuring = w->isVisible();
        });
        Click(c.online ? w->cmdServerOnline : w->cmdServerOffline);
        ASSERT_GE(boxes.Count(), 1);
        // The close was held back until the box returned; the next lines show it then happened and
        // rejected the dialog.
        EXPECT_TRUE(openDuring);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->result(), QDialog::Rejected);
        // Offline still launches its removal once despite the unreadable file; a refused Online
        // launches nothing.
        EXPECT_EQ(shell.Count(), c.online ? 0 : 1);
    }
}

TEST_F(TrackerTest, EveryFieldReachesTheListingServiceAsTyped) {
    test::HttpEchoServer server;
    ASSERT_TRUE(server.Started());
    // Points the listing at the echo server, which decodes the launched URL's query back into
    // ordered name/value pairs.
    TrackerListingURL = server.ListingBase();
    SetComplete();
    // Surrounding spaces and the scheme are removed before sending and before saving, as the
    // ADDRESS, IP and global checks show.
    TrackerAddress = QStringLiteral("  http://1.2.3.4  ");
    wTracker* w = Open();
    // Holds URL-special characters (&, =, %, +) and two non-ASCII characters typed through Type's
    // key-event branch; all must arrive unchanged.
    const QString name = QStringLiteral("Big &MODE=Remove 100% +1 ") + QChar(0xAC) + QChar(0xE9);
    Type(w->txtName, name);
    Type(w->txtEMail, QStringLiteral("admin@example.org"));
    test::ShellRecorder shell;
    test::ScriptedMsgBoxes boxes;
    Click(w->cmdServerOnline);
    ASSERT_EQ(boxes.Count(), 0);
    ASSERT_EQ(shell.Count(), 1);
    const auto fields = server.Fields(shell.Last().path);
    QStringList keys;
    for (const auto& field : fields) keys << field.first;
    EXPECT_EQ(keys, QStringList({"MODE", "NAME", "DESC", "DESCLONG", "ADMIN", "PLAYERS", "ADDRESS", "PORT", "LANGTYPE",
                                 "REGWEB", "EMAIL", "LOCATION", "KEYCODE", "VERSION"}));
    ASSERT_EQ(fields.size(), 14);
    EXPECT_EQ(fields[0].second, "Add");
    EXPECT_EQ(fields[1].second, name);
    EXPECT_EQ(fields[6].second, "1.2.3.4");
    EXPECT_EQ(fields[10].second, "admin@example.org");
    EXPECT_EQ(fields[12].second, "1234567-7654321");
    EXPECT_EQ(fields[13].second, "0700230");
    EXPECT_EQ(Ini(QStringLiteral("IP")), "1.2.3.4");
    EXPECT_EQ(TrackerAddress, "1.2.3.4");
    EXPECT_EQ(Ini(QStringLiteral("Name")), name);

    // Offline: the same fields, with MODE=Remove.
    Click(w->cmdServerOffline);
    ASSERT_EQ(shell.Count(), 2);
    const auto removal = server.Fields(shell.Last().path);
    ASSERT_EQ(removal.size(), fields.size());
    EXPECT_EQ(removal[0].second, "Remove");
    // Field by field, the removal matches the addition except for MODE.
    for (int i = 1; i < fields.size(); ++i) EXPECT_EQ(removal[i], fields[i]);
}

TEST_F(TrackerTest, ASavedAddressIsShownAndKeptBySave) {
    SetComplete();
    TrackerAddress = QStringLiteral("play.example.org");
    wTracker* w = Open();
    EXPECT_EQ(w->cboIP->currentText(), "play.example.org");
    // Showing a saved address does not drop the detected local addresses from the list.
    EXPECT_GE(w->cboIP->findText(QStringLiteral("192.168.0.7")), 0); // the local addresses stay in the list
    Click(w->cmdSaveChanges);
    EXPECT_EQ(Ini(QStringLiteral("IP")), "play.example.org");

    // Nothing saved: the first local address is offered.
    TrackerAddress.clear();
    // With no saved address, the combo shows the first local address from the fixture.
    EXPECT_EQ(Open()->cboIP->currentText(), "192.168.0.7");
}

TEST_F(TrackerTest, SaveWritesTheKeysInOrderAndCancelWritesNothingElse) {
    SetComplete();
    wTracker* w = Open();
    Type(w->txtLocation, QStringLiteral("Harbour Town"));
    // Cancel leaves both the settings file and the global untouched.
    Click(w->cmdCloseWindow);
    EXPECT_EQ(Ini(QStringLiteral("Location")), "<none>");
    EXPECT_EQ(TrackerLocation, "");

    w = Open();
    Type(w->txtLocation, QStringLiteral("Harbour Town"));
    Click(w->cmdSaveChanges);
    EXPECT_EQ(TrackerLocation, "Harbour Town");
    QFile file(IniFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    qsizetype at = text.indexOf(QStringLiteral("[Tracker Information]"));
    ASSERT_GE(at, 0);
    // Each search starts where the previous key was found, so the test passes only if all eleven
    // keys follow the section header in this order.
    for (const char* key : {"Name=", "Admin Name=", "Description=", "Description Long=", "IP=", "Port=",
                            "LanguageType=", "RegWeb=", "EMail=", "Location=", "KeyCode="}) {
        const qsizetype next = text.indexOf(QString::fromLatin1(key), at);
        // Strictly greater: each key must be found after the one before it.
        EXPECT_GT(next, at) << key;
        at = next;
    }
}

// Velkor.ini keeps one byte per character: a character beyond that is
// refused where it is typed or pasted, with a word, and never stored as "?".
TEST_F(TrackerTest, TextTheSettingsFileCannotHoldIsRefusedWhereItIsTyped) {
    SetComplete();
    wTracker* w = Open();
    test::ScriptedMsgBoxes boxes;
    // The first letter would have replaced the whole name: the name stays, the rest is typed after it.
    Type(w->txtName, QStringLiteral("Сервер & Co"));
    EXPECT_EQ(w->txtName->Text(), "Durnap Test & Co");
    ASSERT_EQ(boxes.Count(), 6); // one for each letter refused
    // The last box names the last refused letter.
    EXPECT_TRUE(boxes.Last().request.text.contains(QStringLiteral("\"р\" cannot be stored in the settings file")));
    EXPECT_EQ(boxes.Last().request.icon, kIconWarning);

    // Pasted whole, into any box: refused whole, the box keeps its text.
    const struct {
        QelTextBoxXP* box;
        const char* key;
    } boxesOfText[] = {{w->txtName, "Name"},
                       {w->txtAdminName, "Admin Name"},
                       {w->txtServerDescriptionShort, "Description"},
                       {w->txtServerDescriptionLong, "Description Long"},
                       {w->txtRegWeb, "RegWeb"},
                       {w->txtEMail, "EMail"},
                       {w->txtLocation, "Location"}};
    // Pasting into each text box: a paste holding any character that cannot be stored is refused
    // as a whole, with one box each.
    for (const auto& c : boxesOfText) {
        SCOPED_TRACE(c.key);
        const QString before = c.box->Text();
        const int shown = boxes.Count();
        c.box->txtText->selectAll();
        c.box->PasteText(QStringLiteral("Сервер & Co"));
        EXPECT_EQ(c.box->Text(), before);
        EXPECT_EQ(boxes.Count(), shown + 1);
    }
    w->cboIP->setEditText(QStringLiteral("сервер.example.org"));
    // The combo refuses the edit the same way and keeps the address set by SetComplete.
    EXPECT_EQ(w->cboIP->currentText(), "1.2.3.4");

    // What is saved is what the boxes show, and no "?".
    Type(w->txtLocation, QStringLiteral("Zürich"));
    Click(w->cmdSaveChanges);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Ini(QStringLiteral("Name")), "Durnap Test & Co");
    EXPECT_EQ(Ini(QStringLiteral("Location")), QStringLiteral("Zürich"));
    // Checks the whole file for "?", not only the keys written here.
    EXPECT_FALSE(test::ReadFile(IniFile).contains('?'));

    // Below the window, the settings file refuses such text rather than store "?".
    EXPECT_FALSE(WriteINI(QStringLiteral("Tracker Information"), QStringLiteral("Name"), QStringLiteral("Сервер"),
                          IniFile));
    EXPECT_EQ(Ini(QStringLiteral("Name")), "Durnap Test & Co");
}

// A save the settings file does not take is told, the window stays open
// with what was typed, and nothing is announced; the next save can work.
TEST_F(TrackerTest, ASaveThatCannotBeWrittenIsToldAndKeepsTheWindowOpen) {
    SetComplete();
    wTracker* w = Open();
    Type(w->txtLocation, QStringLiteral("Harbour Town"));
    const QByteArray ini = test::ReadFile(IniFile);
    // The owner may not write it: the program leaves such a file alone.
    ASSERT_TRUE(QFile::setPermissions(IniFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    test::ScriptedMsgBoxes boxes;
    test::ShellRecorder shell;
    // All three buttons save first; each one fails the same way, and none of them closes, changes
    // a global or launches anything.
    for (xpcmdbutton* button : {w->cmdSaveChanges, w->cmdServerOffline, w->cmdServerOnline}) {
        SCOPED_TRACE(button->objectName().toStdString());
        const int shown = boxes.Count();
        Click(button);
        ASSERT_EQ(boxes.Count(), shown + 1);
        EXPECT_TRUE(boxes.Last().request.text.contains(QStringLiteral("could not be written to the settings file (") +
                                                       IniFile + ")"));
        EXPECT_TRUE(boxes.Last().request.text.contains("No setting was saved"));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->txtLocation->Text(), "Harbour Town");
        EXPECT_EQ(TrackerLocation, "");
        EXPECT_EQ(TrackerServerName, "Durnap Test");
        EXPECT_EQ(shell.Count(), 0);
    }
    // Byte for byte, the file is as it was before the attempts.
    EXPECT_EQ(test::ReadFile(IniFile), ini);

    // Once the file is writable again, the same window saves and closes normally.
    ASSERT_TRUE(QFile::setPermissions(IniFile, QFile::ReadOwner | QFile::WriteOwner));
    Click(w->cmdSaveChanges);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Ini(QStringLiteral("Location")), "Harbour Town");
    EXPECT_EQ(TrackerLocation, "Harbour Town");
}

TEST_F(TrackerTest, AStoredKeyOfAnotherLengthIsReplacedAndWrittenEvenWhenCancelled) {
    SetComplete();
    TrackerKeyCode = QStringLiteral("12345");
    wTracker* w = Open();
    // Load replaced the five-character key with a new one of fifteen characters and wrote it to
    // the file straight away.
    EXPECT_EQ(TrackerKeyCode.size(), 15);
    EXPECT_NE(TrackerKeyCode, "12345");
    EXPECT_EQ(Ini(QStringLiteral("KeyCode")), TrackerKeyCode);
    const QString made = TrackerKeyCode;
    Click(w->cmdCloseWindow);
    // Cancel does not undo the key written at load.
    EXPECT_EQ(Ini(QStringLiteral("KeyCode")), made);
    // A key of the right length is kept.
    Open();
    EXPECT_EQ(TrackerKeyCode, made);
}

TEST_F(TrackerTest, TheNoteShowsOnceAcrossOpenings) {
    // "0" marks the note as not yet shown, overriding the fixture's "1".
    WriteProgramStore(QStringLiteral("Settings"), QStringLiteral("Tracker Msg"), QStringLiteral("0"));
    test::ScriptedMsgBoxes boxes;
    Open();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.title, "IPs and Hostnames are supported..");
    EXPECT_TRUE(boxes.Last().request.text.endsWith("Hostname: myserver.example.org"));
    Open();
    // After the first showing, the store holds "1", so the second load shows nothing.
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(ReadProgramStore(QStringLiteral("Settings"), QStringLiteral("Tracker Msg"), QString()), "1");
}

TEST_F(TrackerTest, LoadCountsAndShowsTheBasicPage) {
    Open();
    Open();
    // Each load adds one to the launch total, so two loads leave it at 2.
    EXPECT_EQ(ReadINI(QStringLiteral("Statistics"), QStringLiteral("Tracker Launch Total"), QString(), IniFile), "2");
    EXPECT_EQ(window->windowTitle(), "Velkor Web Service: Tracker");
    // The trailing spaces are part of the caption and are compared exactly.
    EXPECT_EQ(window->tbrMain->Button(1)->Caption(), "Basic Information    ");
    EXPECT_EQ(window->tbrMain->Button(1)->Value(), 1);
    // Page buttons are exclusive: choosing the second sets its value to 1 and clears the first's.
    window->tbrMain_ButtonClick(window->tbrMain->Button(2));
    EXPECT_EQ(window->tbrMain->Button(2)->Value(), 1);
    EXPECT_EQ(window->tbrMain->Button(1)->Value(), 0);
    EXPECT_FALSE(window->txtLangType->isVisible());
}

TEST_F(TrackerTest, UnreadableAddressesGiveTheirNotice) {
    // An empty optional means the address list could not be read at all; load then shows one plain
    // message.
    SetLocalAddressSource([] { return std::optional<QStringList>(); });
    test::RecordedPlainMessages plain;
    Open();
    ASSERT_EQ(plain.Count(), 1);
    EXPECT_EQ(plain.Shown().back().text, "Winsock.dll is not responding.");
}

TEST_F(TrackerTest, ShowsEveryTextWhole) {
    SetComplete();
    wTracker* w = Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // An empty description means no text in the window is cut off; it is checked again after
    // switching to the second toolbar page.
    EXPECT_EQ(test::DescribeCutTexts(w), "");
    ToolbarButton* additional = w->tbrMain->Button(2);
    // The toolbar button is clicked through the widget that shows its action.
    Click(w->tbrMain->widgetForAction(additional->Action()));
    EXPECT_EQ(test::DescribeCutTexts(w), "");
}

} // namespace
} // namespace velkor
