#pragma once
// The start-up table of all items, read from item_db2.txt.

namespace velkor {

// Rebuilds the item table from ItemFile.
void LoadItems();

} // namespace velkor
