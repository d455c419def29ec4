/*
 * Returns the 1-based index of the first drops row with empty text, scanning from row 1, or 0 when
 * there is none.
 */
#include "dialogs/drops_target.h"

#include "ui/controls/listview.h"

namespace velkor {

std::int32_t FindEmptyDropSlot(const ListView& drops) {
    for (int i = 1; i <= drops.Count(); ++i)
        if (drops.Item(i)->Text().isEmpty()) return i;
    return 0;
}

} // namespace velkor
