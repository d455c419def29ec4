/*
 * Checks that the Server Setup button on a loaded main window opens one modal dialog owned by the
 * main window. The dialog's load has already run by the time it shows, as the Server Setup launch
 * total of 1 proves. The loading label is hidden both while the dialog is up and after it ends,
 * and no message box appears.
 */
#include "app/wmain.h"

#include "core/ini.h"
#include "core/settings.h"
#include "core/settings_load.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "ui/controls/command_button.h"
#include "ui/tray_icon.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using MainServerSetupTest = test::ProgramTest;

TEST_F(MainServerSetupTest, ServerSetupOpensModallyOwnedByTheMainWindowWithoutTheLoadingLabel) {
    DeclareVars();
    // A Run Notice of 5 skips the first-run welcome box and Settings window, which would otherwise
    // be recorded before the click.
    ASSERT_TRUE(WriteINI("Information", "Run Notice", "5", IniFile));
    // As the other main window tests hold it: it deletes itself when closed.
    auto* main = new wMain;
    wMain& window = *main;
    window.InitialiseMainWindow();
    TrayIcon::SetAvailabilityOverride(0);
    test::ScriptedMsgBoxes boxes;
    QWidget* owner = nullptr;
    bool loaded = false;
    bool loading = true;
    // The callback runs in place of each modal loop, reads the state at the moment the dialog
    // would show, and ends it with result 0 so the click returns.
    test::ModalWindows modals([&](QDialog& dialog) {
        owner = dialog.parentWidget();
        loading = window.labLoading->isVisible();
        // Its load ran before it was shown.
        loaded = ReadINI("Statistics", "ServerSetup Launch Total", "", IniFile) == "1";
        return std::optional<int>(0);
    });
    auto* button = window.findChild<xpcmdbutton*>(QStringLiteral("cmdServerSetup"));
    ASSERT_NE(button, nullptr);
    // Position (5, 5) lies inside the button, so the click lands on it and runs its handler.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(modals.Opened(), QStringList{"wServerSetup"});
    EXPECT_EQ(owner, &window);
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(loading);
    EXPECT_FALSE(window.labLoading->isVisible());
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace
} // namespace velkor
