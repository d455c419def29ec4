#pragma once
// The start-up table of all items, read from item_db2.txt by LoadItems at the
// end of every settings load, and the look-ups by item ID that the drops
// list, the inventory and the item picker make on it. Saving the Item Editor
// does not change it: edits reach it at the next settings load.

#include "core/settings.h"
#include "data/item_file.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace velkor {

// Replaced whole by every LoadItems; no rows before the first load and after
// a load from a missing file.
inline ItemRows ItemTable;
// The item's TYPE per row: field 3 rounded half to even, 3 for a line of
// fewer than four fields.
inline std::vector<std::int32_t> ItemTypes;
inline std::int32_t ItemCount = 0;

// Rebuilds the item table from the file (ItemFile unless given). A missing
// file gives an empty table without a report; a failure is reported and
// keeps the rows before the failing line.
void LoadItems(const QString& itemFile = ItemFile);

// The table as before the first load: no rows.
void ResetItemTable();

// The NAME of the first row whose ID equals id exactly (no trimming, no
// numeric reading: "0501" is not "501"); "" when none.
QString ResolveItemID(const QString& id);

// The TYPE of that row read from its field 3 (0 when the line had fewer than
// four fields); 0 when no row matches.
std::int32_t ResolveItemIDType(const QString& id);

} // namespace velkor
