#pragma once
// What the item picker needs of the Monster Editor to add a picked item as a
// drop of the selected monster.

#include <QString>

#include <cstdint>

namespace velkor {

class ListView;

class MonsterDropsTarget {
public:
    virtual ~MonsterDropsTarget() = default;
    // lvwDrops: one row per drop slot, an empty slot's row text "".
    virtual ListView* DropsList() = 0;
    // The Name column of the selected monster.
    virtual QString SelectedMonsterName() = 0;
    // DROPS of the selected monster's record := RebuildDropsList(DropsList()).
    virtual void StoreRebuiltDrops() = 0;
    // The Monster Editor's status line.
    virtual void SetMonsterEditorStatus(const QString& text) = 0;
};

// The 1-based position of the first drops row whose text is "", 0 when every
// row is filled or the list has none.
std::int32_t FindEmptyDropSlot(const ListView& drops);

} // namespace velkor
