/*
 * Checks the monster file code from both sides. ParseMonsters turns each comma line into a record
 * of key=value fields joined by RecordSeparator, keeps the lines it passes over and drops repeated
 * IDs. MonsterLine, WriteMonsterFile, MonsterTable and MonsterParser must then give those lines
 * back. Drops after the 24 fixed values live in one DROPS field, each slot led by kDropSlotMark;
 * their rates are stored in hundredths of a percent but shown as percentages. SavedBytes runs a
 * whole parse and write round trip, so most tests compare bytes in with bytes out.
 */
#include "data/monster_file.h"

#include "core/record.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

// Reads one field of a record with the record's own separator and mark.
QString Field(const QString& record, const QString& key) { return GetField(record, key, RecordSeparator, RecordMark); }

// A DropList written with "`" for each slot mark.
QString Slots(const QString& text) { return QString(text).replace(u'`', kDropSlotMark); }

// Writes what was parsed back to a file and returns its bytes.
QByteArray SavedBytes(const QByteArray& bytes, const QString& lineEnd) {
    const MonstersParse parse = ParseMonsters(bytes);
    // The passed-over lines go into a MonsterCarry, one list per monster plus the tail, so
    // WriteMonsterFile can put them back where they stood; each monster's line comes from its
    // parsed record through the callback.
    MonsterCarry carry;
    for (const ParsedMonster& monster : parse.monsters) carry.linesBefore.push_back(monster.linesBefore);
    carry.trailingLines = parse.trailingLines;
    const QString path = test::NewDirectory() + "/monster2.txt";
    ErrorInfo error;
    // The line end given to TempFileReplace is what every written line ends with, as the CR LF to
    // LF case below shows; a failed write fails the test with the error's description.
    EXPECT_TRUE(WriteMonsterFile(
        path, static_cast<int>(parse.monsters.size()),
        [&parse](int i) -> QString { return parse.monsters[static_cast<size_t>(i)].record; }, carry,
        TempFileReplace(lineEnd), {}, &error))
        << error.description.toStdString();
    return ReadFile(path);
}

TEST(MonsterFile, RecordHoldsAllKeysInOrder) {
    const MonstersParse parse = ParseMonsters("1001,PORING\r\n");
    ASSERT_EQ(parse.monsters.size(), 1u);
    const QString& record = parse.monsters[0].record;
    QStringList keys;
    // A key is the text before the first "=" of its field, so even a two-value line must carry
    // every key of MonsterRecordKeys(), in that order, the missing ones empty.
    for (const QString& element : SplitFields(record, RecordSeparator)) keys.append(element.section(u'=', 0, 0));
    EXPECT_EQ(keys, MonsterRecordKeys());
    EXPECT_EQ(Field(record, "ID"), "1001");
    EXPECT_EQ(Field(record, "NAME"), "PORING");
    EXPECT_EQ(Field(record, "DMOTION"), "");
    EXPECT_EQ(Field(record, "DROPS"), "");
    // A short line goes back as 24 values: 23 commas.
    EXPECT_EQ(MonsterLine(record), "1001,PORING" + QString(22, u','));
    EXPECT_EQ(SavedBytes("1001,PORING\r\n", "\r\n"), "1001,PORING" + QByteArray(22, ',') + "\r\n");
}

TEST(MonsterFile, DropSlotsFreeOnesIncludedSurvive) {
    // ID, name, second name and 21 numbers: exactly the 24 fixed values.
    const QByteArray values = "1002,A,a,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21";
    // Five values past the 24th, three of them empty; each becomes a slot, so the empty ones
    // survive as free slots and the line saves unchanged.
    const QByteArray line = values + ",501:7000,,502:10,,";
    const MonstersParse parse = ParseMonsters(line + "\n");
    ASSERT_EQ(parse.monsters.size(), 1u);
    const QString drops = Field(parse.monsters[0].record, "DROPS");
    EXPECT_EQ(drops, Slots("`501:7000``502:10``"));
    EXPECT_EQ(DropSlotsOf(drops).size(), 5u);
    EXPECT_EQ(SavedBytes(line + "\n", "\n"), line + "\n");
    // Exactly 24 values: no slot at all.
    EXPECT_EQ(Field(ParseMonsters(values).monsters[0].record, "DROPS"), "");
    EXPECT_EQ(SavedBytes(values, "\n"), values + "\n");
}

// A drop field may hold any byte, the back-quote too: it stays the text of
// its one slot, and a load and save give the same bytes back.
TEST(MonsterFile, BackQuoteInADropFieldStaysInItsSlot) {
    const QByteArray line = "1,a,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,5`01:10";
    EXPECT_EQ(SavedBytes(line + "\r\n", "\r\n"), line + "\r\n");
    const QString record = ParseMonsters(line).monsters[0].record;
    const QString drops = Field(record, "DROPS");
    // Only the leading mark comes from Slots(); the back-quote inside the value stays a plain
    // character.
    EXPECT_EQ(drops, Slots("`") + "5`01:10");
    const std::vector<DropSlot> shown = DropSlotsOf(drops);
    ASSERT_EQ(shown.size(), 1u);
    // The slot splits at ":" into item "5`01" and stored rate 10, shown as 10 / 100 = 0.1%.
    EXPECT_EQ(shown[0].text, "5`01");
    EXPECT_EQ(shown[0].rate, "0.1%");
    // Written from an edited record, and from the table's bytes.
    EXPECT_EQ(MonsterLine(SetField(record, "NAME", "b", RecordSeparator, RecordMark)),
              QString::fromLatin1(line).replace(",a,", ",b,"));
    MonsterTable table;
    table.Append(line);
    QByteArray fromTable;
    table.AppendFileLine(fromTable, 0);
    EXPECT_EQ(fromTable, line);
    // A drops list rebuilt from that slot keeps it one slot.
    EXPECT_EQ(RebuildDropList(shown), Slots("`") + "5`01:10");
}

TEST(MonsterFile, PassedOverLinesKeepTheirPlace) {
    // Comment lines, an empty line, a single-slash line and a repeated ID are passed over; the
    // repeated line is dropped outright, while the others stay attached to the next monster or to
    // the tail.
    const QByteArray file =
        "// heading\r\n1001,A\r\n\r\n/ one slash\r\n1002,B\r\n1001,again\r\n// before the next\r\n1003,C\r\n"
        "\r\n// the end\r\n";
    const MonstersParse parse = ParseMonsters(file);
    ASSERT_EQ(parse.monsters.size(), 3u);
    EXPECT_EQ(parse.monsters[0].linesBefore, QStringList({"// heading"}));
    EXPECT_EQ(parse.monsters[1].linesBefore, QStringList({"", "/ one slash"}));
    EXPECT_EQ(parse.monsters[2].linesBefore, QStringList({"// before the next"}));
    EXPECT_EQ(parse.trailingLines, QStringList({"", "// the end"}));

    const QByteArray pad(22, ',');
    // Each short monster line is padded with 22 commas on saving, and the passed-over lines come
    // back in their places.
    EXPECT_EQ(SavedBytes(file, "\r\n"), "// heading\r\n1001,A" + pad + "\r\n\r\n/ one slash\r\n1002,B" + pad +
                                            "\r\n// before the next\r\n1003,C" + pad + "\r\n\r\n// the end\r\n");
}

TEST(MonsterFile, RepeatedIdKeepsTheFirstLine) {
    const QByteArray pad(22, ',');
    // Three full lines, the third repeating ID 1001.
    const QByteArray file = "1001,FIRST" + pad + "\n1002,OTHER" + pad + "\n1001,SECOND" + pad + "\n";
    const MonstersParse parse = ParseMonsters(file);
    ASSERT_EQ(parse.monsters.size(), 2u);
    EXPECT_EQ(parse.monsters[0].name, "FIRST");
    EXPECT_EQ(parse.repeatedCount, 1);
    // Each dropped line is logged as "|", six blanks, its ID and its name; RepeatedMonstersText
    // wraps the count and that log into the message.
    EXPECT_EQ(parse.repeatedLines, "|      ID: 1001, NAME: SECOND");
    EXPECT_EQ(RepeatedMonstersText(parse.repeatedCount, parse.repeatedLines),
              "There was 1 duplicate monster entry/entries detected within your Monster database. They have been "
              "filtered and removed. For your information, here are the entries that were removed:||      ID: 1001, "
              "NAME: SECOND");
    // The saved file no longer holds the repeated line.
    EXPECT_EQ(SavedBytes(file, "\n"), "1001,FIRST" + pad + "\n1002,OTHER" + pad + "\n");
}

TEST(MonsterFile, WellFormedFileSavesToTheSameBytes) {
    // Latin-1 letters, the 0xAC byte, fractional rates, a slot without ":" and
    // a last line without line end (which gains one).
    const QByteArray crlf =
        "// ID,Name,JName\r\n"
        "1001,KIM\xAC\xB1\xE8,Kim \xE9t\xE9,3,49,16,12,1,19,25,6,1,4,1,41,21,2,8,49,137,180,2300,460,340,"
        "505:5002,918:85.15,,4001:1,junk\r\n"
        "1002,A=B,x;y,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,502;7000,\r\n";
    // Both lines are already complete, 24 values plus drops with free and colon-less slots, so a
    // round trip gives the same bytes; "=" and ";" inside values are kept.
    EXPECT_EQ(SavedBytes(crlf, "\r\n"), crlf);
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    EXPECT_EQ(SavedBytes(lf, "\n"), lf);
    // chopped(1) drops the last LF, and the saved file gains it back.
    EXPECT_EQ(SavedBytes(lf.chopped(1), "\n"), lf);
    // With LF as the line end, a CR LF file is written with LF ends.
    EXPECT_EQ(SavedBytes(crlf, "\n"), lf);
}

TEST(MonsterFile, CarriageReturnsAndTabsAreStripped) {
    // A tab and a CR inside values and the extra CR before the line end are removed, not just
    // trimmed at the ends.
    const MonstersParse parse = ParseMonsters("1001,\tPO\rRING,x\r\r\n");
    ASSERT_EQ(parse.monsters.size(), 1u);
    EXPECT_EQ(parse.monsters[0].name, "PORING");
    EXPECT_EQ(Field(parse.monsters[0].record, "JNAME"), "x");
    // MonsterLineFields splits at commas and strips the same characters.
    EXPECT_EQ(MonsterLineFields("a,\tb\r,c"), QStringList({"a", "b", "c"}));
}

TEST(MonsterFile, EditedRecordsAreWrittenFromTheirKeys) {
    QString record =
        ParseMonsters("1001,A,a,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,501:1").monsters[0].record;
    record = SetField(record, "NAME", "NEW", RecordSeparator, RecordMark);
    // DMOTION is the 24th value: setting it replaces the 21 at the end of the fixed values, before
    // the drop.
    record = SetField(record, "DMOTION", "99", RecordSeparator, RecordMark);
    EXPECT_EQ(MonsterLine(record), "1001,NEW,a,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,99,501:1");
    // A record whose keys are out of their order is still written by key.
    const QString shuffled = "NAME=N" + RecordSeparator + "ID=7" + RecordSeparator + "DROPS=" + Slots("`1:2");
    // Keys missing from the record are written as empty values: ID, name, 22 commas for the other
    // fixed values, then the drop.
    EXPECT_EQ(MonsterLine(shuffled), "7,N" + QString(22, u',') + ",1:2");
}

TEST(MonsterFile, ShownAndStoredRates) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"7000", "70%"}, {"5", "0.05%"}, {"25", "0.25%"}, {"10000", "100%"}, {"119.6", "1.196%"},
                 {"0", "0%"},     {"-5", "0%"},   {"abc", "0%"},   {"", "0%"},        {"12x", "0.12%"}};
    // Stored rates are hundredths of a percent: 7000 / 100 gives 70%, 5 gives 0.05%. Unreadable or
    // negative values show 0%, and "12x" reads only its leading 12.
    for (const auto& c : cases) EXPECT_EQ(ShownDropRate(QString(c.stored)), c.shown) << c.stored;
    // StoredDropRate reverses this by multiplying by 100: 12.5% gives 1250 and 1.196% gives 119.6.
    EXPECT_EQ(StoredDropRate(u"70%"), "7000");
    EXPECT_EQ(StoredDropRate(u"0.05%"), "5");
    EXPECT_EQ(StoredDropRate(u"0.01%"), "1");
    EXPECT_EQ(StoredDropRate(u"12.5%"), "1250");
    EXPECT_EQ(StoredDropRate(u"1.196%"), "119.6");
}

TEST(MonsterFile, DropSlotsAsTheListShowsThem) {
    // The trailing mark makes a second, empty slot, which is not a drop.
    std::vector<DropSlot> shown = DropSlotsOf(Slots("`501:7000`"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "501");
    EXPECT_EQ(shown[0].tag, "501");
    EXPECT_EQ(shown[0].rate, "70%");
    EXPECT_TRUE(shown[0].isDrop);
    EXPECT_EQ(shown[1].text, "");
    EXPECT_FALSE(shown[1].isDrop);

    // A ";" parts item from rate as ":" does; a slot with neither is kept as text, with no tag,
    // and is not a drop.
    shown = DropSlotsOf(Slots("`501;7000:9`junk"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].rate, "70%");
    EXPECT_EQ(shown[1].text, "junk");
    EXPECT_EQ(shown[1].tag, "");
    EXPECT_FALSE(shown[1].isDrop);

    EXPECT_TRUE(DropSlotsOf("").empty());
    // Text without a leading slot mark holds no slots.
    EXPECT_TRUE(DropSlotsOf("501:7000").empty());
}

TEST(MonsterFile, RebuildDropList) {
    // DropSlot fields here are text, rate, tag and isDrop, in that order.
    const auto drop = [](const char* id, const char* rate) { return DropSlot{id, rate, id, true}; };
    const DropSlot free{"", "", "", false};
    // A free slot gives just its mark; 50% is stored as 5000 and 0.01% as 1.
    EXPECT_EQ(RebuildDropList({drop("501", "50%"), free, drop("503", "0.01%")}), Slots("`501:5000``503:1"));
    // Zero, unreadable and negative rates are all stored as 0.
    EXPECT_EQ(RebuildDropList({drop("501", "0%"), drop("502", "none%"), drop("503", "-3%")}),
              Slots("`501:0`502:0`503:0"));
    EXPECT_EQ(RebuildDropList({}), "");
    EXPECT_EQ(RebuildDropList({free, free}), Slots("``"));
    // An entry without ":" goes back as it was, not as ":0".
    EXPECT_EQ(RebuildDropList({DropSlot{"junk", "", "", false}, drop("7", "1.5%")}), Slots("`junk`7:150"));
    // The item ID comes from the Tag, not from the row text.
    EXPECT_EQ(RebuildDropList({DropSlot{"shown", "2%", "909", true}}), Slots("`909:200"));
}

class MonsterFileIo : public test::ProgramTest {
protected:
    // Turns the injected read failure off after each test so it cannot reach the next one.
    void TearDown() override {
        SetMonsterReadFailureAfterLines(-1);
        test::ProgramTest::TearDown();
    }
};

TEST_F(MonsterFileIo, ReaderGivesEveryLineAndFailsWhereTold) {
    const QString path = test::NewDirectory() + "/monster2.txt";
    // CR LF, bare LF, an empty line and a last line without an end.
    WriteFile(path, "a\r\n\r\nb\nlast");
    QStringList lines;
    MonsterFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    QByteArrayView line;
    while (reader.Next(&line)) lines.append(QString::fromLatin1(line));
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(lines, QStringList({"a", "", "b", "last"}));

    // After two lines the reader is made to fail: Next stops, Failed is true and the error is a
    // device error.
    SetMonsterReadFailureAfterLines(2);
    lines.clear();
    ASSERT_TRUE(reader.Open(path));
    while (reader.Next(&line)) lines.append(QString::fromLatin1(line));
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(lines, QStringList({"a", ""}));
    EXPECT_EQ(reader.Error().number, ErrorNumber::kDeviceIO);

    MonsterFileReader missing;
    EXPECT_FALSE(missing.Open(path + ".none"));
    EXPECT_EQ(missing.Error().number, ErrorNumber::kFileNotFound);
    // A directory cannot be opened as the file either.
    EXPECT_FALSE(missing.Open(QFileInfo(path).path()));
}

TEST_F(MonsterFileIo, ReaderSpansItsBlocks) {
    QByteArray file;
    // 30000 lines of 71 or 72 bytes, about 2.1 MB; every one must come back whole and in order.
    for (int i = 0; i < 30000; ++i) file += QByteArray::number(1000 + i) + ",NAME" + QByteArray(60, 'x') + "\r\n";
    const QString path = test::NewDirectory() + "/monster2.txt";
    WriteFile(path, file);
    MonsterFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    QByteArrayView line;
    int count = 0;
    bool intact = true;
    while (reader.Next(&line))
        intact = intact && line == QByteArray::number(1000 + count++) + ",NAME" + QByteArray(60, 'x');
    EXPECT_EQ(count, 30000);
    EXPECT_TRUE(intact);
}

TEST_F(MonsterFileIo, FailedWriteLeavesTheFileUntouched) {
    const QString dir = test::NewDirectory();
    const QString path = dir + "/monster2.txt";
    const QByteArray old = "1001,OLD\r\n";
    WriteFile(path, old);
    // A directory at the temporary file's path makes the write fail; the error must carry a
    // nonzero number and the old file must keep its bytes.
    ASSERT_TRUE(QDir().mkpath(path + ".tmp"));
    const QString record = ParseMonsters("1001,NEW").monsters[0].record;
    ErrorInfo error;
    EXPECT_FALSE(WriteMonsterFile(
        path, 1, [&record](int) -> QString { return record; }, {}, TempFileReplace("\r\n"), {}, &error));
    EXPECT_NE(error.number, 0);
    EXPECT_EQ(ReadFile(path), old);
}

// The table gives each row the fields, record and file line the parser's
// record gives, whatever the line holds.
TEST(MonsterFile, TableRowsMatchTheParsedRecords) {
    const QByteArray values = "1002,A,a,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21";
    const QByteArray longName(70000, 'N');
    // values.mid(9) is values without "1002,A,a,", that is the 21 numbers, so the B`C line still
    // has 24 values; values.mid(6) keeps ",a," and the numbers.
    const QList<QByteArray> lines = {
        "1001,PORING",                      // short: saved with its missing fields
        values,                             // exactly 24 fields, no drops
        values + ",501:7000,,502:10,,",     // drops with free slots
        values + ",501:70`00",              // a back-quote in a drop is its text
        "1003,B`C,=x," + values.mid(9),     // marks in the values stay
        "1004," + longName + ",z",          // a line too long for short offsets
        "1005," + longName + values.mid(6), // long and whole
    };
    for (const QByteArray& line : lines) {
        SCOPED_TRACE(line.left(40).toStdString());
        MonsterTable table;
        table.Append(line);
        ASSERT_EQ(table.Count(), 1);
        const MonstersParse parse = ParseMonsters(line + "\n");
        ASSERT_EQ(parse.monsters.size(), 1u);
        const QString& record = parse.monsters[0].record;
        // The table's record, each of its kMonsterValueCount fields and its written line must
        // equal what the parser and AppendMonsterLine give for the same line.
        EXPECT_EQ(table.Record(0), record);
        for (int n = 0; n < kMonsterValueCount; ++n)
            EXPECT_EQ(table.FieldText(0, n), Field(record, MonsterValueKeys()[n])) << n;
        QByteArray fromTable;
        table.AppendFileLine(fromTable, 0);
        QByteArray fromRecord;
        AppendMonsterLine(fromRecord, record);
        EXPECT_EQ(fromTable, fromRecord);
    }
}

TEST(MonsterFile, ParserKeepsTableRowsAndTheirPassedOverLines) {
    MonsterParser parser;
    MonsterTable table;
    QStringList before;
    // Lines as a reader hands them: a comment, a line with a tab and CR, an empty line, a repeated
    // ID, a new monster and a closing comment.
    const QList<QByteArray> lines = {"// heading", "1001,A\t,x\r", "", "1001,AGAIN", "1002,B", "// end"};
    QList<int> rows;
    QList<QStringList> befores;
    for (const QByteArray& line : lines) {
        // AddLineTo returns the new row, or -1 for a line passed over or repeated; before then
        // holds the lines passed over since the last row.
        const int row = parser.AddLineTo(table, line, &before);
        rows.append(row);
        befores.append(row >= 0 ? before : QStringList());
    }
    EXPECT_EQ(rows, QList<int>({-1, 0, -1, -1, 1, -1}));
    EXPECT_EQ(befores[1], QStringList({"// heading"}));
    // The repeated 1001 line is not among the lines before 1002; only the empty one is.
    EXPECT_EQ(befores[4], QStringList({""}));
    // Lines after the last monster stay pending, for the file's tail.
    EXPECT_EQ(parser.PendingLines(), QStringList({"// end"}));
    // The stored line has its tab and CR stripped.
    EXPECT_EQ(table.Line(0), QByteArrayView("1001,A,x"));
    EXPECT_EQ(parser.RepeatedCount(), 1);
    EXPECT_EQ(parser.RepeatedLines(), "|      ID: 1001, NAME: AGAIN");
}

} // namespace
} // namespace velkor
