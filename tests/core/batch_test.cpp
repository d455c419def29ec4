/*
 * Checks the batch percentage adjustment of one integer column. BatchAdjust computes a new value
 * from a cell's text and a percentage, and RunBatchOnRow and RunBatchOnAll apply that value
 * through a BatchRows table. The test's Rows class fakes that table in memory, keeping the visible
 * cells and the record strings side by side. Each test can then check that the cell and the
 * record's HP field change together while other fields stay. The all-rows test pins the rule that
 * no row is written until every row's new value fits in 32 bits.
 */
#include "core/batch.h"

#include "core/record.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace velkor {
namespace {

// Each case is the cell plus or minus the truncated cell × percentage / 100. For example, 99 up by
// 50 gives 99×50/100 = 49.5, which truncates to 49, for 148; down gives 50.
TEST(Batch, Arithmetic) {
    // The flag handed on is named decrease, so raising a value is false.
    constexpr bool kUp = false;
    constexpr bool kDown = true;
    struct Case {
        const char* cell;
        const char* percentage;
        bool decrease;
        BatchFailure failure;
        std::int32_t value;
    };
    // Cells are read as a decimal number up to the first character that does not fit, with no
    // exponent, and text with no number counts as 0. Halves go to the even integer: 12.5→12,
    // 13.5→14 and -2.5→-2, each then doubled by 100%. For -2147483648 by 1%, the step -21474836.48
    // truncates to -21474836, so down gives -2126008812 and up gives -2168958484, which fails.
    const Case cases[] = {
        {"15", "10", kUp, BatchFailure::None, 16},
        {"7", "10", kUp, BatchFailure::None, 7}, // 10 % of 7 truncates to 0
        {"99", "50", kUp, BatchFailure::None, 148},
        {"99", "50", kDown, BatchFailure::None, 50},
        {"-50", "10", kUp, BatchFailure::None, -55},
        {"-50", "10", kDown, BatchFailure::None, -45},
        {"-7", "10", kUp, BatchFailure::None, -7}, // truncated toward zero, not down
        {"12.5", "100", kUp, BatchFailure::None, 24},
        {"13.5", "100", kUp, BatchFailure::None, 28},
        {"-2.5", "100", kUp, BatchFailure::None, -4},
        {"10", "12.5", kUp, BatchFailure::None, 11}, // p 12.5 is 12
        {"", "10", kUp, BatchFailure::None, 0},
        {"abc", "10", kUp, BatchFailure::None, 0},
        {"40 slots", "10", kUp, BatchFailure::None, 44},
        {"1e5", "100", kUp, BatchFailure::None, 2}, // no exponent: the cell is 1
        {"321", "100", kUp, BatchFailure::None, 642},
        {"321", "100", kDown, BatchFailure::None, 0},
        {"321", "200", kDown, BatchFailure::None, -321},
        {"2147483647", "0", kUp, BatchFailure::None, 2147483647},
        {"-2147483648", "1", kDown, BatchFailure::None, -2126008812},
        // Only the new value must fit in 32 bits; the steps to it run wide.
        {"-2147483648", "1", kUp, BatchFailure::Result, 0},
        {"2147000000", "1", kUp, BatchFailure::Result, 0},
        {"2147000000", "-1", kDown, BatchFailure::Result, 0},
        {"30000000", "100", kUp, BatchFailure::None, 60000000},
        {"300000000", "10", kUp, BatchFailure::None, 330000000},
        {"2000000000", "7", kUp, BatchFailure::None, 2140000000},
        {"2000000000", "8", kUp, BatchFailure::Result, 0},
        {"2147483648", "1", kUp, BatchFailure::Result, 0},
        {"2147483648", "1", kDown, BatchFailure::None, 2126008812}, // a cell beyond 32 bits brought back in
        {"-2147483649", "1", kUp, BatchFailure::Result, 0},
        {"99999999999999999999999", "1", kUp, BatchFailure::Result, 0},
        {"5", "99999999999", kUp, BatchFailure::Result, 0},
        {"0", "99999999999", kUp, BatchFailure::None, 0},
        {"-2147483648", "100", kDown, BatchFailure::None, 0},
        {"-2147483648", "0", kDown, BatchFailure::None, -2147483648},
        {"9223372036854775807", "200", kDown, BatchFailure::Result, 0}, // the product needs more than 64 bits
    };
    for (const Case& c : cases) {
        // The trace labels a failure with its case, since the loop alone cannot show which row of
        // the table broke.
        SCOPED_TRACE(std::string(c.cell) + " by " + c.percentage + (c.decrease ? " down" : " up"));
        const BatchValue result =
            BatchAdjust(QString::fromLatin1(c.cell), QString::fromLatin1(c.percentage), c.decrease);
        EXPECT_EQ(result.failure, c.failure);
        // Only a successful case has a value to compare, and its result text must be the decimal
        // form of that same value.
        if (c.failure == BatchFailure::None) {
            EXPECT_EQ(result.value, c.value);
            EXPECT_EQ(result.result, QString::number(c.value));
        }
    }
}

// Column names become record keys by dropping every underscore and upper-casing the rest, so
// _a_delay becomes ADELAY.
TEST(Batch, RecordKeyOfAColumn) {
    EXPECT_EQ(BatchRecordKey("_hp"), "HP");
    EXPECT_EQ(BatchRecordKey("_MATK"), "MATK");
    EXPECT_EQ(BatchRecordKey("_a_delay"), "ADELAY");
}

// Rows of (ID, value) whose record holds the value under "HP".
class Rows : public BatchRows {
public:
    // Row i, counted from 1, gets ID 1000+i and a record of ID, HP and SP=1 joined by
    // RecordSeparator. The trailing SP field lets tests see that only HP is rewritten.
    explicit Rows(const QStringList& values) {
        for (int i = 0; i < values.size(); ++i) {
            ids.append(QString::number(1001 + i));
            cells.append(values[i]);
            records.append("ID=" + ids.back() + RecordSeparator + "HP=" + values[i] + RecordSeparator + "SP=1");
        }
    }
    int Count() const override { return static_cast<int>(cells.size()); }
    // Rows are counted from 1, so each accessor subtracts one, and the tests expect row 0 to be
    // turned away as NoRow.
    QString Id(int row) const override { return ids[row - 1]; }
    QString Cell(int row, int subItem) const override {
        // The request names sub-item 4, and this check fails the test if the batch reads any other
        // column.
        EXPECT_EQ(subItem, 4);
        return cells[row - 1];
    }
    void SetCell(int row, int, const QString& text) override { cells[row - 1] = text; }
    QString Record(int row) const override { return records[row - 1]; }
    void SetRecord(int row, const QString& record) override { records[row - 1] = record; }
    // Logs every row the batch brings into view, so tests can check which row is shown after a
    // run.
    void ShowRow(int row) override { shown.push_back(row); }
    // Reads HP back out of the stored record, the field the batch must rewrite alongside the cell.
    QString Hp(int row) const { return GetField(records[row - 1], "HP", RecordSeparator, RecordMark); }

    QStringList ids;
    QStringList cells;
    QStringList records;
    std::vector<int> shown;
};

// Builds a request for column HP at sub-item 4 with record key HP. Leaving decrease out means
// raising.
BatchRequest Request(const QString& percentage, bool decrease = false) { return {"HP", 4, "HP", percentage, decrease}; }

TEST(Batch, OneRowChangesItsCellAndRecordOnly) {
    // Row 2 has an empty cell, read as 0, so raising it by 10% still writes "0" into both its cell
    // and its record.
    Rows rows({"15", "", "99"});
    BatchOutcome outcome = RunBatchOnRow(rows, Request("10"), 2);
    EXPECT_EQ(outcome.result, BatchResult::Done);
    EXPECT_EQ(rows.cells, QStringList({"15", "0", "99"}));
    EXPECT_EQ(rows.Hp(2), "0");
    EXPECT_EQ(rows.Hp(1), "15");
    EXPECT_EQ(rows.shown, std::vector<int>({2}));

    // 99 down by 50%: 99×50/100 truncates to 49, leaving 50, and the record's SP field must
    // survive the rewrite.
    outcome = RunBatchOnRow(rows, Request("50", true), 3);
    EXPECT_EQ(rows.cells[2], "50");
    EXPECT_EQ(rows.Hp(3), "50");
    EXPECT_TRUE(rows.records[2].endsWith(RecordSeparator + "SP=1"));

    // No shown row, no percentage.
    outcome = RunBatchOnRow(rows, Request("10"), 0);
    EXPECT_EQ(outcome.result, BatchResult::NoRow);
    EXPECT_EQ(BatchErrorStatus(outcome, "."), "Batch Error: no row is selected.");
    // An empty percentage and a zero one are both refused, and no cell changes across these three
    // calls.
    outcome = RunBatchOnRow(rows, Request(""), 1);
    EXPECT_EQ(outcome.result, BatchResult::NoPercentage);
    outcome = RunBatchOnRow(rows, Request("0"), 1);
    EXPECT_EQ(outcome.result, BatchResult::NoPercentage);
    EXPECT_EQ(rows.cells, QStringList({"15", "0", "50"}));

    // A cell beyond 32 bits raised by 1% gives 2147483648 + 21474836 = 2168958484, which is too
    // large. The row stays as it was, and the status ends with the suffix given, here empty.
    rows.cells[0] = "2147483648";
    outcome = RunBatchOnRow(rows, Request("1"), 1);
    EXPECT_EQ(outcome.result, BatchResult::Overflow);
    EXPECT_EQ(outcome.changed, 0);
    EXPECT_EQ(BatchErrorStatus(outcome, ""),
              "Batch Error: HP of ID 1001 (row 1) increased by 1% would be 2168958484, outside the 32-bit range "
              "(-2147483648 to 2147483647); the row was left unchanged");
    EXPECT_EQ(rows.cells[0], "2147483648");
}

// A batch over every row is all or nothing: one row whose new value does
// not fit leaves every row as it was, and the error names that row.
TEST(Batch, AllRowsChangeOnlyWhenEveryRowFits) {
    // Row 3 fails because 2147000000 + 21470000 = 2168470000 exceeds 2147483647, even though rows
    // 1, 2 and 4 would fit; lastRow reports the failing row.
    Rows rows({"10", "300000000", "2147000000", "20"});
    const QStringList before = rows.records;
    BatchOutcome outcome = RunBatchOnAll(rows, Request("1"));
    EXPECT_EQ(outcome.result, BatchResult::Overflow);
    EXPECT_EQ(outcome.changed, 0);
    EXPECT_EQ(outcome.lastRow, 3);
    EXPECT_EQ(rows.cells, QStringList({"10", "300000000", "2147000000", "20"}));
    EXPECT_EQ(rows.records, before);
    EXPECT_EQ(BatchErrorStatus(outcome, "."),
              "Batch Error: HP of ID 1003 (row 3) increased by 1% would be 2168470000, outside the 32-bit range "
              "(-2147483648 to 2147483647); no row was changed.");
    EXPECT_EQ(rows.shown, std::vector<int>({3})); // the row that does not fit, in view

    // Run again, it still changes nothing: no row is raised twice.
    outcome = RunBatchOnAll(rows, Request("1"));
    EXPECT_EQ(rows.records, before);

    // 10% of 300000000 goes in, though 300000000 times 10 is beyond 32 bits.
    Rows more({"100", "300000000", "30000000", "5"});
    // 5 raised by 10% stays 5 because 0.5 truncates to 0, yet changed still counts it among the
    // four rows.
    outcome = RunBatchOnAll(more, Request("10"));
    EXPECT_EQ(outcome.result, BatchResult::Done);
    EXPECT_EQ(outcome.changed, 4);
    EXPECT_EQ(more.cells, QStringList({"110", "330000000", "33000000", "5"}));
    EXPECT_EQ(more.Hp(2), "330000000");

    Rows down({"5", "-2147483648"});
    // A negative cell overflows too: -2147483648 minus 21474836 is -2168958484, below the range.
    outcome = RunBatchOnAll(down, Request("1"));
    EXPECT_EQ(outcome.result, BatchResult::Overflow);
    EXPECT_TRUE(outcome.error.startsWith("HP of ID 1002 (row 2) increased by 1% would be -2168958484"))
        << outcome.error.toStdString();
    EXPECT_EQ(down.cells, QStringList({"5", "-2147483648"}));
    // Lowering by 100% sets every value to zero, including -2147483648, whose step equals itself.
    outcome = RunBatchOnAll(down, Request("100", true));
    EXPECT_EQ(outcome.result, BatchResult::Done);
    EXPECT_EQ(down.cells, QStringList({"0", "0"}));

    Rows all({"1", "2", "3"});
    outcome = RunBatchOnAll(all, Request("100", true));
    EXPECT_EQ(outcome.result, BatchResult::Done);
    EXPECT_EQ(outcome.changed, 3);
    EXPECT_EQ(all.cells, QStringList({"0", "0", "0"}));
    // After a full run, only the last row is shown.
    EXPECT_EQ(all.shown, std::vector<int>({3}));

    Rows none({});
    // An empty table counts as no row, not as a run that changed nothing.
    EXPECT_EQ(RunBatchOnAll(none, Request("5")).result, BatchResult::NoRow);
}

} // namespace
} // namespace velkor
