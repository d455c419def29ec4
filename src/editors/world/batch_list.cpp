#include "editors/world/batch_list.h"

#include "core/numbers.h"
#include "ui/controls/listview.h"
#include "ui/controls/text_box.h"

#include <QComboBox>

namespace velkor {

int ListBatchRows::Count() const { return list_.Count(); }

QString ListBatchRows::Id(int row) const { return list_.Item(row)->Text(); }

QString ListBatchRows::Cell(int row, int subItem) const { return list_.Item(row)->SubItem(subItem); }

void ListBatchRows::SetCell(int row, int subItem, const QString& text) { list_.Item(row)->SetSubItem(subItem, text); }

QString ListBatchRows::Record(int row) const { return list_.Item(row)->Tag(); }

void ListBatchRows::SetRecord(int row, const QString& record) { list_.Item(row)->SetTag(record); }

void ListBatchRows::ShowRow(int row) {
    if (ListItem* item = list_.Item(row)) item->EnsureVisible();
}

BatchRequest BatchRequestOf(const ListView& list, const QComboBox& direction, const QComboBox& type,
                            const QelTextBoxXP& percentage) {
    BatchRequest request;
    request.statistic = type.currentText();
    request.subItem = type.currentData().toInt();
    request.recordKey = BatchRecordKey(list.Column(request.subItem + 1).key);
    request.percentage = percentage.Text();
    request.decrease = direction.currentIndex() == 1;
    return request;
}

bool BatchButtonsWanted(const QString& percentage) { return LeadingDecimal(percentage) > 0; }

} // namespace velkor
