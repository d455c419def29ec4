#pragma once
// The rows of an editor's list as a batch change works on them: the row text
// is the ID, sub-items are the cells, the Tag is the record.

#include "core/batch.h"

class QComboBox;

namespace velkor {

class ListView;
class QelTextBoxXP;

class ListBatchRows : public BatchRows {
public:
    explicit ListBatchRows(ListView& list) : list_(list) {}
    int Count() const override;
    QString Id(int row) const override;
    QString Cell(int row, int subItem) const override;
    void SetCell(int row, int subItem, const QString& text) override;
    QString Record(int row) const override;
    void SetRecord(int row, const QString& record) override;
    void ShowRow(int row) override;

private:
    ListView& list_;
};

// The request the batch controls of an editor make for its list: the
// statistic of cboBatchType (its item data the sub-item, the record key
// taken from the list's column), the direction and the percentage.
BatchRequest BatchRequestOf(const ListView& list, const QComboBox& direction, const QComboBox& type,
                            const QelTextBoxXP& percentage);

// Whether the batch buttons are wanted for the percentage box's text.
bool BatchButtonsWanted(const QString& percentage);

} // namespace velkor
