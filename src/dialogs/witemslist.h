#pragma once
// The item picker: one item of the start-up item table chosen by category
// and added to the caller's list, which the picker does itself before it
// closes. The caller sets the three exchange globals below and shows the
// picker modally; it reads nothing back.
//
// The target's kind, set by the caller, chooses what a pick does (several
// lists share a control name, so the name cannot):
//   Drops        the Monster Editor's drops: the first empty slot, with a
//                rate from the drop-rate dialog; a repeated item is refused
//   Weapons      a new row with quantity and refinement; repeats allowed
//   GeneralItems, Cards   a new row with quantity; a repeated item is refused
//   Wearable, PetItems    a new row with quantity; repeats allowed

#include "dialogs/drops_target.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <cstdint>

class QComboBox;
class QLabel;

namespace velkor {

class ListItem;
class ListView;
class MultiRule;
class StatusBar;
struct ColumnHeader;

enum class ItemsListTargetKind { None, Drops, Weapons, GeneralItems, Cards, Wearable, PetItems };

struct ItemsListTargetList {
    ItemsListTargetKind kind = ItemsListTargetKind::None;
    QPointer<ListView> list;             // the inventory list of the other kinds
    MonsterDropsTarget* drops = nullptr; // the Monster Editor, for Drops
};

// The drops target of a Monster Editor, and an inventory list's target.
ItemsListTargetList DropsItemsListTarget(MonsterDropsTarget& monsterEditor);
ItemsListTargetList InventoryItemsListTarget(ItemsListTargetKind kind, ListView& list);

// The list a pick adds to; nothing is added to a target of kind None.
inline ItemsListTargetList ItemsListTarget;
// The category code to list: a TYPE code, 3 General, -1 Pet Item - All, -2
// All. A code outside the categories lists every item under "All".
inline std::int32_t ItemsListFilterType = 0;
// True: the category stays the caller's and cannot be changed; false: the
// category combo is free and starts on "All".
inline bool LockItemsListFilter = false;

// The three as at start-up.
void ResetItemsListGlobals();

// The category rows of the combo in order, with their codes.
struct ItemCategory {
    const char* text;
    std::int32_t code;
};
inline constexpr ItemCategory kItemCategories[] = {
    {"All", -2}, {"Consumable", 0}, {"Consumable2", 2},         {"General", 3},        {"Weapon", 4}, {"Wearable", 5},
    {"Card", 6}, {"Egg", 7},        {"Pet Item - Wearable", 8}, {"Pet Item - All", -1}};

class wItemsList : public QDialog {
    Q_OBJECT
public:
    explicit wItemsList(QWidget* parent = nullptr);

    void FillItemsList();
    void LayoutItemsList();
    void FilterItemsList(int row);
    void SortItemsListByColumn(const ColumnHeader& header);
    void PickItem();
    void ItemsListKeyPress(int& keyAscii);

    QLabel* imgHeader = nullptr;
    QLabel* labHeader = nullptr;
    MultiRule* HRule = nullptr;
    QLabel* labView = nullptr;
    QComboBox* cboFilter = nullptr;
    ListView* lvwItems = nullptr;
    StatusBar* stbStatus = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowLoadedStatus();
    // The duplicate test of a pick; true when the pick is refused.
    bool RefuseDuplicate(ListView& target, const QString& pid, const QString& pname);
    void PickDrop(const QString& pid, const QString& pname);
    void PickInventoryItem(const QString& pid, const QString& pname);
};

} // namespace velkor
