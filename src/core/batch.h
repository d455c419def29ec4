#pragma once
// Batch percentage changes: one numeric statistic of a row raised or lowered
// by a whole percentage, in 32-bit signed arithmetic that is checked before
// every step instead of wrapping. The arithmetic is BatchAdjust; the runners
// apply it to rows of any list through BatchRows, so both database editors
// share it and differ only in their status texts.

#include <QString>
#include <QStringView>

#include <cstdint>

namespace velkor {

enum class BatchFailure {
    None,
    Cell,       // the cell's rounded value does not fit in 32 bits
    Percentage, // the rounded percentage does not fit in 32 bits
    Product,    // value times percentage does not
    Sum,        // value plus its change does not (Increase)
    Difference  // value minus its change does not (Decrease)
};

struct BatchValue {
    BatchFailure failure = BatchFailure::None;
    std::int32_t value = 0; // the new value when failure is None
    // What the failure was computed from (for its message).
    std::int64_t cell = 0;
    std::int64_t percentage = 0;
    std::int64_t change = 0;
};

// The new value of a cell: v and p are the leading decimal numbers of the
// cell and of the percentage, each rounded half to even (an empty or
// non-numeric cell is 0); d = v * p / 100 truncated toward zero; the result
// is v + d, or v - d when decrease is set.
BatchValue BatchAdjust(QStringView cell, QStringView percentage, bool decrease);

// The record key of a list column: its key with every "_" removed, in capitals.
QString BatchRecordKey(const QString& columnKey);

// The rows a batch works on, counted from 1. A row's record is its Tag.
class BatchRows {
public:
    virtual ~BatchRows() = default;
    virtual int Count() const = 0;
    virtual QString Id(int row) const = 0;
    virtual QString Cell(int row, int subItem) const = 0;
    virtual void SetCell(int row, int subItem, const QString& text) = 0;
    virtual QString Record(int row) const = 0;
    virtual void SetRecord(int row, const QString& record) = 0;
    // Scrolls the row into view.
    virtual void ShowRow(int row) = 0;
};

struct BatchRequest {
    QString statistic;  // the statistic's name, for messages
    int subItem = 0;    // the list sub-item that shows it
    QString recordKey;  // the record key it is stored under
    QString percentage; // the percentage box's text
    bool decrease = false;
};

enum class BatchResult {
    Done,
    NoPercentage, // the percentage's leading number is 0: nothing was tried
    NoStatistic,  // no statistic chosen (a sub-item below 1 or no record key)
    NoRow,        // no row to work on
    Overflow      // stopped at a row, which was left unchanged
};

struct BatchOutcome {
    BatchResult result = BatchResult::Done;
    int changed = 0; // rows given their new value
    int lastRow = 0; // the last row worked on (0: none)
    QString error;   // for NoStatistic, NoRow and Overflow: what went wrong, without "Batch Error: "
};

// The batch for one row (0 or a row outside the list: none, NoRow), or for
// every row from the first to the row count taken at the start, in order.
// Each row gets its sub-item and its record's key set to the new value; the
// first row whose arithmetic fails stops the run and is left as it was, the
// rows before it keep their new values. The last row worked on is scrolled
// into view once, at the end, not row by row.
BatchOutcome RunBatchOnRow(BatchRows& rows, const BatchRequest& request, int row);
BatchOutcome RunBatchOnAll(BatchRows& rows, const BatchRequest& request);

// "Batch Error: " and the outcome's error, then end ("." in the Monster Editor).
QString BatchErrorStatus(const BatchOutcome& outcome, const QString& end);

inline const QString kBatchPercentageWanted = QStringLiteral("Enter a percentage value to increase or decrease by.");

} // namespace velkor
