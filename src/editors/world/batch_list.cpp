/*
 * Turns the editor's batch controls into a BatchRequest, runs it through the shared batch routines
 * over the editor's list, and reports the result. ListBatchRows adapts a ListView to BatchRows:
 * the row's own text is its ID, sub-items are its cells, and its Tag is its record. RunWindowBatch
 * fills the request from the combos and the percentage box and runs it on one row or on all of
 * them. It then sends a missing percentage to ask, an error to labStatus, or the done text to
 * labStatus. UpdateBatchButtons enables or disables both batch buttons by the same test.
 */
#include "editors/world/batch_list.h"

#include "core/numbers.h"
#include "editors/world/editor_window.h"
#include "ui/controls/command_button.h"
#include "ui/controls/listview.h"
#include "ui/controls/text_box.h"

#include <QComboBox>
#include <QLabel>

namespace velkor {

int ListBatchRows::Count() const { return list_.Count(); }

QString ListBatchRows::Id(int row) const { return list_.Item(row)->Text(); }

QString ListBatchRows::Cell(int row, int subItem) const { return list_.Item(row)->SubItem(subItem); }

void ListBatchRows::SetCell(int row, int subItem, const QString& text) { list_.Item(row)->SetSubItem(subItem, text); }

QString ListBatchRows::Record(int row) const { return list_.Item(row)->Tag(); }

void ListBatchRows::SetRecord(int row, const QString& record) { list_.Item(row)->SetTag(record); }

void ListBatchRows::ShowRow(int row) {
    // ShowRow does nothing when the list gives no item for the row.
    if (ListItem* item = list_.Item(row)) item->EnsureVisible();
}

QString BatchDoneStatus(const ListBatch& batch) {
    // Only the changed rows are counted, and the percentage is the box's text as typed. For
    // example, HP decreased by "10" in 3 rows gives "Batch done: HP decreased by 10% in 3 rows..".
    const int rows = batch.outcome.changed;
    return QStringLiteral("Batch done: ") + batch.request.statistic +
           (batch.request.decrease ? QStringLiteral(" decreased by ") : QStringLiteral(" increased by ")) +
           batch.request.percentage + QStringLiteral("% in ") + QString::number(rows) +
           (rows == 1 ? QStringLiteral(" row..") : QStringLiteral(" rows.."));
}

void UpdateBatchButtons(WorldEditorWindow& window, bool allowed) {
    // Even when allowed, a box whose leading number is not above 0 keeps both buttons off.
    const bool wanted = allowed && LeadingDecimal(window.txtBatchValue->Text()) > 0;
    window.cmdPerformBatchSelected->SetEnabled(wanted);
    window.cmdPerformBatch->SetEnabled(wanted);
}

ListBatch RunWindowBatch(WorldEditorWindow& window, ListView& list, ListItem* row, bool allRows,
                         const std::function<void(const QString&)>& ask, const QString& end) {
    ListBatch batch;
    BatchRequest& request = batch.request;
    request.statistic = window.cboBatchType->currentText();
    request.subItem = window.cboBatchType->currentData().toInt();
    // The list column is subItem + 1 because column 1 holds the row's own text, so sub-item 2
    // shows in column 3.
    request.recordKey = BatchRecordKey(list.Column(request.subItem + 1).key);
    request.percentage = window.txtBatchValue->Text();
    // Index 1 is "Decrease", as FillBatchCombos fills the direction combo.
    request.decrease = window.cboBatchDirection->currentIndex() == 1;

    ListBatchRows rows(list);
    // A null row passes index 0 to RunBatchOnRow.
    batch.outcome = allRows ? RunBatchOnAll(rows, request) : RunBatchOnRow(rows, request, row ? row->Index() : 0);
    // A missing percentage goes only to ask, and the status is left alone. Any other failure shows
    // the error text ending in end. Done replaces whatever status an earlier batch left.
    if (batch.outcome.result == BatchResult::NoPercentage)
        ask(kBatchPercentageWanted);
    else if (batch.outcome.result != BatchResult::Done)
        window.labStatus->setText(BatchErrorStatus(batch.outcome, end));
    else
        window.labStatus->setText(BatchDoneStatus(batch));
    return batch;
}

} // namespace velkor
