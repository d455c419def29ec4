/*
 * Implements the list view on Qt's model/view. ListView owns its rows as ListItem objects, and
 * ListViewModel shows only the first committed_ of them; rows added since are announced in one
 * insertion by a Flush run from a zero-delay timer. A row keeps its own values in a block made on
 * first write, or reads them from a shared ListSource by source row, and own values win. Selection
 * is held in each row's selected_ flag and in Qt's selection model: OnSelectionChanged copies the
 * view's changes into the flags, and SyncSelection or ReapplySelection push the flags back.
 * Positions and the key index are rebuilt lazily. The mouse and key handlers run Qt's handling,
 * then restore which row stays highlighted.
 */
#include "ui/controls/listview.h"

#include "ui/controls/imagelist.h"
#include "ui/controls/input_codes.h"
#include "ui/twips.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <algorithm>

namespace velkor {

// The rows as the view sees them: only the first committed_ rows of the
// list; rows appended since are announced by ListView::Flush in one go.
class ListViewModel : public QAbstractTableModel {
public:
    // Every value is read straight from the list's members; nothing is copied into the model.
    explicit ListViewModel(ListView* list) : QAbstractTableModel(list), list_(list) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // Rows appended since the last CommitRows are not counted, so the view does not see them
        // before beginInsertRows announces them.
        return parent.isValid() ? 0 : list_->committed_;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        // A list with no columns added still shows one, which holds each row's text.
        return parent.isValid() ? 0 : std::max(1, list_->ColumnCount());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= list_->committed_) return QVariant();
        const ListItem& item = *list_->items_[static_cast<size_t>(index.row())];
        const int column = index.column();
        switch (role) {
            case Qt::DisplayRole:
                // Column 0 shows the row's text and column n its sub-item n.
                return column == 0 ? item.Text() : item.SubItem(column);
            case Qt::ForegroundRole: {
                const QColor colour = column == 0 ? item.ForeColor() : item.SubItemForeColor(column);
                // An invalid colour gives no foreground, so the view's palette applies.
                return colour.isValid() ? QVariant(colour) : QVariant();
            }
            case Qt::CheckStateRole:
                // The check state is given only while check boxes are shown, so turning them off
                // hides the boxes and leaves the rows' checked_ flags alone.
                if (column == 0 && list_->checkboxes_) return item.checked_ ? Qt::Checked : Qt::Unchecked;
                return QVariant();
            case Qt::DecorationRole: {
                if (column != 0 || !list_->smallIcons_) return QVariant();
                const QString key = item.IconKey();
                const QIcon icon =
                    key.isEmpty() ? list_->smallIcons_->Icon(item.iconNumber_) : list_->smallIcons_->Icon(key);
                return icon.isNull() ? QVariant() : QVariant(icon);
            }
            default:
                return QVariant();
        }
    }

    // Only the view calls this, for a check box the user toggled.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0 || index.row() >= list_->committed_)
            return false;
        ListItem* item = list_->items_[static_cast<size_t>(index.row())].get();
        // Any value other than Checked counts as unchecked; ItemCheck follows the model's change
        // notice.
        item->checked_ = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        emit list_->ItemCheck(item);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        // Only column 0 is checkable, and no cell carries the editable flag.
        if (index.column() == 0 && list_->checkboxes_) flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
        if (section < 0 || section >= list_->ColumnCount()) return QVariant();
        // Sections past the added columns, such as the lone column of a list with none, have no
        // caption.
        return list_->columns_[static_cast<size_t>(section)].text;
    }

    void RowChanged(int row, int column) {
        const QModelIndex at = index(row, column);
        // Reports one cell as changed so the view repaints just that cell.
        emit dataChanged(at, at);
    }

    using QAbstractTableModel::beginInsertColumns;
    using QAbstractTableModel::beginInsertRows;
    using QAbstractTableModel::beginRemoveRows;
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::changePersistentIndexList;
    using QAbstractTableModel::endInsertColumns;
    using QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::endRemoveRows;
    using QAbstractTableModel::endResetModel;
    using QAbstractTableModel::persistentIndexList;

private:
    // The list is the model's parent and outlives it.
    ListView* list_;
};

// ---- ListItem ----

namespace {
// Never destroyed: rows may still go after the program's statics.
NodePool& RowPool() {
    // One pool of fixed-size blocks serves the rows of every list.
    static NodePool* pool = new NodePool(sizeof(ListItem), NodePool::Backing::Default, alignof(ListItem));
    return *pool;
}
} // namespace

void* ListItem::operator new(std::size_t size) {
    // Any other size goes to the global allocator, and operator delete makes the same size test,
    // so each block returns to where it came from.
    return size == sizeof(ListItem) ? RowPool().Allocate() : ::operator new(size);
}

void ListItem::operator delete(void* row, std::size_t size) noexcept {
    if (size == sizeof(ListItem))
        RowPool().Free(row);
    else
        ::operator delete(row);
}

ListItem::Own& ListItem::Mine() {
    // The block is made on the first write, so a row that only reads from a source needs no extra
    // allocation.
    if (!own_) own_ = std::make_unique<Own>();
    return *own_;
}

// Rows made by Add use source row -1 and so have no source; a row whose list_ was cleared has none
// either.
const ListSource* ListItem::Source() const { return sourceRow_ >= 0 && list_ ? list_->source_.get() : nullptr; }

QString ListItem::Key() const {
    if (const ListSource* source = Source()) return source->Key(sourceRow_);
    // A row with a source takes its key from there, and a key kept in its own block is not
    // consulted.
    return own_ ? own_->key : QString();
}

int ListItem::Index() const {
    // Positions from indexDirtyFrom_ on may be stale after a removal. After the third row is
    // removed, the first Index() call on a later row renumbers every row from the third on, and
    // later calls find nothing stale.
    if (position_ >= list_->indexDirtyFrom_) list_->RenumberFrom(list_->indexDirtyFrom_);
    return position_ + 1;
}

void ListItem::Changed(int column) {
    // A row not yet committed has no place in the view, so no change is reported; it shows its
    // values once committed.
    if (Index() - 1 < list_->committed_) list_->model_->RowChanged(position_, column);
}

QString ListItem::Text() const {
    // Own text wins over the source's, even when it was set to an empty string.
    if (own_ && own_->hasText) return own_->text;
    if (const ListSource* source = Source()) return source->Text(sourceRow_);
    return QString();
}

void ListItem::SetText(const QString& text) {
    Own& own = Mine();
    own.text = text;
    own.hasText = true;
    Changed(0);
}

QString ListItem::Tag() const {
    if (own_ && own_->hasTag) return own_->tag;
    if (const ListSource* source = Source()) return source->Tag(sourceRow_);
    return QString();
}

void ListItem::SetTag(const QString& tag) {
    Own& own = Mine();
    own.tag = tag;
    // The tag is not displayed, so no change is reported.
    own.hasTag = true;
}

int ListItem::SubItemCount() const {
    // The count is the largest of the shared-colour run, the own cells and the source's sub-items,
    // so a colour set past the last text still counts.
    int count = subColourUpTo_;
    if (own_) count = std::max(count, static_cast<int>(own_->cells.size()));
    if (const ListSource* source = Source()) count = std::max(count, source->SubItemCount(sourceRow_));
    return count;
}

QString ListItem::SubItem(int n) const {
    if (n < 1) return QString();
    if (own_ && n <= static_cast<int>(own_->cells.size()) && own_->cells[static_cast<size_t>(n - 1)].hasText)
        return own_->cells[static_cast<size_t>(n - 1)].text;
    if (const ListSource* source = Source()) return source->SubItem(sourceRow_, n);
    return QString();
}

void ListItem::GrowCells(int n) {
    std::vector<Cell>& cells = Mine().cells;
    if (n <= static_cast<int>(cells.size())) return;
    // Room for a sub-item per column at once: rows are filled one sub-item after the other.
    const size_t wanted = static_cast<size_t>(std::max(n, list_->ColumnCount() - 1));
    if (cells.capacity() < wanted) cells.reserve(wanted);
    cells.resize(static_cast<size_t>(n));
}

void ListItem::SetSubItem(int n, const QString& text) {
    if (n < 1) return;
    GrowCells(n);
    Cell& cell = own_->cells[static_cast<size_t>(n - 1)];
    cell.text = text;
    cell.hasText = true;
    // Sub-item n shows in column n, so only those below the column count are repainted.
    if (n < list_->ColumnCount()) Changed(n);
}

void ListItem::SetChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    Changed(0);
}

bool ListItem::Selected() const {
    list_->CommitRows(); // a fill selects its first row
    return selected_;
}

// Selection goes through the view so that the row flags and Qt's selection agree.
void ListItem::SetSelected(bool selected) { list_->SelectInView(this, selected); }

void ListItem::SetForeColor(const QColor& colour) {
    foreValid_ = colour.isValid();
    // The colour is kept as a raw value with a validity flag; an invalid colour clears it back to
    // the view's default.
    foreColour_ = foreValid_ ? colour.rgba() : 0;
    Changed(0);
}

QColor ListItem::SubItemForeColor(int n) const {
    if (n < 1 || n > SubItemCount()) return QColor();
    if (own_ && n <= static_cast<int>(own_->cells.size()) && own_->cells[static_cast<size_t>(n - 1)].hasColour)
        return own_->cells[static_cast<size_t>(n - 1)].colour;
    // A sub-item with no colour of its own takes the shared colour while it lies within 1 to
    // subColourUpTo_, and none beyond.
    return n <= subColourUpTo_ ? QColor::fromRgba(subColour_) : QColor();
}

void ListItem::SetSubItemForeColor(int n, const QColor& colour) {
    if (n < 1) return;
    const bool ownColour =
        own_ && n <= static_cast<int>(own_->cells.size()) && own_->cells[static_cast<size_t>(n - 1)].hasColour;
    // The common case, sub-items coloured one after the other alike, takes no room.
    if (!ownColour && colour.isValid() && n <= subColourUpTo_ + 1 && n < 0xFFFF &&
        (subColourUpTo_ == 0 || colour.rgba() == subColour_)) {
        subColour_ = colour.rgba();
        subColourUpTo_ = static_cast<quint16>(std::max<int>(subColourUpTo_, n));
    } else {
        GrowCells(n);
        Cell& cell = own_->cells[static_cast<size_t>(n - 1)];
        cell.colour = colour;
        cell.hasColour = true;
    }
    if (n < list_->ColumnCount()) Changed(n);
}

void ListItem::SetForeColors(const QColor& colour, int subItems) {
    // Own colours on the first subItems cells are dropped so that the new colour shows on them.
    if (own_)
        for (size_t i = 0; i < own_->cells.size() && static_cast<int>(i) < subItems; ++i)
            own_->cells[i].hasColour = false;
    if (colour.isValid() && subItems > 0 && subItems < 0xFFFF) {
        // Sub-items beyond those keep the colour they had.
        for (int n = subItems + 1; n <= subColourUpTo_ && subColour_ != colour.rgba(); ++n) {
            GrowCells(n);
            Cell& cell = own_->cells[static_cast<size_t>(n - 1)];
            if (!cell.hasColour) cell.colour = QColor::fromRgba(subColour_), cell.hasColour = true;
        }
        subColour_ = colour.rgba();
        subColourUpTo_ = static_cast<quint16>(std::max<int>(subColourUpTo_, subItems));
    } else {
        // An invalid colour, or a count outside 1 to 0xFFFE, is applied to each sub-item one by
        // one.
        for (int n = 1; n <= subItems; ++n) SetSubItemForeColor(n, colour);
    }
    SetForeColor(colour);
    // One notice for the whole committed row covers the row colour and every column.
    if (Index() - 1 < list_->committed_)
        emit list_->model_->dataChanged(list_->model_->index(position_, 0),
                                        list_->model_->index(position_, std::max(0, list_->ColumnCount() - 1)));
}

void ListItem::SetSmallIcon(int number) {
    iconNumber_ = static_cast<qint16>(number);
    // Taking a number drops any icon key, since data() would otherwise prefer the key.
    if (own_) own_->iconKey.clear();
    Changed(0);
}

void ListItem::SetSmallIcon(const QString& key) {
    Mine().iconKey = key;
    iconNumber_ = 0;
    Changed(0);
}

void ListItem::EnsureVisible() {
    // The row must be committed before it has a model index to scroll to.
    list_->Flush();
    list_->scrollTo(list_->IndexOf(this));
}

// ---- ListView ----

ListView::ListView(QWidget* parent) : QTreeView(parent), model_(new ListViewModel(this)) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are sorted by SetSorted moving the row objects; the view does not sort.
    setSortingEnabled(false);
    setModel(model_);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    // Header section s is column s + 1 in the list's 1-based numbering.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < ColumnCount()) emit ColumnClick(Column(section + 1));
    });
    // Selection changes made by the user or by Qt are copied into the rows' flags.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListView::OnSelectionChanged);
}

ListView::~ListView() {
    // The view must let go of the model before the rows go.
    setModel(nullptr);
}

int ListView::AddColumn(const QString& key, const QString& caption, int widthTwips) {
    // Columns are numbered from 1, so the first column added gets 1.
    const int index = ColumnCount() + 1;
    if (columns_.empty()) {
        // The view showed one column without a header until now.
        model_->beginResetModel();
        columns_.push_back({index, key, caption, widthTwips});
        model_->endResetModel();
        // The reset empties Qt's selection, so the rows' flags are put back into it.
        ReapplySelection();
    } else {
        model_->beginInsertColumns(QModelIndex(), index - 1, index - 1);
        columns_.push_back({index, key, caption, widthTwips});
        model_->endInsertColumns();
    }
    // Header sections are numbered from 0, and the width is converted from twips for the header.
    header()->resizeSection(index - 1, Twips(widthTwips));
    return index;
}

ColumnHeader ListView::Column(int index) const {
    if (index < 1 || index > ColumnCount()) return ColumnHeader();
    return columns_[static_cast<size_t>(index - 1)];
}

void ListView::SetColumnWidth(int index, int widthTwips) {
    if (index < 1 || index > ColumnCount()) return;
    columns_[static_cast<size_t>(index - 1)].width = widthTwips;
    header()->resizeSection(index - 1, Twips(widthTwips));
}

int ListView::ColumnWidth(int index) const {
    if (index < 1 || index > ColumnCount()) return 0;
    return columns_[static_cast<size_t>(index - 1)].width;
}

void ListView::SetColumnText(int index, const QString& caption) {
    if (index < 1 || index > ColumnCount()) return;
    columns_[static_cast<size_t>(index - 1)].text = caption;
    // Only that section's caption is reported, so the header repaints just it.
    emit model_->headerDataChanged(Qt::Horizontal, index - 1, index - 1);
}

void ListView::SetCheckboxes(bool on) {
    if (checkboxes_ == on) return;
    checkboxes_ = on;
    // Only a repaint is needed, since data() and flags() read the setting each time.
    viewport()->update();
}

void ListView::SetMultiSelect(bool on) {
    multiSelect_ = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void ListView::SetSmallIcons(ImageList* images) {
    smallIcons_ = images;
    viewport()->update();
}

ListItem* ListView::Add(const QString& key, const QString& text) {
    // An empty key may repeat any number of times; a key already present, whether own or from the
    // source, throws.
    if (!key.isEmpty() && Find(key)) throw MakeError(ErrorNumber::kKeyNotUnique);
    std::unique_ptr<ListItem> item(new ListItem(this, -1));
    ListItem::Own& own = item->Mine();
    own.key = key;
    own.text = text;
    own.hasText = true;
    // The row gets the next slot but stays hidden until the scheduled Flush commits it.
    item->position_ = Count();
    ListItem* row = item.get();
    items_.push_back(std::move(item));
    // While keys are stale, the next rebuild picks this key up instead.
    if (!key.isEmpty() && !keysStale_) keys_.insert(key, row);
    ScheduleFlush();
    return row;
}

void ListView::AddSourceRows(std::shared_ptr<const ListSource> source, int count) {
    // Every source row of the list reads from source_, so the latest source serves them all.
    source_ = std::move(source);
    items_.reserve(items_.size() + static_cast<size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<ListItem> item(new ListItem(this, i));
        item->position_ = Count();
        items_.push_back(std::move(item));
    }
    // Source keys are not read now; the next Find rebuilds the key index.
    if (count > 0) keysStale_ = true;
    ScheduleFlush();
}

void ListView::EnsureKeys() const {
    if (!keysStale_) return;
    keys_.clear();
    keys_.reserve(static_cast<qsizetype>(items_.size()));
    for (const auto& item : items_) {
        QString key = item->Key();
        // When two rows share a key, the later row is the one indexed.
        if (!key.isEmpty()) keys_.insert(std::move(key), item.get());
    }
    keysStale_ = false;
}

ListItem* ListView::Find(const QString& key) const {
    if (key.isEmpty()) return nullptr;
    EnsureKeys();
    return keys_.value(key, nullptr);
}

void ListView::ScheduleFlush() {
    // Any number of adds schedules one flush, which runs when control returns to the event loop.
    if (flushScheduled_) return;
    flushScheduled_ = true;
    // The list is the timer's context object, so the call is dropped if the list is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { Flush(); });
}

void ListView::Flush() {
    flushScheduled_ = false;
    CommitRows();
    if (selectionPending_) SyncSelection();
}

void ListView::CommitRows() {
    // Rows appended since the last commit go to the view in one insertion: 1000 Adds from an empty
    // list become one insertion of rows 0 to 999.
    if (committed_ >= Count()) return;
    const bool wasEmpty = committed_ == 0;
    model_->beginInsertRows(QModelIndex(), committed_, Count() - 1);
    committed_ = Count();
    model_->endInsertRows();
    if (wasEmpty && !selectionModel()->currentIndex().isValid()) {
        // After a fill the first row is the selected one, as the windows expect.
        const bool scroll = hasAutoScroll();
        // Auto-scroll is off while the first row is made current, so the view does not scroll.
        setAutoScroll(false);
        selectionModel()->setCurrentIndex(model_->index(0, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        setAutoScroll(scroll);
    }
}

ListItem* ListView::Item(int position) const {
    if (position < 1 || position > Count()) return nullptr;
    return items_[static_cast<size_t>(position - 1)].get();
}

void ListView::RenumberFrom(int position) const {
    // indexDirtyFrom_ at INT_MAX then marks no position as stale.
    for (size_t i = static_cast<size_t>(std::max(0, position)); i < items_.size(); ++i)
        items_[i]->position_ = static_cast<int>(i);
    indexDirtyFrom_ = INT_MAX;
}

QModelIndex ListView::IndexOf(const ListItem* item, int column) const {
    // Index() renumbers first when needed, so the model row matches the row's slot.
    return model_->index(item->Index() - 1, column);
}

void ListView::Remove(int position) {
    if (position < 1 || position > Count()) return;
    // Pending rows and selection are committed first, so the removal is reported against a view
    // that has every row.
    Flush();
    const int row = position - 1;
    ListItem* item = items_[static_cast<size_t>(row)].get();
    if (item->selected_) {
        item->selected_ = false;
        --selectedCount_;
    }
    // With stale keys the index is rebuilt later anyway, so only an index that is current needs
    // the key taken out.
    if (!keysStale_ && item->HasKey()) keys_.remove(item->Key());
    // Qt would make a neighbour of a removed current row current and selected.
    if (selectionModel()->currentIndex().row() == row)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    model_->beginRemoveRows(QModelIndex(), row, row);
    // Erasing the unique_ptr destroys the row, which returns its block to the pool.
    items_.erase(items_.begin() + row);
    committed_ = Count();
    // Rows after the removed one keep their old positions until an Index() call renumbers them.
    indexDirtyFrom_ = std::min(indexDirtyFrom_, row);
    model_->endRemoveRows();
}

void ListView::Remove(ListItem* item) {
    // A row of another list, or one whose list_ was cleared, is ignored.
    if (item && item->list_ == this) Remove(item->Index());
}

void ListView::Clear() {
    // All list state is reset within one model reset, so the view sees an empty list at once, and
    // a pending flush finds nothing to commit.
    model_->beginResetModel();
    items_.clear();
    source_.reset();
    keys_.clear();
    keysStale_ = false;
    committed_ = 0;
    selectedCount_ = 0;
    selectionPending_ = false;
    pendingCurrent_ = nullptr;
    indexDirtyFrom_ = INT_MAX;
    model_->endResetModel();
}

void ListView::SelectInView(ListItem* item, bool selected) {
    // The row must be committed to have a place in the view.
    CommitRows();
    if (multiSelect_) {
        // The rows' flags change now; the view's selection follows in one go
        // (Flush), so that selecting thousands of rows stays linear.
        if (item->selected_ != selected) {
            item->selected_ = selected;
            selectedCount_ += selected ? 1 : -1;
            selectionPending_ = true;
        }
        if (selected) {
            pendingCurrent_ = item;
            selectionPending_ = true;
        }
        if (selectionPending_) ScheduleFlush();
        return;
    }
    // Deselecting a row that is not selected does nothing; selecting makes the row current and the
    // only one selected.
    if (!selected && !item->selected_) return;
    // Flush also applies any selection left pending from multi-select mode.
    Flush();
    const QModelIndex index = IndexOf(item);
    const bool scroll = hasAutoScroll();
    setAutoScroll(false); // selecting from code scrolls nothing; EnsureVisible does
    if (selected) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        // Deselecting leaves the current row where it is.
        selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    setAutoScroll(scroll);
}

// The view's selection as the rows' flags have it.
QItemSelection ListView::SelectionFromFlags() const {
    QItemSelection selection;
    const int lastColumn = model_->columnCount() - 1;
    int runStart = -1;
    // The loop runs one past the last row so that a run reaching the end is closed. With flags on
    // at rows 1, 2 and 5 of 6, the ranges are 1 to 2 and 5 to 5.
    for (int row = 0; row <= committed_; ++row) {
        const bool on = row < committed_ && items_[static_cast<size_t>(row)]->selected_;
        if (on && runStart < 0) runStart = row;
        if (!on && runStart >= 0) {
            selection.append(QItemSelectionRange(model_->index(runStart, 0), model_->index(row - 1, lastColumn)));
            runStart = -1;
        }
    }
    return selection;
}

void ListView::SyncSelection() {
    selectionPending_ = false;
    const bool scroll = hasAutoScroll();
    setAutoScroll(false);
    // ClearAndSelect with the whole flag set replaces Qt's selection in one call, however many
    // rows changed.
    selectionModel()->select(SelectionFromFlags(), QItemSelectionModel::ClearAndSelect);
    if (ListItem* current = pendingCurrent_) {
        pendingCurrent_ = nullptr;
        // The last row selected from code becomes current without the selection changing again.
        selectionModel()->setCurrentIndex(IndexOf(current), QItemSelectionModel::NoUpdate);
    }
    setAutoScroll(scroll);
}

void ListView::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    // Only rows whose state really changes move selectedCount_, so overlapping ranges or rows
    // already in step are not counted twice.
    auto mark = [this](const QItemSelection& ranges, bool on) {
        for (const QItemSelectionRange& range : ranges) {
            for (int row = range.top(); row <= range.bottom(); ++row) {
                if (row < 0 || row >= Count()) continue;
                ListItem& item = *items_[static_cast<size_t>(row)];
                if (item.selected_ == on) continue;
                item.selected_ = on;
                selectedCount_ += on ? 1 : -1;
            }
        }
    };
    // Deselections are applied first, so a row named in both ends up selected.
    mark(deselected, false);
    mark(selected, true);
}

// Gives the view's selection the rows whose flag is set, after a reset
// emptied it.
void ListView::ReapplySelection() {
    const QItemSelection selection = SelectionFromFlags();
    // Select adds to what Qt already holds, and an empty set is not sent.
    if (!selection.isEmpty()) selectionModel()->select(selection, QItemSelectionModel::Select);
}

void ListView::Remove(const std::vector<ListItem*>& items) {
    Flush();
    bool any = false;
    for (ListItem* item : items) {
        if (item && item->list_ == this) {
            // Clearing list_ marks the row; a row listed twice is marked once, and rows of other
            // lists are skipped.
            item->list_ = nullptr; // marks it for removal
            any = true;
        }
    }
    if (!any) return;
    const QModelIndex currentIndex = selectionModel()->currentIndex();
    // The current row is kept as an object because its position changes when rows before it go.
    ListItem* current = currentIndex.isValid() && currentIndex.row() < Count()
                            ? items_[static_cast<size_t>(currentIndex.row())].get()
                            : nullptr;
    // One model reset covers all the removed rows instead of a notice for each.
    model_->beginResetModel();
    keysStale_ = true; // the look-up is made again when next needed
    Rows kept;
    kept.reserve(items_.size());
    for (auto& item : items_) {
        if (item->list_) {
            kept.push_back(std::move(item));
            continue;
        }
        if (item->selected_) --selectedCount_;
        // When the current row is removed, no row is made current afterwards.
        if (item.get() == current) current = nullptr;
    }
    // Assigning kept destroys the rows left in the old vector, returning their blocks to the pool.
    items_ = std::move(kept);
    committed_ = Count();
    RenumberFrom(0);
    model_->endResetModel();
    // The reset cleared Qt's selection, so the kept rows' flags restore it, and the remembered
    // current row is set at its new position.
    ReapplySelection();
    if (current) selectionModel()->setCurrentIndex(model_->index(current->position_, 0), QItemSelectionModel::NoUpdate);
}

ListItem* ListView::SelectedItem() const {
    const_cast<ListView*>(this)->Flush(); // a fill selects its first row
    // A zero count returns without a scan.
    if (selectedCount_ <= 0) return nullptr;
    const QModelIndex current = selectionModel()->currentIndex();
    // The current row is preferred when it is selected; otherwise the first selected row in list
    // order is returned.
    if (current.isValid() && current.row() < Count()) {
        ListItem* item = items_[static_cast<size_t>(current.row())].get();
        if (item->selected_) return item;
    }
    for (const auto& item : items_) {
        if (item->selected_) return item.get();
    }
    return nullptr;
}

std::vector<ListItem*> ListView::SelectedItems() const {
    // Only rows are committed here, since the flags already hold any selection still pending for
    // the view.
    const_cast<ListView*>(this)->CommitRows();
    std::vector<ListItem*> result;
    if (selectedCount_ <= 0) return result;
    result.reserve(static_cast<size_t>(selectedCount_));
    for (const auto& item : items_) {
        if (item->selected_) result.push_back(item.get());
    }
    return result;
}

void ListView::SetSorted(bool sorted) {
    sorted_ = sorted;
    // Turning sorting off leaves the rows in their present order.
    if (!sorted) return;
    Flush();
    // A sort key of 0 or below sorts by each row's text, and n sorts by sub-item n.
    const int column = sortKey_;
    // The layout change keeps Qt's persistent indexes, such as the current row and the selection,
    // on the same rows after they move.
    emit model_->layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = model_->persistentIndexList();
    std::vector<std::pair<ListItem*, int>> held;
    held.reserve(static_cast<size_t>(before.size()));
    // Each persistent index is tied to its row object before the sort, so its new position can be
    // read afterwards.
    for (const QModelIndex& index : before)
        held.emplace_back(index.row() < Count() ? items_[static_cast<size_t>(index.row())].get() : nullptr,
                          index.column());
    // Each row's text is made once, not at every comparison.
    std::vector<std::pair<QString, std::unique_ptr<ListItem>>> keyed;
    keyed.reserve(items_.size());
    for (auto& item : items_) {
        QString text = column <= 0 ? item->Text() : item->SubItem(column);
        keyed.emplace_back(std::move(text), std::move(item));
    }
    // Rows with equal text, ignoring case, keep their order: "beta", "Alpha", "alpha" become
    // "Alpha", "alpha", "beta".
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    for (size_t i = 0; i < keyed.size(); ++i) items_[i] = std::move(keyed[i].second);
    RenumberFrom(0);
    QModelIndexList after;
    after.reserve(before.size());
    // An index whose row lay past the list maps to an invalid index.
    for (const auto& [item, col] : held) after.append(item ? model_->index(item->position_, col) : QModelIndex());
    model_->changePersistentIndexList(before, after);
    emit model_->layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool ListView::OnCheckBox(const QModelIndex& hit, const QPoint& at) const {
    // Only column 0 has a check box, and only while check boxes are shown.
    if (!checkboxes_ || !hit.isValid() || hit.column() != 0) return false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(hit);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    // The style gives the box's rectangle within the row's visual rect, so the test matches where
    // the box is drawn.
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this).contains(at);
}

QPersistentModelIndex ListView::HighlightedCurrent() const {
    const QModelIndex current = selectionModel()->currentIndex();
    // Gives the current row only when it is also selected, the highlighted row the handlers
    // restore; otherwise an invalid index.
    if (!current.isValid() || current.row() >= Count() || !items_[static_cast<size_t>(current.row())]->selected_)
        return QPersistentModelIndex();
    return QPersistentModelIndex(model_->index(current.row(), 0));
}

void ListView::KeepHighlight(const QPersistentModelIndex& row) {
    if (!row.isValid() || row.row() >= Count()) return;
    const QModelIndex at = model_->index(row.row(), 0);
    const bool selected = items_[static_cast<size_t>(row.row())]->selected_;
    // Nothing to do when the row is already selected and current.
    if (selected && selectionModel()->currentIndex().row() == at.row()) return;
    const bool scroll = hasAutoScroll();
    setAutoScroll(false);
    // An unselected row is selected again, added to the others in multi-select or alone otherwise,
    // then made current without touching the selection.
    if (!selected)
        selectionModel()->select(at,
                                 (multiSelect_ ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                                     QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    setAutoScroll(scroll);
}

void ListView::mousePressEvent(QMouseEvent* event) {
    // Hits are matched against committed rows, so pending ones are committed first.
    Flush();
    const QPoint at = event->position().toPoint();
    const QModelIndex hit = indexAt(at);
    const bool onCheckBox = OnCheckBox(hit, at);
    // Both rows are taken before Qt handles the press, as persistent indexes so they follow any
    // change Qt makes.
    const QPersistentModelIndex loaded = HighlightedCurrent();
    const QPersistentModelIndex pressed(hit.isValid() ? model_->index(hit.row(), 0) : QModelIndex());
    QPointer<ListView> self(this);
    QTreeView::mousePressEvent(event);
    // A handler reached from Qt's press may destroy the list; the QPointer reports that, and the
    // rest is skipped.
    if (!self) return;
    if (onCheckBox && event->button() == Qt::LeftButton && pressed.isValid()) {
        // Qt leaves the selection alone for a press on a check box; the row
        // clicked is the one every later action (delete, export) must see.
        const bool scroll = hasAutoScroll();
        setAutoScroll(false);
        selectionModel()->setCurrentIndex(pressed, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        setAutoScroll(scroll);
    }
    // A press on no row keeps the row highlighted before the press.
    if (!pressed.isValid() || pressed.row() >= Count()) {
        KeepHighlight(loaded);
        return;
    }
    // A Ctrl-press that took another row than the loaded one out of a
    // multiple selection loads nothing; any other press loads its row, which
    // stays highlighted.
    if (multiSelect_ && !items_[static_cast<size_t>(pressed.row())]->selected_ && loaded.isValid() &&
        loaded != pressed) {
        KeepHighlight(loaded);
        return;
    }
    KeepHighlight(pressed);
    // ItemClick is raised for the row the press loaded.
    emit ItemClick(items_[static_cast<size_t>(pressed.row())].get());
}

void ListView::mouseMoveEvent(QMouseEvent* event) {
    // A drag with a button held would select the rows it passes over.
    if (event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void ListView::mouseReleaseEvent(QMouseEvent* event) {
    // The position is mapped from the viewport to the widget and reported multiplied by 15, so x
    // 20 becomes 300.
    const QPoint at = viewport()->mapTo(this, event->position().toPoint());
    const int button = ButtonCode(event->button());
    const int shift = ShiftState(event->modifiers());
    // The press chose the row; Qt's release may still select or deselect.
    const QPersistentModelIndex loaded = HighlightedCurrent();
    QPointer<ListView> self(this);
    QTreeView::mouseReleaseEvent(event);
    if (!self) return;
    KeepHighlight(loaded);
    emit MouseUp(button, shift, at.x() * 15, at.y() * 15);
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt hands a double click on another row to mousePressEvent, which loads
    // that row; nothing else of the double click moves the highlight.
    QPersistentModelIndex loaded = HighlightedCurrent();
    QPointer<ListView> self(this);
    // Any ItemClick raised by the press inside Qt's double-click handling updates the row to
    // restore, so the highlight follows the row that press loaded.
    const QMetaObject::Connection watch = connect(this, &ListView::ItemClick, this, [this, &loaded](ListItem* row) {
        loaded = QPersistentModelIndex(IndexOf(row));
    });
    QTreeView::mouseDoubleClickEvent(event);
    if (!self) return;
    // The connection refers to a local variable, so it is removed before this method returns.
    disconnect(watch);
    KeepHighlight(loaded);
    emit DblClick();
}

void ListView::keyPressEvent(QKeyEvent* event) {
    Flush();
    QPointer<ListView> self(this);
    int code = KeyAsciiCode(*event);
    const int typed = code;
    if (code != 0) {
        emit KeyPress(code);
        if (!self) return;
        // When a KeyPress handler has set code to 0 the key is swallowed; when it has set another
        // value, Qt gets a retyped event carrying that character.
        if (code == 0) {
            event->accept();
            return;
        }
    }
    // The focused row and the highlighted row are recorded before Qt moves the focus.
    const QModelIndex before = currentIndex();
    const QPersistentModelIndex loaded = HighlightedCurrent();
    if (code != typed) {
        QKeyEvent retyped(event->type(), event->key(), event->modifiers(), QString(QChar(code)), event->isAutoRepeat(),
                          static_cast<quint16>(event->count()));
        QTreeView::keyPressEvent(&retyped);
    } else {
        QTreeView::keyPressEvent(event);
    }
    if (!self) return;
    // Enter stays with the list: it is no press of the window's default button.
    if (code == 13) event->accept();
    // A key that moved the focus loads its row when it highlighted it too;
    // one that moved the focus alone (Ctrl and an arrow) or took the
    // highlight off the loaded row (Ctrl+Space) is undone.
    const QModelIndex now = currentIndex();
    // A focus move onto a selected row raises ItemClick for it; any other outcome restores the row
    // highlighted before the key.
    if (now.isValid() && now != before && now.row() < Count() && items_[static_cast<size_t>(now.row())]->selected_) {
        emit ItemClick(items_[static_cast<size_t>(now.row())].get());
        return;
    }
    KeepHighlight(loaded);
}

} // namespace velkor
