#include "app/wmain.h"

#include "app/quit_rule.h"
#include "core/ini.h"
#include "core/settings.h"
#include "core/settings_load.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "tools/wserverlogs.h"
#include "ui/controls/command_button.h"
#include "ui/tray_icon.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// The main window keeps the panel out of reach (its button a notice, the
// view button disabled); the View/Hide toggle and the unload still drive it.
class MainServerLogsTest : public test::ProgramTest {
protected:
    void SetUp() override {
        test::ProgramTest::SetUp();
        DeclareVars();
        ASSERT_TRUE(WriteINI("Information", "Run Notice", "5", IniFile));
        SetQuitAction([] {});
        window = new wMain;
        window->InitialiseMainWindow();
        TrayIcon::SetAvailabilityOverride(0);
    }
    void TearDown() override {
        if (window) window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetQuitAction([] {});
        test::ProgramTest::TearDown();
    }
    test::ScriptedMsgBoxes boxes;
    test::RecordedPlainMessages notices;
    QPointer<wMain> window;
};

TEST_F(MainServerLogsTest, ViewButtonTogglesTheWindowAndTheUnloadClosesIt) {
    xpcmdbutton* view = window->cmdServersViewMode;
    EXPECT_FALSE(view->isEnabled());
    EXPECT_EQ(view->Caption(), "View");

    window->cmdServersViewMode_Click();
    wServerLog* logs = wServerLog::Instance();
    ASSERT_NE(logs, nullptr);
    EXPECT_TRUE(logs->isVisible());
    EXPECT_TRUE(ServerLogLoaded);
    EXPECT_EQ(view->Caption(), "Hide");

    // The close box hides it and sets the button back; one press shows it again.
    logs->close();
    EXPECT_FALSE(logs->isVisible());
    EXPECT_EQ(view->Caption(), "View");
    EXPECT_EQ(wServerLog::Instance(), logs);
    window->cmdServersViewMode_Click();
    EXPECT_TRUE(logs->isVisible());
    EXPECT_EQ(view->Caption(), "Hide");
    window->cmdServersViewMode_Click();
    EXPECT_FALSE(logs->isVisible());
    EXPECT_EQ(view->Caption(), "View");
    EXPECT_FALSE(view->isEnabled());

    // The server-control button is still the notice.
    QTest::mouseClick(window->cmdLaunchServers, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(notices.Count(), 1);
    EXPECT_EQ(notices.Shown()[0].text, "Sorry, the Server control panel has been disabled in this version.");
    EXPECT_EQ(wServerLog::Instance(), logs);

    QPointer<wServerLog> loaded = logs;
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(ServerLogLoaded);
    EXPECT_EQ(wServerLog::Instance(), nullptr);
}

} // namespace
} // namespace velkor
