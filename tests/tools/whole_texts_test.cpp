// Every text of Helper Tools shows whole on both pages, and its backup list
// never scrolls its check boxes away.

#include "helper_tools_fixture.h"
#include "support/text_fit.h"
#include "support/widget_input.h"
#include "ui/controls/toolbar.h"

#include <QHeaderView>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using HelperToolsTexts = HelperToolsTest;

// Clicks the widget that shows the button's action, so the page changes through the toolbar's own
// click path.
void ShowPageOf(wHelperTools& window, const QString& key) {
    ToolbarButton* button = window.tbrMain->Button(key);
    test::Click(window.tbrMain->widgetForAction(button->Action()));
}

// Two backups, the second with a long name; DescribeCutTexts gives an empty string when no text is
// cut, checked on both pages.
TEST_F(HelperToolsTexts, BothPagesShowTheirTextsWhole) {
    OpenWindow();
    for (const char* name : {"Manual Backup", "Before the big map update of the autumn"})
        ClickCreate(QString::fromLatin1(name));
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(test::DescribeCutTexts(window.get()), "");
    ShowPageOf(*window, QStringLiteral("_registration"));
    EXPECT_EQ(test::DescribeCutTexts(window.get()), "");
}

// One row with a very long name; after a click on each of the three cells the list must not scroll
// sideways, so column 0 with its check box keeps a left edge at 0 or more.
TEST_F(HelperToolsTexts, TheBackupListFitsAndAClickKeepsItsCheckBoxesInView) {
    OpenWindow();
    ClickCreate(QStringLiteral("Before the big map update of the autumn and winter events of the year"));
    ASSERT_EQ(Rows(), 1);
    ListView* list = window->lvwBackups;
    EXPECT_LE(list->header()->length(), list->viewport()->width()) << "the columns fit the list";
    for (int column : {0, 1, 2}) {
        // Flushed before each measurement so the cell rectangle is taken from the current list.
        list->Flush();
        const QRect cell = list->visualRect(list->model()->index(0, column));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(list->horizontalScrollBar()->value(), 0) << "column " << column;
        EXPECT_GE(list->visualRect(list->model()->index(0, 0)).left(), 0);
    }
}

} // namespace
} // namespace velkor
