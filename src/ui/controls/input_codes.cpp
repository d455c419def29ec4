/*
 * Turns Qt key and mouse events into the codes the controls report. VirtualKeyCode takes Qt's
 * native virtual key on Windows when there is one. Otherwise it tries keypad keys (only with the
 * keypad modifier), then fixed keys, then punctuation. KeyAsciiCode works the typed character out
 * from the key, Ctrl, Alt and the event's text. The cursor position goes through a replaceable
 * function in a function-local static, and WindowRectOf builds the rectangle the hover polls test
 * it against.
 */
#include "ui/controls/input_codes.h"

#include <QCursor>
#include <QKeyEvent>
#include <QWidget>

namespace velkor {
namespace {

// Built on first use; while it holds no function, CursorScreenPosition reads the real cursor.
std::function<QPoint()>& CursorSource() {
    static std::function<QPoint()> source;
    return source;
}

// Keys that carry the same code on any layout.
int FixedKeyCode(int key) {
    switch (key) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Clear:
            return 12;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
            return 18;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Select:
            return 41;
        case Qt::Key_Printer:
            return 42;
        case Qt::Key_Execute:
            return 43;
        case Qt::Key_Print:
        case Qt::Key_SysReq:
            return 44;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        case Qt::Key_Help:
            return 47;
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
            return 91;
        case Qt::Key_Super_R:
            return 92;
        case Qt::Key_Menu:
            return 93;
        case Qt::Key_Sleep:
            return 95;
        case Qt::Key_NumLock:
            return 144;
        case Qt::Key_ScrollLock:
            return 145;
        default:
            break;
    }
    // Qt's F1 to F24 are consecutive like the codes, so F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
    // Qt's letter and digit keys already carry their upper-case character values, 65 to 90 and 48
    // to 57, which are the codes wanted.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;
    return 0;
}

// The keys of the keypad while Num Lock is on.
int KeypadKeyCode(int key) {
    // Keypad 7 gives 96 + 7 = 103.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return 96 + (key - Qt::Key_0);
    switch (key) {
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Minus:
            return 109;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return 110;
        case Qt::Key_Slash:
            return 111;
        default:
            return 0;
    }
}

// Punctuation keys, by the characters of their key on a US keyboard, shifted or not.
int PunctuationKeyCode(int key) {
    switch (key) {
        case Qt::Key_Semicolon:
        case Qt::Key_Colon:
            return 186;
        case Qt::Key_Equal:
        case Qt::Key_Plus:
            return 187;
        case Qt::Key_Comma:
        case Qt::Key_Less:
            return 188;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            return 189;
        case Qt::Key_Period:
        case Qt::Key_Greater:
            return 190;
        case Qt::Key_Slash:
        case Qt::Key_Question:
            return 191;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde:
            return 192;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft:
            return 219;
        case Qt::Key_Backslash:
        case Qt::Key_Bar:
            return 220;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight:
            return 221;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl:
            return 222;
        // The shifted digits.
        case Qt::Key_Exclam:
            // A shifted digit reports its digit key: "!" gives 49, the code of 1, and ")" as
            // shifted 0 gives 48.
            return 49;
        case Qt::Key_At:
            return 50;
        case Qt::Key_NumberSign:
            return 51;
        case Qt::Key_Dollar:
            return 52;
        case Qt::Key_Percent:
            return 53;
        case Qt::Key_AsciiCircum:
            return 54;
        case Qt::Key_Ampersand:
            return 55;
        case Qt::Key_Asterisk:
            return 56;
        case Qt::Key_ParenLeft:
            return 57;
        case Qt::Key_ParenRight:
            return 48;
        default:
            return 0;
    }
}

} // namespace

int VirtualKeyCode(const QKeyEvent& event) {
#ifdef Q_OS_WIN
    // The native key is returned as it is whenever it is nonzero; the tables below serve only when
    // it is absent and on other systems.
    if (event.nativeVirtualKey() != 0) return static_cast<int>(event.nativeVirtualKey());
#endif
    const int key = event.key();
    // The keypad table comes first, so keypad 5 gives 101 rather than the digit's 53, and keypad
    // "+" gives 107 rather than the punctuation table's 187.
    if (event.modifiers() & Qt::KeypadModifier) {
        if (const int code = KeypadKeyCode(key)) return code;
    }
    if (const int code = FixedKeyCode(key)) return code;
    if (const int code = PunctuationKeyCode(key)) return code;
    // A letter of another alphabet on its own key: its upper-case Latin-1 code.
    if (key > 0xBF && key <= 0xFF) return key;
    return 0;
}

int KeyAsciiCode(const QKeyEvent& event) {
    const int key = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    switch (key) {
        case Qt::Key_Backspace:
            // Ctrl+Backspace types 127 and Alt+Backspace nothing; Ctrl wins when both are held.
            return ctrl ? 127 : (alt ? 0 : 8);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Ctrl+Enter types a line feed, 10, and Alt+Enter nothing.
            return alt ? 0 : (ctrl ? 10 : 13);
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Tab:
            return alt || ctrl ? 0 : 9;
        default:
            break;
    }
    // Ctrl and Alt together type what AltGr types; Alt alone types nothing.
    if (alt && !ctrl) return 0;
    if (ctrl && !alt) {
        // Ctrl+A gives 1, Ctrl+C gives 3 and Ctrl+Z gives 26.
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return key - Qt::Key_A + 1;
        switch (key) {
            case Qt::Key_BracketLeft:
                return 27;
            case Qt::Key_Backslash:
                return 28;
            case Qt::Key_BracketRight:
                return 29;
            default:
                return 0;
        }
    }
    // Reached with no modifier, Shift alone, or Ctrl and Alt together. The first character of the
    // event's text decides: "é" gives 233, while "€", being above 0xFF, gives 63.
    const QString text = event.text();
    if (text.isEmpty()) return 0;
    const char16_t ch = text.at(0).unicode();
    if (ch < 32 || ch == 127) return 0; // Delete and other keys that only carry a control character
    if (ch > 0xFF) return '?';
    return ch;
}

// Ctrl+Shift gives 3 and Ctrl+Alt 6.
int ShiftState(Qt::KeyboardModifiers modifiers) {
    int state = 0;
    if (modifiers & Qt::ShiftModifier) state |= 1;
    if (modifiers & Qt::ControlModifier) state |= 2;
    if (modifiers & Qt::AltModifier) state |= 4;
    return state;
}

int ButtonCode(Qt::MouseButton button) {
    // A single button maps to its bit; any button other than these three gives 0.
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

// Left and middle held together give 5.
int ButtonsCode(Qt::MouseButtons buttons) {
    int code = 0;
    if (buttons & Qt::LeftButton) code |= 1;
    if (buttons & Qt::RightButton) code |= 2;
    if (buttons & Qt::MiddleButton) code |= 4;
    return code;
}

QPoint CursorScreenPosition() {
    // An installed function overrides QCursor::pos, and installing an empty one turns the real
    // cursor back on.
    if (CursorSource()) return CursorSource()();
    return QCursor::pos();
}

void SetCursorPositionSource(std::function<QPoint()> source) { CursorSource() = std::move(source); }

ScreenRect WindowRectOf(const QWidget& widget) {
    const QPoint topLeft = widget.mapToGlobal(QPoint(0, 0));
    // A widget 40 by 20 whose top left is at screen (100, 50) gives 100, 50, 140, 70.
    return {topLeft.x(), topLeft.y(), topLeft.x() + widget.width(), topLeft.y() + widget.height()};
}

} // namespace velkor
