/*
 * Tests the main window's tool buttons: their layout, hover hints, loading label and function
 * keys, the warning before database editors while a server runs, and how each tool window opens.
 * The fixture loads a window with the first run done and no tray, and points the account and item
 * files at small real files so those editors can open. Scripted boxes, recorded plain notices and
 * modal windows capture what would be shown; by default every modal dialog ends at once with
 * result 0. Helpers count the visible top-level Settings, Monster and Item windows, and close them
 * between steps.
 */
#include "app/wmain.h"
#include "platform/program_store.h"

#include "app/wsettings.h"
#include "core/ini.h"
#include "core/settings.h"
#include "core/settings_load.h"
#include "editors/world/witemeditor.h"
#include "editors/world/wmonstereditor.h"
#include "support/fake_server.h"
#include "support/pointer.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "ui/controls/listview.h"
#include "ui/running_servers.h"
#include "ui/tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// The exact running-server warning, compared whole with the text of each warning box.
const QString kWarningText = QStringLiteral(
    "Velkor has detected that at least one of the Durnap servers are currently running. Please note that editing "
    "any server settings while the servers are running will result in the changes being lost. Please stop the "
    "servers before making any changes, and then start them again.\r\n\r\nIf you are aware of this and would like "
    "to prevent this message being displayed in the future, then use the Settings window to disable it.");

// Each test gets a fresh main window; the pointer is not freed here, since the window is freed by
// its own close.
class MainToolsTest : public test::ProgramTest {
protected:
    void SetUp() override {
        test::ProgramTest::SetUp();
        DeclareVars();
        ASSERT_TRUE(WriteINI("Information", "Run Notice", "5", IniFile));
        window = new wMain;
        window->InitialiseMainWindow();
        // Availability 0 means no tray, so a minimise never hides the window during these tests.
        TrayIcon::SetAvailabilityOverride(0);
        // The Account Editor opens for real: on a small file, closed at once.
        const QString accounts = test::NewDirectory(QStringLiteral("accounts")) + QStringLiteral("/accounts.txt");
        // Two CRLF-ended, tab-separated account lines, enough for the Account Editor to load.
        test::WriteFile(accounts, "1\tserver\tpw\t-\tS\t0\r\n2\tann\tpw\t-\tF\t1\r\n");
        AccountsFile = accounts;
        // The players file path is derived from the accounts path, inside the same fresh
        // directory.
        PlayersFile = accounts + QStringLiteral(".players");
        // The Item Editor opens for real too, on a one-item file.
        ItemFile = test::NewDirectory(QStringLiteral("items")) + QStringLiteral("/item_db2.txt");
        // One CRLF-ended item line; the Item Editor tests expect a list of exactly one row from
        // it.
        test::WriteFile(ItemFile, "501,Red_Herb,Red Herb,0\r\n");
    }
    // Counts, by object name, the Account Editor dialogs recorded as opened modally.
    int AccountEditorsOpened() const {
        return static_cast<int>(modals.Opened().count(QStringLiteral("wAccountsEditor")));
    }
    int CharacterEditorsOpened() const {
        return static_cast<int>(modals.Opened().count(QStringLiteral("wPlayerEditor")));
    }
    xpcmdbutton* Button(const char* name) { return window->findChild<xpcmdbutton*>(QLatin1String(name)); }
    // Only visible top-level Settings windows count, so one that was closed but not yet deleted is
    // left out.
    QList<wSettings*> SettingsWindows() {
        QList<wSettings*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* settings = qobject_cast<wSettings*>(widget); settings && settings->isVisible()) found << settings;
        return found;
    }
    bool Loading() const { return window->labLoading->isVisible(); }
    QList<wMonsterEditor*> MonsterEditors() {
        QList<wMonsterEditor*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<wMonsterEditor*>(widget); editor && editor->isVisible()) found << editor;
        return found;
    }
    QList<wItemEditor*> ItemEditors() {
        QList<wItemEditor*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<wItemEditor*>(widget); editor && editor->isVisible()) found << editor;
        return found;
    }
    // Flushes deferred deletions so closed editors are actually destroyed before the next step
    // looks for top-level windows.
    void CloseItemEditors() {
        for (wItemEditor* editor : ItemEditors()) editor->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Closes the open Monster Editors, which show the main window again.
    void CloseMonsterEditors() {
        for (wMonsterEditor* editor : MonsterEditors()) editor->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    test::ScriptedMsgBoxes boxes;
    test::RecordedPlainMessages notices;
    // Every modal dialog ends at once with result 0, so a click that opens one returns to the
    // test.
    test::ModalWindows modals{[](QDialog&) { return std::optional<int>(0); }};
    wMain* window = nullptr;
};

// Each row gives a button's object name, caption, place in twips and the hint it shows on hover.
TEST_F(MainToolsTest, ButtonsTheirPlacesAndHoverHints) {
    struct Row {
        const char* name;
        QString caption;
        QRect place; // twips inside the frame
        QString hint;
    };
    const Row rows[] = {
        {"cmdServerSetup", "Server Setup", {105, 210, 1800, 345}, " .. set up your server .."},
        {"cmdTracker", "Tracker", {1935, 210, 1800, 345}, ".. advertise your server to the world .."},
        {"cmdAccountsEditor", "Account Editor", {105, 585, 1800, 345}, " .. edit your accounts .."},
        {"cmdHelperTools", "Helper Tools", {1935, 585, 1800, 345}, ".. extras that are designed to help .."},
        {"cmdPlayerEditor", "Character Editor", {105, 960, 1800, 345}, ".. edit your players' characters .."},
        {"cmdSettings", "Settings", {1935, 960, 1800, 345}, ".. configure velkor .."},
        {"cmdMonsterEditor", "Monster Editor", {105, 1335, 1800, 345}, ".. edit monster stats and drops .."},
        {"cmdUpdateCheck", "Update", {1935, 1335, 1800, 345}, ".. check for a new version of velkor .."},
        {"cmdItemEditor", "Item Editor", {105, 1710, 1800, 345}, ".. edit the stats for all items .."},
        {"cmdAbout", "About", {1935, 1710, 1800, 345}, ".. display program information .."},
        {"cmdLaunchServers", "Durnap Server Control", {105, 2100, 3630, 345}, ".. control your durnap servers .."},
    };
    // Keeps the real cursor over the hovered button so the hint poll does not end the hint during
    // the check.
    test::PlacedCursor cursor;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        xpcmdbutton* button = Button(row.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parentWidget(), window->fraMain);
        EXPECT_EQ(button->Caption(), row.caption);
        // Twips become pixels at 15 per pixel: {105, 210, 1800, 345} becomes a rectangle at (7,
        // 14), 120 wide and 23 high.
        EXPECT_EQ(button->geometry(),
                  QRect(row.place.x() / 15, row.place.y() / 15, row.place.width() / 15, row.place.height() / 15));
        cursor.Over(button, {5, 5});
        test::Move(button, {5, 5});
        EXPECT_TRUE(window->labStatus->isVisible());
        // The hint fills both the status label's text and its tooltip, and hides the web link
        // while it shows.
        EXPECT_EQ(window->labStatus->text(), row.hint);
        EXPECT_EQ(window->labStatus->toolTip(), row.hint);
        EXPECT_FALSE(window->lnkWebsite->isVisible());
        // Leaving swaps back: status hidden, web link shown.
        test::Leave(button);
        EXPECT_FALSE(window->labStatus->isVisible());
        EXPECT_TRUE(window->lnkWebsite->isVisible());
    }
    // The Update button also has its own tooltip, separate from the hover hint.
    EXPECT_EQ(Button("cmdUpdateCheck")->toolTip(), "Check for any Velkor updates..");

    // The View button lies over the right end of the server-control button and never takes input.
    xpcmdbutton* view = Button("cmdServersViewMode");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Caption(), "View");
    // x 198, width 51: it ends at 249, the same right edge as the server-control button at 7 +
    // 242.
    EXPECT_EQ(view->geometry(), QRect(2970 / 15, 2100 / 15, 765 / 15, 345 / 15));
    EXPECT_FALSE(view->isEnabled());
    // childAt at its centre returns the View button, so it is stacked above the server-control
    // button.
    EXPECT_EQ(window->fraMain->childAt(view->geometry().center()), view);
}

// Moving the cursor away without a leave event must still end the hint, which only a poll can
// notice; WaitUntil waits for it.
TEST_F(MainToolsTest, HintPollEndsTheHintWhenTheCursorLeaves) {
    test::PlacedCursor cursor;
    xpcmdbutton* about = Button("cmdAbout");
    cursor.Over(about, {5, 5});
    test::Move(about, {5, 5});
    EXPECT_TRUE(window->labStatus->isVisible());
    cursor.FarAway();
    ASSERT_TRUE(test::WaitUntil([&] { return !window->labStatus->isVisible(); }));
    EXPECT_TRUE(window->lnkWebsite->isVisible());
}

// While loading, a hint neither shows nor brings the web link back.
TEST_F(MainToolsTest, LoadingLabelHidesHintAndLinkUntilTheLoadEnds) {
    window->SetMainStatusText(QStringLiteral(".. configure velkor .."));
    window->ShowLoading(true);
    EXPECT_TRUE(Loading());
    EXPECT_FALSE(window->labStatus->isVisible());
    EXPECT_FALSE(window->lnkWebsite->isVisible());
    // A mouse-out meanwhile leaves the loading label alone.
    window->SetMainStatusText(QString());
    EXPECT_TRUE(Loading());
    EXPECT_FALSE(window->lnkWebsite->isVisible());
    window->ShowLoading(false);
    EXPECT_TRUE(window->lnkWebsite->isVisible());
}

// Each case presses one key on the Account Editor button and gives the expected loading state, the
// number of new plain notices and the number of open Settings windows.
TEST_F(MainToolsTest, FunctionKeysOnTheAccountEditorButton) {
    struct Case {
        const char* name;
        Qt::Key key;
        bool loading;
        int notices;
        int settingsWindows;
    };
    const Case cases[] = {
        {"F1 account editor", Qt::Key_F1, false, 0, 0},   // opened: its load hid the label
        {"F2 character editor", Qt::Key_F2, false, 0, 0}, // opened: its load hid the label
        {"F3 monster editor", Qt::Key_F3, false, 0, 0},   // opened: its load hid the label
        {"F4 nothing", Qt::Key_F4, false, 0, 0},
        {"F5 nothing", Qt::Key_F5, false, 0, 0},
        {"F6 settings", Qt::Key_F6, false, 0, 1}, // the Settings window's load hides the label again
        {"F7 about", Qt::Key_F7, false, 0, 0},    // the About window's load hides the label again
        {"F8 nothing", Qt::Key_F8, false, 0, 0},
        {"F12 server control", Qt::Key_F12, false, 1, 0},
        {"Enter nothing", Qt::Key_Return, false, 0, 0},
        {"Space nothing", Qt::Key_Space, false, 0, 0},
        {"letter nothing", Qt::Key_A, false, 0, 0},
    };
    xpcmdbutton* accounts = Button("cmdAccountsEditor");
    // The keys work from the start: the button has the focus once the window is active.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 2000));
    EXPECT_EQ(QApplication::focusWidget(), accounts);
    // Every case starts from the same state: label hidden, no Settings window and no Monster
    // Editor open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->ShowLoading(false);
        for (wSettings* settings : SettingsWindows()) settings->close();
        CloseMonsterEditors();
        const int noticesBefore = notices.Count();
        QTest::keyClick(accounts, c.key);
        EXPECT_EQ(Loading(), c.loading);
        EXPECT_EQ(notices.Count() - noticesBefore, c.notices);
        EXPECT_EQ(SettingsWindows().size(), c.settingsWindows);
    }
    EXPECT_EQ(boxes.Count(), 0);
    // F1 and F2 each opened their editor exactly once across all the cases.
    EXPECT_EQ(AccountEditorsOpened(), 1);
    EXPECT_EQ(CharacterEditorsOpened(), 1);

    // The key code is cleared after the test, for every key.
    for (const int code : {112, 115, 65}) {
        int keyCode = code;
        int shift = 0;
        window->ShowLoading(false);
        // The key code is passed as a variable the handler sets to 0 once it has acted on it,
        // whatever the key.
        window->cmdAccountsEditor_KeyUp(keyCode, shift);
        EXPECT_EQ(keyCode, 0);
    }
    // A click takes the focus to the button clicked: the keys work there as well.
    xpcmdbutton* update = Button("cmdUpdateCheck");
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 2000));
    // The click moves the focus to the Update button, showing that the keys are not bound to the
    // Account Editor button alone.
    QTest::mouseClick(update, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(QApplication::focusWidget(), update);
    int noticesBefore = notices.Count();
    QTest::keyClick(update, Qt::Key_F12);
    EXPECT_EQ(notices.Count() - noticesBefore, 1);
    // On each of these buttons F12 gives one notice and F4 none, so each adds exactly 1.
    for (xpcmdbutton* button : {Button("cmdAbout"), Button("cmdTracker"), Button("cmdLaunchServers")}) {
        SCOPED_TRACE(button->objectName().toStdString());
        noticesBefore = notices.Count();
        QTest::keyClick(button, Qt::Key_F12);
        QTest::keyClick(button, Qt::Key_F4);
        EXPECT_EQ(notices.Count() - noticesBefore, 1);
    }
}

TEST_F(MainToolsTest, RunningServerIsWarnedAboutBeforeEachDatabaseEditor) {
    const QString dir = test::NewDirectory(QStringLiteral("durnap"));
    // A process launched from the path the program takes as the map server, so AreServersRunning
    // sees a running server.
    test::FakeServer server(dir + QStringLiteral("/map-server"));
    ASSERT_TRUE(server.Start());
    MapServerExe = server.Path();
    ASSERT_TRUE(AreServersRunning());

    bool loadingWhenWarned = true;
    // Records whether the loading label was up when the warning showed; it must not be.
    boxes.OnShow([&](const test::ShownBox&) { loadingWhenWarned = Loading(); });
    // Every database editor warns once per click, before it opens, and opens all the same
    // afterwards.
    for (const char* editor : {"cmdAccountsEditor", "cmdPlayerEditor", "cmdMonsterEditor", "cmdItemEditor"}) {
        SCOPED_TRACE(editor);
        window->ShowLoading(false);
        const int before = boxes.Count();
        QTest::mouseClick(Button(editor), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_EQ(boxes.Count(), before + 1);
        const test::ShownBox& box = boxes.Last();
        EXPECT_EQ(box.request.title, "Durnap Servers are running..");
        EXPECT_EQ(box.text, kWarningText);
        EXPECT_EQ(box.request.icon, kIconWarning);
        EXPECT_EQ(box.request.buttons, kButtonsOkay);
        EXPECT_TRUE(box.request.onTop);
        EXPECT_TRUE(box.request.scrolling);
        // An auto-close time of 0 means the warning stays until it is dismissed.
        EXPECT_EQ(box.autoCloseMs, 0);
        EXPECT_FALSE(loadingWhenWarned); // the warning comes first
        // and the editor opens all the same (the Account Editor's load has hidden the label again)
        if (QLatin1String(editor) == QLatin1String("cmdAccountsEditor")) {
            EXPECT_EQ(AccountEditorsOpened(), 1);
        } else if (QLatin1String(editor) == QLatin1String("cmdPlayerEditor")) {
            EXPECT_EQ(CharacterEditorsOpened(), 1);
            EXPECT_FALSE(Loading());
        } else if (QLatin1String(editor) == QLatin1String("cmdMonsterEditor")) {
            EXPECT_EQ(MonsterEditors().size(), 1);
            CloseMonsterEditors();
        } else if (QLatin1String(editor) == QLatin1String("cmdItemEditor")) {
            EXPECT_EQ(ItemEditors().size(), 1);
            EXPECT_FALSE(Loading());
            CloseItemEditors();
        } else {
            EXPECT_TRUE(Loading());
        }
    }
    // The other tools do not look for servers (the tracker's one-time note already shown).
    WriteProgramStore(QStringLiteral("Settings"), QStringLiteral("Tracker Msg"), QStringLiteral("1"));
    const int before = boxes.Count();
    for (const char* tool : {"cmdServerSetup", "cmdTracker", "cmdHelperTools", "cmdSettings", "cmdAbout"})
        QTest::mouseClick(Button(tool), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(boxes.Count(), before);

    // With the setting on, no warning.
    SuppressRunningMsg = true;
    window->ShowLoading(false);
    QTest::mouseClick(Button("cmdItemEditor"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(boxes.Count(), before);
    EXPECT_EQ(ItemEditors().size(), 1);
    CloseItemEditors();

    // Once the server has stopped, no warning either.
    SuppressRunningMsg = false;
    // With the server stopped and the setting off, the warning again does not show.
    server.Stop();
    EXPECT_FALSE(AreServersRunning());
    QTest::mouseClick(Button("cmdItemEditor"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(boxes.Count(), before);
}

// The Monster Editor opens as a modeless window while the main window hides, and the main window
// shows again once the editor closes.
TEST_F(MainToolsTest, MonsterEditorOpensModelesslyWhileTheMainWindowHides) {
    MonsterFile = test::NewDirectory(QStringLiteral("config")) + QStringLiteral("/monster2.txt");
    test::WriteFile(MonsterFile, "1001,PORING\r\n");
    window->show();
    QTest::mouseClick(Button("cmdMonsterEditor"), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(MonsterEditors().size(), 1);
    wMonsterEditor* editor = MonsterEditors().first();
    EXPECT_FALSE(editor->isModal());
    EXPECT_TRUE(modals.Opened().isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(Loading());
    // One row, from the single CRLF-ended line written to MonsterFile.
    EXPECT_EQ(editor->lvwMonsters->Count(), 1);

    // F3 again brings the open one to the front.
    int keyCode = 114;
    int shift = 0;
    window->cmdAccountsEditor_KeyUp(keyCode, shift);
    EXPECT_EQ(MonsterEditors(), QList<wMonsterEditor*>({editor}));

    QTest::mouseClick(editor->cmdCloseWindow, Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(MonsterEditors().isEmpty());
    EXPECT_TRUE(window->isVisible());
    // Closing the editor shows the main window again instead of ending the program.
    EXPECT_FALSE(QuittingFlag);
}

// The Item Editor opens modelessly with the main window still on screen, and a second click reuses
// the open editor.
TEST_F(MainToolsTest, ItemEditorOpensOnceModelesslyBesideTheMainWindow) {
    window->show();
    QTest::mouseClick(Button("cmdItemEditor"), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(ItemEditors().size(), 1);
    wItemEditor* editor = ItemEditors().first();
    EXPECT_FALSE(editor->isModal());
    EXPECT_TRUE(modals.Opened().isEmpty());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(Loading());
    EXPECT_EQ(editor->lvwItems->Count(), 1);

    // A second click brings the open one to the front.
    QTest::mouseClick(Button("cmdItemEditor"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(ItemEditors(), QList<wItemEditor*>({editor}));
    // Still one row, so the editor was not reloaded on the second click.
    EXPECT_EQ(editor->lvwItems->Count(), 1);

    QTest::mouseClick(editor->cmdCloseWindow, Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ItemEditors().isEmpty());
    EXPECT_TRUE(window->isVisible());
    // Opening and closing without edits leaves the item file exactly as written.
    EXPECT_EQ(test::ReadFile(ItemFile), "501,Red_Herb,Red Herb,0\r\n");
}

// A running program whose name matches the map server's but which lies in another directory is not
// taken for a server. Setting the login server to that bare name does not change this, so no
// warning shows.
TEST_F(MainToolsTest, AProgramOfTheServersNameElsewhereIsNoServer) {
    const QString dir = test::NewDirectory(QStringLiteral("durnap"));
    const QString elsewhere = test::NewDirectory(QStringLiteral("elsewhere"));
    test::FakeServer stranger(elsewhere + QStringLiteral("/map-server"));
    ASSERT_TRUE(stranger.Start());
    test::FakeServer idle(dir + QStringLiteral("/map-server")); // the server's file, not running
    MapServerExe = idle.Path();
    LoginServerExe = QStringLiteral("map-server");
    EXPECT_FALSE(AreServersRunning());
    QTest::mouseClick(Button("cmdAccountsEditor"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(boxes.Count(), 0);
}

// Both buttons show a plain notice titled with the application name, a warning for Update and
// information for server control, and leave the loading label hidden.
TEST_F(MainToolsTest, UpdateAndServerControlNotices) {
    QTest::mouseClick(Button("cmdUpdateCheck"), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(Button("cmdLaunchServers"), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(notices.Count(), 2);
    EXPECT_EQ(notices.Shown()[0].icon, PlainIcon::Warning);
    EXPECT_EQ(notices.Shown()[0].title, QApplication::applicationName());
    EXPECT_EQ(notices.Shown()[0].text,
              "As this is probably the last version of Velkor, this\r\nfeature has been disabled.\r\n\r\nWant to know "
              "why Velkor may be discontinued? Then\r\nview the manual by clicking on the Velkor logo in\r\nthe main "
              "window for more information");
    EXPECT_EQ(notices.Shown()[1].icon, PlainIcon::Information);
    EXPECT_EQ(notices.Shown()[1].title, QApplication::applicationName());
    EXPECT_EQ(notices.Shown()[1].text, "Sorry, the Server control panel has been disabled in this version.");
    EXPECT_FALSE(Loading());
}

// Settings is a single top-level window without a parent; a second click restores and raises the
// open one instead of creating another.
TEST_F(MainToolsTest, SettingsWindowAlreadyOpenComesToTheFront) {
    QTest::mouseClick(Button("cmdSettings"), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(SettingsWindows().size(), 1);
    wSettings* first = SettingsWindows().first();
    EXPECT_EQ(first->parentWidget(), nullptr); // stays open when the main window closes
    window->ShowLoading(false);
    first->showMinimized();
    QTest::mouseClick(Button("cmdSettings"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(SettingsWindows(), QList<wSettings*>({first}));
    EXPECT_FALSE(first->isMinimized());
    EXPECT_FALSE(Loading());
    first->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After the closed window is deleted, a click opens a fresh one, whose load hides the label
    // again.
    QTest::mouseClick(Button("cmdSettings"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(SettingsWindows().size(), 1);
    EXPECT_FALSE(Loading()); // shown by the button, hidden by the new window's load
}

// Reopening while the closed window's deletion is still pending must give a new window, centred
// again and counted as a second launch, rather than reviving the moved one.
TEST_F(MainToolsTest, SettingsReopenedJustAfterItsCloseBoxIsANewCentredAndCountedWindow) {
    QTest::mouseClick(Button("cmdSettings"), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(SettingsWindows().size(), 1);
    QPointer<wSettings> first = SettingsWindows().first();
    EXPECT_EQ(ReadINI("Statistics", "Settings Launch Total", "", IniFile), "1");
    first->move(first->pos() + QPoint(-200, 150));
    const QPoint moved = first->pos();
    // Reopened before the closed window is gone: its deletion is still pending.
    first->close();
    QTest::mouseClick(Button("cmdSettings"), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(SettingsWindows().size(), 1);
    wSettings* second = SettingsWindows().first();
    EXPECT_NE(second, first.data());
    EXPECT_NE(second->pos(), moved);
    const QPoint off = second->geometry().center() - QGuiApplication::primaryScreen()->geometry().center();
    EXPECT_LE(std::abs(off.x()), 3);
    EXPECT_LE(std::abs(off.y()), 3);
    EXPECT_EQ(ReadINI("Statistics", "Settings Launch Total", "", IniFile), "2");
    // Only after the flush is the first window actually gone, which the QPointer shows by turning
    // null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    second->close();
}

// With hiding to the tray off, Hide minimises and hides the window, Show restores it, and each
// entry disables itself while the other is enabled; Quit sets the flag and hides the window.
TEST_F(MainToolsTest, TrayMenuEntries) {
    HideToSystray = false;
    window->mHIDEWINDOW->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(window->mSHOWWINDOW->isEnabled());
    EXPECT_FALSE(window->mHIDEWINDOW->isEnabled());

    window->mSHOWWINDOW->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_FALSE(window->mSHOWWINDOW->isEnabled());
    EXPECT_TRUE(window->mHIDEWINDOW->isEnabled());

    window->mQUIT->trigger();
    EXPECT_TRUE(QuittingFlag);
    EXPECT_FALSE(window->isVisible());
}

// Each click flips the caption between Hide and View.
TEST_F(MainToolsTest, ViewButtonTogglesItsCaption) {
    window->cmdServersViewMode_Click();
    EXPECT_EQ(window->cmdServersViewMode->Caption(), "Hide");
    window->cmdServersViewMode_Click();
    EXPECT_EQ(window->cmdServersViewMode->Caption(), "View");
}

// The web link is a HyperLink control with its own tooltip and highlight colour, at 3585 twips,
// which is y 239, and centred across the window to within a pixel.
TEST_F(MainToolsTest, WebLinkIsTheHyperlinkControl) {
    HyperLink* link = window->lnkWebsite;
    EXPECT_EQ(link->objectName(), "lnkWebsite");
    EXPECT_EQ(link->ToolTip(), "Click to visit ..");
    EXPECT_EQ(link->HilightColour(), QColor(0, 0, 128));
    EXPECT_TRUE(link->URL().startsWith("http://"));
    EXPECT_EQ(link->y(), 3585 / 15);
    EXPECT_LE(std::abs(link->geometry().center().x() - window->width() / 2), 1);

    // The window as it shows, for a person to look at.
    if (const QByteArray dir = qgetenv("VELKOR_SCREENSHOT_DIR"); !dir.isEmpty()) {
        const QImage shot = window->grab().toImage();
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/main-window.png")));
    }
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

// With the tracker's note marked shown, Tracker and About each open one modal dialog, in that
// order, and neither shows with the loading label up.
TEST_F(MainToolsTest, TrackerAndAboutOpenModallyAndAboutHidesTheLoadingLabel) {
    WriteProgramStore(QStringLiteral("Settings"), QStringLiteral("Tracker Msg"), QStringLiteral("1"));
    bool loadingWhenShown = false;
    test::ModalWindows seen{[&](QDialog&) {
        loadingWhenShown = Loading();
        return std::optional<int>(0);
    }};
    QTest::mouseClick(Button("cmdTracker"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(seen.Opened(), QStringList({"wTracker"}));
    EXPECT_FALSE(loadingWhenShown); // the tracker opens with no loading label
    QTest::mouseClick(Button("cmdAbout"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(seen.Opened(), QStringList({"wTracker", "wAbout"}));
    EXPECT_FALSE(loadingWhenShown);
    EXPECT_FALSE(Loading());
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

// Only Character Editor dialogs are counted. Inside the open editor, a second click and a direct
// handler call must not open another one, because the callback would then run again.
TEST_F(MainToolsTest, TheCharacterEditorButtonOpensOneEditorAtATime) {
    int opened = 0;
    test::ModalWindows editors([&](QDialog& dialog) -> std::optional<int> {
        if (dialog.objectName() != QStringLiteral("wPlayerEditor")) return 0;
        ++opened;
        EXPECT_EQ(dialog.windowTitle(), "Velkor: Character Editor");
        EXPECT_FALSE(Loading()); // its load hid the label
        // A click or F2 while it is up opens no second editor.
        QTest::mouseClick(Button("cmdPlayerEditor"), Qt::LeftButton, {}, QPoint(5, 5));
        window->cmdPlayerEditor_Click();
        EXPECT_FALSE(Loading());
        return 0;
    });
    QTest::mouseClick(Button("cmdPlayerEditor"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(opened, 1);
    // Closed, it opens again.
    int keyCode = 113;
    int shift = 0;
    window->cmdAccountsEditor_KeyUp(keyCode, shift);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace
} // namespace velkor
