#pragma once
// The items in lists: the item picker's list filled from the item table, and
// the Item Editor's list filled from item_db2.txt and written back.
//
// The Item Editor's rows are shown from item_db2.txt's bytes held once
// (ItemEditorTable): cells and records are made when asked, and an edit
// lives in its row. What the file holds besides the records (the passed-over
// lines before an item, the fields after the 37th) stays with the table row
// and so moves with its list row when the list is sorted. A save writes the
// lines before the first item first and those after the last item last,
// wherever their rows stand then; unchanged rows go out as their bytes.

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
// ItemRecord, no key. False after the report when the file is missing or unreadable.
bool LoadItemsIntoEditor(ItemEditorHost& host, const QString& itemFile = ItemFile);

// Writes the rows in list order through "<file>.new", which then replaces
// the file. False after the report when it failed; the file is then as it was.
bool SaveItemsFromEditor(ItemEditorHost& host, const QString& itemFile = ItemFile);

} // namespace velkor
