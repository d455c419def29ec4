#include "core/batch.h"

#include "core/numbers.h"
#include "core/record.h"

#include <algorithm>
#include <limits>

namespace velkor {
namespace {

constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

bool Fits32(std::int64_t value) { return value >= kMin32 && value <= kMax32; }

const QString& RangeText() {
    static const QString text = QStringLiteral("the 32-bit range (-2147483648 to 2147483647)");
    return text;
}

QString FailureText(const BatchRequest& request, const BatchValue& value) {
    const QString& name = request.statistic;
    switch (value.failure) {
        case BatchFailure::Cell:
            return QStringLiteral("the ") + name + QStringLiteral(" value ") + QString::number(value.cell);
        case BatchFailure::Percentage:
            return QStringLiteral("the percentage ") + QString::number(value.percentage);
        case BatchFailure::Product:
            return QStringLiteral("the ") + name + QStringLiteral(" value ") + QString::number(value.cell) +
                   QStringLiteral(" times ") + QString::number(value.percentage);
        case BatchFailure::Sum:
            return QStringLiteral("the ") + name + QStringLiteral(" value ") + QString::number(value.cell) +
                   QStringLiteral(" plus ") + QString::number(value.change);
        case BatchFailure::Difference:
            return QStringLiteral("the ") + name + QStringLiteral(" value ") + QString::number(value.cell) +
                   QStringLiteral(" minus ") + QString::number(value.change);
        case BatchFailure::None:
            break;
    }
    return QString();
}

} // namespace

BatchValue BatchAdjust(QStringView cell, QStringView percentage, bool decrease) {
    BatchValue out;
    // RoundHalfEven saturates at 64 bits, so a huge text is still out of range.
    out.cell = RoundHalfEven(LeadingDecimal(cell));
    if (!Fits32(out.cell)) {
        out.failure = BatchFailure::Cell;
        return out;
    }
    out.percentage = RoundHalfEven(LeadingDecimal(percentage));
    if (!Fits32(out.percentage)) {
        out.failure = BatchFailure::Percentage;
        return out;
    }
    // Both fit in 32 bits, so the product fits in 64 and is checked there.
    const std::int64_t product = out.cell * out.percentage;
    if (!Fits32(product)) {
        out.failure = BatchFailure::Product;
        return out;
    }
    out.change = product / 100; // truncates toward zero
    const std::int64_t result = decrease ? out.cell - out.change : out.cell + out.change;
    if (!Fits32(result)) {
        out.failure = decrease ? BatchFailure::Difference : BatchFailure::Sum;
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
    if (LeadingDecimal(request.percentage) == 0) {
        outcome.result = BatchResult::NoPercentage;
        return outcome;
    }
    if (request.subItem < 1 || request.recordKey.isEmpty()) {
        outcome.result = BatchResult::NoStatistic;
        outcome.error = QStringLiteral("no statistic is chosen");
        return outcome;
    }
    if (first < 1 || first > rows.Count()) {
        outcome.result = BatchResult::NoRow;
        outcome.error = wholeList ? QStringLiteral("the list has no rows") : QStringLiteral("no row is selected");
        return outcome;
    }
    last = std::min(last, rows.Count());
    for (int row = first; row <= last; ++row) {
        outcome.lastRow = row;
        const BatchValue value = BatchAdjust(rows.Cell(row, request.subItem), request.percentage, request.decrease);
        if (value.failure != BatchFailure::None) {
            outcome.result = BatchResult::Overflow;
            outcome.error = FailureText(request, value) + QStringLiteral(" at ID ") + rows.Id(row) +
                            QStringLiteral(" is outside ") + RangeText() +
                            QStringLiteral(", so that row was left unchanged");
            if (wholeList)
                outcome.error += QStringLiteral("; ") + QString::number(outcome.changed) +
                                 (outcome.changed == 1 ? QStringLiteral(" row before it was changed")
                                                       : QStringLiteral(" rows before it were changed"));
            break;
        }
        const QString text = QString::number(value.value);
        rows.SetCell(row, request.subItem, text);
        rows.SetRecord(row, SetField(rows.Record(row), request.recordKey, text, RecordSeparator, RecordMark));
        ++outcome.changed;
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
