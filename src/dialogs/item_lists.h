#pragma once
// The items in lists: the item picker's list filled from the item table, and
// the Item Editor's list filled from item_db2.txt and written back.
//
// The Item Editor's rows carry what the file holds besides the records, so
// that it moves with its row when the list is sorted: sub-items past the
// shown columns hold the passed-over lines before the item and the fields
// after the 37th; the row first at load also holds the lines before the
// first item, the row last at load those after the last. A save writes the
// lines before the first item first and those after the last item last,
// wherever their rows stand then.

#include "core/settings.h"

#include <QString>

#include <cstdint>

namespace velkor {

class ListView;
class ProgressBar;

// The item picker's category codes besides the TYPE codes themselves.
inline constexpr std::int32_t kItemFilterAll = -2;
inline constexpr std::int32_t kItemFilterPetItems = -1;
inline constexpr std::int32_t kItemFilterGeneral = 3;

// Whether an item of this TYPE is listed under the filter code.
bool ItemTypeInFilter(std::int32_t type, std::int32_t filter);

// Appends one row per item of the table in the filter's category whose ID
// reads as a number other than 0: text the ID, sub-item 1 the name, no key
// and no Tag. The list is not emptied first.
void LoadItemsIntoListView(ListView& list, std::int32_t filter);

// The Item Editor's hidden sub-items (its 36 columns show the row text and
// sub-items 1 to 35).
inline constexpr int kItemHeldLinesSubItem = 36;
inline constexpr int kItemExtraFieldsSubItem = 37;
inline constexpr int kItemHeadLinesSubItem = 38;
inline constexpr int kItemTailLinesSubItem = 39;

// What the Item Editor's reader and writer need of the window.
class ItemEditorHost {
public:
    virtual ~ItemEditorHost() = default;
    // lvwItems, empty before the load.
    virtual ListView* ItemList() = 0;
    // prgProgress, shown and advanced by the save.
    virtual ProgressBar* ItemProgress() = 0;
};

// Fills the host's list with one row per item line of the file: text field
// 0, sub-items field 1 and fields 3 to 36 (JNAME has no column), Tag the
// ItemRecord. False after the report when the file is missing or unreadable.
bool LoadItemsIntoEditor(ItemEditorHost& host, const QString& itemFile = ItemFile);

// Writes the rows in list order through "<file>.new", which then replaces
// the file. False after the report when it failed; the file is then as it was.
bool SaveItemsFromEditor(ItemEditorHost& host, const QString& itemFile = ItemFile);

} // namespace velkor
