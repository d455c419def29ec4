// Load-and-save identity of the four databases under mangled input. Small
// valid files are mutated from a fixed seed (separators, line ends, high
// bytes, NUL, repeated or cut lines, very long fields); each is read into
// the table its editor shows and written back unedited through the editor's
// writer. What comes back must be the file as it was, but for the changes
// the formats always make (line ends, the padding of short lines, the
// removals the loaders tell of); a file the loader refuses is never saved.

#include "data/account_file.h"
#include "data/account_save.h"
#include "data/character_file.h"
#include "data/file_conventions.h"
#include "data/item_file.h"
#include "data/monster_file.h"
#include "platform/text_lines.h"
#include "support/format_mutator.h"
#include "support/test_env.h"

#include <QSet>

#include <gtest/gtest.h>

#include <optional>

namespace velkor {
namespace {

using test::FormatMutator;
using test::Joined;
using test::Shown;
using test::SplitLines;
using test::WrittenCharacterLine;

// ---- accounts.txt ----

// What the Account Editor's save writes after its load, unedited; nothing
// when its load refuses the file (it then locks the window).
// fromRecords writes every row from its record, as for a row whose edit
// changed nothing.
std::optional<QByteArray> SavedAccounts(const QByteArray& file, const QString& lineEnd, bool fromRecords) {
    constexpr qsizetype kEmptyFileSize = 20; // the loader's "Accounts.txt file empty.."
    if (file.size() < kEmptyFileSize) return std::nullopt;
    auto table = std::make_shared<AccountTable>();
    table->Read(file, kMinAccountLineLength, AccountTable::Ids::kRepeatsOnly);
    if (table->Failed() || table->Count() == 0) return std::nullopt;
    AccountsCarry carry;
    carry.SetTable(table);
    std::vector<AccountSaveRow> rows;
    for (int r = 0; r < table->Count(); ++r) {
        rows.push_back({r, true, std::nullopt, QString()});
        if (fromRecords) rows.back().record = table->Record(r);
    }
    return AccountsFileBytes(rows, carry, lineEnd);
}

// ---- players.txt ----

std::optional<QByteArray> SavedCharacters(const QByteArray& file, bool v110, bool fromRecords) {
    CharacterTable table;
    table.Read(file, v110);
    if (table.Failed()) return std::nullopt;
    std::vector<CharacterTable::Out> rows;
    std::vector<QString> records(static_cast<size_t>(table.Count()));
    for (int r = 0; r < table.Count(); ++r) {
        if (fromRecords) records[static_cast<size_t>(r)] = table.Record(r);
        rows.push_back({r, fromRecords ? &records[static_cast<size_t>(r)] : nullptr});
    }
    return table.Serialize(rows);
}

QByteArray ExpectedCharacters(const QByteArray& file) {
    QList<QByteArray> lines = SplitLines(file);
    for (QByteArray& line : lines) line = WrittenCharacterLine(line);
    return Joined(lines, "\r\n");
}

// ---- monster2.txt ----

// As the Monster Editor reads the file and writes it: the lines of the
// table and the carried ones, to bytes or (throughFile) through the writer.
QByteArray SavedMonsters(const QString& path, const QByteArray& file, const QString& lineEnd, bool throughFile,
                         bool fromRecords) {
    MonsterParser parser;
    MonsterTable table;
    MonsterCarry carry;
    QStringList linesBefore;
    const auto take = [&](QByteArrayView line) {
        const int row = parser.AddLineTo(table, line, &linesBefore);
        if (row >= 0 && !linesBefore.isEmpty()) {
            carry.linesBefore.resize(static_cast<size_t>(row + 1));
            carry.linesBefore.back().swap(linesBefore);
        }
    };
    if (throughFile) {
        test::WriteFile(path, file);
        MonsterFileReader reader;
        EXPECT_TRUE(reader.Open(path));
        QByteArrayView line;
        while (reader.Next(&line)) take(line);
        EXPECT_FALSE(reader.Failed());
    } else {
        ForEachLine(file, [&](QByteArrayView line, bool) { take(line); });
    }
    carry.trailingLines = parser.PendingLines();
    const auto lineOf = [&table, fromRecords](int row, QByteArray& out) {
        if (fromRecords)
            AppendMonsterLine(out, table.Record(row));
        else
            table.AppendFileLine(out, row);
    };
    if (throughFile) {
        ErrorInfo error;
        EXPECT_TRUE(WriteMonsterLines(path, table.Count(), lineOf, carry, TempFileReplace(lineEnd), {}, &error))
            << error.description.toStdString();
        return test::ReadFile(path);
    }
    QByteArray out;
    const QByteArray end = lineEnd.toLatin1();
    const auto passed = [&](const QStringList& lines) {
        for (const QString& held : lines) out += held.toLatin1() + end;
    };
    for (int row = 0; row < table.Count(); ++row) {
        if (static_cast<size_t>(row) < carry.linesBefore.size()) passed(carry.linesBefore[static_cast<size_t>(row)]);
        lineOf(row, out);
        out += end;
    }
    passed(carry.trailingLines);
    return out;
}

// The reader takes CR and TAB out of a monster line; a short line is saved
// with its 24 values; a repeated ID is left out (and the loader says so).
QByteArray ExpectedMonsters(const QByteArray& file, QByteArrayView lineEnd) {
    QList<QByteArray> out;
    QSet<QByteArray> ids;
    for (QByteArray line : SplitLines(file)) {
        if (line.isEmpty() || line.startsWith('/')) {
            out.append(line);
            continue;
        }
        line.replace('\r', QByteArray()).replace('\t', QByteArray());
        QList<QByteArray> fields = line.split(',');
        if (ids.contains(fields[0])) continue;
        ids.insert(fields[0]);
        while (fields.size() < kMonsterValueCount) fields.append(QByteArray());
        out.append(fields.join(','));
    }
    return Joined(out, lineEnd);
}

// ---- item_db2.txt ----

// The Item Editor's save of its unedited rows: to bytes or (throughFile)
// through the same writer.
QByteArray SavedItems(const QString& path, const QByteArray& file, const QString& lineEnd, bool throughFile,
                      bool fromRecords) {
    const ItemEditorTable table = ItemEditorTable::Parse(file);
    const QByteArray end = lineEnd.toLatin1();
    std::optional<LineFileWriter> writer;
    std::optional<LineBatch> batch;
    QByteArray bytes;
    bool ok = true;
    if (throughFile) {
        ok = writer.emplace().Open(path, TempFileReplace(lineEnd));
        batch.emplace(*writer);
    }
    const auto add = [&](QByteArrayView line) {
        if (!batch) {
            bytes += line;
            bytes += end;
        } else {
            ok = ok && batch->Add(line);
        }
    };
    const auto held = [&](QByteArrayView block) { ForEachHeldLine(block, add); };
    held(table.HeadLines());
    QByteArray line;
    for (int row = 0; row < table.Count(); ++row) {
        held(table.HeldLines(row));
        line.resize(0);
        if (fromRecords)
            line = ItemLine(table.Record(row), table.ExtraFields(row)).toLatin1();
        else
            table.AppendFileLine(line, row);
        add(line);
    }
    held(table.TailLines());
    if (!throughFile) return bytes;
    ok = ok && batch->Done() && writer->Commit();
    EXPECT_TRUE(ok) << writer->Error().description.toStdString();
    return test::ReadFile(path);
}

// CR and TAB go from an item line, and a short one is saved with 37 values.
QByteArray ExpectedItems(const QByteArray& file, QByteArrayView lineEnd) {
    QList<QByteArray> out;
    for (QByteArray line : SplitLines(file)) {
        if (!line.isEmpty() && !line.startsWith('/')) {
            line.replace('\r', QByteArray()).replace('\t', QByteArray());
            QList<QByteArray> fields = line.split(',');
            while (fields.size() < kItemFieldCount) fields.append(QByteArray());
            line = fields.join(',');
        }
        out.append(line);
    }
    return Joined(out, lineEnd);
}

// ---- the fixtures ----

const QByteArray kAccounts =
    "1\tserver\tsrvpw\t-\tS\t0\r\n"
    "//comment\r\n"
    "2000\tKim\xac\xb1\tsecret\t2026-01-01 10:00:00\tF\t3\r\n"
    "2001\tbob|123\tpw|123\t-\tM\t10\textra\tmore\r\n"
    "\r\n"
    "100004\tgm\tgmpw\t2026-12-01 08:00:00\tM\t7\r\n";

const QByteArray kCharacterV110 =
    "150000\t2000,0\tAnn\t4,12,8\t1200,300,5000\t180,200,40,50\t9,8,7,6,5,4\t0,2\t0,0,0\t0,0\t3,1,0\t"
    "1201,2101,0,0,0\tharbor_town.gat,150,160\tharbor_town.gat,151,161\t0\t0,501,3,0,0,0,0,0,0,0,0 \tx16\t1,1 2,5 \t";
const QByteArray kCharacterCvs =
    "150001\t2001,1\tBob\t0,1,1\t0,0,0\t40,40,11,11\t5,5,5,5,5,5\t48,0\t7,8,0,0,0\t0,0\t1,0,0\t0,0,0,0,0\t"
    "novice_camp.gat,50,50\tnovice_camp.gat,50,50\t0\t\t0\t\t";

const QByteArray kMonsters =
    "// ID,Name,JName,LV\r\n"
    "1001,KIM\xac\xb1,Kim,3,49,16,12,1,19,25,6,1,4,1,41,21,2,8,49,137,180,2300,460,340,"
    "505:5002,918:85.15,,4001:1\r\n"
    "\r\n"
    "1002,A=B,x;y,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,502;7000,\r\n";

const QByteArray kItems =
    "// ID,Name,JName,Type\r\n"
    "501,Red_Potion,Red Potion,0,50,25,70,,,,,,,,,,,,,0xFFFFFFFF,7,2,,,,,,45,65,,,,,,,,\r\n"
    "\r\n"
    "1201,Knife,Kn\xe9,4,50,25,400,17,0,0,0,1,3,0,0,0,0,0,0,0x02,2,2,1,1,1,0,0,0,0,0,0,0,0,0,"
    "0,0,0,extra\r\n";

constexpr int kRounds = 2000;
// Every so many rounds go through the real files (each write is synced).
constexpr int kThroughFileEvery = 50;

TEST(FormatFuzz, AccountsComeBackAsTheyWere) {
    FormatMutator mutator(0x5eed0001u);
    for (int round = 0; round < kRounds; ++round) {
        const QByteArray file = mutator.Mutate(kAccounts);
        const QString lineEnd = round % 2 ? kLineEndLF : kLineEndCRLF;
        const std::optional<QByteArray> saved = SavedAccounts(file, lineEnd, round % 3 == 0);
        if (!saved) continue;
        ASSERT_EQ(Shown(*saved), Shown(Joined(SplitLines(file), lineEnd.toLatin1())))
            << "round " << round << ": " << Shown(file);
    }
}

TEST(FormatFuzz, CharactersComeBackAsTheyWere) {
    FormatMutator mutator(0x5eed0002u);
    for (int round = 0; round < kRounds; ++round) {
        const bool v110 = round % 2 == 0;
        const QByteArray line = v110 ? kCharacterV110 : kCharacterCvs;
        const QByteArray file =
            mutator.Mutate("\r\n" + line + "\r\n" + QByteArray(line).replace(",0\t", ",2\t") + "\n");
        const std::optional<QByteArray> saved = SavedCharacters(file, v110, round % 3 == 0);
        if (!saved) continue;
        ASSERT_EQ(Shown(*saved), Shown(ExpectedCharacters(file))) << "round " << round << ": " << Shown(file);
    }
}

TEST(FormatFuzz, MonstersComeBackAsTheyWere) {
    FormatMutator mutator(0x5eed0003u);
    const QString path = test::NewDirectory() + "/monster2.txt";
    for (int round = 0; round < kRounds; ++round) {
        const QByteArray file = mutator.Mutate(kMonsters);
        const QString lineEnd = round % 2 ? kLineEndLF : kLineEndCRLF;
        const QByteArray saved = SavedMonsters(path, file, lineEnd, round % kThroughFileEvery == 0, round % 3 == 0);
        ASSERT_EQ(Shown(saved), Shown(ExpectedMonsters(file, lineEnd.toLatin1())))
            << "round " << round << ": " << Shown(file);
    }
}

TEST(FormatFuzz, ItemsComeBackAsTheyWere) {
    FormatMutator mutator(0x5eed0004u);
    const QString path = test::NewDirectory() + "/item_db2.txt";
    for (int round = 0; round < kRounds; ++round) {
        const QByteArray file = mutator.Mutate(kItems);
        const QString lineEnd = round % 2 ? kLineEndLF : kLineEndCRLF;
        ASSERT_EQ(Shown(SavedItems(path, file, lineEnd, round % kThroughFileEvery == 0, round % 3 == 0)),
                  Shown(ExpectedItems(file, lineEnd.toLatin1())))
            << "round " << round << ": " << Shown(file);
    }
}

} // namespace
} // namespace velkor
