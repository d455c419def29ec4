/*
 * Tests how an equipment value, a blank-separated list of comma-separated item entries, is split,
 * read into InventoryRow values, sorted into categories and written back. Within an entry, field 2
 * is the ID, 3 the quantity, 4 the placement and 6 the refinement, and the record names eleven
 * keys. Writing keeps an unedited row's entry as read and rebuilds an edited one from its record
 * and columns. ItemInfoAddressName turns an item name into a lower-case, percent-escaped address
 * part.
 */
#include "data/equipment_value.h"

#include "core/record.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Reads one key of a record built by InventoryRowOf.
QString Value(const QString& record, const char* key) {
    return GetField(record, QLatin1String(key), RecordSeparator, RecordMark);
}

// Sets only id, quantity and refinement, leaving entry and record empty, as a row picked from an
// item list has them.
InventoryRow Picked(const QString& id, const QString& quantity, const QString& refinement) {
    InventoryRow row;
    row.id = id;
    row.quantity = quantity;
    row.refinement = refinement;
    return row;
}

// Any run of blanks splits entries, and leading or trailing blanks yield no empty entry; an
// all-blank value yields none.
TEST(EquipmentValueTest, EntriesWithAndWithoutTheFinalBlank) {
    const QStringList expected = {"0,501,5,0,1,0,0,0,0,0,0", "0,1201,1,2,1,4,0,4001,0,0,0"};
    EXPECT_EQ(EquipmentEntries("0,501,5,0,1,0,0,0,0,0,0 0,1201,1,2,1,4,0,4001,0,0,0"), expected);
    EXPECT_EQ(EquipmentEntries("0,501,5,0,1,0,0,0,0,0,0 0,1201,1,2,1,4,0,4001,0,0,0 "), expected);
    EXPECT_EQ(EquipmentEntries(" 0,501,5,0,1,0,0,0,0,0,0  0,1201,1,2,1,4,0,4001,0,0,0 "), expected);
    EXPECT_TRUE(EquipmentEntries("").isEmpty());
    EXPECT_TRUE(EquipmentEntries("   ").isEmpty());
}

TEST(EquipmentValueTest, ARowReadFromAnEntry) {
    // The refinement column shows field 6 behind a plus sign, here "+4", and the name comes from
    // the second argument.
    const InventoryRow row = InventoryRowOf("0,1201,1,2,1,4,0,4001,0,0,0", "Knife");
    EXPECT_EQ(row.id, "1201");
    EXPECT_EQ(row.name, "Knife");
    EXPECT_EQ(row.quantity, "1");
    EXPECT_EQ(row.refinement, "+4");
    EXPECT_EQ(row.entry, "0,1201,1,2,1,4,0,4001,0,0,0");
    EXPECT_EQ(row.record, QStringList({"ID=1201", "NAME=Knife", "QUANTITY=1", "PLACEMENT=2", "UNK1=1", "REFINEMENT=4",
                                       "UNK2=0", "CARD1=4001", "CARD2=0", "CARD3=0", "CARD4=0"})
                              .join(RecordSeparator));
    // Nothing is edited, so the row keeps its entry.
    EXPECT_TRUE(RowKeepsEntry(row));

    // Missing fields read as "", further fields are no keys of the record.
    const InventoryRow shortRow = InventoryRowOf("0,501,5", "");
    // With only three fields the refinement is empty and the column shows "+" alone.
    EXPECT_EQ(shortRow.refinement, "+");
    EXPECT_EQ(Value(shortRow.record, "QUANTITY"), "5");
    EXPECT_EQ(Value(shortRow.record, "PLACEMENT"), "");
    EXPECT_EQ(Value(shortRow.record, "CARD4"), "");
    // Of thirteen fields, the first eleven fill the keys: CARD4 reads "6", while "7" and "8" get
    // no key, leaving eleven record elements.
    const InventoryRow longRow = InventoryRowOf("0,501,5,0,1,0,0,0,0,0,6,7,8", "Red Potion");
    EXPECT_EQ(Value(longRow.record, "CARD4"), "6");
    EXPECT_EQ(SplitFields(longRow.record, RecordSeparator).size(), 11);
}

TEST(EquipmentValueTest, CategoriesByType) {
    const struct {
        int type;
        InventoryCategory category;
    } cases[] = {
        {0, InventoryCategory::General},  {2, InventoryCategory::General},  {3, InventoryCategory::General},
        {9, InventoryCategory::General},  {-1, InventoryCategory::General}, {4, InventoryCategory::Weapon},
        {10, InventoryCategory::Weapon},  {5, InventoryCategory::Wearable}, {6, InventoryCategory::Cards},
        {7, InventoryCategory::PetItems}, {8, InventoryCategory::PetItems}, {11, InventoryCategory::General},
    };
    // Types 4 and 10 are Weapon, 5 Wearable, 6 Cards, and 7 and 8 PetItems; every other type
    // tried, -1 and 11 included, is General.
    for (const auto& c : cases) EXPECT_EQ(InventoryCategoryOfType(c.type), c.category) << c.type;
}

TEST(EquipmentValueTest, PlacementBits) {
    using B = PlacementBox;
    // 34 sets bits 1 and 5 and gives the two hand boxes. 0x3FF sets all ten low bits and gives all
    // ten boxes in a fixed order. 0 gives none, and so does -1, though every bit is set.
    EXPECT_EQ(PlacementBoxesOf(34), std::vector<B>({B::LeftHand, B::RightHand}));
    EXPECT_EQ(PlacementBoxesOf(0x200), std::vector<B>({B::LeftHead}));
    EXPECT_EQ(PlacementBoxesOf(0x3FF),
              std::vector<B>({B::LeftHead, B::MiddleHead, B::RightHead, B::LeftHand, B::Body, B::RightHand,
                              B::LeftAccessory, B::Robe, B::RightAccessory, B::Shoes}));
    EXPECT_TRUE(PlacementBoxesOf(0).empty());
    EXPECT_TRUE(PlacementBoxesOf(-1).empty());
    // Placement "34.4" reads as 34, and an empty record gives 0.
    EXPECT_EQ(PlacementOf(InventoryRowOf("0,1201,1,34.4,1,4,0,0,0,0,0", "").record), 34);
    EXPECT_EQ(PlacementOf(QString()), 0);
}

TEST(EquipmentValueTest, TheValueWritesWeaponsFirst) {
    const InventoryRow potion = InventoryRowOf("0,501,5,0,1,0,0,0,0,0,0", "Red Potion");
    const InventoryRow knife = InventoryRowOf("0,1201,1,2,1,4,0,4001,0,0,0", "Knife");
    // The weapon list is written before the four other lists, with entries joined by one blank and
    // none at the end.
    EXPECT_EQ(BuildEquipmentValue({knife}, {{potion}, {}, {}, {}}),
              "0,1201,1,2,1,4,0,4001,0,0,0 0,501,5,0,1,0,0,0,0,0,0");
    InventoryRow edited = potion;
    edited.quantity = "6";
    // The changed quantity makes the row rebuilt from its fields, so the third field becomes 6.
    EXPECT_FALSE(RowKeepsEntry(edited));
    EXPECT_EQ(BuildEquipmentValue({knife}, {{edited}, {}, {}, {}}),
              "0,1201,1,2,1,4,0,4001,0,0,0 0,501,6,0,1,0,0,0,0,0,0");
    // One row, no blank; nothing at all, an empty value.
    EXPECT_EQ(BuildEquipmentValue({}, {{potion}, {}, {}, {}}), "0,501,5,0,1,0,0,0,0,0,0");
    EXPECT_EQ(BuildEquipmentValue({}, {{}, {}, {}, {}}), "");
    // The other lists follow in the order given, each with its rows in order.
    const InventoryRow card = InventoryRowOf("0,4001,2,0,1,0,0,0,0,0,0", "Card");
    const InventoryRow egg = InventoryRowOf("0,9001,1,0,1,0,0,0,0,0,0", "Egg");
    EXPECT_EQ(BuildEquipmentValue({}, {{potion}, {}, {card}, {egg}}),
              "0,501,5,0,1,0,0,0,0,0,0 0,4001,2,0,1,0,0,0,0,0,0 0,9001,1,0,1,0,0,0,0,0,0");
    // One list's entries, each with its blank.
    EXPECT_EQ(InventoryListText({potion, card}, false), "0,501,5,0,1,0,0,0,0,0,0 0,4001,2,0,1,0,0,0,0,0,0 ");
    EXPECT_EQ(InventoryListText({}, false), "");
}

TEST(EquipmentValueTest, EntriesKeepWhatTheWindowDoesNotShow) {
    const struct {
        const char* name;
        const char* entry;
        const char* quantity; // "" keeps the row as read
        bool weaponList;
        const char* refinement; // nullptr keeps the read one
        const char* written;
    } cases[] = {
        {"leading field, UNK1 and UNK2 kept", "7,501,5,0,0,0,1,0,0,0,0", "6", false, nullptr,
         "7,501,6,0,0,0,1,0,0,0,0"},
        {"numbers shortened once written", "0,501,05,07,1,03,0,0004,0,0,0", "6", false, nullptr,
         "0,501,6,7,1,3,0,4,0,0,0"},
        {"ID and quantity as the row shows them", "0,0501,05,0,1,0,0,0,0,0,0", "", false, nullptr,
         "0,0501,05,0,1,0,0,0,0,0,0"},
        {"an unknown ID unchanged", "0,99999,3,0,1,0,0,0,0,0,0", "", false, nullptr, "0,99999,3,0,1,0,0,0,0,0,0"},
        {"three fields verbatim", "0,501,5", "", false, nullptr, "0,501,5"},
        {"an odd short entry verbatim", "x,501,5,,", "", false, nullptr, "x,501,5,,"},
        {"three fields edited, written whole", "0,501,5", "6", false, nullptr, "0,501,6,0,1,0,0,0,0,0,0"},
        {"short entry edited keeps what it had", "9,501,5,0,0", "6", false, nullptr, "9,501,6,0,0,0,0,0,0,0,0"},
        {"thirteen fields keep the last two", "0,501,5,0,1,0,0,0,0,0,0,x,y", "", false, nullptr,
         "0,501,5,0,1,0,0,0,0,0,0,x,y"},
        {"thirteen fields edited keep the last two", "0,501,5,0,1,0,0,0,0,0,0,x,y", "6", false, nullptr,
         "0,501,6,0,1,0,0,0,0,0,0,x,y"},
        {"weapon refinement from the column", "0,1201,1,2,1,4,0,4001,0,0,0", "", true, "+07",
         "0,1201,1,2,1,7,0,4001,0,0,0"},
        {"weapon refinement + alone", "0,1201,1,2,1,4,0,4001,0,0,0", "", true, "+", "0,1201,1,2,1,0,0,4001,0,0,0"},
        {"weapon refinement empty", "0,1201,1,2,1,4,0,4001,0,0,0", "", true, "", "0,1201,1,2,1,0,0,4001,0,0,0"},
        {"short weapon edited", "0,1201,1", "", true, "+3", "0,1201,1,0,1,3,0,0,0,0,0"},
        {"short weapon unedited keeps no refinement", "0,1201,1", "", true, nullptr, "0,1201,1"},
    };
    // An unedited row is written exactly as read, leading zeros and odd fields included. An edited
    // row gets eleven fields with leading zeros dropped, missing fields as 0 except a missing
    // fifth as 1, and any fields past eleven kept. On the weapon list, field 6 comes from the
    // refinement column, with "+07" giving 7 and "+" or "" giving 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InventoryRow row = InventoryRowOf(QString::fromLatin1(c.entry), "Item");
        // An empty quantity string keeps the row's own quantity; only its first character is
        // tested.
        if (*c.quantity) row.quantity = QString::fromLatin1(c.quantity);
        if (c.refinement) row.refinement = QString::fromLatin1(c.refinement);
        EXPECT_EQ(InventoryEntryText(row, c.weaponList), c.written);
    }
}

TEST(EquipmentValueTest, PickedRowsGetANewItemsValues) {
    // A picked row has no entry, so it is always built whole: leading field 0, placement 0, fifth
    // field 1, and the refinement from the column.
    EXPECT_EQ(InventoryEntryText(Picked("1201", "1", "+7"), true), "0,1201,1,0,1,7,0,0,0,0,0");
    EXPECT_EQ(InventoryEntryText(Picked("1201", "1", "+"), true), "0,1201,1,0,1,0,0,0,0,0,0");
    // Off the Weapon list the refinement comes from the record, which a picked row lacks.
    EXPECT_EQ(InventoryEntryText(Picked("501", "3", ""), false), "0,501,3,0,1,0,0,0,0,0,0");
    // Off the weapon list the column's "+5" is not used, and with no record the refinement is 0.
    EXPECT_EQ(InventoryEntryText(Picked("501", "3", "+5"), false), "0,501,3,0,1,0,0,0,0,0,0");
    // With no entry to keep, a picked row never keeps one.
    EXPECT_FALSE(RowKeepsEntry(Picked("501", "3", "")));
}

TEST(EquipmentValueTest, InformationAddressNames) {
    EXPECT_EQ(ItemInfoAddressName("Red Potion"), "redpotion");
    // A to Z are lower-cased and blanks, underscores and apostrophes dropped, so "Tom's_Big Sword"
    // gives "tomsbigsword".
    EXPECT_EQ(ItemInfoAddressName("Tom's_Big Sword"), "tomsbigsword");
    // Only A to Z are lower-cased; the rest cannot change the address.
    EXPECT_EQ(ItemInfoAddressName(QString::fromLatin1("A&B#C?%\xC9/=+")), "a%26b%23c%3F%25%C9%2F%3D%2B");
    EXPECT_EQ(ItemInfoAddressName(QString::fromLatin1("\xBE\xC6\xC0\xCC\xC5\xDB")), "%BE%C6%C0%CC%C5%DB");
    EXPECT_EQ(ItemInfoAddressName("~a-b.c"), "~a-b.c");
    EXPECT_EQ(ItemInfoAddressName(""), "");
}

} // namespace
} // namespace velkor
