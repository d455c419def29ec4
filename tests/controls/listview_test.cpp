/*
 * Drives ListView through its own calls and through simulated mouse and key input on a shown
 * widget. The fixture builds a three-column list and logs every ItemClick and ItemCheck by row
 * text. Tests compare that log against what the user did; code calls are expected to leave it
 * empty. ListView rows are numbered from 1 while the Qt model counts from 0, so the helpers
 * subtract one before asking the view for geometry. The model lags behind the list until events
 * run, so tests process events or Flush before reading the model or clicking.
 */
#include "ui/controls/listview.h"

#include "core/errors.h"
#include "core/general.h"
#include "support/qt_print.h"
#include "ui/controls/column_fit.h"
#include "ui/controls/pages.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velkor {
namespace {

// A shown list with three columns, as the windows build them.
class ListViewTest : public ::testing::Test {
protected:
    // Each test starts from a fresh list with columns keyed _id, _name and _qty. The list must be
    // shown, because the helpers read row geometry from the view.
    void SetUp() override {
        list = std::make_unique<ListView>();
        list->setObjectName("lvwTest");
        list->AddColumn("_id", "ID", 1000);
        list->AddColumn("_name", "Name", 2000);
        list->AddColumn("_qty", "Quantity", 1000);
        list->resize(400, 300);
        list->show();
        // Clicks and visualRect need real geometry, so the test stops here if the window never
        // appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        connect(&ListView::ItemClick, [this](ListItem* item) { clicks.append(item ? item->Text() : "<none>"); });
        connect(&ListView::ItemCheck, [this](ListItem* item) { checks.append(item->Text()); });
    }

    // Uses the list as the context object, so each connection ends when the fixture's list is
    // destroyed.
    template <typename Signal, typename Slot>
    void connect(Signal signal, Slot slot) {
        QObject::connect(list.get(), signal, list.get(), slot);
    }

    // Gives every row a sub-item 1 so column 1 has text to click. Processing events lets the
    // deferred insert and the first-row selection reach the model.
    void Fill(const QStringList& texts) {
        for (const QString& text : texts) list->Add(text)->SetSubItem(1, "name " + text);
        QApplication::processEvents();
    }

    // Flushes first so a row added by code exists in the model. The 1-based Index is then turned
    // into a model row.
    QPoint CentreOf(ListItem* item, int column = 0) {
        list->Flush();
        return list->visualRect(list->model()->index(item->Index() - 1, column)).center();
    }

    // Builds a style option like the view's own for the row's first cell and marks it as having a
    // check indicator. The style then gives the box's rectangle, so the click lands on the box
    // under any style.
    QPoint CheckBoxOf(ListItem* item) {
        list->Flush();
        QStyleOptionViewItem option;
        option.initFrom(list.get());
        option.rect = list->visualRect(list->model()->index(item->Index() - 1, 0));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list.get()).center();
    }

    // Reads rows through Item(1..Count), so it shows the list's own order, which the tests compare
    // with the model separately.
    QStringList Texts() const {
        QStringList texts;
        for (int i = 1; i <= list->Count(); ++i) texts << list->Item(i)->Text();
        return texts;
    }

    std::unique_ptr<ListView> list;
    QStringList clicks;
    QStringList checks;
};

// A duplicate key throws VelkorError with kKeyNotUnique and adds no row. The earlier row with that
// key keeps its tag.
TEST_F(ListViewTest, ARepeatedKeyAddsNothingAndFailsWithItsOwnError) {
    list->Add("_id1", "1")->SetTag("first");
    list->Add("_id2", "2");
    try {
        list->Add("_id1", "3");
        FAIL() << "a repeated key was added";
    } catch (const VelkorError& error) {
        EXPECT_EQ(error.Info().number, ErrorNumber::kKeyNotUnique);
    }
    EXPECT_EQ(Texts(), QStringList({"1", "2"}));
    EXPECT_EQ(list->Find("_id1")->Tag(), "first");
    // Rows without a key never clash; a removed row's key is free again.
    list->Add("", "4");
    list->Add("", "5");
    list->Remove(list->Find("_id1"));
    EXPECT_FALSE(list->Contains("_id1"));
    EXPECT_NO_THROW(list->Add("_id1", "6"));
    EXPECT_EQ(Texts(), QStringList({"2", "4", "5", "6"}));
    EXPECT_EQ(list->Find("_missing"), nullptr);
}

// Indices follow removals: d starts at 4, and removing rows 2 then 1 moves it to 2. Item outside
// 1..Count gives null.
TEST_F(ListViewTest, RowsByPositionFollowRemovalsAndSorting) {
    Fill({"a", "b", "c", "d", "e"});
    ListItem* d = list->Item(4);
    EXPECT_EQ(d->Index(), 4);
    list->Remove(2);
    list->Remove(1);
    EXPECT_EQ(d->Index(), 2);
    EXPECT_EQ(list->Item(2), d);
    EXPECT_EQ(list->Item(0), nullptr);
    EXPECT_EQ(list->Item(4), nullptr);
    list->Remove(9); // nothing outside the rows
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->model()->rowCount(), 3);
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->model()->rowCount(), 0);
}

// Sub-items are stored apart from the columns, and unset ones read as empty. A change shows in the
// model only after events run, and the model never grows a fourth column.
TEST_F(ListViewTest, SubItemsAreKeptBeyondTheColumns) {
    ListItem* row = list->Add("1201");
    row->SetSubItem(1, "Sword");
    row->SetSubItem(3, "+4"); // a three-column list still keeps sub-item 3
    EXPECT_EQ(row->SubItem(1), "Sword");
    EXPECT_EQ(row->SubItem(2), "");
    EXPECT_EQ(row->SubItem(3), "+4");
    EXPECT_EQ(row->SubItem(7), "");
    row->SetSubItem(1, "Blade");
    QApplication::processEvents();
    EXPECT_EQ(list->model()->index(0, 1).data().toString(), "Blade");
    EXPECT_EQ(list->model()->columnCount(), 3);
}

// Before any row exists nothing is selected. After a fill, row 1 is selected without any
// ItemClick.
TEST_F(ListViewTest, AfterAFillTheFirstRowIsSelected) {
    EXPECT_EQ(list->SelectedItem(), nullptr);
    Fill({"1", "2", "3"});
    ASSERT_NE(list->SelectedItem(), nullptr);
    EXPECT_EQ(list->SelectedItem()->Text(), "1");
    EXPECT_TRUE(list->Item(1)->Selected());
    EXPECT_FALSE(list->Item(2)->Selected());
    // Read before the event loop ran: the answer is the same.
    list->Clear();
    list->Add("x");
    list->Add("y");
    EXPECT_EQ(list->SelectedItem(), list->Item(1));
    EXPECT_TRUE(clicks.isEmpty());
}

// Runs once in each selection mode. Clicking row 3's box must raise both ItemCheck and ItemClick
// for it, move the selection off row 1 and make model row 2 current.
TEST_F(ListViewTest, ACheckBoxClickMakesItsRowCurrentAndSelected) {
    for (const bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "multiple selection" : "single selection");
        list->Clear();
        list->SetMultiSelect(multi);
        list->SetCheckboxes(true);
        Fill({"1", "2", "3"});
        clicks.clear();
        checks.clear();
        ASSERT_TRUE(list->Item(1)->Selected());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CheckBoxOf(list->Item(3)));
        EXPECT_EQ(checks, QStringList({"3"}));
        EXPECT_EQ(clicks, QStringList({"3"}));
        EXPECT_TRUE(list->Item(3)->Checked());
        EXPECT_TRUE(list->Item(3)->Selected());
        EXPECT_FALSE(list->Item(1)->Selected());
        EXPECT_EQ(list->SelectedItem(), list->Item(3));
        EXPECT_EQ(list->currentIndex().row(), 2);
    }
}

// None of these calls may emit, including sorting, clearing and refilling.
TEST_F(ListViewTest, CodeRaisesNoClickOrCheckEvents) {
    list->SetCheckboxes(true);
    Fill({"1", "2", "3"});
    list->Item(2)->SetChecked(true);
    list->Item(3)->SetSelected(true);
    list->Item(3)->SetSelected(false);
    list->Item(2)->SetSelected(true);
    list->SetSortKey(1);
    list->SetSorted(true);
    list->Remove(list->SelectedItem()); // removing the selected row clicks nothing either
    list->Clear();
    Fill({"4"});
    QApplication::processEvents();
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_TRUE(checks.isEmpty());
}

// Clicking the same row again raises ItemClick again, so the log reads 2, 2, 3 after the Down key.
// Down on the last row moves nothing and raises nothing.
TEST_F(ListViewTest, UserClicksAndKeysRaiseItemClick) {
    Fill({"1", "2", "3"});
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CentreOf(list->Item(2), 1));
    EXPECT_EQ(clicks, QStringList({"2"}));
    EXPECT_EQ(list->SelectedItem()->Text(), "2");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CentreOf(list->Item(2))); // again: clicks again
    QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(clicks, QStringList({"2", "2", "3"}));
    EXPECT_EQ(list->SelectedItem()->Text(), "3");
    QTest::keyClick(list.get(), Qt::Key_Down); // at the end: no move, no click
    EXPECT_EQ(clicks.size(), 3);
    // A click below the rows is no row click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, list->viewport()->height() - 5));
    EXPECT_EQ(clicks.size(), 3);
}

// The row an ItemClick names is highlighted and has the focus, and nothing
// the user does leaves the highlight off the row the window was last told of.
TEST_F(ListViewTest, EveryItemClickNamesTheHighlightedRow) {
    // Runs each user action in both selection modes against the same rule.
    for (const bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "several rows" : "one row");
        list->Clear();
        list->SetMultiSelect(multi);
        Fill({"1", "2", "3", "4", "5"});
        list->setFocus();
        ListItem* loaded = nullptr;
        // Clears the log, runs the action, and requires every logged row to be selected. loaded
        // keeps the last row named by any ItemClick across actions, so an action that raises
        // nothing must still leave that earlier row selected, current and the one SelectedItem
        // returns.
        auto act = [&](const char* what, const std::function<void()>& action) {
            SCOPED_TRACE(what);
            clicks.clear();
            action();
            for (const QString& text : clicks) EXPECT_TRUE(list->Item(text.toInt())->Selected()) << text.toStdString();
            if (!clicks.isEmpty()) loaded = list->Item(clicks.last().toInt());
            ASSERT_NE(loaded, nullptr);
            EXPECT_TRUE(loaded->Selected());
            EXPECT_EQ(list->SelectedItem(), loaded);
            EXPECT_EQ(list->currentIndex().row(), loaded->Index() - 1);
        };
        act("a click", [&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CentreOf(list->Item(2), 1)); });
        EXPECT_EQ(loaded, list->Item(2));
        // A drag from row 2 to row 4 must end with row 2 alone selected, even in multiple
        // selection.
        act("a drag with the button held", [&] {
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, CentreOf(list->Item(2), 1));
            QTest::mouseMove(list->viewport(), CentreOf(list->Item(4), 1));
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, CentreOf(list->Item(4), 1));
        });
        EXPECT_EQ(list->SelectedItems(), std::vector<ListItem*>{list->Item(2)});
        // Neither key combination may leave the highlight on a row other than the last one
        // reported.
        act("Ctrl and an arrow", [&] { QTest::keyClick(list.get(), Qt::Key_Down, Qt::ControlModifier); });
        act("Ctrl+Space", [&] { QTest::keyClick(list.get(), Qt::Key_Space, Qt::ControlModifier); });
        act("a Ctrl-press on the loaded row",
            [&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, CentreOf(loaded, 1)); });
        act("a press below the rows", [&] {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, list->viewport()->height() - 5));
        });
        EXPECT_TRUE(clicks.isEmpty());
        if (!multi) continue;
        // Ctrl adds a row and loads it; Ctrl on a row other than the loaded
        // one takes it out again and loads nothing.
        ListItem* first = loaded;
        ListItem* other = list->Item(5);
        // Ctrl on a new row adds it to the selection and makes it the loaded row, while the first
        // row stays selected.
        act("a Ctrl-press on another row",
            [&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, CentreOf(other, 1)); });
        EXPECT_EQ(loaded, other);
        EXPECT_TRUE(first->Selected());
        // Ctrl on the earlier row deselects it and raises no click, which leaves only other
        // selected.
        act("a Ctrl-press on a row not loaded",
            [&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, CentreOf(first, 1)); });
        EXPECT_TRUE(clicks.isEmpty());
        EXPECT_FALSE(first->Selected());
        EXPECT_EQ(list->SelectedItems(), std::vector<ListItem*>{other});
    }
}

// A user click flips the box and then raises ItemCheck, so row 2, checked from code, ends
// unchecked.
TEST_F(ListViewTest, TheUsersCheckBoxRaisesItemCheck) {
    list->SetCheckboxes(true);
    Fill({"1", "2"});
    list->Item(2)->SetChecked(true);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CheckBoxOf(list->Item(2)));
    EXPECT_EQ(checks, QStringList({"2"}));
    EXPECT_FALSE(list->Item(2)->Checked());
    // The handler may set the box back, as the server account's does.
    connect(&ListView::ItemCheck, [](ListItem* item) { item->SetChecked(true); });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CheckBoxOf(list->Item(1)));
    EXPECT_TRUE(list->Item(1)->Checked());
    EXPECT_EQ(list->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // Space on the current row toggles it as well.
    list->Item(2)->SetSelected(true);
    list->Item(2)->SetChecked(false);
    // Space toggles the current row's box and logs a third check, for row 2.
    QTest::keyClick(list.get(), Qt::Key_Space);
    EXPECT_EQ(checks, QStringList({"2", "1", "2"}));
}

// SelectedItem gives the most recently selected row. When that row is deselected it falls back to
// another selected row, while the focus stays on row 4.
TEST_F(ListViewTest, MultipleSelection) {
    list->SetMultiSelect(true);
    Fill({"1", "2", "3", "4"});
    // In multiple selection, deselecting the fill's first row leaves nothing selected.
    list->Item(1)->SetSelected(false);
    EXPECT_EQ(list->SelectedItem(), nullptr);
    list->Item(2)->SetSelected(true);
    list->Item(4)->SetSelected(true);
    EXPECT_EQ(list->SelectedItems(), (std::vector<ListItem*>{list->Item(2), list->Item(4)}));
    EXPECT_EQ(list->SelectedItem(), list->Item(4)); // the one with the focus
    list->Item(4)->SetSelected(false);
    EXPECT_EQ(list->SelectedItem(), list->Item(2));
    // The view shows the selection made from code.
    QApplication::processEvents();
    const QModelIndexList shown = list->selectionModel()->selectedRows();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].row(), 1);
    EXPECT_EQ(list->selectionModel()->currentIndex().row(), 3); // the focus stayed on row 4
    // The user's Ctrl-click adds to the selection.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, CentreOf(list->Item(3)));
    EXPECT_EQ(list->SelectedItems(), (std::vector<ListItem*>{list->Item(2), list->Item(3)}));
    EXPECT_EQ(list->SelectedItem(), list->Item(3));
    list->Remove(3);
    EXPECT_EQ(list->SelectedItems(), (std::vector<ListItem*>{list->Item(2)}));
    EXPECT_EQ(list->SelectedItem(), list->Item(2));
}

// After removing the selected row, the row that moves into its place is not selected and no click
// is raised.
TEST_F(ListViewTest, RemovingTheSelectedRowSelectsNoOtherRow) {
    Fill({"1", "2", "3"});
    list->Item(2)->SetSelected(true);
    list->Remove(2);
    QApplication::processEvents();
    EXPECT_EQ(list->SelectedItem(), nullptr);
    EXPECT_FALSE(list->Item(2)->Selected());
    EXPECT_FALSE(list->selectionModel()->hasSelection());
    EXPECT_TRUE(clicks.isEmpty());
}

// Six keyed rows; after this setup rows 2, 3 and 5 are selected and row 1 is not.
TEST_F(ListViewTest, RemovingManyRowsAtOnceKeepsTheRest) {
    list->SetMultiSelect(true);
    for (int i = 1; i <= 6; ++i) list->Add("_k" + QString::number(i), QString::number(i));
    list->Item(1)->SetSelected(false);
    list->Item(2)->SetSelected(true);
    list->Item(5)->SetSelected(true);
    list->Item(3)->SetSelected(true); // the focus
    ListItem* three = list->Item(3);
    // One call removes rows 2, 4 and 6 and skips the null. Rows 3 and 5 become rows 2 and 3 and
    // stay selected in the model. The removed keys are gone and the other keys remain.
    list->Remove({list->Item(2), list->Item(4), nullptr, list->Item(6)});
    EXPECT_EQ(Texts(), QStringList({"1", "3", "5"}));
    EXPECT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(three->Index(), 2);
    EXPECT_EQ(list->SelectedItems(), (std::vector<ListItem*>{list->Item(2), list->Item(3)}));
    EXPECT_EQ(list->SelectedItem(), three);
    EXPECT_TRUE(list->selectionModel()->isRowSelected(2, QModelIndex()));
    EXPECT_FALSE(list->selectionModel()->isRowSelected(0, QModelIndex()));
    EXPECT_FALSE(list->Contains("_k4"));
    EXPECT_TRUE(list->Contains("_k5"));
    EXPECT_TRUE(clicks.isEmpty());
}

// In single selection, selecting row 3 deselects row 1, which the fill had selected.
TEST_F(ListViewTest, SingleSelectionKeepsOneRow) {
    Fill({"1", "2", "3"});
    list->Item(3)->SetSelected(true);
    EXPECT_FALSE(list->Item(1)->Selected());
    EXPECT_EQ(list->SelectedItems(), (std::vector<ListItem*>{list->Item(3)}));
}

// SetSorted(true) sorts once by the SortKey column, ignoring case and keeping equal rows in order:
// b before B, and C before c. SetSorted(false) leaves that order, and the selection follows the
// row B.
TEST_F(ListViewTest, SortingHappensOnceWithoutRegardToCase) {
    Fill({"b", "C", "a", "B", "c"});
    list->Item(4)->SetSelected(true); // "B"
    list->SetSortKey(0);
    list->SetSorted(true);
    list->SetSorted(false);
    EXPECT_EQ(Texts(), QStringList({"a", "b", "B", "C", "c"})); // stable among equals
    EXPECT_EQ(list->SelectedItem()->Text(), "B");
    EXPECT_EQ(list->model()->index(2, 0).data().toString(), "B");
    list->Add("A"); // rows added later stay where they are added
    EXPECT_EQ(list->Item(6)->Text(), "A");
    // Numbers sort as text; a sub-item column sorts by its text.
    list->Clear();
    // Quantities live in sub-item 2 and sort as text, so 10, 100 and 9 come out in that order.
    for (const char* qty : {"10", "9", "100"}) list->Add(QString("r") + qty)->SetSubItem(2, qty);
    list->SetSortKey(2);
    list->SetSorted(true);
    EXPECT_EQ(Texts(), QStringList({"r10", "r100", "r9"}));
}

// ColumnClick reports the 1-based index, key and caption. Header section 1 is therefore reported
// as column 2.
TEST_F(ListViewTest, ColumnClickGivesTheOneBasedHeader) {
    QList<ColumnHeader> headers;
    connect(&ListView::ColumnClick, [&](const ColumnHeader& header) { headers.append(header); });
    Fill({"b", "a"});
    QHeaderView* header = list->header();
    const QPoint second(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, second);
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0].index, 2);
    EXPECT_EQ(headers[0].key, "_name");
    EXPECT_EQ(headers[0].text, "Name");
    EXPECT_EQ(Texts(), QStringList({"b", "a"})); // a click sorts nothing by itself
}

// KeyPress gets the character code by reference, and setting it to 0 swallows the key. Here c is
// swallowed, so type-ahead does not reach cherry.
TEST_F(ListViewTest, KeyPressCanCancelTheKey) {
    Fill({"apple", "banana", "cherry"});
    QList<int> codes;
    connect(&ListView::KeyPress, [&](int& key) {
        codes.append(key);
        if (key == 'c') key = 0;
    });
    QTest::keyClick(list.get(), Qt::Key_C, {}, 10); // cancelled: no type-ahead search
    EXPECT_EQ(list->SelectedItem()->Text(), "apple");
    QTest::keyClick(list.get(), Qt::Key_B);
    EXPECT_EQ(list->SelectedItem()->Text(), "banana");
    // Return and Escape reach KeyPress as 13 and 27. Down types nothing, so it gives no code, yet
    // it moves to cherry and raises ItemClick.
    QTest::keyClick(list.get(), Qt::Key_Return);
    QTest::keyClick(list.get(), Qt::Key_Escape);
    QTest::keyClick(list.get(), Qt::Key_Down); // types nothing: no key press
    EXPECT_EQ(codes, QList<int>({'c', 'b', 13, 27}));
    EXPECT_EQ(clicks, QStringList({"banana", "cherry"}));
}

// MouseUp gets button code 2 for the right button and shift 1. The point is in the list's
// coordinates, not the viewport's, multiplied by 15.
TEST_F(ListViewTest, MouseUpAndDoubleClick) {
    Fill({"1", "2"});
    QList<QList<int>> ups;
    int doubles = 0;
    connect(&ListView::MouseUp, [&](int button, int shift, int x, int y) { ups.append({button, shift, x, y}); });
    connect(&ListView::DblClick, [&] { ++doubles; });
    const QPoint at = CentreOf(list->Item(2));
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::ShiftModifier, at);
    ASSERT_EQ(ups.size(), 1);
    const QPoint inControl = list->viewport()->mapTo(list.get(), at);
    EXPECT_EQ(ups[0], (QList<int>{2, 1, inControl.x() * 15, inControl.y() * 15}));
    EXPECT_EQ(clicks, QStringList({"2"})); // a right press selects the row too
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(doubles, 1);
}

// Two thousand adds, each with a sub-item, a check and a colour, reach the model as one
// rowsInserted after events run. No dataChanged is sent, because the later changes ride along with
// the insert.
TEST_F(ListViewTest, AFillAnnouncesItsRowsInOneGo) {
    int inserts = 0;
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    int changes = 0;
    QObject::connect(list->model(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
    for (int i = 0; i < 2000; ++i) {
        ListItem* row = list->Add("_k" + QString::number(i), QString::number(i));
        row->SetSubItem(1, "n");
        row->SetChecked(true);
        SetListItemColour(list.get(), row->Index(), Qt::red);
    }
    EXPECT_EQ(list->model()->rowCount(), 0); // nothing told yet
    QApplication::processEvents();
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(list->model()->rowCount(), 2000);
}

// Colouring row 2 sets its text colour and sub-items 1 and 2, which are the three columns.
// Sub-item 3 lies beyond the columns and stays uncoloured, and row 1 is untouched.
TEST_F(ListViewTest, SetListItemColourColoursTheShownColumns) {
    Fill({"1", "2"});
    list->Item(2)->SetSubItem(3, "extra");
    SetListItemColour(list.get(), 2, QColor(255, 0, 0));
    ListItem* row = list->Item(2);
    EXPECT_EQ(row->ForeColor(), QColor(255, 0, 0));
    EXPECT_EQ(row->SubItemForeColor(1), QColor(255, 0, 0));
    EXPECT_EQ(row->SubItemForeColor(2), QColor(255, 0, 0));
    EXPECT_FALSE(row->SubItemForeColor(3).isValid()); // beyond the columns
    EXPECT_EQ(list->model()->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_FALSE(list->Item(1)->ForeColor().isValid());
    // A row that does not exist, or a null list, must be ignored without failing.
    SetListItemColour(list.get(), 5, Qt::red); // no such row: nothing
    SetListItemColour(nullptr, 1, Qt::red);
}

// After FitColumnsToView, every header section stays at least as wide as its caption at each of
// the three widths. At 230 and 400 the columns also fit the viewport. There the Name column, given
// the larger width, gets more of the room than Drop Rate. At 140 only the whole captions are
// required.
TEST(ColumnFit, ColumnsShareTheViewAndKeepTheirCaptionsWhole) {
    QWidget window;
    auto* list = new ListView(&window);
    list->AddColumn("_id", "ID", 1295);
    list->AddColumn("_name", "Slots - Item Drops", 3702);
    list->AddColumn("_rate", "Drop Rate", 1702);
    FitColumnsToView(list);
    window.show();
    for (const int width : {230, 400, 140}) {
        SCOPED_TRACE(width);
        list->resize(width, 120);
        QApplication::processEvents();
        int total = 0;
        // Captions are measured with the header's font, which is the font they are drawn in.
        const QFontMetrics metrics(list->header()->font());
        for (int i = 1; i <= 3; ++i) {
            const int shown = list->header()->sectionSize(i - 1);
            EXPECT_GE(shown, metrics.horizontalAdvance(list->Column(i).text)) << i;
            total += shown;
        }
        if (width >= 230) {
            EXPECT_LE(total, list->viewport()->width()) << "no sideways scrolling";
            // The room left over goes by the widths the columns were given.
            EXPECT_GT(list->header()->sectionSize(1), list->header()->sectionSize(2));
        }
    }
    // Rows coming and going never move the columns.
    const int before = list->header()->sectionSize(1);
    // Fifty added rows must not change the width of a fitted column.
    for (int i = 0; i < 50; ++i) list->Add(QString::number(i));
    QApplication::processEvents();
    EXPECT_EQ(list->header()->sectionSize(1), before);
}

} // namespace
} // namespace velkor
