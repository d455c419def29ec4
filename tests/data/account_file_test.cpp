/*
 * Tests for the tab-separated accounts file. ParseAccounts turns the bytes into records, the
 * non-account lines around them, a failure flag and a repeated-ID flag. AccountsCarry writes the
 * records back, with each row's passed-over lines placed in front of it, so an unedited load
 * round-trips byte for byte. AccountTable reads the same bytes into a table and is checked against
 * the line parser on awkward files. AccountLine rebuilds a file line from a record by its keys.
 */
#include "data/account_file.h"

#include "core/record.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velkor {
namespace {

QString Field(const QString& record, const QString& key) { return GetField(record, key, RecordSeparator, RecordMark); }

// Serialises what was parsed, keys as the loader gives them.
QByteArray RoundTrip(const QByteArray& bytes, const QString& lineEnd) {
    // Each account's extras are registered under a synthetic key, and its row is serialised under
    // the same key, so every account keeps the lines that came before it.
    const AccountsParse parsed = ParseAccounts(bytes);
    AccountsCarry carry;
    std::vector<AccountsCarry::Row> rows;
    for (size_t i = 0; i < parsed.accounts.size(); ++i) {
        const QString key = QStringLiteral("_account_%1").arg(i);
        carry.Add(key, parsed.accounts[i].extras);
        rows.push_back({key, parsed.accounts[i].record});
    }
    carry.SetTrailingLines(parsed.trailingLines);
    return carry.Serialize(rows, lineEnd);
}

TEST(AccountFile, RecordKeysInTheirOrder) {
    // A line's six fields become seven elements, with ACCOUNTIDOLD starting as a copy of
    // ACCOUNTID.
    const AccountsParse parsed = ParseAccounts("1\tserver\tpw\t-\tS\t0\r\n");
    ASSERT_EQ(parsed.accounts.size(), 1u);
    EXPECT_EQ(SplitFields(parsed.accounts[0].record, RecordSeparator),
              QStringList({"ACCOUNTID=1", "ACCOUNTIDOLD=1", "USERNAME=server", "PASSWORD=pw", "LOGINDATE=-", "GENDER=S",
                           "LOGINTOTAL=0"}));
}

TEST(AccountFile, ShortLinesArePassedOverButKept) {
    // Lines that are not accounts, such as the comment, the blank line and "short", are attached
    // to the next account. Lines after the last account become trailing lines.
    const QByteArray file =
        "//acc\r\n1\tserver\tpw\t-\tS\t0\r\n\r\nshort\r\n2\tann\tsecret\t2026-01-01 10:00:00\tF\t3\r\n# end\r\n";
    const AccountsParse parsed = ParseAccounts(file);
    ASSERT_EQ(parsed.accounts.size(), 2u);
    EXPECT_EQ(parsed.accounts[0].extras.linesBefore, QStringList({"//acc"}));
    EXPECT_EQ(parsed.accounts[1].extras.linesBefore, QStringList({"", "short"}));
    EXPECT_EQ(parsed.trailingLines, QStringList({"# end"}));
    EXPECT_EQ(RoundTrip(file, "\r\n"), file);
}

TEST(AccountFile, RoundTripsAreByteIdentical) {
    // These cases cover fields after the sixth, an empty trailing field, bytes above 0x7F, a "|"
    // in a value, blank lines at both ends and "=" inside values. All of them must come back
    // unchanged.
    const QByteArray cases[] = {
        "1\tserver\tpw\t-\tS\t0\n2\tB\xac"
        "b\xe9\tp|w\t2026-12-01\tM\t10\n",
        "1\tserver\tpw\t-\tS\t0\t\textra\tmore\r\n2\tann\tsecret\t-\tF\t3\t\r\n",
        "\r\n\r\n1\tserver\tpw\t-\tS\t0\r\n\r\n",
        "1\ta=b\tpw=\t-\tS\t0\r\n",
    };
    for (const QByteArray& file : cases) {
        // Each case uses one line end throughout, so the presence of CRLF decides which one to
        // write.
        const QString lineEnd = file.contains("\r\n") ? "\r\n" : "\n";
        EXPECT_EQ(RoundTrip(file, lineEnd), file);
    }
}

TEST(AccountFile, LastLineWithoutLineEndGainsOne) {
    // Every written line is followed by the line end, including the last.
    EXPECT_EQ(RoundTrip("1\tserver\tpw\t-\tS\t0", "\n"), QByteArray("1\tserver\tpw\t-\tS\t0\n"));
}

TEST(AccountFile, HighBytesAndTheFileSeparatorByteStayInTheValue) {
    // The bytes are taken as Latin-1, so 0xAC and 0xB1 stay in the values rather than splitting
    // them.
    const AccountsParse parsed = ParseAccounts("7\tKim\xac\xb1\tpw\xac\t-\tM\t1\r\n");
    EXPECT_EQ(Field(parsed.accounts[0].record, "USERNAME"), QString::fromLatin1("Kim\xac\xb1"));
    EXPECT_EQ(Field(parsed.accounts[0].record, "PASSWORD"), QString::fromLatin1("pw\xac"));
    EXPECT_EQ(Field(parsed.accounts[0].record, "LOGINDATE"), "-");
}

TEST(AccountFile, LineWithFewerThanSixFieldsStopsTheLoad) {
    // The second line has only four fields, so it sets failed and is the last account kept; the
    // third line is never read.
    const AccountsParse parsed =
        ParseAccounts("1\tserver\tpw\t-\tS\t0\r\n2\tann\tsecret\t-\r\n3\tbob\tpw\t-\tM\t1\r\n");
    EXPECT_TRUE(parsed.failed);
    ASSERT_EQ(parsed.accounts.size(), 2u);
    EXPECT_EQ(parsed.accounts[1].fields, QStringList({"2", "ann", "secret", "-"}));
}

TEST(AccountFile, RepeatedIdsAreFound) {
    // IDs are compared as text, so "05" and "5" are not a repeat.
    EXPECT_TRUE(ParseAccounts("5\ta\tpw\t-\tS\t0\r\n7\tb\tpw\t-\tM\t0\r\n5\tc\tpw\t-\tM\t0\r\n").repeatedId);
    EXPECT_FALSE(ParseAccounts("5\ta\tpw\t-\tS\t0\r\n05\tb\tpw\t-\tM\t0\r\n").repeatedId);
}

TEST(AccountFile, DisabledNeedsTheMarkInBothFields) {
    struct Case {
        QString user, password;
        bool disabled;
    };
    // An account counts as disabled only when both the user name and the password contain "|".
    const Case cases[] = {{"a|12345", "b|54321", true}, {"a|1", "b", false}, {"a", "b|1", false}, {"a", "b", false}};
    for (const Case& c : cases) EXPECT_EQ(IsDisabledAccount(c.user, c.password), c.disabled);
}

TEST(AccountFile, DeletedRowPassesItsLinesToTheNextSurvivor) {
    const QByteArray file =
        "1\tserver\tpw\t-\tS\t0\r\n//a\r\n2\tann\tpw\t-\tF\t0\r\n//b\r\n3\tbob\tpw\t-\tM\t0\r\n//c\r\n";
    const AccountsParse parsed = ParseAccounts(file);
    AccountsCarry carry;
    for (size_t i = 0; i < parsed.accounts.size(); ++i) carry.Add(QString::number(i), parsed.accounts[i].extras);
    carry.SetTrailingLines(parsed.trailingLines);
    const QString r0 = parsed.accounts[0].record, r2 = parsed.accounts[2].record;
    // Row 1 is left out, so its "//a" moves ahead of the next kept row, row 2.
    EXPECT_EQ(carry.Serialize({{"0", r0}, {"2", r2}}, "\r\n"),
              QByteArray("1\tserver\tpw\t-\tS\t0\r\n//a\r\n//b\r\n3\tbob\tpw\t-\tM\t0\r\n//c\r\n"));
    // With the last one gone too, its lines go to the end.
    EXPECT_EQ(carry.Serialize({{"0", r0}}, "\r\n"), QByteArray("1\tserver\tpw\t-\tS\t0\r\n//a\r\n//b\r\n//c\r\n"));
    // A created row carries nothing.
    EXPECT_EQ(carry.Serialize({{"0", r0}, {"", MakeAccountRecord("8", "8", "User 2", "1400", "-", "M", "1")}}, "\n"),
              QByteArray("1\tserver\tpw\t-\tS\t0\n8\tUser 2\t1400\t-\tM\t1\n//a\n//b\n//c\n"));
}

TEST(AccountFile, EditedRecordIsWrittenFromItsFields) {
    // The list overload takes the six file fields, and ACCOUNTIDOLD keeps the first one after the
    // ID is edited.
    QString record = MakeAccountRecord({"5", "old", "pw", "2026-01-01", "M", "4"});
    record = SetField(record, "ACCOUNTID", "100001", RecordSeparator, RecordMark);
    record = SetField(record, "USERNAME", "new", RecordSeparator, RecordMark);
    EXPECT_EQ(AccountLine(record), "100001\tnew\tpw\t2026-01-01\tM\t4");
    EXPECT_EQ(Field(record, "ACCOUNTIDOLD"), "5");
    // Keys in another order, or one missing, give the values their keys hold.
    QStringList elements = SplitFields(record, RecordSeparator);
    std::reverse(elements.begin(), elements.end());
    EXPECT_EQ(AccountLine(elements.join(RecordSeparator)), "100001\tnew\tpw\t2026-01-01\tM\t4");
    // After the reversal, element 0 is the last key, LOGINTOTAL, and its missing value becomes an
    // empty sixth field.
    elements.removeAt(0); // LOGINTOTAL
    EXPECT_EQ(AccountLine(elements.join(RecordSeparator)), "100001\tnew\tpw\t2026-01-01\tM\t");
    // ACCOUNTIDX does not match ACCOUNTID exactly, so the ID field comes out empty.
    EXPECT_EQ(AccountLine(QString(record).replace("ACCOUNTID=", "ACCOUNTIDX=")), "\tnew\tpw\t2026-01-01\tM\t4");
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

// The table read both ways gives the fields, records, disabled marks,
// repeats and failure that the line-by-line parser gives, on awkward files.
TEST(AccountFile, TableAgreesWithTheLineParser) {
    // A 70000-byte name, used as field 1 and again after the sixth field, checks long fields in
    // both places.
    const QByteArray longName(70000, 'n');
    // Lines of every length mod 64, so that line ends and TABs fall on every
    // place of a block, some short enough to be passed over.
    QByteArray everyPlace;
    // The name length runs through 0 to 66, line ends alternate between CRLF and LF, and every
    // seventh line is followed by a short "x" line that is passed over.
    for (int i = 0; i < 200; ++i)
        everyPlace += QByteArray::number(i) + "\t" + QByteArray(i % 67, 'u') + "\tpw\t-\tM\t" +
                      QByteArray::number(i % 5) + (i % 3 ? "\r\n" : "\n") + (i % 7 ? "" : "x\n");
    // The other files cover a lone CR at the end, no final line end, blank lines, repeats that
    // differ only as text, five-field lines, an empty ID, "|" in fields other than 1 and 2, a
    // failing line and an empty file.
    const QByteArray files[] = {
        everyPlace,
        "1\ta\tpw\t-\tS\t0\r\n2\tb\tpw\t-\tF\t0\r",
        "0\tserver\tpw\t-\tS\t0\r\n2\tann\tsecret\t2024-01-01\tF\t3\r\n",
        "0\tserver\tpw\t-\tS\t0\n\n2\tann\tpw\t-\tF\t3\n\r\nshort\n3\tbob\tpw\t-\tM\t1",
        // Repeated IDs: plain ones, one past where plain numbers have a bit,
        // and texts that are no plain number ("05" is not "5").
        "5\ta\tpw\t-\tS\t0\r\n05\tb\tpw\t-\tM\t0\r\n7\tc\tpw\t-\tM\t0\r\n5\td\tpw\t-\tM\t0\r\n",
        "99999999\ta\tpw\t-\tS\t0\r\n3\tb\tpw\t-\tM\t0\r\n99999999\tc\tpw\t-\tM\t0\r\n",
        "x7\ta\tpw\t-\tS\t0\r\n05\tb\tpw\t-\tM\t0\r\nx7\tc\tpw\t-\tM\t0\r\n",
        "05\ta\tpw\t-\tS\t0\r\n5\tb\tpw\t-\tM\t0\r\n",
        // Five TABs only, fields after the sixth, an empty ID, marked names.
        "1\ta\tpw\t-\tS\r\n2\tb|\tp|w\t-\tM\t0\textra\tmore\r\n\tc\tpw\t-\tM\t0\r\n",
        // The disabled mark only counts in fields 1 and 2.
        "|1\ta|\tpw\t|\tM\t0\r\n3\tx\ty|\t-|\tM\t0\r\n4\t|\t|\t-\tM\t0\r\n",
        // A line short of fields stops the read.
        "1\tserver\tpw\t-\tS\t0\r\n2\tann\tsecret\t-\r\n3\tbob\tpw\t-\tM\t1\r\n",
        "1\t" + longName + "\tpw\t-\tM\t0\t" + longName + "\r\n2\tb\tpw\t-\tF\t0\r\n",
        "",
    };
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.left(80).toStdString());
        const AccountsParse parsed = ParseAccounts(file);
        // The parser keeps the failing line as its last account, but the table does not count it
        // as a row, so it is left out of the expected count.
        const size_t whole = parsed.accounts.size() - (parsed.failed ? 1 : 0);
        for (const AccountTable::Ids ids : {AccountTable::Ids::kIndexed, AccountTable::Ids::kRepeatsOnly}) {
            AccountTable table;
            // Both ID modes must give the same rows and flags; only the lookup checked at the end
            // depends on the mode.
            table.Read(file, kMinAccountLineLength, ids);
            EXPECT_EQ(table.Failed(), parsed.failed);
            EXPECT_EQ(table.RepeatedId(), parsed.repeatedId);
            ASSERT_EQ(static_cast<size_t>(table.Count()), whole);
            if (parsed.failed) EXPECT_EQ(table.FailedFields(), parsed.accounts.back().fields);
            for (int row = 0; row < table.Count(); ++row) {
                const ParsedAccount& account = parsed.accounts[static_cast<size_t>(row)];
                for (int n = 0; n < kAccountFieldCount; ++n)
                    EXPECT_EQ(table.FieldText(row, n), account.fields.value(n)) << row << " " << n;
                EXPECT_EQ(table.Record(row), account.record);
                // Indexing fields[1] and fields[2] directly is sound here because every whole
                // account has at least six fields.
                EXPECT_EQ(table.Disabled(row), IsDisabledAccount(account.fields[1], account.fields[2]));
            }
            // Written back unedited, and with every row given its record: the same bytes.
            std::vector<AccountTable::Out> asRead;
            std::vector<AccountTable::Out> asRecords;
            std::vector<QString> records;
            for (int row = 0; row < table.Count(); ++row) records.push_back(table.Record(row));
            for (int row = 0; row < table.Count(); ++row) {
                asRead.push_back({row, nullptr});
                asRecords.push_back({row, &records[static_cast<size_t>(row)]});
            }
            // Copying an unedited line and writing it from its own record must give the same
            // bytes, so a record round-trips through the table.
            EXPECT_EQ(table.Serialize(asRead, "\r\n"), table.Serialize(asRecords, "\r\n"));
            // The last row's ID is expected to be found at its own row only when the table is
            // indexed and no ID repeats.
            if (ids == AccountTable::Ids::kIndexed && table.Count() > 0 && !table.RepeatedId())
                EXPECT_EQ(table.FindId(table.Field(table.Count() - 1, 0)), table.Count() - 1);
        }
    }
}

} // namespace
} // namespace velkor
