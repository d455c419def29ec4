#pragma once
// The tracker window's pictures, drawn in code.

#include <QPixmap>

namespace velkor {

// 40 x 40: a globe with a signal arc.
QPixmap TrackerHeaderPicture();
// 24 x 24: a card with one line of text.
QPixmap TrackerBasicPagePicture();
// 24 x 24: a card with several lines of text.
QPixmap TrackerAdditionalPagePicture();

} // namespace velkor
