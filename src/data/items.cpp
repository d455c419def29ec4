#include "data/items.h"

namespace velkor {

void LoadItems() {}

} // namespace velkor
