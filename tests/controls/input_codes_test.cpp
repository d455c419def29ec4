/*
 * Checks how Qt key events, modifier masks and mouse buttons are turned into integer codes, and
 * how ScreenRect treats points on its edges. The key test is table-driven: each KeyCase builds one
 * QKeyEvent, and both VirtualKeyCode and KeyAsciiCode must match the row, with SCOPED_TRACE naming
 * any row that fails. The other two tests check single values directly.
 */
#include "ui/controls/input_codes.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// One key row: key and modifiers decide the key code, text is what the event reports as typed, and
// keyCode and keyAscii are the expected results.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    int keyCode;
    int keyAscii;
};

TEST(InputCodes, KeysGiveVirtualKeyCodesAndCharacterCodes) {
    // The rows pin these rules: keys that type nothing give character 0, and so do Delete and
    // Alt-letters although their events carry text. The keypad modifier changes a digit's key code
    // (49 becomes 97) but not its character. A character outside Latin-1 gives character 63 with
    // key code 0. Shifted characters keep the key code of the unshifted key, as ! with 1 and :
    // with ;.
    const KeyCase cases[] = {
        {"F1", Qt::Key_F1, Qt::NoModifier, "", 112, 0},
        {"F12", Qt::Key_F12, Qt::NoModifier, "", 123, 0},
        {"letter", Qt::Key_A, Qt::NoModifier, "a", 65, 97},
        {"shifted letter", Qt::Key_A, Qt::ShiftModifier, "A", 65, 65},
        {"digit", Qt::Key_1, Qt::NoModifier, "1", 49, 49},
        {"shifted digit", Qt::Key_Exclam, Qt::ShiftModifier, "!", 49, 33},
        {"keypad digit", Qt::Key_1, Qt::KeypadModifier, "1", 97, 49},
        {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, "+", 107, 43},
        {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", 13, 13},
        {"enter", Qt::Key_Return, Qt::NoModifier, "\r", 13, 13},
        {"escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", 27, 27},
        {"backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", 8, 8},
        {"space", Qt::Key_Space, Qt::NoModifier, " ", 32, 32},
        {"delete carries no character", Qt::Key_Delete, Qt::NoModifier, "\x7f", 46, 0},
        {"arrow", Qt::Key_Left, Qt::NoModifier, "", 37, 0},
        {"ctrl letter", Qt::Key_C, Qt::ControlModifier, "\x03", 67, 3},
        {"alt letter types nothing", Qt::Key_F, Qt::AltModifier, "f", 70, 0},
        {"semicolon", Qt::Key_Semicolon, Qt::NoModifier, ";", 186, 59},
        {"colon on the same key", Qt::Key_Colon, Qt::ShiftModifier, ":", 186, 58},
        {"minus", Qt::Key_Minus, Qt::NoModifier, "-", 189, 45},
        {"latin-1 letter", Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9)), 0xC9, 0xE9},
        {"outside latin-1", Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x20AC)), 0, 63},
        {"shift alone", Qt::Key_Shift, Qt::ShiftModifier, "", 16, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both functions read the same event, so a row tests the key code and the character code
        // together.
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
        EXPECT_EQ(VirtualKeyCode(event), c.keyCode);
        EXPECT_EQ(KeyAsciiCode(event), c.keyAscii);
    }
}

TEST(InputCodes, ShiftStateAndButtons) {
    EXPECT_EQ(ShiftState(Qt::NoModifier), 0);
    EXPECT_EQ(ShiftState(Qt::ShiftModifier), 1);
    EXPECT_EQ(ShiftState(Qt::ControlModifier), 2);
    EXPECT_EQ(ShiftState(Qt::AltModifier), 4);
    // The keypad flag adds no bit: Shift 1 plus Alt 4 gives 5.
    EXPECT_EQ(ShiftState(Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier), 5);
    EXPECT_EQ(ButtonCode(Qt::LeftButton), 1);
    EXPECT_EQ(ButtonCode(Qt::RightButton), 2);
    EXPECT_EQ(ButtonCode(Qt::MiddleButton), 4);
    // Buttons combine as a bit mask: Left 1 OR Middle 4 gives 5.
    EXPECT_EQ(ButtonsCode(Qt::LeftButton | Qt::MiddleButton), 5);
    EXPECT_EQ(ButtonsCode(Qt::NoButton), 0);
}

TEST(InputCodes, WindowRectangleEdges) {
    // With corners 10,20 and 110,43, ContainsWithEdges counts 110,43 as inside but 111 as outside.
    // ContainsStrictly rejects points on the edge lines x = 10 and y = 43.
    const ScreenRect rect{10, 20, 110, 43};
    EXPECT_TRUE(rect.ContainsWithEdges({110, 43}));
    EXPECT_FALSE(rect.ContainsWithEdges({111, 43}));
    EXPECT_TRUE(rect.ContainsStrictly({11, 21}));
    EXPECT_FALSE(rect.ContainsStrictly({10, 30}));
    EXPECT_FALSE(rect.ContainsStrictly({50, 43}));
}

} // namespace
} // namespace velkor
