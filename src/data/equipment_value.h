#pragma once
// A character's EQUIPMENT value: entries separated by one blank, each of
// eleven comma-separated fields (leading field, item ID, quantity, placement
// bits, UNK1, refinement, UNK2, card 1 to card 4). This module reads it into
// inventory rows and writes rows back into it; the Character Editor holds the
// rows in its five lists.
//
// What an entry holds that the window does not show survives: the leading
// field, UNK1, UNK2 and fields after the eleventh are written back as read,
// and an entry of fewer than eleven fields comes back verbatim until its row
// is edited. Only a row picked from the item table gets 0, 1 and 0 there.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <vector>

namespace velkor {

// The five inventory lists, by the item TYPE that goes into each.
enum class InventoryCategory { General, Weapon, Wearable, Cards, PetItems };
// 4 and 10 Weapon, 5 Wearable, 6 Cards, 7 and 8 Pet Items, anything else General.
InventoryCategory InventoryCategoryOfType(std::int32_t type);

// The entries of a value, in order: split at every blank, empty ones (a final
// blank, two blanks in a row) passed over.
QStringList EquipmentEntries(const QString& value);

// The InventoryRecord of an entry: ID and QUANTITY to CARD4 from fields 1 to
// 10 as written ("" for a field the entry lacks), NAME as given.
QString InventoryRecordOf(const QString& entry, const QString& name);

// The PLACEMENT of an InventoryRecord as a 32-bit integer (its leading
// decimal number, rounded); 0 for a row without a record.
std::int32_t PlacementOf(const QString& record);

// The placement boxes, and the bit of PLACEMENT that names each, in the order
// the bits are tested. Bit 0x200 is the left of the head, the box no other
// bit names.
enum class PlacementBox {
    LeftHead,
    MiddleHead,
    RightHead,
    LeftHand,
    Body,
    RightHand,
    LeftAccessory,
    Robe,
    RightAccessory,
    Shoes
};
struct PlacementBit {
    std::int32_t bit;
    PlacementBox box;
};
inline constexpr std::array<PlacementBit, 10> kPlacementBits = {{
    {0x200, PlacementBox::LeftHead},
    {0x001, PlacementBox::MiddleHead},
    {0x100, PlacementBox::RightHead},
    {0x020, PlacementBox::LeftHand},
    {0x010, PlacementBox::Body},
    {0x002, PlacementBox::RightHand},
    {0x080, PlacementBox::LeftAccessory},
    {0x004, PlacementBox::Robe},
    {0x008, PlacementBox::RightAccessory},
    {0x040, PlacementBox::Shoes},
}};
// The boxes a placement names, in that order; none for 0 or less.
std::vector<PlacementBox> PlacementBoxesOf(std::int32_t placement);

// One inventory row as the list holds it.
struct InventoryRow {
    QString id;         // the row's text
    QString name;       // sub-item 1
    QString quantity;   // sub-item 2
    QString refinement; // sub-item 3: "+" and the level
    QString record;     // the Tag: the InventoryRecord, "" for a picked row
    QString entry;      // the entry the row was read from, "" for a picked row
};

// The row an entry is read into, given the item's name.
InventoryRow InventoryRowOf(const QString& entry, const QString& name);

// Whether the row was read from an entry and still shows the ID, quantity and
// refinement read with it.
bool RowKeepsEntry(const InventoryRow& row);

// The entry written for a row of the Weapon list (weaponList) or another one.
// The refinement is the shown one on the Weapon list, the record's elsewhere.
QString InventoryEntryText(const InventoryRow& row, bool weaponList);

// The entries of one list's rows, each followed by one blank; "" for no rows.
QString InventoryListText(const std::vector<InventoryRow>& rows, bool weaponList);

// The value of the Weapon list and the other four lists: weapons first, then
// the lists in the order given; one blank between entries, none at either
// end; "" for an empty inventory.
QString BuildEquipmentValue(const std::vector<InventoryRow>& weapons,
                            const std::vector<std::vector<InventoryRow>>& otherLists);

// An item name as the information page's address takes it: "_", blanks and
// "'" removed, A to Z lower-cased (no other byte changes), then every byte
// but letters, digits and "-._~" percent-encoded.
QString ItemInfoAddressName(const QString& name);

} // namespace velkor
