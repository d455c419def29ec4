#pragma once
// The list view of every window: a report view with column headers, optional
// check boxes and several selected rows, on a model of its own.
//
// Rows (ListItem) are appended with an optional key and a text, or shown
// from a table (ListSource) that makes a cell's text when the view asks; each has
// sub-items (sub-item n shows in column n + 1), a Tag (the row's record
// text), a check state, text colours and a small icon. Rows are reached by
// their 1-based position (Item) or by key (Find). A ListItem pointer stays
// valid until its row is removed or the list is cleared.
//
//     lvwAccounts->AddColumn("_id", "Acc. ID", 1764);
//     ListItem* row = lvwAccounts->Add("_account_0", "2");   // throws on a repeated key
//     row->SetSubItem(1, "admin");
//     row->SetTag(record);
//     row->SetChecked(true);
//
// Events come from the user only (mouse and keyboard), never from code that
// fills the list or sets Checked or Selected:
//   ItemClick(row)       a row pressed with any button, or a keyboard move
//                        that changes the current row; the row it names is
//                        highlighted and has the focus. A drag with a button
//                        held selects nothing, and no press or key leaves the
//                        focus or the highlight off the row last named (a
//                        Ctrl-press may still take another row out of a
//                        multiple selection)
//   ItemCheck(row)       the user toggled a row's check box (mouse or Space)
//   ColumnClick(header)  a column header clicked; header.index is 1-based
//   DblClick()           a double click anywhere in the list
//   MouseUp(button, shift, x, y)   button 1 left, 2 right, 4 middle; shift
//                        1 Shift, 2 Ctrl, 4 Alt; x, y in twips in the control
//   KeyPress(keyAscii)   before the key acts; set it to 0 to cancel the key
//                        (it then goes no further, not to the window either)
//
// Filling is cheap: rows appended in a row are announced to the view in one
// go (when the program next returns to its event loop, or at the next call
// that needs the view: selection, scrolling, sorting, removal), so a fill of
// 100,000 rows costs no repaint or signal per row. After a fill into an empty
// list its first row is the selected one. In a list with multiple selection,
// rows selected or deselected from code reach the view in one go as well.

#include "core/errors.h"
#include "core/large_blocks.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTreeView>

#include <climits>
#include <memory>
#include <vector>

namespace velkor {

class ImageList;
class ListView;

struct ColumnHeader {
    int index = 0; // 1-based
    QString key;
    QString text;
    int width = 0; // twips
};

// A table whose rows a list shows without holding their texts: the view asks
// for a cell when it paints it. Row numbers are the table's own (from 0);
// every row has a key of its own, never one another row has, or "" for no
// key in a table whose rows are never looked for.
class ListSource {
public:
    virtual ~ListSource() = default;
    virtual QString Key(int row) const = 0;
    virtual QString Text(int row) const = 0;
    virtual QString SubItem(int row, int n) const = 0; // n from 1; "" beyond the last
    virtual int SubItemCount(int row) const = 0;
    virtual QString Tag(int row) const = 0;
};

class ListItem {
public:
    QString Key() const;
    // Whether the row has a key.
    bool HasKey() const { return sourceRow_ >= 0 ? !Key().isEmpty() : own_ && !own_->key.isEmpty(); }
    // 1-based position in the list.
    int Index() const;

    QString Text() const;
    void SetText(const QString& text);
    QString Tag() const;
    void SetTag(const QString& tag);

    // The row of the list's source this row shows, or -1 for a row that holds
    // its own texts; and whether its Tag was set since (it then no longer
    // comes from the source).
    int SourceRow() const { return sourceRow_; }
    const ListSource* Source() const;
    bool HasOwnTag() const { return own_ && own_->hasTag; }

    // Sub-item n (from 1); "" when it was never set. Setting one beyond the
    // last fills the ones between with "". A row may hold more sub-items than
    // the list has columns; the extra ones are kept but not shown.
    QString SubItem(int n) const;
    void SetSubItem(int n, const QString& text);
    int SubItemCount() const;

    bool Checked() const { return checked_; }
    void SetChecked(bool checked); // raises no ItemCheck

    bool Selected() const;
    // Raises no ItemClick. Selecting makes the row the current one; in a list
    // without multiple selection it deselects every other row.
    void SetSelected(bool selected);

    // Text colour of the row's own text (column 1) and of a sub-item; an
    // invalid colour means the list's default.
    QColor ForeColor() const { return foreValid_ ? QColor::fromRgba(foreColour_) : QColor(); }
    void SetForeColor(const QColor& colour);
    QColor SubItemForeColor(int n) const;
    void SetSubItemForeColor(int n, const QColor& colour);
    // The row's text and sub-items 1 to subItems in one colour.
    void SetForeColors(const QColor& colour, int subItems);

    // The small icon, from the list's image list, by number (from 1) or key.
    void SetSmallIcon(int number);
    void SetSmallIcon(const QString& key);

    // Scrolls the list so that this row is visible.
    void EnsureVisible();

    ListView* List() const { return list_; }

    // Rows come from a pool of large blocks: a list of a hundred thousand
    // rows costs a few page faults, not one per row.
    static void* operator new(std::size_t size);
    static void operator delete(void* row, std::size_t size) noexcept;

private:
    friend class ListView;
    friend class ListViewModel;
    struct Cell {
        QString text;
        QColor colour;
        bool hasText = false;
        bool hasColour = false;
    };
    // What the row holds itself: everything of a row added with a text, and
    // what was set on a row of a source.
    struct Own {
        QString key;
        QString text;
        QString tag;
        QString iconKey;
        std::vector<Cell> cells;
        bool hasText = false;
        bool hasTag = false;
    };
    ListItem(ListView* list, int sourceRow) : list_(list), sourceRow_(sourceRow) {}
    Own& Mine();
    void Changed(int column);
    void GrowCells(int n);
    QString IconKey() const { return own_ ? own_->iconKey : QString(); }

    ListView* list_;
    std::unique_ptr<Own> own_;
    mutable int position_ = 0; // 0-based; see ListView::indexDirtyFrom_
    int sourceRow_ = -1;
    QRgb foreColour_ = 0;
    QRgb subColour_ = 0; // of sub-items 1 to subColourUpTo_, unless a cell has its own
    quint16 subColourUpTo_ = 0;
    qint16 iconNumber_ = 0;
    bool foreValid_ = false;
    bool checked_ = false;
    bool selected_ = false;
};

class ListViewModel;

class ListView : public QTreeView {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // Columns.
    int AddColumn(const QString& key, const QString& caption, int widthTwips); // its 1-based index
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    ColumnHeader Column(int index) const; // 1-based; an empty header outside
    void SetColumnWidth(int index, int widthTwips);
    int ColumnWidth(int index) const; // twips
    void SetColumnText(int index, const QString& caption);

    // Options.
    void SetCheckboxes(bool on);
    bool Checkboxes() const { return checkboxes_; }
    void SetMultiSelect(bool on);
    bool MultiSelect() const { return multiSelect_; }
    void SetSmallIcons(ImageList* images);
    ImageList* SmallIcons() const { return smallIcons_; }

    // Rows. Add throws VelkorError(ErrorNumber::kKeyNotUnique) and adds
    // nothing when the key is already present; an empty key is no key.
    ListItem* Add(const QString& key, const QString& text);
    ListItem* Add(const QString& text) { return Add(QString(), text); }
    // Appends rows 0 to count - 1 of the source, which the list keeps until
    // it is cleared; their texts are made when the view asks. A list has one
    // source at a time; the source's keys must not be in the list already.
    void AddSourceRows(std::shared_ptr<const ListSource> source, int count);
    int Count() const { return static_cast<int>(items_.size()); }
    ListItem* Item(int position) const; // 1-based; null outside
    ListItem* Find(const QString& key) const;
    bool Contains(const QString& key) const { return Find(key) != nullptr; }
    // Removing rows selects no other row (the rows still selected stay so).
    // Each removal costs the view a pass over its selection: to remove
    // thousands of rows, collect them and use Remove(rows).
    void Remove(int position); // 1-based; nothing outside
    void Remove(ListItem* item);
    // Removes many rows at once (null entries and rows of other lists are
    // passed over): one update of the view instead of one per row, so a
    // removal of thousands of selected rows stays fast. The other rows keep
    // their selection and the focus stays on its row when that one remains.
    void Remove(const std::vector<ListItem*>& items);
    void Clear();

    // The selected row that has the focus, else the first selected row, else null.
    ListItem* SelectedItem() const;
    // Every selected row, in list order.
    std::vector<ListItem*> SelectedItems() const;

    // Sorting: SetSorted(true) sorts the rows once, stable and ascending by
    // the text of column SortKey() + 1 (0 the row text), without regard to
    // letter case. Rows added later are appended where they are added, also
    // while Sorted() reads true; SetSorted(false) changes no row.
    void SetSortKey(int column) { sortKey_ = column; }
    int SortKey() const { return sortKey_; }
    void SetSorted(bool sorted);
    bool Sorted() const { return sorted_; }

    // Announces rows appended since the last call to the view at once;
    // normally not needed (see the top of this file).
    void Flush();

signals:
    void ItemClick(ListItem* item);
    void ItemCheck(ListItem* item);
    void ColumnClick(const ColumnHeader& header);
    void DblClick();
    void MouseUp(int button, int shift, int x, int y);
    void KeyPress(int& keyAscii);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ListItem;
    friend class ListViewModel;
    void RenumberFrom(int position) const;
    // Whether a press at this point of the viewport is on the row's check box.
    bool OnCheckBox(const QModelIndex& hit, const QPoint& at) const;
    // The row with the focus when it is highlighted (the row the windows
    // show), else none; and after one of the view's own handlers, that row
    // highlighted with the focus again, whatever the handler did.
    QPersistentModelIndex HighlightedCurrent() const;
    void KeepHighlight(const QPersistentModelIndex& row);
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void ScheduleFlush();
    QModelIndex IndexOf(const ListItem* item, int column = 0) const;
    void SelectInView(ListItem* item, bool selected);
    void ReapplySelection();
    void CommitRows();
    void SyncSelection();
    QItemSelection SelectionFromFlags() const;
    // The key look-up is made when first needed after rows of a source came
    // or many rows went.
    void EnsureKeys() const;

    ListViewModel* model_ = nullptr;
    using Rows = std::vector<std::unique_ptr<ListItem>, LargeAllocator<std::unique_ptr<ListItem>>>;
    Rows items_;
    std::shared_ptr<const ListSource> source_;
    mutable QHash<QString, ListItem*> keys_;
    mutable bool keysStale_ = false;
    std::vector<ColumnHeader> columns_;
    ImageList* smallIcons_ = nullptr;
    int committed_ = 0; // rows the view has been told of: a prefix of items_
    bool flushScheduled_ = false;
    mutable int indexDirtyFrom_ = INT_MAX; // positions from here on may be stale
    int selectedCount_ = 0;
    bool selectionPending_ = false; // flags changed that the view's selection lacks
    ListItem* pendingCurrent_ = nullptr;
    int sortKey_ = 0;
    bool sorted_ = false;
    bool checkboxes_ = false;
    bool multiSelect_ = false;
};

} // namespace velkor
