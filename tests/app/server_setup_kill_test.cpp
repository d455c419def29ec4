// A Server Setup change killed at each of its file operations: the next
// opening of Server Setup, and the next start of the program, find the file
// as it was or as the change made it, and nothing the change made beside it.

#include "app/wmain.h"

#include "core/ini.h"
#include "core/settings.h"
#include "support/kill_harness.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "support/widget_input.h"
#include "tools/wserversetup.h"
#include "ui/controls/check_box.h"
#include "ui/tray_icon.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace velkor {
namespace {

const QByteArray kLogin = "// login server\r\nallow_new_accounts: 1\r\nlogin_port: 6900\r\n";
const QByteArray kMap = "super_gms: 0\r\nbase_mult: 2\r\n";
const QByteArray kGrf = "data:/game/data.grf\r\n";

// An installation in the CVS layout: <root>/cfg holds the configuration files.
QString NewInstallation() {
    const QString root = test::NewDirectory(QStringLiteral("durnap"));
    test::WriteFile(root + "/cfg/login-server-config.txt", kLogin);
    test::WriteFile(root + "/cfg/map-server-config.txt", kMap);
    test::WriteFile(root + "/cfg/grf-files.txt", kGrf);
    return root;
}

void PointAt(const QString& root) {
    IsDurnapV110 = false;
    LoginServerConfigFile = root + "/cfg/login-server-config.txt";
    MapServerConfigFile = root + "/cfg/map-server-config.txt";
    GrfFilesFile = root + "/cfg/grf-files.txt";
}

// The window's switch clicked as a user clicks it: one write of login-server-config.txt.
void ClickNewAccounts(const QString& root) {
    PointAt(root);
    test::ScriptedMsgBoxes boxes;
    wServerSetup window;
    window.LoadServerSetup();
    window.show();
    test::ArmStepFromEnvironment();
    test::ClickCheck(window.chkUsersCreateAccounts);
    EXPECT_EQ(boxes.Count(), 0);
}

using ServerSetupKilledChild = test::ProgramTest;

// Run by the test below in a process of its own, killed before the given file operation.
TEST_F(ServerSetupKilledChild, Run) {
    const QString root = test::ChildValue(QStringLiteral("ROOT"));
    if (root.isEmpty()) return;
    ClickNewAccounts(root);
}

using ServerSetupKilled = test::ProgramTest;

TEST_F(ServerSetupKilled, TheNextOpeningAndTheNextStartLeaveTheFileOldOrNewAndNothingBesideIt) {
    const QString clean = NewInstallation();
    const test::DirectoryState before = test::StateOf(clean + "/cfg");
    ClickNewAccounts(clean);
    const test::DirectoryState after = test::StateOf(clean + "/cfg");
    ASSERT_NE(after, before);
    const auto expectOldOrNew = [&](const QString& root) {
        const test::DirectoryState state = test::StateOf(root + "/cfg");
        EXPECT_TRUE(state == before || state == after) << test::NamesOf(state);
    };

    int killed = 0;
    for (int step = 0; step < 100; ++step) {
        SCOPED_TRACE(step);
        const QString root = NewInstallation();
        if (!test::RunKilledChild(QStringLiteral("ServerSetupKilledChild.Run"), step, {{"ROOT", root}})) break;
        ++killed;
        const QString copy = test::NewDirectory(QStringLiteral("copy"));
        test::CopyKeepingLinks(root + "/cfg", copy + "/cfg");

        // Opening Server Setup again...
        {
            PointAt(root);
            test::ScriptedMsgBoxes boxes;
            wServerSetup window;
            window.LoadServerSetup();
            EXPECT_EQ(boxes.Count(), 0);
        }
        expectOldOrNew(root);

        // ...and starting the program on the copy.
        ASSERT_TRUE(WriteINI("Information", "Run Notice", "5", IniFile));
        ASSERT_TRUE(WriteINIPath("Paths", "Durnap Directory", copy, IniFile));
        ASSERT_TRUE(WriteINI("Settings", "Durnap Version", "1", IniFile));
        {
            test::ScriptedMsgBoxes boxes;
            auto* main = new wMain;
            main->InitialiseMainWindow();
            TrayIcon::SetAvailabilityOverride(0);
            EXPECT_EQ(LoginServerConfigFile, copy + "/cfg/login-server-config.txt");
            delete main;
        }
        expectOldOrNew(copy);
    }
    EXPECT_GT(killed, 2);
}

} // namespace
} // namespace velkor
