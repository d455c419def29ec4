#pragma once
// Batch percentage changes: one numeric statistic of a row raised or lowered
// by a whole percentage. The arithmetic runs wide enough never to wrap, and
// only the new value must fit the 32-bit signed range the servers read. The
// arithmetic is BatchAdjust; the runners apply it to rows of any list through
// BatchRows, so both database editors share it and differ only in their
// status texts.

#include <QString>
#include <QStringView>

#include <cstdint>

namespace velkor {

enum class BatchFailure {
    None,
    Result // the new value does not fit in 32 bits
};

struct BatchValue {
    BatchFailure failure = BatchFailure::None;
    std::int32_t value = 0; // the new value when failure is None
    QString result;         // the new value as decimal text, also when it does not fit
};

// The new value of a cell: v and p are the leading decimal numbers of the
// cell and of the percentage, each rounded half to even (an empty or
// non-numeric cell is 0); d = v * p / 100 truncated toward zero; the result
// is v + d, or v - d when decrease is set. Only the result is checked.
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
    Overflow      // a row's new value would not fit: no row was changed
};

struct BatchOutcome {
    BatchResult result = BatchResult::Done;
    int changed = 0; // rows given their new value
    int lastRow = 0; // the last row worked on, or the row that does not fit (0: none)
    QString error;   // for NoStatistic, NoRow and Overflow: what went wrong, without "Batch Error: "
};

// The batch for one row (0 or a row outside the list: none, NoRow), or for
// every row from the first to the row count taken at the start, in order.
// It is all or nothing: every new value is worked out first, and when one
// does not fit no row changes and the error names the first such row (which
// is scrolled into view). Otherwise each row gets its sub-item and its
// record's key set to the new value, and the last row is scrolled into view
// once, at the end, not row by row.
BatchOutcome RunBatchOnRow(BatchRows& rows, const BatchRequest& request, int row);
BatchOutcome RunBatchOnAll(BatchRows& rows, const BatchRequest& request);

// "Batch Error: " and the outcome's error, then end ("." in the Monster Editor).
QString BatchErrorStatus(const BatchOutcome& outcome, const QString& end);

inline const QString kBatchPercentageWanted = QStringLiteral("Enter a percentage value to increase or decrease by.");

} // namespace velkor
