#include "data/character_file.h"

#include "core/record.h"
#include "data/account_file.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace velkor {
namespace {

QString Field(const QString& record, const QString& key) { return GetField(record, key, RecordSeparator, RecordMark); }

// A line in the 1.10 layout (field 8 of three parts) with the given tail after field 13.
const QByteArray kV110 =
    "150000\t2,0\tAnn\t4,12,8\t1200,300,5000\t180,200,40,50\t9,8,7,6,5,4\t0,2\t0,0,0\t0,0\t3,1,0\t1201,2101,0,0,0\t"
    "harbor_town.gat,150,160\tharbor_town.gat,151,161\t0\t0,501,3,0,0,0,0,0,0,0,0 \tx16\t1,1 2,5 \t";
const QByteArray kCvs =
    "150001\t3,1\tBob\t0,1,1\t0,0,0\t40,40,11,11\t5,5,5,5,5,5\t48,0\t7,8,0,0,0\t0,0\t1,0,0\t0,0,0,0,0\t"
    "novice_camp.gat,50,50\tnovice_camp.gat,50,50\t0\t\t0\t\t";

QByteArray RoundTrip(const QByteArray& bytes, bool v110) {
    const CharactersParse parsed = ParseCharacters(bytes, v110);
    EXPECT_FALSE(parsed.failed) << parsed.failedLine.toStdString();
    CharactersCarry carry;
    std::vector<CharactersCarry::Row> rows;
    for (const ParsedCharacter& c : parsed.characters) {
        const QString key = "_player" + c.accountId + "," + c.slot;
        carry.Add(key, c.extras);
        rows.push_back({key, c.record});
    }
    carry.SetTrailingLines(parsed.trailingLines);
    return carry.Serialize(rows, v110);
}

TEST(CharacterFile, V110RecordKeysAndValues) {
    const CharactersParse parsed = ParseCharacters(kV110 + "\r\n", true);
    ASSERT_EQ(parsed.characters.size(), 1u);
    const QString& r = parsed.characters[0].record;
    QStringList keys;
    for (const QString& element : SplitFields(r, RecordSeparator)) keys << element.section('=', 0, 0);
    EXPECT_EQ(keys, CharacterRecordKeys(true));
    EXPECT_EQ(keys.back(), "SKILLS");
    EXPECT_EQ(Field(r, "ACCOUNTID"), "2");
    EXPECT_EQ(Field(r, "CHARSLOT"), "0");
    EXPECT_EQ(Field(r, "OPTION"), "0");
    EXPECT_EQ(Field(r, "CURRENTMAPY"), "160");
    EXPECT_EQ(Field(r, "EQUIPMENT"), "0,501,3,0,0,0,0,0,0,0,0 ");
    EXPECT_EQ(Field(r, "SKILLS"), "1,1 2,5 ");
    EXPECT_EQ(parsed.characters[0].extras.field16, "x16");
}

TEST(CharacterFile, Field8ByLayout) {
    const CharactersParse cvs = ParseCharacters(kCvs, false);
    ASSERT_FALSE(cvs.failed);
    const QString& r = cvs.characters[0].record;
    EXPECT_EQ(Field(r, "UNK1"), "7");
    EXPECT_EQ(Field(r, "UNK2"), "8");
    EXPECT_EQ(Field(r, "OPTION"), "0");
    // A field 8 of three parts is too short for the CVS layout.
    EXPECT_TRUE(ParseCharacters(kV110, false).failed);
    EXPECT_FALSE(CharacterRecordKeys(true).contains("UNK1"));
}

TEST(CharacterFile, RoundTripsAreByteIdentical) {
    EXPECT_EQ(RoundTrip(kV110 + "\r\n", true), kV110 + "\r\n");
    EXPECT_EQ(RoundTrip(kCvs + "\r\n", false), kCvs + "\r\n");
    // LF input comes back with CR LF, the character writer's line end.
    EXPECT_EQ(RoundTrip(kV110 + "\n" + kV110 + "\n", true), kV110 + "\r\n" + kV110 + "\r\n");
}

TEST(CharacterFile, WhatTheRecordDoesNotHoldIsKept) {
    QByteArray line = kV110;
    line.replace("\t0,0\t3,1,0\t", "\t0,0,77\t3,1,0,9,9\t"); // extra parts in fields 9 and 10
    line.replace("\t0\t0,501", "\tfourteen\t0,501");         // field 14
    line += "after1\tafter2\t";                              // fields after 17
    const QByteArray file = line + "\r\n\r\n" +
                            QByteArray(kV110).replace("\t2,0\t",
                                                      "\t2,1\tNo\xac"
                                                      "rth\xe9,") +
                            "\r\n\r\n";
    EXPECT_EQ(RoundTrip(file, true), file);
}

TEST(CharacterFile, Line17FieldsGetsEmptySkillsAndTheFinalTab) {
    QByteArray line = kV110;
    line.chop(QByteArray("\t1,1 2,5 \t").size());
    const CharactersParse parsed = ParseCharacters(line, true);
    ASSERT_FALSE(parsed.failed);
    EXPECT_EQ(Field(parsed.characters[0].record, "SKILLS"), "");
    EXPECT_EQ(CharacterLine(parsed.characters[0].record, &parsed.characters[0].extras, true), line + "\t\t");
}

TEST(CharacterFile, EquipmentTrailingBlankRule) {
    struct Case {
        QString equipment;
        QString written;
    };
    const Case cases[] = {{"0,501,3,0,0,0,0,0,0,0,0 ", "0,501,3,0,0,0,0,0,0,0,0 "},
                          {"0,501,3,0,0,0,0,0,0,0,0", "0,501,3,0,0,0,0,0,0,0,0 "},
                          {"", ""}};
    const QString record = ParseCharacters(kV110, true).characters[0].record;
    for (const Case& c : cases) {
        const QString line =
            CharacterLine(SetField(record, "EQUIPMENT", c.equipment, RecordSeparator, RecordMark), nullptr, true);
        EXPECT_EQ(line.split('\t')[15], c.written);
    }
}

// A record whose keys stand in another order, or lack one, is written from
// the values its keys give, as for a record read from the file.
TEST(CharacterFile, LineOfARecordInAnyKeyOrder) {
    const CharactersParse parsed = ParseCharacters(kV110, true);
    const QString& record = parsed.characters[0].record;
    QStringList elements = SplitFields(record, RecordSeparator);
    std::reverse(elements.begin(), elements.end());
    EXPECT_EQ(CharacterLine(elements.join(RecordSeparator), nullptr, true), CharacterLine(record, nullptr, true));
    QStringList withoutName = SplitFields(record, RecordSeparator);
    withoutName.removeAt(3); // NAME
    EXPECT_EQ(CharacterLine(withoutName.join(RecordSeparator), nullptr, true).split('\t')[2], "");
    EXPECT_EQ(CharacterLine(withoutName.join(RecordSeparator), nullptr, true).split('\t')[3], "4,12,8");
    // A key that only begins like the wanted one is another key.
    const QString renamed = QString(record).replace("CHARID=", "CHARIDX=");
    EXPECT_EQ(CharacterLine(renamed, nullptr, true).split('\t')[0], "");
}

TEST(CharacterFile, BadLines) {
    struct Case {
        QByteArray line;
        bool failed;
    };
    const Case cases[] = {
        {" ", true},
        {"1\t2,0\tAnn", true},
        {QByteArray(kV110).replace("\t2,0\t", "\t2\t"), true}, // field 1 without its slot
        {QByteArray(kV110).replace("\t0,2\t", "\t0\t"), true}, // field 7 short
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseCharacters(c.line, true).failed, c.failed) << c.line.toStdString();
}

TEST(CharacterFile, RemovedCharacterPassesItsEmptyLinesOn) {
    const QByteArray second = QByteArray(kV110).replace("\t2,0\t", "\t2,1\t");
    const QByteArray file = "\r\n" + kV110 + "\r\n" + second + "\r\n";
    const CharactersParse parsed = ParseCharacters(file, true);
    CharactersCarry carry;
    carry.Add("a", parsed.characters[0].extras);
    carry.Add("b", parsed.characters[1].extras);
    EXPECT_EQ(carry.Serialize({{"b", parsed.characters[1].record}}, true), "\r\n" + second + "\r\n");
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

// The table writes every input as the records and extras did: unchanged
// lines the writer gives back as they stand are copied, the others are
// written from their records.
TEST(CharacterTable, UnchangedRowsGiveTheBytesOfTheRecordWriter) {
    QByteArray extra = kV110;
    extra.replace("\t0,0\t3,1,0\t", "\t0,0,77\t3,1,0,9,9\t");
    extra.replace("\t0\t0,501", "\tfourteen\t0,501");
    extra += "after1\tafter2";    // no final TAB
    QByteArray seventeen = kV110; // no skills field
    seventeen.chop(QByteArray("\t1,1 2,5 \t").size());
    QByteArray noBlank = QByteArray(kV110).replace("0,0,0,0 \t", "0,0,0,0\t"); // equipment without its blank
    QByteArray eighteen = kV110;                                               // no final TAB
    eighteen.chop(1);
    const QByteArray high = QByteArray(kV110).replace("\t2,0\tAnn\t", "\t3,0\tN\xac\xe9\xff\x01 \t");
    const QByteArray longLine = QByteArray(kV110).replace("\t1,1 2,5 \t", "\t" + QByteArray(200000, '7') + "\t");
    struct Case {
        QByteArray file;
        bool v110;
    };
    const Case cases[] = {
        {kV110 + "\r\n", true},
        {kCvs + "\r\n", false},
        {kV110 + "\n" + kV110 + "\r\n" + kV110, true}, // mixed line ends, the last without one
        {"\r\n\n" + extra + "\r\n\r\n" + high + "\n\n", true},
        {seventeen + "\r\n" + noBlank + "\r\n" + eighteen + "\r\n", true},
        {longLine + "\r\n", true},
        {"", true},
        {"\r\n\r\n", true},
    };
    for (const Case& c : cases) {
        CharacterTable table;
        table.Read(c.file, c.v110);
        ASSERT_FALSE(table.Failed()) << c.file.left(80).toStdString();
        const CharactersParse parsed = ParseCharacters(c.file, c.v110);
        ASSERT_EQ(table.Count(), static_cast<int>(parsed.characters.size()));
        std::vector<CharacterTable::Out> rows;
        for (int r = 0; r < table.Count(); ++r) {
            rows.push_back({r, nullptr});
            EXPECT_EQ(table.Record(r), parsed.characters[static_cast<size_t>(r)].record);
            EXPECT_EQ(QString::fromLatin1(table.Name(r)), parsed.characters[static_cast<size_t>(r)].name);
        }
        EXPECT_EQ(table.Serialize(rows), RoundTrip(c.file, c.v110)) << c.file.left(80).toStdString();
    }
}

TEST(CharacterTable, EditsRemovalsAndNewRowsInOneWrite) {
    const QByteArray second = QByteArray(kV110).replace("\t2,0\t", "\t2,1\t");
    const QByteArray third = QByteArray(kV110).replace("\t2,0\t", "\t5,0\t");
    const QByteArray file = "\r\n" + kV110 + "\r\n\r\n" + second + "\r\n" + third + "\r\n";
    CharacterTable table;
    table.Read(file, true);
    ASSERT_EQ(table.Count(), 3);
    EXPECT_EQ(table.AccountId(2), "5");
    EXPECT_EQ(table.AccountAndSlot(1), "2,1");
    // The first goes (its empty line passes on), the second changes owner,
    // the third stays, and a new one comes last.
    const QString moved = SetField(table.Record(1), "ACCOUNTID", "9", RecordSeparator, RecordMark);
    const QString added = SetField(table.Record(2), "NAME", "New", RecordSeparator, RecordMark);
    const QByteArray out = table.Serialize({{1, &moved}, {2, nullptr}, {-1, &added}});
    EXPECT_EQ(out, "\r\n\r\n" + QByteArray(second).replace("\t2,1\t", "\t9,1\t") + "\r\n" + third + "\r\n" +
                       // a record alone holds neither field 14 nor 16
                       QByteArray(third)
                           .replace("\tAnn\t", "\tNew\t")
                           .replace("\t0\t0,501", "\t\t0,501")
                           .replace("\tx16\t", "\t\t") +
                       "\r\n");

    // A writer that stops is not written to again.
    int writes = 0;
    EXPECT_FALSE(table.Write({{0, nullptr}, {1, nullptr}, {2, nullptr}}, [&](QByteArrayView) { return ++writes < 3; }));
    EXPECT_EQ(writes, 3);
}

// The table finds its lines' separators many bytes at a time: whatever the
// lines hold and wherever their separators fall, it reads what the
// line-by-line reader reads and stops at the same line.
TEST(CharacterTable, ReadsWhatTheLineReaderReads) {
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    const char pieces[] = {'\t', ',', ',', 'a', '7', ' ', '\r', '\xac'};
    const auto mangled = [&](QByteArray line) {
        // A few bytes changed or put in: separators most of all.
        for (std::uint32_t n = next(4); n > 0; --n) {
            const qsizetype at = next(static_cast<std::uint32_t>(line.size() + 1));
            const char piece = pieces[next(sizeof pieces)];
            if (next(2) && at < line.size())
                line[at] = piece;
            else
                line.insert(at, piece);
        }
        return line;
    };
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const bool v110 = round % 3 != 0;
        QByteArray file;
        int owner = 0; // the carry of the line reader tells lines apart by their owner and slot
        for (int n = next(6); n > 0; --n) {
            QByteArray line = v110 ? kV110 : kCvs;
            // Lines of many lengths, so that separators fall on every place of a block.
            line.replace("harbor_town.gat", QByteArray(static_cast<qsizetype>(next(70)), 'h'));
            line.replace("Ann", QByteArray(static_cast<qsizetype>(next(40)), 'n') + (next(3) ? "" : ",x"));
            line.replace(",4,12,8", QByteArray(",4,12,8") + QByteArray(static_cast<qsizetype>(next(3)), ','));
            line.replace(v110 ? "\t2,0\t" : "\t3,1\t", "\t" + QByteArray(next(6) ? "" : "0") +
                                                           QByteArray::number(++owner) + (next(5) ? "," : ",0") +
                                                           QByteArray::number(next(3)) + "\t");
            if (next(3) == 0) line = mangled(line);
            if (next(8) == 0) line.clear();
            file += line;
            file += next(2) ? "\r\n" : "\n";
        }
        if (next(2)) file.chop(next(3));
        CharacterTable table;
        table.Read(file, v110);
        const CharactersParse parsed = ParseCharacters(file, v110);
        ASSERT_EQ(table.Failed(), parsed.failed) << file.toStdString();
        EXPECT_EQ(table.FailedLine(), parsed.failedLine);
        ASSERT_EQ(table.Count(), static_cast<int>(parsed.characters.size()));
        std::vector<CharacterTable::Out> rows;
        for (int r = 0; r < table.Count(); ++r) {
            const ParsedCharacter& c = parsed.characters[static_cast<size_t>(r)];
            EXPECT_EQ(table.Record(r), c.record);
            EXPECT_EQ(QString::fromLatin1(table.Name(r)), c.name);
            EXPECT_EQ(QString::fromLatin1(table.AccountAndSlot(r)), c.accountId + "," + c.slot);
            EXPECT_EQ(QString::fromLatin1(table.Slot(r)), c.slot);
            EXPECT_EQ(table.AccountIdKey(r), PlainIdKey(table.AccountId(r)));
            EXPECT_EQ(table.SlotKey(r), PlainIdKey(table.Slot(r)));
            rows.push_back({r, nullptr});
        }
        if (!parsed.failed) EXPECT_EQ(table.Serialize(rows), RoundTrip(file, v110)) << file.toStdString();
    }
}

TEST(CharacterTable, ABadLineStopsTheRead) {
    CharacterTable table;
    table.Read(kV110 + "\r\n \r\n" + kV110 + "\r\n", true);
    EXPECT_TRUE(table.Failed());
    EXPECT_EQ(table.FailedLine(), " ");
    EXPECT_EQ(table.Count(), 1);
}

} // namespace
} // namespace velkor
