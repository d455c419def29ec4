#pragma once
// The Item Editor: item_db2.txt as a list of rows, one per item line, each
// holding its ItemRecord (and the lines and fields the file holds besides,
// which travel with the row). One field of the shown item is retyped in the
// value box; items are found by part of their name with Search and Find
// Next; a column click sorts the list once. Save Changes writes the rows in
// list order to the file the window opened; Cancel Changes and the close box
// drop the edits.
//
// The value box writes into the item and the field the window keeps as shown
// (ShownItem, ShownField), never into whatever Qt makes current.

#include "dialogs/item_lists.h"
#include "editors/world/editor_window.h"

#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;

namespace velkor {

class ListItem;
class ListView;
class MultiRule;
class ProgressBar;
class QelTextBoxXP;
class xpcmdbutton;
struct ColumnHeader;

class wItemEditor : public WorldEditorWindow, public ItemEditorHost {
    Q_OBJECT
public:
    wItemEditor();
    ~wItemEditor() override;

    // The loaded Item Editor, or null.
    static wItemEditor* Instance();

    // The window's load: field list, combos, the items.
    void FillItemEditor();
    void SetupItemEditorLists();

    ListView* ItemList() override;
    ProgressBar* ItemProgress() override;

    // Event handlers.
    void ShowItemField();
    void SelectItem(ListItem* row);
    void StoreItemField();
    void AdvanceItemField(int& KeyAscii);
    void ForwardInvalidValueKey(int& CurrentInputType, int& KeyAscii);
    void SearchItem();
    void FindNextItem();
    void SortItemEditorList(const ColumnHeader& header);
    void SaveItemChanges();
    void CancelItemChanges();
    void UpdateItemBatchButtons();
    void BatchAdjustSelectedItem();
    void BatchAdjustAllItems();

    // The item and the field row the value box shows and writes into.
    ListItem* ShownItem() const { return shownItem_; }
    ListItem* ShownField() const { return shownField_; }
    // The file this opening works on, kept whatever the settings say later.
    const QString& WorkingItemFile() const { return itemFile_; }
    // True once the load found no item: nothing can be saved.
    bool Locked() const { return locked_; }
    bool Saved() const { return saved_; }
    // The search state: the text of the last successful search ("" when
    // none), and the row at which Find Next starts, as decimal text.
    const QString& SearchTag() const { return searchTag_; }
    const QString& FindNextTag() const { return findNextTag_; }

    ListView* lvwItems = nullptr;
    QGroupBox* fraTools = nullptr;
    xpcmdbutton* cmdFindNext = nullptr;
    MultiRule* linTools = nullptr;

protected:
    void UnloadEditor() override;
    void ShowEditorStatus(const QString& text) override { SetStatus(text); }
    QString ShownFieldName() const override;
    void RestoreShownValue(const QString& value) override;

private:
    void BuildControls();
    void SetStatus(const QString& text);
    void ShowFound(ListItem* row);
    void EndFindNext();
    void RunItemBatch(bool allRows);
    void FollowHighlight();

    ListItem* shownItem_ = nullptr;
    ListItem* shownField_ = nullptr;
    QString itemFile_;
    QString searchTag_;
    QString findNextTag_;
    bool locked_ = false;
    bool saved_ = false;
};

// Brings an open Item Editor to the front, else opens one modelessly
// (deleted when it closes) and returns it.
QWidget* OpenItemEditor();

} // namespace velkor
