#pragma once
// Qt's key and mouse events in the terms the program's controls report them:
// virtual-key codes (F1 = 112), character codes (KeyAscii), the shift state
// (Shift 1, Ctrl 2, Alt 4) and the mouse buttons (left 1, right 2, middle 4).

#include <QPoint>
#include <Qt>

#include <functional>

class QKeyEvent;
class QWidget;

namespace velkor {

// The virtual-key code of a key event (letters 65-90 whatever the shift,
// digits 48-57, keypad digits 96-105, F1 112 ... F24 135, Enter 13...);
// 0 for a key that has none.
int VirtualKeyCode(const QKeyEvent& event);

// The character code a key press types: 8 Backspace, 13 Enter, 27 Escape,
// Ctrl+A to Ctrl+Z 1 to 26, a typed character its Latin-1 code (63 "?" for
// one outside Latin-1). 0 for a key that types nothing (arrows, F-keys,
// Delete, Alt combinations).
int KeyAsciiCode(const QKeyEvent& event);

// Shift 1, Ctrl 2, Alt 4, added together.
int ShiftState(Qt::KeyboardModifiers modifiers);

// Left 1, right 2, middle 4; the set of held buttons adds them together.
int ButtonCode(Qt::MouseButton button);
int ButtonsCode(Qt::MouseButtons buttons);

// Where the mouse cursor is on the screen. The controls' hover polls read it
// here only, so tests can put the cursor where they want it.
QPoint CursorScreenPosition();
void SetCursorPositionSource(std::function<QPoint()> source);

// The control's place on the screen as a window rectangle: right and bottom
// lie one pixel past its last column and row.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // The edges themselves count as inside.
    bool ContainsWithEdges(QPoint point) const {
        return point.x() >= left && point.x() <= right && point.y() >= top && point.y() <= bottom;
    }
    bool ContainsStrictly(QPoint point) const {
        return point.x() > left && point.x() < right && point.y() > top && point.y() < bottom;
    }
};
ScreenRect WindowRectOf(const QWidget& widget);

} // namespace velkor
