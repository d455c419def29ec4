/*
 * Tests the main window's Helper Tools button. The first click opens one parentless top-level
 * window, which wHelperTools::Instance reports. A second click raises and restores that same
 * window from minimised instead of opening another. After a close and the deferred delete,
 * Instance is cleared, so the next click opens a new window.
 */
#include "app/wmain.h"

#include "core/ini.h"
#include "core/settings.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "tools/whelpertools.h"
#include "ui/tray_icon.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace velkor {
namespace {

class MainHelperToolsTest : public test::ProgramTest {
protected:
    void SetUp() override {
        test::ProgramTest::SetUp();
        ASSERT_TRUE(WriteINI("Information", "Run Notice", "5", IniFile));
        // The main window is made fresh for each test and set up before any click.
        window = new wMain;
        window->InitialiseMainWindow();
        TrayIcon::SetAvailabilityOverride(0);
    }
    QList<wHelperTools*> Open() const {
        QList<wHelperTools*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* tools = qobject_cast<wHelperTools*>(widget); tools && tools->isVisible()) found << tools;
        return found;
    }
    // The press lands at (5, 5), inside the button's area.
    void ClickButton() { QTest::mouseClick(window->cmdHelperTools, Qt::LeftButton, {}, QPoint(5, 5)); }

    test::ScriptedMsgBoxes boxes;
    test::RecordedPlainMessages notices;
    wMain* window = nullptr;
};

TEST_F(MainHelperToolsTest, OneWindowThatASecondClickBringsForward) {
    ClickButton();
    ASSERT_EQ(Open().size(), 1);
    wHelperTools* first = Open().first();
    EXPECT_EQ(first->parentWidget(), nullptr);
    EXPECT_EQ(wHelperTools::Instance(), first);
    first->showMinimized();
    ClickButton();
    EXPECT_EQ(Open(), QList<wHelperTools*>({first}));
    EXPECT_FALSE(first->isMinimized());

    // Closed, it goes; the next click opens a new one.
    first->close();
    // Flushing the deferred deletes runs the close's deletion now, so Instance can be checked
    // straight away.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(wHelperTools::Instance(), nullptr);
    ClickButton();
    EXPECT_EQ(Open().size(), 1);
}

} // namespace
} // namespace velkor
