#pragma once
// The Account Editor's toolbar pictures, drawn in code.

#include <QPixmap>

namespace velkor {

// 24 x 24: two heads and shoulders.
QPixmap AccountsPagePicture();
// 24 x 24: a pair of shears over a list.
QPixmap PruningPagePicture();

} // namespace velkor
