#pragma once
// The item picker's exchange globals that the Character Editor sets before
// the picker exists here.

namespace velkor {

// True: the category stays the caller's and cannot be changed; false: the
// category combo is free and starts on "All".
inline bool LockItemsListFilter = false;

} // namespace velkor
