#pragma once
// Batch changes as both editors run them from their batch controls: the rows
// of the editor's list (row text the ID, sub-items the cells, Tag the
// record), the request the controls make, and the outcome on the status line.

#include "core/batch.h"

#include <functional>

namespace velkor {

class ListItem;
class ListView;
class WorldEditorWindow;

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

// Both batch buttons enabled exactly when allowed and the percentage box's
// leading number is above 0.
void UpdateBatchButtons(WorldEditorWindow& window, bool allowed);

struct ListBatch {
    BatchRequest request;
    BatchOutcome outcome;
};

// What a batch that went through did, for the status line, which would
// otherwise go on showing an earlier batch's error: "Batch done: HP
// increased by 10% in 1 row..".
QString BatchDoneStatus(const ListBatch& batch);

// The batch the window's controls ask for (the statistic of cboBatchType,
// whose item data is the sub-item and whose record key comes from the list's
// column; the direction; the percentage), over list: for row (null: none), or
// for every row when allRows is set. A percentage of 0 is reported through
// ask; a failure is labStatus's caption alone, "Batch Error: ", what went
// wrong and end.
ListBatch RunWindowBatch(WorldEditorWindow& window, ListView& list, ListItem* row, bool allRows,
                         const std::function<void(const QString&)>& ask, const QString& end);

} // namespace velkor
