/*
 * Tests how the items database is read. One path is the global table that LoadItems fills from
 * ItemFile (ItemCount, ItemTypes, ItemTable and the ResolveItemID lookups), along with its row cap
 * and the message boxes it reports. The other is the standalone parsers: ParseItemTable with its
 * ID index, and ParseItemsForEditor and ItemEditorTable, which keep the head lines, the lines held
 * before each item and the tail lines so they can be written back. ReportedMessages captures every
 * box raised while it lives, so each check can tell an error from a warning or from silence.
 */
#include "data/item_file.h"
#include "data/items.h"

#include "core/record.h"
#include "core/settings.h"
#include "support/reported_messages.h"
#include "support/test_env.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// An item line of n fields: ID, name, JNAME, then the given TYPE and "0"s.
QByteArray ItemLineOf(int id, int fields, const QByteArray& type = "3") {
    // Two fields to start, then one per index from 2 on, with type placed at index 3:
    // ItemLineOf(501, 5) gives "501,Item_501,0,3,0". Later tests cut a line after its first two or
    // three fields by using the size of ItemLineOf(0, 2) or ItemLineOf(0, 3).
    QByteArray line = QByteArray::number(id) + ",Item_" + QByteArray::number(id);
    for (int i = 2; i < fields; ++i) line += i == 3 ? "," + type : QByteArray(",0");
    return line;
}

class ItemTableTest : public test::ProgramTest {
protected:
    void SetUp() override {
        test::ProgramTest::SetUp();
        // A new directory per test, so a file written by one case is never read by another.
        ItemFile = test::NewDirectory("config") + "/item_db2.txt";
    }
    void Load(const QByteArray& bytes) {
        test::WriteFile(ItemFile, bytes);
        LoadItems();
    }
};

// Lines starting "//" and blank lines are passed over. Every other line is a row, including ones
// with fewer than four fields. Lookups match the ID text exactly, so leading zeros and spaces
// count.
TEST_F(ItemTableTest, CommentsTypesAndLookups) {
    test::ReportedMessages boxes;
    Load(
        "// heading,x,y,z\r\n"
        "\r\n"
        "/501,Slash Row,S,4\r\n"
        "501,Red_Draught,Red Draught,0,50\r\n"
        "502,Half,H,2.5\r\n"
        "503,Half_Up,H,3.5\r\n"
        "504,Short,S\n"
        "501,Second_Red,Second,4\n"
        "0505,Zero_Led,Z,6\n"
        "506\tx,Tabbed\tName,T,5\n"
        "507,Neg,N,-1.5");
    // Repeated IDs, short lines and fractional types are all accepted without any box.
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_EQ(ItemCount, 9);
    ASSERT_EQ(ItemTypes.size(), 9u);
    EXPECT_EQ(ItemTable.Field(0, 0), u"/501"); // a single "/" is a row of the table
    EXPECT_EQ(ResolveItemID("/501"), "Slash Row");
    EXPECT_EQ(ItemTypes[1], 0);
    EXPECT_EQ(ItemTypes[2], 2);  // 2.5 to the even neighbour
    EXPECT_EQ(ItemTypes[3], 4);  // 3.5 as well
    EXPECT_EQ(ItemTypes[4], 3);  // fewer than four fields
    EXPECT_EQ(ItemTypes[8], -2); // -1.5
    EXPECT_EQ(ResolveItemIDType("504"), 0);
    EXPECT_EQ(ResolveItemIDType("503"), 4);
    EXPECT_EQ(ResolveItemID("501"), "Red_Draught"); // the first of a repeated ID
    EXPECT_EQ(ResolveItemIDType("501"), 0);
    EXPECT_EQ(ResolveItemID("505"), "");
    EXPECT_EQ(ResolveItemID("0505"), "Zero_Led");
    EXPECT_EQ(ResolveItemID("0501"), "");
    EXPECT_EQ(ResolveItemID(" 501"), "");
    EXPECT_EQ(ResolveItemID("506x"), "TabbedName"); // TABs are gone
    EXPECT_EQ(ResolveItemID("999"), "");
    EXPECT_EQ(ResolveItemIDType("999"), 0);
}

// The ID index outlives the squeeze of the table's text at the end of the
// read: every row's ID still finds its row (the first of a repeated one).
TEST(ItemTableIndex, EveryIdFoundAfterTheTextWasSqueezed) {
    QByteArray bytes;
    // IDs run from 700 to 1199 and then repeat, so rows 500 to 599 share IDs with rows 0 to 99.
    // Row 523 holds 723 and must be found at row 23. The TAB and the comment after each line must
    // not break the index.
    for (int i = 0; i < 600; ++i) bytes += ItemLineOf(700 + i % 500, 37) + "\t\n// comment\n";
    const ItemTableParse parse = ParseItemTable(bytes);
    ASSERT_FALSE(parse.failed);
    const ItemRows table = parse.rows; // a copy shares the text and keeps the index right
    ASSERT_EQ(table.Count(), 600);
    for (int row = 0; row < table.Count(); ++row) {
        const QString id = table.Field(row, 0).toString();
        EXPECT_EQ(table.FindId(id), row % 500) << id.toStdString();
    }
    // Misses: 1200 lies past the range, while "70" and "0700" differ from 700 only as text, which
    // confirms the match is exact.
    EXPECT_EQ(table.FindId(u"1200"), -1);
    EXPECT_EQ(table.FindId(u"70"), -1);
    EXPECT_EQ(table.FindId(u"0700"), -1);
}

TEST_F(ItemTableTest, MissingFileGivesAnEmptyTableAndReloadsCountRight) {
    test::ReportedMessages boxes;
    Load(ItemLineOf(501, 37) + "\n" + ItemLineOf(502, 37) + "\n");
    EXPECT_EQ(ItemCount, 2);
    // Reloading replaces the rows instead of appending to them, so the count stays at 2.
    for (int i = 0; i < 3; ++i) LoadItems();
    EXPECT_EQ(ItemCount, 2);
    EXPECT_EQ(ItemTable.Count(), 2);
    QFile::remove(ItemFile);
    // A missing file empties the count, the table and the types, and raises no box.
    LoadItems();
    EXPECT_EQ(ItemCount, 0);
    EXPECT_EQ(ItemTable.Count(), 0);
    EXPECT_TRUE(ItemTypes.empty());
    EXPECT_EQ(ResolveItemID("501"), "");
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(ItemTableTest, CapsFailWithTheReportAndKeepTheRowsBefore) {
    struct Case {
        QByteArray bytes;
        int rowsKept;
        QString cause;
        QString failingLine;
    };
    QByteArray full = "// heading\n";
    for (int i = 0; i < kItemTableMaxRows; ++i) full += ItemLineOf(1000 + i, 37) + "\n";
    // 38 fields are read and 39 fail. The full table at the cap, with nothing beyond it, raises
    // nothing. A TYPE too large for an int fails. In a failing case the rows before the bad line
    // are kept, and the line after it (503) is never read.
    const Case cases[] = {
        {ItemLineOf(501, 38) + "\n", 1, "", ""},
        {ItemLineOf(501, 37) + "\n" + ItemLineOf(502, 39) + "\n" + ItemLineOf(503, 37), 1,
         "an item line holds at most 38 fields", QString::fromLatin1(ItemLineOf(502, 39))},
        {full, kItemTableMaxRows, "", ""},
        {ItemLineOf(501, 37) + "\n" + ItemLineOf(502, 6, "99999999999") + "\n", 1,
         "the item's TYPE does not fit a 32-bit integer", QString::fromLatin1(ItemLineOf(502, 6, "99999999999"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause.toStdString());
        test::ReportedMessages boxes;
        Load(c.bytes);
        EXPECT_EQ(ItemCount, c.rowsKept);
        EXPECT_EQ(ItemTable.Count(), c.rowsKept);
        EXPECT_EQ(static_cast<int>(ItemTypes.size()), c.rowsKept);
        // The last kept row still finds its own name through the index. Every case keeps at least
        // one row, so the index is never -1.
        EXPECT_EQ(ResolveItemID(ItemTable.Field(c.rowsKept - 1, 0).toString()), ItemTable.Field(c.rowsKept - 1, 1));
        if (c.cause.isEmpty()) {
            EXPECT_EQ(boxes.Count(), 0);
            continue;
        }
        // An error gives exactly one box, with a fixed title, the file, the subroutine, the cause
        // and the failing line shown as sBuffer.
        ASSERT_EQ(boxes.Count(), 1);
        const QString& text = boxes.Last().text;
        EXPECT_EQ(boxes.Last().request.title, "Unknown Error..");
        EXPECT_TRUE(text.startsWith("There was an error while trying to load the items database file.\r\n\r\n"));
        EXPECT_TRUE(text.contains("Reading/Write File: " + ItemFile));
        EXPECT_TRUE(text.contains("Occurred in Subroutine: LoadItems()"));
        EXPECT_TRUE(text.contains(c.cause)) << text.toStdString();
        EXPECT_TRUE(text.contains("Extra Information: sBuffer = " + c.failingLine)) << text.toStdString();
    }
}

// More items than the table holds is a limit, not an error of the file: it
// is said plainly, the first ones stay named and the rest are found nowhere.
TEST_F(ItemTableTest, MoreItemsThanTheTableHoldsIsSaidPlainly) {
    QByteArray bytes;
    for (int i = 0; i < kItemTableMaxRows; ++i) bytes += ItemLineOf(1000 + i, 37) + "\n";
    // The lines past the cap include a 39-field line that would be an error within the cap, yet
    // only the warning is raised. Item 5096 (1000 + 4096) is the last row kept.
    bytes += "\n// a comment\n" + ItemLineOf(9999, 5) + "\n" + ItemLineOf(9998, 39) + "\n";
    test::ReportedMessages boxes;
    Load(bytes);
    EXPECT_EQ(ItemCount, kItemTableMaxRows);
    EXPECT_EQ(ResolveItemID("5096"), "Item_5096");
    EXPECT_EQ(ResolveItemID("9999"), "");
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.title, "Message");
    EXPECT_EQ(boxes.Last().request.icon, kIconWarning);
    const QString& text = boxes.Last().text;
    EXPECT_TRUE(text.startsWith("The items database holds more than 4,097 items. Only the first 4,097 are read for "
                                "the item picker, the monster drops and the character inventory"))
        << text.toStdString();
    EXPECT_TRUE(text.contains(ItemFile));
    EXPECT_FALSE(text.contains("Subscript")) << text.toStdString();
}

TEST(ItemEditorFormat, RecordsHeldLinesAndExtraFields) {
    // 501 has five fields plus 32 commas, making 37 fields with "SK" as the last one. 503 has 40
    // fields, three more than the record keeps.
    const QByteArray bytes =
        "// head one\r\n"
        "\r\n"
        "501,Red,Jn,0,50" +
        QByteArray(32, ',') +
        "SK\r\n"
        "/ single slash\r\n"
        "// before 502\r\n"
        "502,Sh\tort\r,J\r\n" +
        ItemLineOf(503, 40) +
        "\r\n"
        "// tail\r\n"
        "\r\n";
    const ItemsEditorParse parse = ParseItemsForEditor(bytes);
    ASSERT_EQ(parse.items.size(), 3u);
    // Head and tail lines lose the CR before each LF. Unlike in LoadItems, a line with a single
    // "/" is held here instead of becoming an item.
    EXPECT_EQ(parse.headLines, "// head one\n\n");
    EXPECT_EQ(parse.tailLines, "// tail\n\n");
    EXPECT_EQ(parse.items[0].heldLines, "");
    EXPECT_EQ(parse.items[1].heldLines, "/ single slash\n// before 502\n");
    // The TAB and CR inside "Sh\tort\r" are removed, leaving "Short".
    EXPECT_EQ(parse.items[1].fields, QStringList({"502", "Short", "J"}));
    EXPECT_EQ(parse.items[2].extraFields, ",0,0,0");
    EXPECT_EQ(parse.items[2].fields.size(), kItemFieldCount);

    const QString& record = parse.items[1].record;
    const QStringList elements = SplitFields(record, RecordSeparator);
    ASSERT_EQ(elements.size(), kItemFieldCount);
    // The record holds one "KEY=value" element per field, in ItemRecordKeys order, including
    // fields the short line lacked.
    for (int i = 0; i < kItemFieldCount; ++i) EXPECT_TRUE(elements[i].startsWith(ItemRecordKeys()[i] + "="));
    EXPECT_EQ(GetField(record, "NAME", RecordSeparator, RecordMark), "Short");
    EXPECT_EQ(GetField(record, "SKILLID", RecordSeparator, RecordMark), "");
    EXPECT_EQ(GetField(parse.items[0].record, "SKILLID", RecordSeparator, RecordMark), "SK");

    // A short line comes back with all 37 values; extra fields after them.
    const QString shortLine = ItemLine(record);
    // ItemLine pads the three-field 502 line to all 37 fields, which means 36 commas with the
    // missing ones left empty.
    EXPECT_EQ(shortLine.count(u','), 36);
    EXPECT_TRUE(shortLine.startsWith("502,Short,J,,"));
    EXPECT_EQ(ItemLine(parse.items[2].record, parse.items[2].extraFields), QString::fromLatin1(ItemLineOf(503, 40)));
    // A record whose keys stand in another order is read key by key.
    QString reordered = parse.items[2].record;
    const QStringList parts = SplitFields(reordered, RecordSeparator);
    // Moving the first element to the end tests that ItemLine looks values up by key and not by
    // position.
    reordered = (parts.mid(1) + parts.mid(0, 1)).join(RecordSeparator);
    EXPECT_EQ(ItemLine(reordered), ItemLine(parse.items[2].record));

    QStringList lines;
    // Each held line is given without its LF. The empty line after "// one" is still passed
    // through as "".
    ForEachHeldLine(parse.headLines, [&](QStringView line) { lines << line.toString(); });
    EXPECT_EQ(lines, QStringList({"// head one", ""}));
}

TEST(ItemEditorFormat, OnlyPassedOverLinesStayAtTheHead) {
    // With no item line, every line is head and the tail stays empty.
    const ItemsEditorParse parse = ParseItemsForEditor("// one\n\n/x\n");
    EXPECT_TRUE(parse.items.empty());
    EXPECT_EQ(parse.headLines, "// one\n\n/x\n");
    EXPECT_EQ(parse.tailLines, "");
    EXPECT_TRUE(ParseItemsForEditor("").items.empty());
}

// The table cleans the lines in the buffer it was given: each line's CRs
// and TABs go, a passed-over line keeps everything but one CR before its LF,
// and a last line without LF is taken as it stands.
TEST(ItemEditorFormat, LinesCleanedInPlaceAsTheReaderTakesThem) {
    const QByteArray item = ItemLineOf(501, 37);
    const struct {
        QByteArray bytes;
        QByteArray head, held, tail;
        QByteArray line; // the item line as the table holds it
    } cases[] = {
        {"// a\r\n" + item + "\r\n", "// a\n", "", "", item},
        {"\r\n/x\t\r\r\n" + item, "\n/x\t\r\n", "", "", item},
        {item + "\n/t\r", "", "", "/t\r\n", item},
        {item + "\n\n// b\n" + item.left(10) + "\t\r" + item.mid(10) + "\n", "", "\n// b\n", "", item},
        {"/only\r\n/lines", "/only\n/lines\n", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.left(30).toStdString());
        const ItemEditorTable table = ItemEditorTable::Parse(c.bytes);
        EXPECT_EQ(table.HeadLines(), c.head);
        EXPECT_EQ(table.TailLines(), c.tail);
        if (c.line.isEmpty()) {
            EXPECT_EQ(table.Count(), 0);
            continue;
        }
        ASSERT_GE(table.Count(), 1);
        const int last = table.Count() - 1;
        EXPECT_EQ(table.HeldLines(last), c.held);
        QByteArray line;
        table.AppendFileLine(line, last);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(table.Field(last, 36), "0");
        EXPECT_EQ(table.Field(last, 1), "Item_501");
    }
}

TEST(ItemEditorFormat, TableGivesFieldsAndFileLines) {
    // A field past 65,534 bytes makes the line one whose fields are looked for when asked.
    const QByteArray wide = "504,Wide," + QByteArray(70000, 'w') + ItemLineOf(0, 37).mid(ItemLineOf(0, 3).size());
    // The 503 line carries "A=B" as its name, followed by ItemLineOf's fields from index 2 on,
    // giving 37 fields in all.
    const QByteArray bytes = "// head\n" + ItemLineOf(501, 37) + "\n" + "// before 502\n" + ItemLineOf(502, 40) +
                             "\n502,Short,J\n503,A=B" + ItemLineOf(0, 37).mid(ItemLineOf(0, 2).size()) + "\n" + wide +
                             "\n// tail\n";
    const ItemEditorTable table = ItemEditorTable::Parse(bytes);
    ASSERT_EQ(table.Count(), 5);
    EXPECT_EQ(table.HeadLines(), "// head\n");
    EXPECT_EQ(table.TailLines(), "// tail\n");
    EXPECT_EQ(table.HeldLines(0), "");
    EXPECT_EQ(table.HeldLines(1), "// before 502\n");
    EXPECT_EQ(table.FieldText(1, 36), "0");
    EXPECT_EQ(table.ExtraFields(1), ",0,0,0");
    // The short 502 line reports three fields, and asking past them gives "".
    EXPECT_EQ(table.FieldCount(2), 3);
    EXPECT_EQ(table.Field(2, 3), "");
    EXPECT_EQ(table.FieldText(3, 1), "A=B");
    EXPECT_EQ(table.FieldText(4, 2).size(), 70000);
    EXPECT_EQ(table.FieldText(4, 3), "3");
    // Every row's file line is what its record and extra fields make.
    for (int row = 0; row < table.Count(); ++row) {
        QByteArray line;
        table.AppendFileLine(line, row);
        EXPECT_EQ(QString::fromLatin1(line), ItemLine(table.Record(row), table.ExtraFields(row))) << row;
    }
}

} // namespace
} // namespace velkor
