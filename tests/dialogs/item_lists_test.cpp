/*
 * Checks the item database code against real files. LoadItemsIntoListView fills a picker list with
 * the loaded items of one category, working from what LoadItems read, so LoadItems comes first.
 * LoadItemsIntoEditor reads a file into an editor list whose rows show 36 fields and keep the
 * whole record in their tag, and SaveItemsFromEditor writes the rows back with the global
 * LineTerminator, which each save test sets beforehand. EditorHost supplies the list and progress
 * bar the editor functions ask for, and message boxes are captured by test::ScriptedMsgBoxes.
 */
#include "dialogs/item_lists.h"

#include "core/record.h"
#include "core/settings.h"
#include "data/items.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "ui/controls/listview.h"
#include "ui/controls/progressbar.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// The shipped sample with 77 items; the category counts below hold only for its contents.
QString SampleItemFile() { return QStringLiteral(VELKOR_SOURCE_DIR) + "/sample/durnap/config/item_db2.txt"; }

// Builds a record of the given number of comma-separated fields: the id, Name_ plus the id, then
// the numbers from 2 up, so Line("501", 4) gives 501,Name_501,2,3.
QByteArray Line(const QByteArray& id, int fields) {
    QByteArray line = id + ",Name_" + id;
    for (int i = 2; i < fields; ++i) line += "," + QByteArray::number(i);
    return line;
}

// The Item Editor as far as its list's reader and writer see it.
class EditorHost : public ItemEditorHost {
public:
    EditorHost() {
        // One column per shown field, keyed _c0 to _c35; the progress bar starts hidden so the
        // save test can see that saving shows it.
        for (int i = 0; i < 36; ++i) list.AddColumn("_c" + QString::number(i), QString::number(i), 900);
        progress.hide();
    }
    ListView* ItemList() override { return &list; }
    ProgressBar* ItemProgress() override { return &progress; }
    ListView list;
    ProgressBar progress;
};

class ItemListsTest : public test::ProgramTest {
protected:
    void SetUp() override {
        test::ProgramTest::SetUp();
        file = test::NewDirectory("config") + "/item_db2.txt";
    }
    QString file;
};

TEST_F(ItemListsTest, PickerCategoriesOnTheSample) {
    LoadItems(SampleItemFile());
    ASSERT_EQ(ItemCount, 77);
    struct Case {
        std::int32_t filter;
        int rows;
    };
    // The plain numbers are filter values passed as they are; 99 matches no item and gives an
    // empty list.
    const Case cases[] = {{kItemFilterAll, 77},
                          {kItemFilterGeneral, 32},
                          {0, 10},
                          {2, 5},
                          {4, 13},
                          {5, 17},
                          {6, 9},
                          {7, 2},
                          {8, 2},
                          {kItemFilterPetItems, 4},
                          {10, 2},
                          {99, 0}};
    for (const Case& c : cases) {
        ListView list;
        list.AddColumn("_id", "ID", 952);
        list.AddColumn("_item", "Item", 8782);
        LoadItemsIntoListView(list, c.filter);
        EXPECT_EQ(list.Count(), c.rows) << c.filter;
    }
    // Without columns and loaded twice with filter 6, the list holds 18 rows, twice the 9 of that
    // category; rows count from 1, and picker rows carry no key or tag, unlike editor rows.
    ListView list;
    LoadItemsIntoListView(list, 6);
    LoadItemsIntoListView(list, 6); // appends: the list is not emptied
    ASSERT_EQ(list.Count(), 18);
    EXPECT_EQ(list.Item(1)->Text(), "4001");
    EXPECT_EQ(list.Item(1)->SubItem(1), "Moss_Crawler_Card");
    EXPECT_EQ(list.Item(1)->Key(), "");
    EXPECT_EQ(list.Item(1)->Tag(), "");
}

TEST_F(ItemListsTest, PickerLeavesOutIdsThatReadAsZeroAndStopsAtAnOverflow) {
    // Only 501.5 and 502 are listed: /501, 0, abc, 0.4 and short read as id zero and are left out,
    // 501.5 keeps its text as written, and the 11-digit id stops the load so 503 is never reached.
    test::WriteFile(file,
                    "/501,Slash,S,3\n"
                    "0,Zero,Z,3\n"
                    "abc,Letters,L,3\n"
                    "0.4,Rounds_To_Zero,R,3\n"
                    "501.5,Half,H,3\n"
                    "short\n"
                    "502,Fine,F,3\n"
                    "99999999999,Huge,H,3\n"
                    "503,After,A,3\n");
    LoadItems(file);
    ASSERT_EQ(ItemCount, 9);
    test::ScriptedMsgBoxes boxes;
    ListView list;
    LoadItemsIntoListView(list, kItemFilterGeneral);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(1)->Text(), "501.5");
    EXPECT_EQ(list.Item(2)->Text(), "502");
    ASSERT_EQ(boxes.Count(), 1);
    // The lCount = 7 in the message matches the place of the 11-digit id counted from zero, while
    // ItemCount still counted all 9 lines.
    EXPECT_TRUE(boxes.Last().text.startsWith("Error while loading items into listview. lCount = 7\r\n"));
    EXPECT_TRUE(boxes.Last().text.contains("Occurred in Subroutine: LoadItemsIntoListView()"));
}

TEST_F(ItemListsTest, EditorRowsAndRecords) {
    // The first record has 37 fields, 501,Red,Jn,0,50 then 32 commas ending in SK; the second has
    // only 3 fields and a TAB in its name.
    test::WriteFile(file, "501,Red,Jn,0,50" + QByteArray(32, ',') +
                              "SK\r\n"
                              "502,Sh\tort,J\r\n");
    EditorHost host;
    ASSERT_TRUE(LoadItemsIntoEditor(host, file));
    ASSERT_EQ(host.list.Count(), 2);
    const ListItem* first = host.list.Item(1);
    EXPECT_EQ(first->Text(), "501");
    EXPECT_EQ(first->SubItem(1), "Red");
    EXPECT_EQ(first->SubItem(2), "0");  // TYPE: JNAME has no column
    EXPECT_EQ(first->SubItem(3), "50"); // PRICE
    // With JNAME skipped, the 36 columns hold fields 0, 1 and 3 to 36, so column 35 shows the 37th
    // field, SK, while the tag keeps all 37; a short record still gets all 35 subitems.
    EXPECT_EQ(first->SubItem(35), "SK");
    EXPECT_EQ(first->Key(), "");
    EXPECT_EQ(SplitFields(first->Tag(), RecordSeparator).size(), 37);
    EXPECT_EQ(GetField(first->Tag(), "JNAME", RecordSeparator, RecordMark), "Jn");
    const ListItem* second = host.list.Item(2);
    EXPECT_EQ(second->SubItem(1), "Short"); // the TAB is gone
    EXPECT_EQ(second->SubItem(2), "");
    EXPECT_EQ(second->SubItemCount(), 35);

    // The CRLF input is written back with LF, and the 3-field record is padded with 34 commas to
    // 37 fields.
    LineTerminator = "\n";
    ASSERT_TRUE(SaveItemsFromEditor(host, file));
    EXPECT_EQ(test::ReadFile(file),
              "501,Red,Jn,0,50" + QByteArray(32, ',') + "SK\n" + "502,Short,J" + QByteArray(34, ',') + "\n");
    EXPECT_TRUE(host.progress.isVisible());
    EXPECT_EQ(host.progress.Max(), 2);
    EXPECT_EQ(host.progress.Value(), 2);
    // Saving goes through file.new, which must be gone once the save has succeeded.
    EXPECT_FALSE(QFile::exists(file + ".new"));
}

// Saved with CRLF the sample must match byte for byte; saved with LF it must equal the sample with
// every CRLF turned into LF.
TEST_F(ItemListsTest, TheSampleComesBackByteIdentical) {
    const QByteArray sample = test::ReadFile(SampleItemFile());
    ASSERT_TRUE(sample.contains("\r\n"));
    test::WriteFile(file, sample);
    EditorHost host;
    ASSERT_TRUE(LoadItemsIntoEditor(host, file));
    EXPECT_EQ(host.list.Count(), 77);
    LineTerminator = "\r\n";
    ASSERT_TRUE(SaveItemsFromEditor(host, file));
    EXPECT_EQ(test::ReadFile(file), sample);

    LineTerminator = "\n";
    ASSERT_TRUE(SaveItemsFromEditor(host, file));
    QByteArray lf = sample;
    lf.replace("\r\n", "\n");
    EXPECT_EQ(test::ReadFile(file), lf);
}

TEST_F(ItemListsTest, PassedOverLinesMoveWithTheirItemWhenSorted) {
    // Comments, a single-slash line and blank lines sit between items; the 502 record has 40
    // fields, 3 more than the 37 the editor shows.
    const QByteArray bytes =
        "// head\n"
        "\n" +
        Line("503", 37) +
        "\n"
        "// about 502\n"
        "/ single slash\n"
        "\n" +
        Line("502", 40) +
        "\n"
        "// about 501\n" +
        Line("501", 37) +
        "\n"
        "// tail\n";
    test::WriteFile(file, bytes);
    EditorHost host;
    ASSERT_TRUE(LoadItemsIntoEditor(host, file));
    ASSERT_EQ(host.list.Count(), 3);
    // Sorting by the ID column puts 501 first; on saving, the lines before 501 and 502 travel with
    // them, while the lines before the first item stay at the top and the tail stays last.
    host.list.SetSortKey(0);
    host.list.SetSorted(true);
    ASSERT_EQ(host.list.Item(1)->Text(), "501");
    // An edit of the record reaches the file; the extra fields stay after field 36.
    ListItem* row = host.list.Item(2);
    // Only the row's tag is edited, not its shown columns, so the saved line is built from the
    // tag.
    row->SetTag(SetField(row->Tag(), "NAME", "Renamed", RecordSeparator, RecordMark));
    LineTerminator = "\n";
    ASSERT_TRUE(SaveItemsFromEditor(host, file));
    QByteArray renamed = Line("502", 40);
    renamed.replace("Name_502", "Renamed");
    EXPECT_EQ(test::ReadFile(file),
              "// head\n"
              "\n"
              "// about 501\n" +
                  Line("501", 37) +
                  "\n"
                  "// about 502\n"
                  "/ single slash\n"
                  "\n" +
                  renamed + "\n" + Line("503", 37) +
                  "\n"
                  "// tail\n");
}

TEST_F(ItemListsTest, AFailedReplaceLeavesTheFileAsItWas) {
    const QByteArray bytes = Line("501", 37) + "\r\n";
    test::WriteFile(file, bytes);
    EditorHost host;
    ASSERT_TRUE(LoadItemsIntoEditor(host, file));
    host.list.Item(1)->SetText("changed");
    host.list.Item(1)->SetTag(SetField(host.list.Item(1)->Tag(), "ID", "777", RecordSeparator, RecordMark));
    // A directory at file.new is in the save's way; the save must fail with one box naming the
    // file and leave the original bytes, though the row and its ID were changed.
    ASSERT_TRUE(QDir().mkpath(file + ".new"));
    test::ScriptedMsgBoxes boxes;
    EXPECT_FALSE(SaveItemsFromEditor(host, file));
    EXPECT_EQ(test::ReadFile(file), bytes);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.title, "Unknown Error..");
    EXPECT_TRUE(boxes.Last().text.startsWith("There was an error while trying to save the Items database.\r\n"));
    EXPECT_TRUE(boxes.Last().text.contains("Reading/Write File: " + file));
    EXPECT_TRUE(boxes.Last().text.contains("Occurred in Subroutine: SaveItemsFromEditor()"));
}

TEST_F(ItemListsTest, MissingOrUnreadableFileIsReported) {
    struct Case {
        bool directory;
        QString message;
    };
    const Case cases[] = {
        {false,
         "The Items database file doesn't appear to exist. Please use the Settings window to set the correct "
         "path to your Durnap directory."},
        {true,
         "The Items database file doesn't appear to exist. Please use the Settings window to set the correct "
         "path to your Durnap directory."},
    };
    for (const Case& c : cases) {
        QFile::remove(file);
        if (c.directory) {
            ASSERT_TRUE(QDir().mkpath(file));
        }
        test::ScriptedMsgBoxes boxes;
        EditorHost host;
        // A missing file and a directory at the path give the same message; neither may add a row.
        EXPECT_FALSE(LoadItemsIntoEditor(host, file));
        EXPECT_EQ(host.list.Count(), 0);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_TRUE(boxes.Last().text.startsWith(c.message)) << boxes.Last().text.toStdString();
        EXPECT_TRUE(boxes.Last().text.contains("Occurred in Subroutine: LoadItemsIntoEditor()"));
    }
}

} // namespace
} // namespace velkor
