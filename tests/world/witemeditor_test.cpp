/*
 * Tests for the item editor window. They write an item file, open it through the fixture, then act
 * as a user would: click items, fields and headers, type into the value box, and run search, batch
 * and save. Each test then checks the status text, rows, records, scripted message boxes and the
 * bytes on disk. The tests share the fixture's window pointer, its boxes log and globals such as
 * ItemFile, FtpEnabled and LineTerminator. A file must be opened before any click. Tests that
 * build a wItemEditor themselves first delete the fixture's window, so that Instance() and the
 * checks refer to the editor they made.
 */
#include "world/item_editor_fixture.h"

#include "core/record.h"
#include "core/settings.h"
#include "data/item_file.h"
#include "support/dialog_script.h"
#include "support/list_clicks.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "support/text_fit.h"
#include "support/widget_input.h"
#include "ui/controls/command_button.h"
#include "ui/controls/listview.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/text_box.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

// Head lines, a comment before an item, an empty line, extra fields and a
// tail line: everything the rows must carry.
QByteArray CommentedItems() {
    // Four items, 701 to 704, with a comment above 702 and an empty line above 703. Item 703
    // carries two fields past the standard ones. The name green_herb is lowercase, so a name sort
    // gives Apple, Blue, green, Red, which shows the sort ignores case.
    return "// head\n" + ItemLineBytes(701, "Red_Herb") + "\n// before blue\n" + ItemLineBytes(702, "Blue_Herb") +
           "\n\n" + ItemLineBytes(703, "Apple", ",extra1,extra2") + "\n" + ItemLineBytes(704, "green_herb") +
           "\n// tail\n";
}

// Adds no members; it only gives these tests their own suite name over the fixture.
class ItemEditor : public ItemEditorTest {};

TEST_F(ItemEditor, SampleOpensReadyAndSavesUneditedToTheSameBytes) {
    // Set before opening so that the save writes CRLF like the sample. With LF the byte comparison
    // at the end would fail on every line.
    LineTerminator = "\r\n"; // the sample's own line ends
    OpenSample();
    EXPECT_EQ(window->windowTitle(), "Velkor: Item Editor");
    EXPECT_EQ(Status(), "Items database loaded: 77 items found and listed. Waiting for input..");
    EXPECT_EQ(Items()->Count(), 77);
    EXPECT_TRUE(Items()->isVisible());
    EXPECT_FALSE(window->labLoading->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_FALSE(window->Busy());
    EXPECT_FALSE(window->Locked());
    EXPECT_FALSE(LoadingControls);
    // After the load, the first row and the first field are both shown and selected. Field 1 is
    // the ID, so the box holds 501 and takes digits only (InputType 1).
    EXPECT_EQ(window->ShownItem(), Row(1));
    EXPECT_TRUE(Row(1)->Selected());
    EXPECT_EQ(window->ShownField(), window->lvwFields->Item(1));
    EXPECT_TRUE(window->lvwFields->Item(1)->Selected());
    EXPECT_EQ(Value(), "501");
    EXPECT_EQ(window->txtValue->InputType(), 1);
    EXPECT_EQ(Row(1)->SubItem(1), "Ember_Draught");
    EXPECT_EQ(Row(1)->SubItem(2), "0"); // Type: JNAME has no column
    // Find Next stays disabled because no search has run yet.
    EXPECT_FALSE(window->cmdFindNext->Enabled());
    EXPECT_FALSE(window->cmdPerformBatch->Enabled());
    EXPECT_FALSE(window->cmdPerformBatchSelected->Enabled());
    EXPECT_TRUE(window->cmdSearch->Enabled());
    EXPECT_TRUE(window->cmdSaveChanges->Enabled());
    EXPECT_EQ(boxes->Count(), 0);

    // The save may close and delete the window, so the QPointer may already be null. Sending
    // DeferredDelete flushes any deleteLater before the file is compared.
    Save();
    EXPECT_TRUE(window.isNull() || window->Saved());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The save goes through the ".new" path: the failed-save test puts a directory there and the
    // save fails. A successful save must leave nothing at that path.
    EXPECT_EQ(ReadFile(ItemFile), ReadFile(ItemFile + ".sample"));
    EXPECT_FALSE(QFile::exists(ItemFile + ".new"));
}

// FTP mode opens the program directory's copy, and the load status says so.
TEST_F(ItemEditor, InFtpModeTheStatusSaysItEditsTheProgramsOwnCopy) {
    FtpEnabled = true;
    OpenSample();
    EXPECT_EQ(Status(),
              "Items database loaded: 77 items of the program directory's copy (not the FTP server's) found "
              "and listed. Waiting for input..");
    EXPECT_EQ(test::DescribeCutTexts(window.data(), {{QStringLiteral("lvwItems")}}), "");
}

TEST_F(ItemEditor, ControlsAsDesigned) {
    Open(CommentedItems());
    ListView* list = Items();
    ASSERT_EQ(list->ColumnCount(), 36);
    // Sampled columns: the 1-based column number, the column key, the header caption and the width
    // the list reports.
    const struct {
        int column;
        const char* key;
        const char* caption;
        int width;
    } columns[] = {{1, "_ID", "ID", 1147},
                   {2, "_NAME", "Name", 3649},
                   {3, "_TYPE", "Type", 1005},
                   {8, "_MATK", "Magic ATK", 1614},
                   {12, "_SLOT", "Slot", 2540},
                   {22, "_WLV", "wLV", 1940},
                   {25, "_ELE", "Element", 2540},
                   {27, "_HP1", "Min HP", 1587},
                   {34, "_CRITICAL", "Critical", 1587},
                   {36, "_SKILLID", "Skill ID", 1764}};
    for (const auto& c : columns) {
        // Tags any failure inside the loop with its column number, so a mismatch names the entry
        // that failed.
        SCOPED_TRACE(c.column);
        EXPECT_EQ(list->Column(c.column).key, c.key);
        EXPECT_EQ(list->Column(c.column).text, c.caption);
        EXPECT_EQ(list->Column(c.column).width, c.width);
    }
    ListView* fields = window->lvwFields;
    // There is one field row per item column, 36 in all. A field caption can differ from its
    // column's caption: field 22 reads "Weapon Level" while column 22 reads "wLV".
    ASSERT_EQ(fields->Count(), 36);
    EXPECT_EQ(fields->Column(1).text, "Select a Field to Edit its Value");
    // Its one column fills the list: the design's 4789 twips would make it scroll sideways.
    EXPECT_EQ(fields->header()->length(),
              fields->width() - 2 * fields->frameWidth() - fields->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    EXPECT_EQ(fields->Item(1)->Key(), "_1");
    EXPECT_EQ(fields->Item(22)->Key(), "_22");
    EXPECT_EQ(fields->Item(22)->Text(), "Weapon Level");
    EXPECT_EQ(fields->Item(21)->Text(), "Loc");
    EXPECT_EQ(fields->Item(36)->Text(), "Skill ID");

    ASSERT_EQ(window->cboBatchDirection->count(), 2);
    EXPECT_EQ(window->cboBatchDirection->itemText(0), "Increase");
    EXPECT_EQ(window->cboBatchDirection->itemText(1), "Decrease");
    // Each stat's item data is the zero-based field position, one less than its column number. For
    // example, Price carries 3 for field 4, Magic Attack carries 7 for column 8 and Min HP carries
    // 26 for column 27.
    ASSERT_EQ(window->cboBatchType->count(), 21);
    EXPECT_EQ(window->cboBatchType->currentIndex(), 0);
    const struct {
        int row;
        const char* text;
        int data;
    } stats[] = {{0, "Price", 3},    {4, "Magic Attack", 7}, {7, "Range", 10}, {8, "STR", 12},
                 {14, "Min HP", 26}, {18, "Hit", 32},        {20, "Flee", 34}};
    for (const auto& s : stats) {
        EXPECT_EQ(window->cboBatchType->itemText(s.row), s.text);
        EXPECT_EQ(window->cboBatchType->itemData(s.row).toInt(), s.data);
    }
    EXPECT_EQ(window->txtBatchValue->InputType(), 1);
    EXPECT_EQ(window->txtBatchValue->parentWidget(), window->fraTools);
    EXPECT_EQ(window->cmdPerformBatch->parentWidget(), window->fraTools);

    EXPECT_EQ(window->fraValue->title(), "Value");
    EXPECT_EQ(window->fraTools->title(), "Tools");
    EXPECT_EQ(window->fraTools->palette().color(QPalette::WindowText), QColor(0, 69, 214));
    EXPECT_EQ(window->cmdSaveChanges->toolTip(), "Save any changes made and close the window..");
    EXPECT_EQ(window->cmdCloseWindow->toolTip(), "Discard any changes made and close the window..");
    EXPECT_EQ(window->cmdCloseWindow->Caption(), "Cancel Changes");
    EXPECT_TRUE(window->cmdSearch->toolTip().isEmpty());
    EXPECT_TRUE(window->cmdFindNext->toolTip().isEmpty());
    EXPECT_EQ(window->cmdPerformBatch->Caption(), "Perform on all items");
    EXPECT_EQ(window->labLoading->text(), ".. loading items database ..");
    EXPECT_TRUE(window->labHeader->text().startsWith("The item editor allows you to edit each and every item"));
    EXPECT_TRUE(window->labStatus->toolTip().isEmpty());
    EXPECT_FALSE(window->prgProgress->isVisible());
    // These controls are looked up by object name, so renaming any of them breaks the lookup.
    for (const char* name :
         {"imgHeader", "imgStatus", "HRule(0)", "HRule(1)", "labValue", "labBy", "labBatchPercentage"})
        EXPECT_NE(window->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
}

TEST_F(ItemEditor, NameTakesTextAndEveryOtherFieldDigits) {
    // The second line has only four fields, and its third field holds letters. This sets up the
    // check that record values are shown unfiltered.
    Open(ItemLineBytes(701, "Red_Herb") + "\n" + "702,Odd,odd,x1y\n");
    // Field 2 is NAME, the only field whose box takes free text (InputType 0). Typing writes both
    // the record and the Name column (SubItem 1).
    ClickField(2);
    EXPECT_EQ(window->txtValue->InputType(), 0);
    EXPECT_EQ(Value(), "Red_Herb");
    Type("Big Herb");
    EXPECT_EQ(Field(1, "NAME"), "Big Herb");
    EXPECT_EQ(Row(1)->SubItem(1), "Big Herb");

    ClickField(4);
    EXPECT_EQ(window->txtValue->InputType(), 1);
    // The digits-only box drops the letters key by key, so "12ab3" ends up as 123 in the box, the
    // record and the Price column.
    Type("12ab3");
    EXPECT_EQ(Value(), "123");
    EXPECT_EQ(Field(1, "PRICE"), "123");
    EXPECT_EQ(Row(1)->SubItem(3), "123");

    // Field 1 writes the row's text.
    ClickField(1);
    // The ID is the row's own text, not a subitem, so editing field 1 renames the row.
    Type("7010");
    EXPECT_EQ(Row(1)->Text(), "7010");
    EXPECT_EQ(Field(1, "ID"), "7010");

    // A value set from the record shows unchanged, whatever its characters.
    ClickItem(2);
    // Filtering applies only to keys and pastes. Text set from the record, here "x1y", fills the
    // digits-only box unchanged.
    ClickField(3);
    EXPECT_EQ(Value(), "x1y");
    EXPECT_EQ(window->txtValue->InputType(), 1);
    EXPECT_EQ(Field(2, "TYPE"), "x1y");
    // Only the row shown takes the edits.
    EXPECT_EQ(Field(1, "TYPE"), "3");
}

TEST_F(ItemEditor, EditsGoToTheShownRowWhateverQtMakesCurrent) {
    Open(CommentedItems());
    ClickItem(2);
    ClickField(2);
    // Code moves the field list's current row: the field shown takes the edit.
    window->lvwFields->Item(5)->SetSelected(true);
    Type("Still_Blue");
    EXPECT_EQ(Field(2, "NAME"), "Still_Blue");
    EXPECT_EQ(Field(2, "SELL"), "5");
    // Code moves the item highlight: the shown item no longer shows
    // highlighted, so the box edits no item at all.
    Row(3)->SetSelected(true);
    // Once row 3 takes the selection from code, the shown row 2 loses its highlight, so the box is
    // disabled and typing changes no record.
    EXPECT_FALSE(window->txtValue->Enabled());
    Type("Not_Stored");
    EXPECT_EQ(Field(2, "NAME"), "Still_Blue");
    EXPECT_EQ(Field(3, "NAME"), "Apple");
    // A keyboard move is the user's and shows the row it reaches.
    ClickItem(3);
    // A Down key from row 3 is a user move. Unlike SetSelected, it shows row 4 and loads its name
    // into the box.
    QTest::keyClick(Items(), Qt::Key_Down);
    EXPECT_EQ(window->ShownItem(), Row(4));
    EXPECT_EQ(Value(), "green_herb");
}

TEST_F(ItemEditor, NothingActsWhileTheSaveRuns) {
    Open(CommentedItems());
    ClickField(2);
    Type("Saved_Herb");
    bool ranDuringSave = false;
    // The save lets pending events run once: a close or a click then does nothing.
    QTimer::singleShot(0, window.data(), [&] {
        ranDuringSave = window->Busy();
        window->close();
        EXPECT_TRUE(window->isVisible());
        test::Click(window->cmdCloseWindow);
        window->CancelItemChanges();
        window->SaveItemChanges();
        EXPECT_TRUE(window->isVisible());
    });
    Save();
    EXPECT_TRUE(ranDuringSave);
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_TRUE(ReadFile(ItemFile).contains("701,Saved_Herb,"));
}

TEST_F(ItemEditor, EnterMovesToTheNextFieldAndInsertsNothing) {
    Open(ItemLineBytes(701, "Red_Herb") + "\n");
    // The load shows field 1, so the first Enter starts from the digits-only ID box.
    ASSERT_EQ(ShownFieldIndex(), 1);
    Enter(); // digits-only box
    EXPECT_EQ(ShownFieldIndex(), 2);
    EXPECT_TRUE(window->lvwFields->Item(2)->Selected());
    // Enter moves to NAME without putting a line break into it, and the record keeps Red_Herb.
    EXPECT_EQ(Value(), "Red_Herb");
    EXPECT_EQ(window->txtValue->InputType(), 0);
    Enter(); // text box
    EXPECT_EQ(ShownFieldIndex(), 3);
    EXPECT_EQ(window->txtValue->InputType(), 1);
    EXPECT_EQ(Field(1, "NAME"), "Red_Herb");
    // Field 35 moves to 36 on Enter. A further Enter on the last field stays there and changes
    // nothing.
    ClickField(35);
    Enter();
    EXPECT_EQ(ShownFieldIndex(), 36);
    EXPECT_EQ(Value(), "36");
    Enter();
    EXPECT_EQ(ShownFieldIndex(), 36);
    EXPECT_EQ(Value(), "36");
    EXPECT_EQ(Field(1, "SKILLID"), "36");
    // Enter on the last field neither saves nor closes the window.
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ItemEditor, SearchAndFindNextWalkTheSortedOrderAndNeverWrap) {
    Open(CommentedItems());
    // Sorting by the Name column reorders the rows. Search and Find Next then follow this
    // displayed order, not the file order.
    ClickHeader(2);
    ASSERT_EQ(Ids(), QStringList({"703", "702", "704", "701"})); // Apple, Blue, green, Red
    test::DialogScript dialogs;
    // The scripted dialog answers the next prompt with "HERB". The match is a partial one that
    // ignores case. Apple in row 1 does not match, so Blue_Herb in row 2 is found first.
    dialogs.Answer("HERB");
    test::Click(window->cmdSearch);
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Last().prompt, "Enter the (partial) name of the item you would like to search for..");
    EXPECT_EQ(dialogs.Last().title, "Search");
    EXPECT_EQ(Status(), "Search item found..");
    EXPECT_EQ(window->ShownItem(), Row(2));
    EXPECT_TRUE(Row(2)->Selected());
    EXPECT_EQ(Value(), "702");
    EXPECT_TRUE(window->cmdFindNext->Enabled());
    // FindNextTag holds the row to resume from, one past the match in row 2, and SearchTag holds
    // the term.
    EXPECT_EQ(window->FindNextTag(), "3");
    EXPECT_EQ(window->SearchTag(), "HERB");

    test::Click(window->cmdFindNext);
    EXPECT_EQ(window->ShownItem()->Text(), "704");
    EXPECT_TRUE(window->cmdFindNext->Enabled());
    // The last row matches: Find Next ends at once.
    test::Click(window->cmdFindNext);
    // Red_Herb is in the last row, so nothing remains to scan. Find Next disables itself and the
    // tags reset to "" and "1".
    EXPECT_EQ(window->ShownItem()->Text(), "701");
    EXPECT_EQ(Status(), "Search item found..");
    EXPECT_FALSE(window->cmdFindNext->Enabled());
    EXPECT_EQ(window->SearchTag(), "");
    EXPECT_EQ(window->FindNextTag(), "1");

    // Past the last match Find Next stops instead of starting over.
    ClickHeader(1);
    // Sorted by ID, "red" matches only 701 in row 1. Find Next starts enabled because row 1 is not
    // the last row. The scan of rows 2 to 4 then finds nothing, reports it, and keeps 701 shown.
    ASSERT_EQ(Ids(), QStringList({"701", "702", "703", "704"}));
    dialogs.Answer("red");
    test::Click(window->cmdSearch);
    EXPECT_EQ(window->ShownItem()->Text(), "701");
    ASSERT_TRUE(window->cmdFindNext->Enabled());
    window->FindNextItem();
    EXPECT_EQ(Status(), "Sorry, I was unable to find any more occurences of your search term..");
    EXPECT_FALSE(window->cmdFindNext->Enabled());
    EXPECT_EQ(window->ShownItem()->Text(), "701");
    EXPECT_EQ(window->FindNextTag(), "1");
}

TEST_F(ItemEditor, SearchWithoutAMatchOrAnAnswer) {
    Open(CommentedItems());
    test::DialogScript dialogs;
    const struct {
        const char* answer;
        const char* status;
    } cases[] = {{"", "Search aborted - no string entered.."},
                 {"nothing like it", "Sorry, I was unable to find your search string within the list.."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case first searches "herb" in file order, which shows Red_Herb in row 1 and enables
        // Find Next. This proves the second search is what disables it and clears the term.
        dialogs.Answer("herb");
        test::Click(window->cmdSearch);
        ASSERT_TRUE(window->cmdFindNext->Enabled());
        dialogs.Answer(c.answer);
        test::Click(window->cmdSearch);
        EXPECT_EQ(Status(), c.status);
        EXPECT_FALSE(window->cmdFindNext->Enabled());
        EXPECT_EQ(window->SearchTag(), "");
        EXPECT_EQ(window->ShownItem(), Row(1)); // the first match stays shown
    }
    // A match on the last row leaves Find Next disabled from the start.
    dialogs.Answer("GREEN");
    test::Click(window->cmdSearch);
    // green_herb sits in the last row, so the first match has nothing after it to find.
    EXPECT_EQ(window->ShownItem(), Row(4));
    EXPECT_FALSE(window->cmdFindNext->Enabled());
}

// After a sort the item the value box edits is the one drawn highlighted,
// in view; with no item highlighted the box takes nothing.
TEST_F(ItemEditor, AfterASortTheBoxEditsTheItemDrawnHighlighted) {
    QByteArray file;
    // Forty items, 500 to 539, named two per letter from Item_z downwards ('z' - i/2). Item 502 (i
    // = 2) is Item_y. Sorted by name, the y pair comes just before the z pair, near the end of the
    // list.
    for (int i = 0; i < 40; ++i) file += ItemLineBytes(500 + i, "Item_" + QByteArray(1, char('z' - i / 2))) + "\n";
    Open(file);
    ClickItem(3); // 502, named Item_y: sorted by name it goes near the end
    ClickHeader(2);
    ListItem* shown = window->ShownItem();
    ASSERT_EQ(shown->Text(), "502");
    ASSERT_GT(shown->Index(), 30);
    EXPECT_TRUE(shown->Selected());
    // Index() is 1-based, so minus one gives the model row. The cell must lie inside the viewport,
    // which shows the sort scrolled the shown row into view.
    const QRect rect = Items()->visualRect(Items()->model()->index(shown->Index() - 1, 1));
    ASSERT_TRUE(Items()->viewport()->rect().contains(rect)) << rect.y();
    // What is drawn there is the highlight, past the row's text.
    const QImage drawn = Items()->viewport()->grab().toImage();
    const QColor highlight = Items()->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor inactive = Items()->palette().color(QPalette::Inactive, QPalette::Highlight);
    // Samples 3 pixels inside the right edge of the Name cell, past the text. The active or the
    // inactive highlight is accepted, because focus may be elsewhere. The tolerance is 12, summed
    // over the three channels.
    const QColor at = drawn.pixelColor(rect.right() - 3, rect.center().y());
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 12;
    };
    EXPECT_TRUE(near(at, highlight) || near(at, inactive)) << at.name().toStdString();
    // A row without the highlight draws the list's base there.
    const QRect other = Items()->visualRect(Items()->model()->index(shown->Index() - 2, 1));
    // The row above draws the base colour, so the highlight belongs to the shown row alone.
    EXPECT_TRUE(near(drawn.pixelColor(other.right() - 3, other.center().y()), Items()->palette().color(QPalette::Base)));
    ClickField(4);
    Type("77");
    // The row's tag holds its record, so the typed price is read back from item 502 itself.
    EXPECT_EQ(GetField(shown->Tag(), "PRICE", RecordSeparator, RecordMark), "77");

    // A shown item that lost its highlight is edited no more.
    shown->SetSelected(false);
    ClickHeader(1);
    // After the sort by ID, the row the code unselected stays unselected. The box is disabled and
    // the typed 12 never reaches the record.
    EXPECT_FALSE(shown->Selected());
    EXPECT_FALSE(window->txtValue->Enabled());
    Type("12");
    EXPECT_EQ(GetField(shown->Tag(), "PRICE", RecordSeparator, RecordMark), "77");
    // A click on row 1 shows that row and enables the box again.
    ClickItem(1);
    EXPECT_TRUE(window->txtValue->Enabled());
    EXPECT_EQ(window->ShownItem(), Row(1));
}

TEST_F(ItemEditor, SortedSaveKeepsEachLineWithItsItem) {
    Open(CommentedItems());
    ClickHeader(2);
    // Row 3 of the name sort is green_herb, item 704. Its field 5 is the first ",5," in its line.
    ClickItem(3); // green_herb
    ClickField(5);
    Type("99");
    Save();
    ASSERT_TRUE(window.isNull() || !window->isVisible());
    // The empty line before Apple travels with it.
    EXPECT_EQ(ReadFile(ItemFile), "// head\n\n" + ItemLineBytes(703, "Apple", ",extra1,extra2") + "\n// before blue\n" +
                                      ItemLineBytes(702, "Blue_Herb") + "\n" +
                                      ItemLineBytes(704, "green_herb").replace(",5,", ",99,") + "\n" +
                                      ItemLineBytes(701, "Red_Herb") + "\n// tail\n");
}

// The servers read these fields as 32-bit integers: a box stores only a
// number that fits, or nothing where the file may leave the field empty.
TEST_F(ItemEditor, NumberFieldsStoreNumbersThatFitOrNothing) {
    Open(ItemLineBytes(701, "Red_Herb") + "\n");
    struct Case {
        int field;
        const char* key;
        QString typed;
        QString stored;
        QString status; // "" when the status is not about the box
    };
    // Price may be empty and ranges from 0; ID may not be empty and ranges from 1. Both end at
    // 2,147,483,647.
    const Case cases[] = {
        {4, "PRICE", "2147483647", "2147483647", ""},
        // Refused, the record holds the value the box had when it was entered, not 214748364.
        {4, "PRICE", "2147483648", "2147483647",
         "Price takes a whole number from 0 to 2,147,483,647 (or nothing); 2147483648 is not stored.."},
        {4, "PRICE", "", "", ""},
        {1, "ID", "", "701", "ID takes a whole number from 1 to 2,147,483,647; an empty box is not stored.."},
        {1, "ID", "0", "701", "ID takes a whole number from 1 to 2,147,483,647; 0 is not stored.."},
    };
    // The cases run in turn on one record, so each stored value carries over from the earlier
    // cases. After the refused 2147483648, Price still holds the first case's 2147483647, and ID
    // stays 701 through both refusals.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ClickField(c.field);
        Type(c.typed);
        EXPECT_EQ(Field(1, c.key), c.stored);
        if (!c.status.isEmpty()) EXPECT_EQ(Status(), c.status);
    }
    // Save waits for a number in the box, naming it.
    Save();
    // The box still reads "0" for ID, so the save stops with one message and the window stays
    // open.
    ASSERT_EQ(boxes->Count(), 1);
    EXPECT_TRUE(
        boxes->Last().request.text.startsWith("ID takes a whole number from 1 to 2,147,483,647; 0 is not stored.."));
    EXPECT_TRUE(window->isVisible());
    // Another field shows what the record holds; the refused text is gone.
    ClickField(5);
    EXPECT_EQ(Status(),
              "ID went back to 701: 0 is not a whole number from 1 to 2,147,483,647..");
    // Leaving the ID box refilled it with the record's 701, so the second save goes through
    // without a new message. The line shows the empty price the third case stored.
    ClickField(1);
    EXPECT_EQ(Value(), "701");
    Save();
    EXPECT_EQ(boxes->Count(), 1);
    EXPECT_TRUE(ReadFile(ItemFile).startsWith("701,Red_Herb,red_herb,3,,"));
}

// A price refused on its last key leaves no prefix of it anywhere: the box
// left goes back to the price it had when it was entered, and so do the
// record and the file.
TEST_F(ItemEditor, ALeftBoxGoesBackToItsValueAndSaveWritesNoPrefix) {
    Open(ItemLineBytes(701, "Red_Herb") + "\n" + ItemLineBytes(702, "Blue_Herb") + "\n");
    ClickField(4);
    // Every prefix up to 300000000 fits in 32 bits, yet the record keeps 4, the value the box had
    // when it was entered, not the last prefix that fitted.
    Type("3000000000");
    EXPECT_EQ(Field(1, "PRICE"), "4");
    EXPECT_EQ(Row(1)->SubItem(3), "4");
    // Moving to item 2 and back reloads the box from the record, which still reads 4.
    ClickItem(2);
    EXPECT_EQ(Field(1, "PRICE"), "4");
    ClickItem(1);
    EXPECT_EQ(Value(), "4");
    // Enter moves on: the box is left for the next field.
    Type("99999999999");
    Enter();
    // Enter leaves the box with an out-of-range number, so the box goes back to 4 and the status
    // names both values.
    EXPECT_EQ(ShownFieldIndex(), 5);
    EXPECT_EQ(Field(1, "PRICE"), "4");
    EXPECT_EQ(Status(), "Price went back to 4: 99999999999 is not a whole number from 0 to 2,147,483,647 (or "
                        "nothing)..");
    // A batch never works on a refused number.
    ClickField(4);
    Type("3000000000");
    test::Type(window->txtBatchValue, "10");
    test::Click(window->cmdPerformBatchSelected);
    EXPECT_EQ(Field(1, "PRICE"), "4");
    EXPECT_EQ(Value(), "4");
    Save();
    // The file keeps price 4 and sell 5, with no digits from any refused entry.
    EXPECT_TRUE(ReadFile(ItemFile).startsWith("701,Red_Herb,red_herb,3,4,5,"));
}

// Keys and pastes the value box refuses say why, and the word stays while
// the user types on in the box; leaving the box ends it.
TEST_F(ItemEditor, RefusedKeysAndPastesSayWhyUntilTheBoxIsLeft) {
    Open(ItemLineBytes(701, "Red_Herb") + "\n");
    ClickField(4);
    const QString before = Status();
    // The minus key is refused and the 7 is kept. The status names the refused character.
    Type("-7");
    EXPECT_EQ(Value(), "7");
    EXPECT_EQ(Field(1, "PRICE"), "7");
    const QString minus =
        "Price takes a whole number from 0 to 2,147,483,647 (or nothing); \"-\" cannot be typed..";
    EXPECT_EQ(Status(), minus);
    // Further typing in the same box leaves the refusal message in place.
    QTest::keyClicks(window->txtValue->txtText, "5");
    EXPECT_EQ(Status(), minus);
    // Each paste holding any character the box refuses is dropped whole. The 12 of "12abc" is not
    // kept, so the value stays 75.
    for (const QString& pasted : {QString("-5"), QString("12abc"), QString(" 42")}) {
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(window->txtValue->txtText, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Value(), "75");
        EXPECT_EQ(Field(1, "PRICE"), "75");
        EXPECT_EQ(Status(), "Price takes a whole number from 0 to 2,147,483,647 (or nothing); the pasted \"" +
                                pasted + "\" is not taken..");
    }
    // Leaving the box puts back the status shown before the box was entered.
    ClickField(5);
    EXPECT_EQ(Status(), before);
    // The percentage box says why as well.
    test::Type(window->txtBatchValue, "1x");
    EXPECT_EQ(Status(), "The percentage takes digits only; \"x\" cannot be typed..");
}

TEST_F(ItemEditor, CharactersThatBreakTheLineAreRefused) {
    Open(CommentedItems());
    ClickField(2);
    const QString before = Status();
    // A comma would split the field in the saved line, so it is left out and the status explains
    // why.
    Type("Red,");
    EXPECT_TRUE(Status().startsWith("Left out of the value: commas"));
    // The refusal stays while the user types on; leaving the box ends it.
    QTest::keyClicks(window->txtValue->txtText, "Herb");
    EXPECT_EQ(Value(), "RedHerb");
    EXPECT_EQ(Field(1, "NAME"), "RedHerb");
    EXPECT_TRUE(Status().startsWith("Left out of the value: commas"));
    // Moving focus to the field list ends the refusal message.
    window->lvwFields->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Status(), before);
    window->txtValue->txtText->setFocus(Qt::TabFocusReason);
    // Pasted and set texts too.
    window->txtValue->SetText("A\tB\u00ACC\u0100");
    EXPECT_EQ(Field(1, "NAME"), "AB\u00ACC");
    // The record separator and the CR and LF are removed from set text as well.
    window->txtValue->SetText(QStringLiteral("x") + RecordSeparator + "y\r\nz");
    EXPECT_EQ(Field(1, "NAME"), "xyz");
    window->txtValue->txtText->setCursorPosition(1);
    // The paste goes in at the cursor after "x", and its comma is dropped, so "1,2" lands as "12".
    window->txtValue->PasteText("1,2");
    EXPECT_EQ(Field(1, "NAME"), "x12yz");
    window->txtValue->SetText("xyz");
    Save();
    const QByteArray saved = ReadFile(ItemFile);
    const QList<QByteArray> lines = saved.split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("701,xyz,red_herb,3,"));
    EXPECT_EQ(lines[1].count(','), kItemFieldCount - 1);
}

TEST_F(ItemEditor, FailedSaveKeepsTheWindowTheEditsAndTheFile) {
    const QByteArray file = CommentedItems();
    Open(file);
    ClickField(2);
    Type("Changed");
    // A directory at the ".new" path makes the save fail before the item file is touched.
    ASSERT_TRUE(QDir().mkpath(ItemFile + ".new"));
    Save();
    ASSERT_EQ(boxes->Count(), 1);
    EXPECT_TRUE(boxes->Last().request.text.startsWith("There was an error while trying to save the Items database."));
    // The file keeps its bytes, and the window stays open, enabled and idle with the edit kept.
    // The status explains this, and Save stays enabled for a retry.
    EXPECT_EQ(ReadFile(ItemFile), file);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(window->Busy());
    EXPECT_FALSE(window->Saved());
    EXPECT_EQ(Status(), "The save failed: item_db2.txt has not been changed and your edits are kept..");
    EXPECT_EQ(Field(1, "NAME"), "Changed");
    EXPECT_TRUE(window->cmdSaveChanges->Enabled());
    EXPECT_FALSE(window->prgProgress->isVisible());

    // With the directory gone, the same window saves the kept edit.
    QDir(ItemFile + ".new").removeRecursively();
    Save();
    EXPECT_TRUE(ReadFile(ItemFile).contains("701,Changed,red_herb,"));
}

TEST_F(ItemEditor, SavesToTheFileItOpened) {
    Open(CommentedItems());
    const QString opened = ItemFile;
    // A settings save meanwhile points the global at another installation.
    ItemFile = dir + "/elsewhere.txt";
    ClickField(2);
    Type("Kept");
    Save();
    // The editor writes to the path it read at opening. The global's new value neither redirects
    // the save nor is reset by it.
    EXPECT_TRUE(ReadFile(opened).contains("701,Kept,"));
    EXPECT_FALSE(QFile::exists(dir + "/elsewhere.txt"));
    EXPECT_EQ(ItemFile, dir + "/elsewhere.txt");
}

TEST_F(ItemEditor, NothingToShowLocksTheWindow) {
    // The cases are an empty file, a file with no item lines, and a null array, which stands for
    // no file at all, as the QFile::exists check below shows.
    const QByteArray cases[] = {QByteArray(""), QByteArray("// only\n\n/ comment\n"), QByteArray()};
    for (const QByteArray& file : cases) {
        SCOPED_TRACE(file.isNull() ? "missing" : file.constData());
        const int before = boxes->Count();
        Open(file);
        EXPECT_EQ(Status(), "There was an error while loading the Items database! (item_db2.txt empty?)");
        EXPECT_TRUE(window->Locked());
        EXPECT_FALSE(window->lvwFields->isEnabled());
        EXPECT_FALSE(Items()->isEnabled());
        EXPECT_FALSE(window->txtValue->Enabled());
        EXPECT_FALSE(window->cmdSearch->Enabled());
        EXPECT_FALSE(window->cmdSaveChanges->Enabled());
        EXPECT_TRUE(window->cmdCloseWindow->Enabled());
        EXPECT_FALSE(window->cboBatchDirection->isEnabled());
        EXPECT_TRUE(Items()->isVisible());
        EXPECT_FALSE(window->labLoading->isVisible());
        // Only the missing file raises a message box. An empty or comment-only file just sets the
        // status.
        if (file.isNull()) {
            ASSERT_EQ(boxes->Count(), before + 1);
            EXPECT_TRUE(boxes->Last().request.text.startsWith("The Items database file doesn't appear to exist."));
        } else {
            EXPECT_EQ(boxes->Count(), before);
        }
        // A locked window's save writes nothing. The file keeps its bytes, or stays missing.
        window->SaveItemChanges();
        EXPECT_EQ(QFile::exists(ItemFile), !file.isNull());
        if (!file.isNull()) {
            EXPECT_EQ(ReadFile(ItemFile), file);
        }
        // Cancel is the one control left enabled. Clicking it closes the window and clears
        // Instance().
        test::Click(window->cmdCloseWindow);
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        EXPECT_EQ(wItemEditor::Instance(), nullptr);
    }
}

// In FTP mode the file is the program directory's copy: the report names it
// and its place, not the Durnap directory.
TEST_F(ItemEditor, AMissingCopyInFtpModeIsNamedWithItsPlace) {
    FtpEnabled = true;
    ItemFile = AppDirectory + QStringLiteral("item_db2.txt");
    QFile::remove(ItemFile);
    // A fresh editor is built so that FillItemEditor reads the program-directory path set above
    // rather than the fixture's file.
    delete window.data();
    window = new wItemEditor;
    window->FillItemEditor();
    EXPECT_TRUE(window->Locked());
    ASSERT_EQ(boxes->Count(), 1);
    const QString text = boxes->Last().request.text;
    EXPECT_TRUE(text.startsWith("The Items database file doesn't appear to exist in Velkor's directory. In FTP mode "
                                "the Item Editor edits the copy of item_db2.txt in Velkor's directory, which is never "
                                "downloaded or uploaded: please copy item_db2.txt from the FTP server to " +
                                ItemFile + " and open the Item Editor again."))
        << text.toStdString();
    // The message must not refer the user to the Durnap directory, since in FTP mode the copy is
    // not there.
    EXPECT_FALSE(text.contains("Durnap directory")) << text.toStdString();
    EXPECT_FALSE(window->txtBatchValue->Enabled());
    EXPECT_FALSE(window->cboBatchType->isEnabled());
}

TEST_F(ItemEditor, MoreItemsThanTheTableHoldsOpenAndSaveWhole) {
    QByteArray file;
    // kItemTableMaxRows + 3 numbered items plus one item with three extra fields, so the list
    // holds kItemTableMaxRows + 4 rows. The status prints that count as 4,101.
    for (int i = 0; i < kItemTableMaxRows + 3; ++i)
        file += ItemLineBytes(10000 + i, "I" + QByteArray::number(i)) + "\n";
    file += ItemLineBytes(9, "Long", ",38th,39th,40th") + "\n";
    Open(file);
    EXPECT_EQ(Items()->Count(), kItemTableMaxRows + 4);
    EXPECT_EQ(Status(), "Items database loaded: 4,101 items found and listed. Waiting for input..");
    EXPECT_EQ(boxes->Count(), 0);
    Save();
    // The save writes every item back unchanged, including those past the table size and the extra
    // fields.
    EXPECT_EQ(ReadFile(ItemFile), file);
}

TEST_F(ItemEditor, NothingActsBeforeTheLoadEnds) {
    const QByteArray file = CommentedItems();
    WriteFile(ItemFile, file);
    // The window is built without the fixture's Open, so the timer below can fire inside
    // FillItemEditor's own event processing, while the loading label is up and the list is hidden.
    window = new wItemEditor;
    bool loadingShown = false;
    QTimer::singleShot(0, window.data(), [&] {
        loadingShown = window->labLoading->isVisible() && !window->lvwItems->isVisible();
        window->SaveItemChanges();
        test::Click(window->cmdSaveChanges);
        window->close();
        EXPECT_TRUE(window->isVisible());
    });
    window->FillItemEditor();
    EXPECT_TRUE(loadingShown);
    // Neither save call wrote the file during the load.
    EXPECT_EQ(ReadFile(ItemFile), file);
    // The close waited for the load's end, then happened.
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_EQ(wItemEditor::Instance(), nullptr);
}

TEST_F(ItemEditor, CancelAndTheCloseBoxDuringTheOpeningAlikeCloseItOnceLoaded) {
    WriteFile(ItemFile, CommentedItems());
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "the close box" : "Cancel Changes");
        // The fixture's window is deleted so that Instance() inside the timer can only be the
        // editor that OpenItemEditor creates.
        delete window.data();
        bool openDuring = false;
        // The timer fires during OpenItemEditor's load, while the editor is visible and busy.
        QTimer::singleShot(0, [&] {
            wItemEditor* editor = wItemEditor::Instance();
            ASSERT_NE(editor, nullptr);
            if (closeBox)
                editor->close();
            else
                test::Click(editor->cmdCloseWindow);
            openDuring = editor->isVisible() && editor->Busy();
        });
        // As the main window opens it: deleted once closed.
        window = qobject_cast<wItemEditor*>(OpenItemEditor());
        EXPECT_TRUE(openDuring);
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        EXPECT_EQ(wItemEditor::Instance(), nullptr);
        // Flushing DeferredDelete nulls the QPointer, which shows the closed editor was deleted
        // and not just hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
}

TEST_F(ItemEditor, CancelAndTheCloseBoxDropTheEdits) {
    const QByteArray file = CommentedItems();
    for (const bool closeBox : {false, true}) {
        Open(file);
        ClickField(2);
        Type("Lost");
        // Escape alone does not close the window, as the assert after it checks.
        QTest::keyClick(window.data(), Qt::Key_Escape);
        ASSERT_TRUE(window->isVisible());
        if (closeBox)
            window->close();
        else
            test::Click(window->cmdCloseWindow);
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        // Closing by either way discards the typed name and leaves the file untouched.
        EXPECT_EQ(ReadFile(ItemFile), file);
    }
}

} // namespace
} // namespace velkor
