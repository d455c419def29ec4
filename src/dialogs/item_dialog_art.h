#pragma once
// The pictures beside the headers of the drop-rate dialog and the item
// picker, drawn in code.

#include <QPixmap>

namespace velkor {

// 32 x 32: a falling coin with a percent sign.
QPixmap DropRateHeaderPicture();
// 32 x 32: a satchel with a list beside it.
QPixmap ItemsListHeaderPicture();

} // namespace velkor
