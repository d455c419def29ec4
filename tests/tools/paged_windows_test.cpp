// Every tool window with pages: Tab reaches the controls of the page in
// front and of the window, never those of a page behind it.

#include "platform/program_store.h"
#include "support/page_focus.h"
#include "support/scripted_boxes.h"
#include "tools/helper_tools_fixture.h"
#include "tools/server_panel_fixture.h"
#include "tools/wserverlogs.h"
#include "tools/wserversetup.h"
#include "tools/wtracker.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

// Shows the window and waits until it is exposed. It then hands every widget of fraContainer, in
// order, together with the tbrMain toolbar, to test::TabbedBehindEachPage. Each test expects the
// list this returns to be empty.
template <typename Window>
QStringList TabbedBehind(Window* window) {
    window->show();
    // A failed wait is recorded as a test failure, but the Tab walk still runs.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    // The pages are copied into a QList, the form TabbedBehindEachPage takes.
    const QList<QWidget*> pages(std::begin(window->fraContainer), std::end(window->fraContainer));
    return test::TabbedBehindEachPage(window, window->tbrMain, pages);
}

using PagedHelperTools = HelperToolsTest;

// The Helper Tools fixture opens its own window, so only the walk is left to do here.
TEST_F(PagedHelperTools, TabStaysOnThePageInFront) {
    OpenWindow();
    EXPECT_EQ(TabbedBehind(window.get()), QStringList());
}

using PagedServerLogs = ServerPanelTest;

// The logs window is loaded with Form_Load before it is shown, so its pages hold their controls.
TEST_F(PagedServerLogs, TabStaysOnThePageInFront) {
    auto window = std::make_unique<wServerLog>();
    window->Form_Load();
    EXPECT_EQ(TabbedBehind(window.get()), QStringList());
}

using PagedWindows = test::ProgramTest;

TEST_F(PagedWindows, ServerSetupTabStaysOnThePageInFront) {
    // Any message box shown while the server setup loads goes to the scripted boxes and does not
    // block the test.
    test::ScriptedMsgBoxes boxes;
    auto window = std::make_unique<wServerSetup>();
    window->LoadServerSetup();
    EXPECT_EQ(TabbedBehind(window.get()), QStringList());
}

TEST_F(PagedWindows, TrackerTabStaysOnThePageInFront) {
    // The Tracker window loads with this Settings value already in the program store.
    WriteProgramStore(QStringLiteral("Settings"), QStringLiteral("Tracker Msg"), QStringLiteral("1"));
    auto window = std::make_unique<wTracker>();
    window->Form_Load();
    EXPECT_EQ(TabbedBehind(window.get()), QStringList());
}

} // namespace
} // namespace velkor
