/*
 * Works out batch percentage changes and applies them to list rows. BatchAdjust does the
 * arithmetic in 128-bit integers and range-checks only the result. Run validates the request,
 * computes every new value before touching any row, then writes each row's sub-item and record key
 * and scrolls once. RunBatchOnRow and RunBatchOnAll only choose the row span that Run gets.
 */
#include "core/batch.h"

#include "core/numbers.h"
#include "core/record.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace velkor {
namespace {

constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

// Two 64-bit numbers multiply without overflow in 128 bits.
using Wide = __int128;

// Builds the digits by repeated % 10 and / 10. C++ remainders take the dividend's sign, so a
// negative value yields negative digits, which are flipped; the value is never negated, so the
// smallest value prints too. Example: -25 gives digits -5 then -2, text "-25".
QString WideText(Wide value) {
    if (value == 0) return QStringLiteral("0");
    const bool negative = value < 0;
    QString digits;
    while (value != 0) {
        const int digit = static_cast<int>(value % 10);
        digits.prepend(QChar(u'0' + (negative ? -digit : digit)));
        value /= 10;
    }
    return negative ? QStringLiteral("-") + digits : digits;
}

// "HP of ID 1003 (row 3) increased by 10% would be 2361700000, outside the
// 32-bit range (-2147483648 to 2147483647)".
QString FailureText(const BatchRequest& request, const BatchValue& value, const QString& id, int row) {
    return request.statistic + QStringLiteral(" of ID ") + id + QStringLiteral(" (row ") + QString::number(row) +
           (request.decrease ? QStringLiteral(") decreased by ") : QStringLiteral(") increased by ")) +
           QString::number(RoundHalfEven(LeadingDecimal(request.percentage))) + QStringLiteral("% would be ") +
           value.result + QStringLiteral(", outside the 32-bit range (-2147483648 to 2147483647)");
}

} // namespace

BatchValue BatchAdjust(QStringView cell, QStringView percentage, bool decrease) {
    BatchValue out;
    // RoundHalfEven saturates at 64 bits, so a huge text is still out of range.
    const Wide v = RoundHalfEven(LeadingDecimal(cell));
    const Wide p = RoundHalfEven(LeadingDecimal(percentage));
    // Example: v = 2147483600 and p = 10 give change 214748360 and result 2362231960, above
    // kMax32, so failure is Result while result still holds that text.
    const Wide change = v * p / 100; // truncates toward zero
    const Wide result = decrease ? v - change : v + change;
    out.result = WideText(result);
    if (result < kMin32 || result > kMax32) {
        out.failure = BatchFailure::Result;
        return out;
    }
    out.value = static_cast<std::int32_t>(result);
    return out;
}

QString BatchRecordKey(const QString& columnKey) {
    QString key = columnKey;
    key.remove(u'_');
    return key.toUpper();
}

namespace {

BatchOutcome Run(BatchRows& rows, const BatchRequest& request, int first, int last, bool wholeList) {
    BatchOutcome outcome;
    // The percentage is checked first, so a percentage whose leading number is 0 returns
    // NoPercentage with an empty error even when no statistic or row is chosen.
    if (LeadingDecimal(request.percentage) == 0) {
        outcome.result = BatchResult::NoPercentage;
        return outcome;
    }
    if (request.subItem < 1 || request.recordKey.isEmpty()) {
        outcome.result = BatchResult::NoStatistic;
        outcome.error = QStringLiteral("no statistic is chosen");
        return outcome;
    }
    // RunBatchOnAll passes first = 0 for an empty list, so that case lands here with the
    // whole-list message.
    if (first < 1 || first > rows.Count()) {
        outcome.result = BatchResult::NoRow;
        outcome.error = wholeList ? QStringLiteral("the list has no rows") : QStringLiteral("no row is selected");
        return outcome;
    }
    // Clamps the span to the list; first is already in range, so the span holds at least one row.
    last = std::min(last, rows.Count());
    // Every new value first: a row that does not fit changes no row at all.
    std::vector<QString> values;
    values.reserve(static_cast<size_t>(last - first + 1));
    for (int row = first; row <= last; ++row) {
        const BatchValue value = BatchAdjust(rows.Cell(row, request.subItem), request.percentage, request.decrease);
        if (value.failure != BatchFailure::None) {
            outcome.result = BatchResult::Overflow;
            outcome.lastRow = row;
            outcome.error = FailureText(request, value, rows.Id(row), row) +
                            (wholeList ? QStringLiteral("; no row was changed")
                                       : QStringLiteral("; the row was left unchanged"));
            rows.ShowRow(row);
            return outcome;
        }
        values.push_back(QString::number(value.value));
    }
    // This second pass cannot fail, so rows are written only once every value fits; changed and
    // lastRow count the rows written.
    for (int row = first; row <= last; ++row) {
        const QString& text = values[static_cast<size_t>(row - first)];
        rows.SetCell(row, request.subItem, text);
        // The record gets the same text the cell shows, so the list and the row's Tag agree.
        rows.SetRecord(row, SetField(rows.Record(row), request.recordKey, text, RecordSeparator, RecordMark));
        ++outcome.changed;
        outcome.lastRow = row;
    }
    rows.ShowRow(outcome.lastRow);
    return outcome;
}

} // namespace

BatchOutcome RunBatchOnRow(BatchRows& rows, const BatchRequest& request, int row) {
    return Run(rows, request, row, row, false);
}

BatchOutcome RunBatchOnAll(BatchRows& rows, const BatchRequest& request) {
    // The row count is taken once, before the first row.
    return Run(rows, request, rows.Count() > 0 ? 1 : 0, rows.Count(), true);
}

QString BatchErrorStatus(const BatchOutcome& outcome, const QString& end) {
    return QStringLiteral("Batch Error: ") + outcome.error + end;
}

} // namespace velkor
