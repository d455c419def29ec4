/*
 * Tests the main window's start and end. The fixture marks the first run as done, so Load only
 * builds, shows and returns a window. Scripted boxes and modal windows record what would be shown
 * instead of blocking, and the tests read INI values back to check counters and markers. A derived
 * fixture replaces the program's quit with a counter, so each way of closing can be checked to end
 * the program exactly once. Windows are closed rather than deleted because they delete themselves
 * on close.
 */
#include "app/wmain.h"
#include "app/init_settings.h"
#include "ui/loading.h"

#include "app/quit_rule.h"
#include "app/startup.h"
#include "core/ini.h"
#include "core/settings.h"
#include "core/settings_load.h"
#include "core/version.h"
#include "platform/single_instance.h"
#include "remote/wftplog.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "support/text_fit.h"
#include "ui/controls/command_button.h"
#include "ui/tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Shared fixture: most tests call MarkFirstRunDone before Load so only the first-run test sees the
// notices.
class MainWindowTest : public test::ProgramTest {
protected:
    // A start that is not the first: the notices are done.
    void MarkFirstRunDone() {
        // Runs before the write, which goes to the file named by IniFile.
        DeclareVars();
        ASSERT_TRUE(WriteINI("Information", "Run Notice", "5", IniFile));
    }
    // Builds and initialises a window and hands back the raw pointer; the window is freed by its
    // own close, so tests close it instead of deleting it.
    wMain* Load() {
        auto* window = new wMain;
        window->InitialiseMainWindow();
        return window;
    }
};

TEST(Version, Texts) {
    EXPECT_EQ(MainWindowCaption(), "Velkor v0.70 Alpha");
    EXPECT_EQ(TrayTipText(), "Velkor v0.70");
    // The same stamp is written under Version Information / Local in SoftDateFile when the window
    // loads.
    EXPECT_EQ(VersionStamp(), "00700230");
}

// Each load adds one to the launch total: the first load writes 1, and a second load after the
// close writes 2.
TEST_F(MainWindowTest, LoadSetsCaptionStampAndCounter) {
    MarkFirstRunDone();
    test::ScriptedMsgBoxes boxes;
    wMain* window = Load();
    EXPECT_EQ(window->windowTitle(), "Velkor v0.70 Alpha");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ReadINI("Version Information", "Local", "", SoftDateFile), "00700230");
    EXPECT_EQ(ReadINI("Statistics", "Velkor Launch Total", "", IniFile), "1");
    // Closes the first window before loading again, so the second load reads the counter the first
    // one wrote.
    window->close();
    Load()->close();
    EXPECT_EQ(ReadINI("Statistics", "Velkor Launch Total", "", IniFile), "2");
}

TEST_F(MainWindowTest, OpensCentredOnTheScreen) {
    MarkFirstRunDone();
    test::ScriptedMsgBoxes boxes;
    wMain* window = Load();
    // The frame centre is compared with the primary screen's centre, not the work area.
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    // Within the few pixels of a frame the window manager adds.
    const QPoint off = window->frameGeometry().center() - centre;
    EXPECT_LE(std::abs(off.x()), 3) << window->frameGeometry().x();
    EXPECT_LE(std::abs(off.y()), 3) << window->frameGeometry().y();
}

// A counter that does not parse as a number is treated as absent, so the next load writes 1 rather
// than failing or keeping "abc".
TEST_F(MainWindowTest, CounterThatIsNoNumberRestartsAtOne) {
    MarkFirstRunDone();
    ASSERT_TRUE(WriteINI("Statistics", "Velkor Launch Total", "abc", IniFile));
    test::ScriptedMsgBoxes boxes;
    Load()->close();
    EXPECT_EQ(ReadINI("Statistics", "Velkor Launch Total", "", IniFile), "1");
}

// No marker is written here, so this is a first run: welcome box, then the Settings window, then
// the version box, in that order.
TEST_F(MainWindowTest, FirstRunShowsWelcomeSettingsAndVersionNoticeOnce) {
    test::ScriptedMsgBoxes boxes;
    QString markerDuringWelcome;
    // Records the marker at the moment the welcome box shows; a value of 5 then means the marker
    // is written before the box appears.
    boxes.OnShow([&](const test::ShownBox& box) {
        if (box.request.title == "One-time only message..")
            markerDuringWelcome = ReadINI("Information", "Run Notice", "", IniFile);
    });
    bool settingsReadBeforeModal = true;
    // Rejecting the first-run Settings window must still let the load finish.
    test::ModalWindows modal([&](QDialog&) -> std::optional<int> {
        // InitSettings has not run yet while the first-run Settings window is open.
        settingsReadBeforeModal = !BackupLocation.isEmpty();
        return QDialog::Rejected;
    });
    wMain* window = Load();
    EXPECT_EQ(test::EventLog(), QStringList({"box:One-time only message..", "modal:wSettings", "box:Message"}));
    EXPECT_EQ(markerDuringWelcome, "5");
    EXPECT_FALSE(settingsReadBeforeModal);
    // Set only after the notices and the Settings window, since the check at 158 found it empty
    // while the modal was open.
    EXPECT_EQ(BackupLocation, AppDirectory + "Backups"); // read after the notices

    const test::ShownBox& welcome = boxes.Shown()[0];
    EXPECT_TRUE(welcome.request.scrolling);
    EXPECT_EQ(welcome.request.icon, kIconInformation);
    EXPECT_EQ(welcome.request.buttons, kButtonsOkay);
    EXPECT_TRUE(
        welcome.text.contains("\r\n\r\nThank you for taking the time to try out this software; but before "
                              "you do, it is HIGHLY RECOMMENDED THAT YOU FIRST BACK-UP YOUR Durnap"));
    EXPECT_TRUE(welcome.text.endsWith("\r\n\r\nYou will now be taken to the Settings window to setup Velkor .."));
    const test::ShownBox& version = boxes.Shown()[1];
    EXPECT_FALSE(version.request.scrolling);
    EXPECT_EQ(version.text,
              "This version of Velkor supports both the legacy Durnap 1.10 version as well as the new CVS version. "
              "Please indicate the version you are using in the Settings window. \r\n\r\nAlso note that you can view "
              "the manual by clicking on the Velkor logo in the main window.");
    window->close();

    // A second load, with the marker now stored, must show no box and open no modal at all.
    test::EventLog().clear();
    Load()->close();
    EXPECT_TRUE(test::EventLog().isEmpty());
}

// The probe reports a running copy; answering No makes Main return false and leaves no main window
// instance.
TEST_F(MainWindowTest, SecondCopyQuestion) {
    SetPreviousInstanceProbe([] { return true; });
    test::ScriptedMsgBoxes boxes;
    boxes.Answer(kResultNo);
    EXPECT_FALSE(Main());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.title, "Another Velkor already found running..");
    EXPECT_EQ(boxes.Last().text, "Velkor is already running. Are you sure you want to start another copy of it?");
    EXPECT_EQ(boxes.Last().request.buttons, kButtonsYesNo);
    EXPECT_EQ(boxes.Last().request.icon, kIconQuestion);
    EXPECT_EQ(wMain::Instance(), nullptr);
}

// Answering Yes to the same question lets Main go on to build and show the window.
TEST_F(MainWindowTest, SecondCopyAnsweredYesStarts) {
    MarkFirstRunDone();
    SetPreviousInstanceProbe([] { return true; });
    test::ScriptedMsgBoxes boxes;
    boxes.Answer(kResultYes);
    EXPECT_TRUE(Main());
    ASSERT_NE(wMain::Instance(), nullptr);
    EXPECT_TRUE(wMain::Instance()->isVisible());
}

// ShowLoading swaps the two controls: while loading, the label shows and the web link hides, and
// the reverse when loading ends.
TEST_F(MainWindowTest, LoadingLabelSwapsWithTheWebLink) {
    MarkFirstRunDone();
    test::ScriptedMsgBoxes boxes;
    wMain* window = Load();
    ShowLoading(true);
    EXPECT_TRUE(window->labLoading->isVisible());
    EXPECT_FALSE(window->lnkWebsite->isVisible());
    ShowLoading(false);
    EXPECT_FALSE(window->labLoading->isVisible());
    EXPECT_TRUE(window->lnkWebsite->isVisible());
}

// Hiding to the tray needs both the setting and an available tray icon; with availability
// overridden to 0 the minimised window stays visible and gets no icon tag.
TEST_F(MainWindowTest, MinimiseHidesToTheTrayOnlyWhenAnIconExists) {
    MarkFirstRunDone();
    test::ScriptedMsgBoxes boxes;
    wMain* window = Load();
    HideToSystray = true;

    TrayIcon::SetAvailabilityOverride(0);
    window->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->imgSystray->property("Tag").toString(), "");

    // Restores the window first, so the next minimise is a real state change that the window
    // reacts to.
    window->setWindowState(Qt::WindowNoState);
    TrayIcon::SetAvailabilityOverride(1);
    // With a tray available, minimising hides the window, tags the icon SYSTRAYICON and enables
    // only the Show menu entry.
    window->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->imgSystray->property("Tag").toString(), "SYSTRAYICON");
    EXPECT_TRUE(window->mSHOWWINDOW->isEnabled());
    EXPECT_FALSE(window->mHIDEWINDOW->isEnabled());

    // A tray double-click restores the window, clears the tag and swaps the enabled menu entries
    // back.
    window->HandleTrayIconMessage(kTrayDoubleClick);
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->imgSystray->property("Tag").toString(), "");
    EXPECT_FALSE(window->mSHOWWINDOW->isEnabled());
    EXPECT_TRUE(window->mHIDEWINDOW->isEnabled());
}

// With the setting off, a minimise keeps the window on screen and adds no icon even though a tray
// is available.
TEST_F(MainWindowTest, MinimiseWithoutTheSettingAddsNoIcon) {
    MarkFirstRunDone();
    test::ScriptedMsgBoxes boxes;
    wMain* window = Load();
    HideToSystray = false;
    TrayIcon::SetAvailabilityOverride(1);
    window->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->imgSystray->property("Tag").toString(), "");
}

// Closing sets QuittingFlag and deletes both temporary files written just before.
TEST_F(MainWindowTest, UnloadMarksQuittingAndDeletesTheTemporaryFiles) {
    MarkFirstRunDone();
    test::ScriptedMsgBoxes boxes;
    wMain* window = Load();
    test::WriteFile(TempFile1, "a");
    test::WriteFile(TempFile2, "b");
    window->close();
    EXPECT_TRUE(QuittingFlag);
    EXPECT_FALSE(QFileInfo::exists(TempFile1));
    EXPECT_FALSE(QFileInfo::exists(TempFile2));
}

// The quit rule, with the window on screen and hidden in the tray: each end
// of the program is counted instead of carried out.
class QuitRuleTest : public MainWindowTest {
protected:
    // The quit action is replaced by a counter before the rule is installed, so every end of the
    // program shows up in quits and the test process keeps running.
    void SetUp() override {
        MainWindowTest::SetUp();
        MarkFirstRunDone();
        SetQuitAction([this] { ++quits; });
        InstallQuitRule();
    }
    void TearDown() override {
        // The counting lambda captures this, so it is replaced with an empty action before the
        // fixture is destroyed.
        SetQuitAction([] {});
        MainWindowTest::TearDown();
    }
    test::ScriptedMsgBoxes boxes;
    int quits = 0;
};

TEST_F(QuitRuleTest, EveryWayOfQuittingEndsTheProgram) {
    HideToSystray = true;
    TrayIcon::SetAvailabilityOverride(1);
    // Each route names itself for failure messages, says whether the window must first be hidden
    // in the tray, and performs one way of ending.
    struct Route {
        const char* name;
        bool inTray;
        void (*quit)(wMain*);
    };
    const Route routes[] = {
        {"tray Quit, hidden in the tray", true, [](wMain* w) { w->mQUIT->trigger(); }},
        {"tray Quit, on screen", false, [](wMain* w) { w->mQUIT->trigger(); }},
        {"the window system's close (close box, Alt+F4)", false, [](wMain* w) { w->windowHandle()->close(); }},
        {"unloaded by code while hidden in the tray", true, [](wMain* w) { w->close(); }},
        {"deleted", false, [](wMain* w) { delete w; }},
    };
    // Every route starts from a fresh window with the flag and counter reset, so a quit counted by
    // one route cannot carry into the next.
    for (const Route& route : routes) {
        QuittingFlag = false;
        quits = 0;
        wMain* window = Load();
        // Hidden routes minimise first and check the window really went to the tray before
        // quitting.
        if (route.inTray) {
            window->setWindowState(Qt::WindowMinimized);
            QApplication::processEvents();
            ASSERT_FALSE(window->isVisible()) << route.name;
        }
        // Events are flushed before quitting to show that loading and hiding alone end nothing.
        QApplication::processEvents();
        EXPECT_EQ(quits, 0) << route.name;
        route.quit(window);
        QApplication::processEvents();
        EXPECT_EQ(quits, 1) << route.name;
        // Runs pending deferred deletions so the closed window is gone before the next route loads
        // another.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Closing the main window ends the program: a tool window still open closes
// as its close box would close it.
TEST_F(QuitRuleTest, ClosingTheMainWindowClosesTheToolWindowsAndEndsTheProgram) {
    wMain* window = Load();
    // A separate top-level window that deletes itself when closed; the QPointer turns null if that
    // happens.
    auto* tool = new QWidget;
    tool->setAttribute(Qt::WA_DeleteOnClose);
    tool->show();
    const QPointer<QWidget> open(tool);
    window->close();
    QApplication::processEvents();
    EXPECT_TRUE(QuittingFlag);
    // Either outcome passes: the tool window was deleted by its close, or it is merely hidden.
    EXPECT_TRUE(open.isNull() || !open->isVisible());
    EXPECT_EQ(quits, 1);
}

// A window whose close waits (a save of its own running) ends the program
// when it closes; an FTP Log window it showed meanwhile keeps nothing.
TEST_F(QuitRuleTest, AWindowThatHoldsItsCloseBackEndsTheProgramWhenItCloses) {
    // A window that refuses its close while hold is true, as one running its own save would.
    class Holding : public QWidget {
    public:
        bool hold = true;

    protected:
        void closeEvent(QCloseEvent* event) override { event->setAccepted(!hold); }
    };
    wMain* window = Load();
    Holding busy;
    busy.show();
    // The main window closes but the busy window refuses, so the program must not end yet.
    window->close();
    QApplication::processEvents();
    EXPECT_TRUE(busy.isVisible());
    EXPECT_EQ(quits, 0);
    // Shows the FTP Log window while the end is pending; it is loaded but must not count as a
    // reason to keep running.
    ShowFtpLogWindow();
    QApplication::processEvents();
    ASSERT_TRUE(FtpLogLoaded);
    EXPECT_EQ(quits, 0);
    // Releasing the hold and closing the busy window ends the program once and unloads the FTP Log
    // window.
    busy.hold = false;
    busy.close();
    QApplication::processEvents();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(FtpLogLoaded);
}

// Without Data/MapInfo.txt the load reports exactly one error box and still shows the window.
TEST_F(MainWindowTest, MissingMapTableIsReportedAndTheWindowStillShows) {
    MarkFirstRunDone();
    QFile::remove(programDir + "Data/MapInfo.txt");
    test::ScriptedMsgBoxes boxes;
    wMain* window = Load();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith("There was an error while trying to load the Map data information."));
    EXPECT_TRUE(window->isVisible());
}

// DescribeCutTexts returns an empty string when no text in the window is cut off; each enabled,
// visible button is hovered in turn so its hint text is checked too.
TEST_F(MainWindowTest, ShowsEveryTextWholeAndEveryHintOfItsButtons) {
    MarkFirstRunDone();
    wMain* window = Load();
    EXPECT_EQ(test::DescribeCutTexts(window), "");
    for (xpcmdbutton* button : window->findChildren<xpcmdbutton*>()) {
        if (!button->isVisible() || !button->isEnabled()) continue;
        SCOPED_TRACE(button->objectName().toStdString());
        // The button and shift arguments are 0 and the position is (5, 5), inside the button.
        int none = 0;
        float x = 5, y = 5;
        emit button->MouseMove(none, none, x, y);
        EXPECT_EQ(test::DescribeCutTexts(window), "");
        // Ends the hover so the next button starts from the normal status line.
        emit button->MouseOut();
    }
    window->close();
}

} // namespace
} // namespace velkor
