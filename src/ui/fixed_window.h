#pragma once
// What the fixed-size tool windows with a header share: the fixed dialog
// look of the window parts, the program's icon and a place in the middle of
// the screen; and the program's picture at the left of their header.

#include <QRect>

class QLabel;
class QWidget;

namespace velkor {

// The inside of the window is widthTwips x heightTwips.
void SetupFixedWindow(QWidget* window, int widthTwips, int heightTwips);

// The header picture "picHeader" at the place (in pixels).
QLabel* AddHeaderPicture(QWidget* window, const QRect& place);

} // namespace velkor
