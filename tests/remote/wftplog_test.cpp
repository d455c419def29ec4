/*
 * Tests the FTP log window through ShowFtpLogWindow, FtpLogEvent, ClearFtpLog and
 * UnloadFtpLogWindow, and through the list view the window owns. The fixture opens the window and
 * sends mouse clicks to the list's viewport. CutEvents measures each event cell against the height
 * its wrapped text needs. The tests cover the first layout and how long the log lives, the window
 * metrics kept in the INI file in twips, the resize rule for the list and its columns, long events
 * that wrap, and the message a double click shows.
 */
#include "remote/wftplog.h"
#include "core/ini.h"
#include "core/settings.h"
#include "net/ftp_client.h"
#include "support/ftp_server.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/listview.h"
#include "ui/twips.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// INI section that holds the "wFTPLog X/Y/Width/Height" keys the window reads on open and writes
// on close.
const QString kMetrics = "Window Metrics";

class FtpLogWindow : public test::ProgramTest {
protected:
    wFTPLog* Open() {
        ShowFtpLogWindow();
        // Instance is null whenever no window is loaded, so a failed show reaches the tests as
        // null.
        return wFTPLog::Instance();
    }
    // A missing key reads as "none", so a metric that was never written can't pass for an empty
    // value.
    QString Metric(const QString& key) { return ReadINI(kMetrics, key, "none", IniFile); }
    void DoubleClickRow(wFTPLog* window, int row) {
        ListView* list = window->lvwLog;
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        // The single click selects the row first, so the double click acts on that row as the
        // selected one.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void DoubleClickEmptyPlace(wFTPLog* window) {
        QWidget* viewport = window->lvwLog->viewport();
        // Three pixels above the viewport's bottom edge, below the few rows the tests add, so the
        // double click hits no item.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() / 2, viewport->height() - 3));
    }
};

TEST_F(FtpLogWindow, LoadsEmptyWithItsFirstSizeAndLogsOnlyWhileLoaded) {
    // Logged while no window exists; the window still opens with no rows.
    FtpLogEvent(1, "before the window");
    EXPECT_EQ(wFTPLog::Instance(), nullptr);
    wFTPLog* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(FtpLogLoaded);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "FTP Log");
    // With no stored metrics the window takes its first size of 5790 x 2460 twips.
    EXPECT_EQ(window->size(), QSize(Twips(5790), Twips(2460)));
    EXPECT_EQ(window->lvwLog->Count(), 0);
    EXPECT_EQ(window->lvwLog->Column(1).text, "Time");
    EXPECT_EQ(window->lvwLog->Column(2).text, "Event");
    EXPECT_GE(window->lvwLog->ColumnWidth(1), 1000);
    EXPECT_EQ(window->lvwLog->ColumnWidth(1), window->TimeColumnWidth());
    EXPECT_EQ(window->imlImages->Count(), 4);
    // Image indexes start at 1, in the order of the levels 1 to 4 that FtpLogEvent takes.
    EXPECT_EQ(window->imlImages->IndexOf("_information"), 1);
    EXPECT_EQ(window->imlImages->IndexOf("_question"), 2);
    EXPECT_EQ(window->imlImages->IndexOf("_exclamation"), 3);
    EXPECT_EQ(window->imlImages->IndexOf("_critical"), 4);
    EXPECT_EQ(window->lvwLog->pos(), QPoint(Twips(45), Twips(45)));

    // i % 4 + 1 cycles the levels 1 to 4; row 2 is logged with level 3 and so shows icon 3.
    for (int i = 0; i < 40; ++i) FtpLogEvent(i % 4 + 1, QString("line %1").arg(i));
    const std::vector<test::FtpLogRow> rows = test::FtpLogRows();
    ASSERT_EQ(rows.size(), 40u);
    EXPECT_EQ(rows[2].icon, 3);
    EXPECT_EQ(rows[39].text, "line 39");
    // The newest row is scrolled into view.
    ListView* list = window->lvwLog;
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->model()->index(39, 0))));

    // A second show keeps the window and its rows.
    ShowFtpLogWindow();
    EXPECT_EQ(wFTPLog::Instance(), window);
    EXPECT_EQ(test::FtpLogRows().size(), 40u);

    UnloadFtpLogWindow();
    QCoreApplication::processEvents();
    EXPECT_FALSE(FtpLogLoaded);
    EXPECT_EQ(wFTPLog::Instance(), nullptr);
    // Logged after the unload, so it must not appear in the next window.
    FtpLogEvent(1, "after the window");
    // Loaded again, it starts empty.
    Open();
    EXPECT_EQ(test::FtpLogRows().size(), 0u);
}

TEST_F(FtpLogWindow, MetricsAreKeptInTwipsOnlyFromTheNormalState) {
    ASSERT_TRUE(WriteINI(kMetrics, "wFTPLog X", "1500", IniFile));
    // The "px" suffix changes nothing: 3000 is read as twips, giving 200 pixels like the plain
    // numbers.
    ASSERT_TRUE(WriteINI(kMetrics, "wFTPLog Y", "3000px", IniFile));
    ASSERT_TRUE(WriteINI(kMetrics, "wFTPLog Width", "7500", IniFile));
    ASSERT_TRUE(WriteINI(kMetrics, "wFTPLog Height", "4500", IniFile));
    wFTPLog* window = Open();
    // At 15 twips a pixel, as these numbers imply: 1500 → 100, 3000 → 200, 7500 → 500, 4500 → 300.
    EXPECT_EQ(window->pos(), QPoint(100, 200));
    EXPECT_EQ(window->size(), QSize(500, 300));

    window->move(110, 210);
    window->resize(520, 320);
    window->close();
    QCoreApplication::processEvents();
    // Written back in twips: 110 px × 15 = 1650, 210 × 15 = 3150, 520 × 15 = 7800, 320 × 15 =
    // 4800.
    EXPECT_EQ(Metric("wFTPLog X"), "1650");
    EXPECT_EQ(Metric("wFTPLog Y"), "3150");
    EXPECT_EQ(Metric("wFTPLog Width"), "7800");
    EXPECT_EQ(Metric("wFTPLog Height"), "4800");

    // Closed while maximised: nothing written; reopened, the last normal metrics hold.
    window = Open();
    // The window is unloaded while maximised, so the stored Width stays 7800 and the reopened size
    // is the last normal one.
    window->showMaximized();
    QCoreApplication::processEvents();
    UnloadFtpLogWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(Metric("wFTPLog Width"), "7800");
    window = Open();
    EXPECT_EQ(window->size(), QSize(520, 320));
}

TEST_F(FtpLogWindow, ResizeRuleKeepsTheListInsideAndTheEventColumnAtLeast15Twips) {
    wFTPLog* window = Open();
    struct Case {
        int widthTwips;
        int heightTwips;
        int listWidth;
        int listHeight;
    };
    // The list is the window less 90 twips each way, never below 15: 6000 → 5910, 1320 → 1230, 90
    // → 15.
    const Case cases[] = {{6000, 3000, 5910, 2910}, {1500, 1500, 1410, 1410}, {1320, 900, 1230, 810}, {90, 90, 15, 15}};
    // The event column takes what the time column (1000 twips, or what the seconds need) leaves.
    const int time = window->TimeColumnWidth();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widthTwips);
        window->setMinimumSize(1, 1);
        window->resize(Twips(c.widthTwips), Twips(c.heightTwips));
        QCoreApplication::processEvents();
        // A size the platform won't shrink the window to is skipped, since its expected numbers
        // can't hold.
        if (window->width() != Twips(c.widthTwips)) continue; // the platform's smallest window
        EXPECT_EQ(window->lvwLog->width(), Twips(c.listWidth));
        EXPECT_EQ(window->lvwLog->height(), Twips(c.listHeight));
        // Event width = list width − 319 − time, at least 15: a 5910 list with a 1000 time column
        // gives 4591; a 1230 list gives −89, so 15.
        const int eventColumn = std::max(c.listWidth - 319 - time, 15);
        EXPECT_EQ(window->lvwLog->ColumnWidth(2), eventColumn);
        // ColumnWidth counts columns from 1 in twips; the header counts sections from 0 in pixels.
        EXPECT_EQ(window->lvwLog->header()->sectionSize(1), Twips(eventColumn));
        EXPECT_EQ(window->lvwLog->ColumnWidth(1), time);
    }
}

// Whether each row's event shows whole in its cell: the cell is as tall as
// the text wrapped at the column's width needs, and the columns stay inside
// the list's view, so nothing is left to scroll to sideways.
std::string CutEvents(ListView* list) {
    list->Flush();
    // Pending events are handled first, so the rectangles measured come from the current layout.
    QCoreApplication::processEvents();
    std::string cut;
    // A header longer than the viewport means the columns can be scrolled sideways.
    if (list->header()->length() > list->viewport()->width()) cut += "the columns run past the view; ";
    const QFontMetrics metrics(list->font());
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        // Model column 1 holds the event text; column 0 holds the time.
        const QModelIndex index = list->model()->index(row, 1);
        const QRect cell = list->visualRect(index);
        const QString text = index.data().toString();
        // The delegate's margins on either side of the text.
        const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        // A height of 100000 leaves the wrapping unbounded, so boundingRect reports the full
        // height the text needs.
        const QRect needed = metrics.boundingRect(QRect(0, 0, cell.width() - 2 * margin, 100000),
                                                  Qt::TextWordWrap | Qt::AlignLeft, text);
        // A cell fails when its wrapped text is taller than the cell, or when one unbreakable word
        // is wider than the text area.
        if (needed.height() > cell.height() || needed.width() > cell.width() - 2 * margin)
            cut += "row " + std::to_string(row + 1) + " needs " + std::to_string(needed.width()) + "x" +
                   std::to_string(needed.height()) + " in " + std::to_string(cell.width()) + "x" +
                   std::to_string(cell.height()) + "; ";
    }
    return cut;
}

TEST_F(FtpLogWindow, TimesAndLongEventsShowWhole) {
    wFTPLog* window = Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ListView* list = window->lvwLog;
    const auto needs = [list](int column) { return static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column); };
    const QString longEvent =
        "Couldn't download players.txt. Reason: 550 /durnap/etc/players.txt: No such file or "
        "directory (the remote directory was changed by another administrator meanwhile)";
    // Twice: the second time after the log was emptied, as the login test does.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first" : "after the log was emptied");
        // Levels 1, 3 and 4; the last event starts with two spaces.
        FtpLogEvent(1, "short");
        FtpLogEvent(3, longEvent);
        FtpLogEvent(4,
                    "  Connection was unsuccessful. Reason: Couldn't connect to server: Failed to connect to "
                    "127.0.0.1 port 1 after 0 ms: Couldn't connect to server");
        ASSERT_EQ(list->Count(), 3);
        // Item(1) is the first row; its time text hh:mm:ss has 8 characters.
        EXPECT_EQ(list->Item(1)->Text().size(), 8); // hh:mm:ss
        // The time with its icon and margins, as the view's own delegate needs it.
        list->Flush();
        EXPECT_LE(needs(0), list->header()->sectionSize(0));
        EXPECT_EQ(CutEvents(list), "");
        // Row 2 carries the long level-3 event, so it must be taller than the one-word row 0.
        EXPECT_GT(list->visualRect(list->model()->index(2, 1)).height(),
                  list->visualRect(list->model()->index(0, 1)).height())
            << "the long event takes more lines";
        // Emptying the log lets the second round start again from three rows.
        ClearFtpLog();
    }
    // A narrower window keeps the events whole on more lines, the columns by the window's rule.
    FtpLogEvent(3, longEvent);
    window->resize(Twips(3000), window->height());
    QCoreApplication::processEvents();
    // A 3000-twip window gives a 2910 list; with a 1000 time column the event column is 2910 − 319
    // − 1000 = 1591.
    EXPECT_EQ(list->ColumnWidth(2), std::max(3000 - 90 - 319 - window->TimeColumnWidth(), 15));
    EXPECT_EQ(CutEvents(list), "");
}

TEST_F(FtpLogWindow, DoubleClickShowsTheSelectedRow) {
    wFTPLog* window = Open();
    test::RecordedPlainMessages plain;
    // A double click on no row shows no message.
    DoubleClickEmptyPlace(window);
    EXPECT_EQ(plain.Count(), 0);

    FtpLogEvent(1, "Directory changed.");
    FtpLogEvent(3, "Couldn't download accounts.txt. Reason: 550 No such file or directory.");
    DoubleClickRow(window, 1);
    ASSERT_EQ(plain.Count(), 1);
    const test::FtpLogRow row = test::FtpLogRows()[1];
    EXPECT_EQ(plain.Shown()[0].icon, PlainIcon::Information);
    // The level-3 row is shown with the information icon, its text being the row's time, " - " and
    // the event.
    EXPECT_EQ(plain.Shown()[0].text, row.time + " - " + row.text);
}

} // namespace
} // namespace velkor
