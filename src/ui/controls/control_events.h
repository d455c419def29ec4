#pragma once
// Raising a control's key and mouse events from Qt's, shared by the
// program's own controls (each has KeyDown, KeyPress, KeyUp signals that
// take their arguments by reference).

#include "ui/controls/input_codes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace velkor {

// The arguments of a mouse event: the button (or the held buttons for a
// move), the shift state and the point in the control's pixels.
struct MouseArguments {
    int button = 0;
    int shift = 0;
    float x = 0;
    float y = 0;
};

inline MouseArguments MouseArgumentsOf(const QMouseEvent& event) {
    const bool move = event.type() == QEvent::MouseMove;
    return {move ? ButtonsCode(event.buttons()) : ButtonCode(event.button()), ShiftState(event.modifiers()),
            float(event.position().x()), float(event.position().y())};
}

// A release counts as over the control on its right and bottom edges too.
inline bool InsideWithEdges(const QWidget& control, QPointF point) {
    return point.x() >= 0 && point.y() >= 0 && point.x() <= control.width() && point.y() <= control.height();
}

// KeyDown, then KeyPress when the key types a character. Every key stays
// with the control, so Enter and Escape do not reach its window either.
// Returns the character code as the handlers left it (0: none, or cancelled).
template <typename Control>
int RaiseKeyDownAndPress(Control* control, QKeyEvent* event) {
    event->accept();
    int keyCode = VirtualKeyCode(*event);
    int shift = ShiftState(event->modifiers());
    QPointer<Control> alive(control);
    emit control->KeyDown(keyCode, shift);
    if (!alive) return 0;
    int keyAscii = KeyAsciiCode(*event);
    if (keyAscii != 0) emit control->KeyPress(keyAscii);
    return keyAscii;
}

// KeyUp once per key, not for the repeats of a held key.
template <typename Control>
void RaiseKeyUp(Control* control, QKeyEvent* event) {
    event->accept();
    if (event->isAutoRepeat()) return;
    int keyCode = VirtualKeyCode(*event);
    int shift = ShiftState(event->modifiers());
    emit control->KeyUp(keyCode, shift);
}

} // namespace velkor
