#pragma once
// Mouse events as the platform delivers them, and a cursor that tests place
// themselves (the hover polls read it instead of the real one).

#include "ui/controls/input_codes.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace velkor::test {

// Sends one mouse event at a point of the widget (its own coordinates).
inline void SendMouse(QWidget* widget, QEvent::Type type, QPointF point, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF global = widget->mapToGlobal(point);
    QMouseEvent event(type, point, point, global, button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

inline void Move(QWidget* widget, QPointF point, Qt::MouseButtons held = Qt::NoButton) {
    SendMouse(widget, QEvent::MouseMove, point, Qt::NoButton, held);
}
inline void Press(QWidget* widget, QPointF point, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendMouse(widget, QEvent::MouseButtonPress, point, button, button, modifiers);
}
inline void Release(QWidget* widget, QPointF point, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendMouse(widget, QEvent::MouseButtonRelease, point, button, Qt::NoButton, modifiers);
}
inline void Leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// While alive, the controls see the cursor where the test puts it.
class PlacedCursor {
public:
    PlacedCursor() {
        SetCursorPositionSource([this] { return position_; });
    }
    ~PlacedCursor() { SetCursorPositionSource({}); }
    void At(QPoint global) { position_ = global; }
    void Over(const QWidget* widget, QPoint local) { position_ = widget->mapToGlobal(local); }
    void FarAway() { position_ = QPoint(-10000, -10000); }

private:
    QPoint position_{-10000, -10000};
};

// Waits, at most the given time, until the condition holds.
template <typename Condition>
bool WaitUntil(Condition condition, int milliseconds = 2000) {
    return QTest::qWaitFor(condition, milliseconds);
}

} // namespace velkor::test
