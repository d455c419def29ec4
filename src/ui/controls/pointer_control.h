#pragma once
// What the program's own button and check box tell their window: a click,
// the keys and the mouse as they come, and the cursor leaving them
// (MouseOut). Arguments by reference: a handler may change them; KeyCode,
// Shift, KeyAscii and Button are as input_codes.h gives them, X and Y in the
// control's pixels.

#include <QWidget>

namespace velkor {

class PointerControl : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    void Click();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    void MouseOut();
    void MouseDown(int& Button, int& Shift, float& X, float& Y);
    void MouseMove(int& Button, int& Shift, float& X, float& Y);
    void MouseUp(int& Button, int& Shift, float& X, float& Y);
};

} // namespace velkor
