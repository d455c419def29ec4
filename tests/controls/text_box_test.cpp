/*
 * Drives a QelTextBoxXP through its inner line edit, txtText, with real key, drop, input-method
 * and focus events in a shown dialog, and checks the text, selection and signals the box gives
 * back. The fixture builds two boxes. For the first it records each KeyPress, InvalidKeyPressed
 * and Change as a line in log, each InputRefused in refusals, and counts LostFocus. Table cases
 * set the input type or number range first, then call Start, so each case begins from a known text
 * and an empty log. CheckNumberText, DescribeNumberRange and NumberRefusedText are checked on
 * their own, without a widget.
 */
#include "ui/controls/text_box.h"

#include "support/pointer.h"
#include "support/qt_print.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace velkor {
namespace {

class TextBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QDialog>();
        window->resize(300, 100);
        box = new QelTextBoxXP(window.get(), QStringLiteral("txtTest"));
        box->move(10, 10);
        other = new QelTextBoxXP(window.get(), QStringLiteral("txtOther"));
        other->move(10, 50);
        window->show();
        window->activateWindow();
        // Waits up to 2000 ms for the dialog to become the active window, so that focus and key
        // events reach txtText; if it never does, the test stops here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 2000));
        // The signals pass their arguments by reference so a handler may change them; this one
        // only logs, as "invalid <input type> <character code>", e.g. "invalid 1 97" for the
        // letter a.
        QObject::connect(box, &QelTextBoxXP::InvalidKeyPressed,
                         [this](int& type, int& key) { log << QStringLiteral("invalid %1 %2").arg(type).arg(key); });
        // The key is logged before onKeyPress runs, so log shows the key as it came in even when a
        // test's handler then cancels it with 0 or replaces it.
        QObject::connect(box, &QelTextBoxXP::KeyPress, [this](int& key) {
            log << QStringLiteral("keypress %1").arg(key);
            if (onKeyPress) onKeyPress(key);
        });
        // Text() is read when the signal arrives, so each entry shows the text after the edit,
        // e.g. "change 125".
        QObject::connect(box, &QelTextBoxXP::Change, [this] { log << "change " + box->Text(); });
        // The flag tells which kind of refusal it was: pasted and dropped text comes as "inserted
        // ...", while keys and input-method commits come as "typed ...".
        QObject::connect(box, &QelTextBoxXP::InputRefused, [this](const QString& text, bool inserted) {
            refusals << (inserted ? QStringLiteral("inserted ") : QStringLiteral("typed ")) + text;
        });
        QObject::connect(box, &QelTextBoxXP::LostFocus, [this] { ++lostFocus; });
        // Focus goes to the inner edit, not the wrapper, so the events that Type sends meet a
        // focused editor.
        box->txtText->setFocus();
    }
    void Type(int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Press and release go straight to txtText. The key code and its text are separate, so a
        // test can send text alone with key 0, as the number-range test does.
        QTest::sendKeyEvent(QTest::Click, box->txtText, Qt::Key(key), text, modifiers);
    }
    // Text dropped at the end of the inner box; true when the box took it.
    bool Drop(const QString& text) {
        // One pixel left of the right edge, at mid-height, lands after the end of the short texts
        // these tests use.
        const QPointF end(box->txtText->width() - 1, box->txtText->height() / 2);
        QMimeData data;
        data.setText(text);
        // A drag-enter comes first, as in a real drag, before the drop itself is sent.
        QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->txtText, &enter);
        QDropEvent event(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->txtText, &event);
        // The box's accept or ignore of the drop is the result; a digits-only box ignores "9z".
        return event.isAccepted();
    }
    // Text an input method commits.
    void Commit(const QString& text) {
        // A commit string with no preedit text, inserted at the caret like typed text.
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(box->txtText, &event);
    }
    // Text set by code, caret at a place, the log started afresh.
    void Start(const QString& text, int caret) {
        // SetText raises Change, so the log is cleared last; otherwise the expected events of each
        // case would start with that entry.
        box->SetText(text);
        box->txtText->setCursorPosition(caret);
        log.clear();
    }

    // The dialog owns both boxes as their parent, so destroying it at the end of each test deletes
    // them too.
    std::unique_ptr<QDialog> window;
    QelTextBoxXP* box = nullptr;
    QelTextBoxXP* other = nullptr;
    QStringList log;
    QStringList refusals;
    int lostFocus = 0;
    // Empty unless a test sets it; the KeyPress handler calls it only when it is set.
    std::function<void(int&)> onKeyPress;
};

TEST_F(TextBoxTest, KeyFilterByInputType) {
    struct Case {
        const char* name;
        int inputType;
        QString start;
        int caret;
        int key;
        QString keyText;
        QString result;
        QStringList events;
    };
    // With input type 1, a refused key raises InvalidKeyPressed with the type and code, then
    // KeyPress with 0. A taken key raises KeyPress with its code, then Change. Delete raises only
    // Change. A digit before a leading minus is refused without InvalidKeyPressed.
    const Case cases[] = {
        {"letter refused", 1, "12", 2, Qt::Key_A, "a", "12", {"invalid 1 97", "keypress 0"}},
        {"digit taken", 1, "12", 2, Qt::Key_5, "5", "125", {"keypress 53", "change 125"}},
        {"enter refused", 1, "12", 2, Qt::Key_Return, "\r", "12", {"invalid 1 13", "keypress 0"}},
        {"space refused", 1, "12", 2, Qt::Key_Space, " ", "12", {"invalid 1 32", "keypress 0"}},
        {"minus refused", 1, "12", 0, Qt::Key_Minus, "-", "12", {"invalid 1 45", "keypress 0"}},
        {"backspace edits", 1, "12", 2, Qt::Key_Backspace, "\b", "1", {"keypress 8", "change 1"}},
        {"delete edits without a key press", 1, "12", 0, Qt::Key_Delete, "\x7f", "2", {"change 2"}},
        {"keypad digit taken", 1, "", 0, Qt::Key_7, "7", "7", {"keypress 55", "change 7"}},
        {"digit before the minus sign refused", 1, "-5", 0, Qt::Key_1, "1", "-5", {"keypress 0"}},
        {"digit after the minus sign taken", 1, "-5", 1, Qt::Key_1, "1", "-15", {"keypress 49", "change -15"}},
        {"digit at the end taken", 1, "-5", 2, Qt::Key_1, "1", "-51", {"keypress 49", "change -51"}},
        {"any text takes letters", 0, "x", 1, Qt::Key_A, "a", "xa", {"keypress 97", "change xa"}},
        {"input type 2 acts as 0", 2, "x", 1, Qt::Key_A, "a", "xa", {"keypress 97", "change xa"}},
        {"any text passes enter", 0, "x", 1, Qt::Key_Return, "\r", "x", {"keypress 13"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->SetInputType(c.inputType);
        Start(c.start, c.caret);
        // Only the Key_7 case carries the keypad modifier, so that digit comes from the numeric
        // keypad and must still be taken.
        Type(c.key, c.keyText, c.key == Qt::Key_7 ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(box->Text(), c.result);
        // Both the wrapper's Text() and the inner edit's text are checked, so the two must agree
        // after every key.
        EXPECT_EQ(box->txtText->text(), c.result);
        EXPECT_EQ(log, c.events);
    }
}

// A number box takes digits, and a leading "-" or one point only where its
// range has negative numbers or fractions; what is typed or pasted must
// leave the start of such a number.
TEST_F(TextBoxTest, NumberBoxesTakeWhatStartsANumberOfTheirRange) {
    // A default range is a whole number from 0 to 2,147,483,647, as DescribeNumberRange reports
    // below. The third field, true only for decimal, lets a point in.
    const NumberRange natural{};
    const NumberRange signedRange{-100, 100, false};
    const NumberRange decimal{0, 100, true};
    struct Case {
        const char* name;
        NumberRange range;
        QString start;
        int caret;
        QString typed;
        QString result;
    };
    const Case cases[] = {
        {"digits", natural, "12", 2, "34", "1234"},
        {"letters", natural, "12", 2, "5x9", "1259"},
        {"a minus where no number is negative", natural, "", 0, "-5", "5"},
        {"a point in a whole number", natural, "150", 3, ".7", "1507"},
        {"a leading minus", signedRange, "", 0, "-5", "-5"},
        {"a minus inside", signedRange, "5", 1, "-", "5"},
        {"a second minus", signedRange, "-5", 0, "-", "-5"},
        {"a digit before the minus", signedRange, "-5", 0, "3", "-5"},
        {"one point", decimal, "0", 1, ".005", "0.005"},
        {"a second point", decimal, "0.5", 3, ".5", "0.55"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->SetNumberRange(c.range);
        // Setting a range switches the box to input type 1.
        EXPECT_EQ(box->InputType(), 1);
        Start(c.start, c.caret);
        // Each character is sent with key 0, so only its text decides. E.g. "5x9" typed into "12"
        // drops the x and gives "1259".
        for (QChar ch : c.typed) Type(0, QString(ch));
        EXPECT_EQ(box->Text(), c.result);
    }
    // Pasting follows the same rule.
    box->SetNumberRange(signedRange);
    Start("", 0);
    box->PasteText("-42");
    EXPECT_EQ(box->Text(), "-42");
    // "1-" would leave a minus after the digits, so the whole paste is refused rather than partly
    // taken, and the text stays "-42".
    box->PasteText("1-");
    EXPECT_EQ(box->Text(), "-42");
    // No range: any text again.
    box->SetNumberRange(std::nullopt);
    // Clearing the range returns the box to input type 0, and CheckNumber then reports any text,
    // even "a", as a number.
    EXPECT_EQ(box->InputType(), 0);
    Start("", 0);
    Type(Qt::Key_A, "a");
    EXPECT_EQ(box->Text(), "a");
    EXPECT_EQ(box->CheckNumber(), NumberCheck::kNumber);
}

TEST(NumberText, IsCheckedAgainstItsRange) {
    const NumberRange natural{};
    const NumberRange signedRange{-100, 100, false};
    const NumberRange decimal{0, std::numeric_limits<std::int64_t>::max(), true};
    struct Case {
        QString text;
        NumberRange range;
        NumberCheck check;
    };
    // Leading zeros pass, but a leading blank does not. 2147483648 parses yet is out of range, and
    // "-1" reads as a number out of the natural range, not as a non-number. "5." and ".5" are
    // numbers, while "." and "-" alone are not.
    const Case cases[] = {
        {"0", natural, NumberCheck::kNumber},
        {"2147483647", natural, NumberCheck::kNumber},
        {"007", natural, NumberCheck::kNumber},
        {"", natural, NumberCheck::kEmpty},
        {"2147483648", natural, NumberCheck::kOutOfRange},
        {"99999999999999999999999", natural, NumberCheck::kOutOfRange},
        {"-1", natural, NumberCheck::kOutOfRange},
        {"5x9", natural, NumberCheck::kNotANumber},
        {"150.7", natural, NumberCheck::kNotANumber},
        {" 5", natural, NumberCheck::kNotANumber},
        {"-", signedRange, NumberCheck::kNotANumber},
        {"-100", signedRange, NumberCheck::kNumber},
        {"-101", signedRange, NumberCheck::kOutOfRange},
        {"0.00005", decimal, NumberCheck::kNumber},
        {"5.", decimal, NumberCheck::kNumber},
        {".5", decimal, NumberCheck::kNumber},
        {".", decimal, NumberCheck::kNotANumber},
        {"1.2.3", decimal, NumberCheck::kNotANumber},
        {"abc", decimal, NumberCheck::kNotANumber},
        {"25%", decimal, NumberCheck::kNotANumber},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckNumberText(c.text, c.range), c.check) << c.text.toStdString();
    // With the int64 maximum as the upper end, the description names only the lower bound.
    EXPECT_EQ(DescribeNumberRange(natural), "a whole number from 0 to 2,147,483,647");
    EXPECT_EQ(DescribeNumberRange(decimal), "a number of 0 or more");
    // Empty text is named "an empty box"; other text is quoted as it stands.
    EXPECT_EQ(NumberRefusedText("Max HP", "", natural),
              "Max HP takes a whole number from 0 to 2,147,483,647; an empty box is not stored..");
    EXPECT_EQ(NumberRefusedText("Level", "99999999999", natural),
              "Level takes a whole number from 0 to 2,147,483,647; 99999999999 is not stored..");
}

TEST_F(TextBoxTest, MinusSignRuleReadsTheLiveSelection) {
    box->SetInputType(1);
    Start("-5", 0);
    box->txtText->setSelection(0, 2); // the whole text, minus sign included
    // A digit at position 0 would sit before the minus, but the live selection covers the minus,
    // so typing replaces it and gives "3".
    Type(Qt::Key_3, "3");
    EXPECT_EQ(box->Text(), "3");
    // The properties still report what code gave them.
    EXPECT_EQ(box->SelStart(), 0);
    EXPECT_EQ(box->SelLength(), 0);
}

TEST_F(TextBoxTest, KeyPressHandlerCancelsOrReplacesTheKey) {
    Start("", 0);
    // The key is changed through the reference: 0 cancels it, and another code replaces the
    // character inserted. Here x is cancelled, b becomes B and c passes, giving "Bc".
    onKeyPress = [](int& key) {
        if (key == 'x') key = 0;
        if (key == 'b') key = 'B';
    };
    Type(Qt::Key_X, "x");
    Type(Qt::Key_B, "b");
    Type(Qt::Key_C, "c");
    EXPECT_EQ(box->Text(), "Bc");
}

TEST_F(TextBoxTest, InvalidKeyHandlerMayChangeTheInputTypeButTheKeyStaysRefused) {
    box->SetInputType(1);
    Start("", 0);
    // This connection runs after the fixture's logging one. It switches the box to type 0, yet the
    // first "a" stays refused; only the next one is taken, under the new type.
    QObject::connect(box, &QelTextBoxXP::InvalidKeyPressed, [](int& type, int& key) {
        type = 0;
        key = 'z';
    });
    Type(Qt::Key_A, "a");
    EXPECT_EQ(box->InputType(), 0);
    EXPECT_EQ(box->Text(), "");
    Type(Qt::Key_A, "a");
    EXPECT_EQ(box->Text(), "a");
}

// Change is raised from SetText with Text() already new, including when the text becomes empty.
TEST_F(TextBoxTest, ChangeComesForTextSetByCodeWithTextAlreadyUpdated) {
    QStringList seen;
    QObject::connect(box, &QelTextBoxXP::Change, [&] { seen << box->Text(); });
    box->SetText("100");
    EXPECT_EQ(seen, QStringList({"100"}));
    box->SetText("");
    EXPECT_EQ(seen, QStringList({"100", ""}));
}

TEST_F(TextBoxTest, EnterAndEscapeDoNotCloseTheDialog) {
    for (const int input : {0, 1}) {
        box->SetInputType(input);
        Type(Qt::Key_Return, "\r");
        Type(Qt::Key_Enter, "\r", Qt::KeypadModifier);
        Type(Qt::Key_Escape, "\x1b");
        // The dialog stays shown, so neither its default-button nor its escape handling closed it,
        // in either input type.
        EXPECT_TRUE(window->isVisible()) << "InputType " << input;
        EXPECT_EQ(window->result(), 0);
    }
}

TEST_F(TextBoxTest, ReturnKeyMovesTheFocusToTheChosenControl) {
    // Return in box passes the focus to other's inner edit.
    box->SetActivateCtrlOnReturnKey(other);
    box->SetInputType(1);
    Type(Qt::Key_1, "1");
    EXPECT_TRUE(box->txtText->hasFocus());
    Type(Qt::Key_Return, "\r"); // refused in digits-only mode, and still moves on
    EXPECT_TRUE(other->txtText->hasFocus());
}

TEST_F(TextBoxTest, EditingShortcutsWorkInDigitsOnlyModeAndRaiseNoInvalidKey) {
    box->SetInputType(1);
    Start("123", 3);
    // The clipboard is cleared first, so the copy check cannot pass on old content.
    QGuiApplication::clipboard()->clear();
    Type(Qt::Key_A, "\x01", Qt::ControlModifier); // select all
    EXPECT_EQ(box->txtText->selectedText(), "123");
    Type(Qt::Key_C, "\x03", Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "123");
    Type(Qt::Key_X, "\x18", Qt::ControlModifier);
    EXPECT_EQ(box->Text(), "");
    Type(Qt::Key_V, "\x16", Qt::ControlModifier);
    // The second paste goes after the first, giving "123123"; one undo then takes back only the
    // last paste.
    Type(Qt::Key_V, "\x16", Qt::ControlModifier);
    EXPECT_EQ(box->Text(), "123123");
    Type(Qt::Key_Z, "\x1a", Qt::ControlModifier);
    EXPECT_EQ(box->Text(), "123");
    EXPECT_FALSE(log.join(" ").contains("invalid"));
    // 22 is the control character Ctrl+V produces.
    EXPECT_TRUE(log.contains("keypress 22")); // the paste key still reaches KeyPress
}

TEST_F(TextBoxTest, PastedTextIsCutAtItsFirstLineBreakAndRefusedWithANonDigitInDigitsMode) {
    struct Case {
        const char* name;
        int inputType;
        QString start;
        int caret;
        QString pasted;
        QString result;
    };
    // Pasted text is cut at its first CR, LF or CR LF. In type 1, any non-digit left after the cut
    // refuses the whole paste: "2a3" into "1" leaves "1", not "13". Type 2 behaves as type 0.
    const Case cases[] = {
        {"cut at CR LF", 0, "", 0, "first\r\nsecond", "first"},
        {"cut at LF", 0, "a", 1, "b\nc", "ab"},
        {"cut at CR", 0, "", 0, "x\ry", "x"},
        {"line break first gives nothing", 0, "keep", 4, "\nmore", "keep"},
        {"digits taken", 1, "1", 1, "234", "1234"},
        {"digits cut at the line break", 1, "", 0, "42\r\n7", "42"},
        {"a non-digit refuses the paste", 1, "1", 1, "2a3", "1"},
        {"a minus sign refuses the paste", 1, "", 0, "-3", ""},
        {"digits before a minus sign refused", 1, "-5", 0, "12", "-5"},
        {"any text takes everything", 2, "", 0, "a-b c", "a-b c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->SetInputType(c.inputType);
        Start(c.start, c.caret);
        box->PasteText(c.pasted);
        EXPECT_EQ(box->Text(), c.result);
    }
}

TEST_F(TextBoxTest, EveryPastePathObeysTheRules) {
    box->SetInputType(1);
    // Each path gets the same clipboard text, which the line break cuts to "12".
    QGuiApplication::clipboard()->setText("12\r\n34");

    Start("", 0);
    Type(Qt::Key_V, "\x16", Qt::ControlModifier);
    EXPECT_EQ(box->Text(), "12") << "keyboard";
    // Shift+Insert carries no text and still pastes, here after the earlier "12".
    Type(Qt::Key_Insert, "", Qt::ShiftModifier);
    EXPECT_EQ(box->Text(), "1212") << "shift+insert";

    Start("", 0);
    // The menu comes from the inner edit and is deleted when the pointer goes out of scope; its
    // paste action is found by object name.
    std::unique_ptr<QMenu> menu(box->txtText->CreateContextMenu());
    QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    EXPECT_EQ(box->Text(), "12") << "context menu";
    // "7x" holds a non-digit, so the menu's paste is refused whole.
    QGuiApplication::clipboard()->setText("7x");
    paste->trigger();
    EXPECT_EQ(box->Text(), "12") << "context menu, non-digit";

    Start("5", 1);
    EXPECT_FALSE(Drop("9z"));
    EXPECT_EQ(box->Text(), "5") << "drop, non-digit";
    // "9\n8" is cut to "9" and accepted, so Drop returns true.
    EXPECT_TRUE(Drop("9\n8"));
    EXPECT_EQ(box->Text(), "59") << "drop";

    Start("", 0);
    Commit("x");
    EXPECT_EQ(box->Text(), "") << "input method, non-digit";
    // "4\r5" is cut at the CR, so only "4" is inserted.
    Commit("4\r5");
    EXPECT_EQ(box->Text(), "4") << "input method";
    // None of these paths raises InvalidKeyPressed.
    EXPECT_FALSE(log.join(" ").contains("invalid"));

    // A locked box takes no paste at all.
    box->SetLocked(true);
    box->PasteText("9");
    EXPECT_EQ(box->Text(), "4");
}

// Every key and every pasted, dropped or input-method text that a
// digits-only box refuses is reported with what was refused, so a window
// can say why; Enter, Backspace and the keys it takes are not.
TEST_F(TextBoxTest, RefusedKeysAndInsertionsAreReported) {
    const std::optional<NumberRange> natural = NumberRange{};
    struct Case {
        const char* name;
        std::optional<NumberRange> range; // none: digits only (input type 1)
        std::function<void()> act;
        QString result;
        QStringList refused;
    };
    // Only refused input is reported, with its full text; "typed  " is the prefix followed by the
    // refused space. Enter, Backspace, control keys and taken digits report nothing. An
    // input-method commit counts as typed.
    const Case cases[] = {
        {"a letter", natural, [&] { Type(Qt::Key_A, "a"); }, "12", {"typed a"}},
        {"a minus sign", natural, [&] { Type(Qt::Key_Minus, "-"); }, "12", {"typed -"}},
        {"a point", natural, [&] { Type(Qt::Key_Period, "."); }, "12", {"typed ."}},
        {"a space", std::nullopt, [&] { Type(Qt::Key_Space, " "); }, "12", {"typed  "}},
        {"a letter, digits only", std::nullopt, [&] { Type(Qt::Key_B, "b"); }, "12", {"typed b"}},
        {"a digit taken", natural, [&] { Type(Qt::Key_3, "3"); }, "123", {}},
        {"enter", natural, [&] { Type(Qt::Key_Return, "\r"); }, "12", {}},
        {"backspace", natural, [&] { Type(Qt::Key_Backspace, "\b"); }, "1", {}},
        {"a control key", natural, [&] { Type(Qt::Key_B, "\x02", Qt::ControlModifier); }, "12", {}},
        {"pasted letters", natural, [&] { box->PasteText("12abc"); }, "12", {"inserted 12abc"}},
        {"pasted minus", natural, [&] { box->PasteText("-5"); }, "12", {"inserted -5"}},
        {"pasted blank", natural, [&] { box->PasteText(" 42"); }, "12", {"inserted  42"}},
        {"pasted minus, digits only", std::nullopt, [&] { box->PasteText("-5"); }, "12", {"inserted -5"}},
        {"pasted digits", natural, [&] { box->PasteText("42"); }, "1242", {}},
        {"dropped", natural, [&] { Drop("9z"); }, "12", {"inserted 9z"}},
        {"input method", natural, [&] { Commit("x"); }, "12", {"typed x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases without a range use input type 1 directly.
        if (c.range)
            box->SetNumberRange(c.range);
        else
            box->SetInputType(1);
        Start("12", 2);
        refusals.clear();
        c.act();
        EXPECT_EQ(box->Text(), c.result);
        EXPECT_EQ(refusals, c.refused);
        // The range is cleared after each case, so the next case starts from type 0 before its own
        // setting.
        box->SetNumberRange(std::nullopt);
    }
    // A box of any text refuses nothing.
    Start("12", 2);
    refusals.clear();
    Type(Qt::Key_A, "a");
    box->PasteText("-5");
    EXPECT_EQ(box->Text(), "12a-5");
    EXPECT_TRUE(refusals.isEmpty());
}

// The text the user found on entering the box: the last text set by code,
// or what the box held when it got the focus, unless the box refuses it.
// Leaving the box for another control is reported; a menu or another window
// taking the focus for a while neither leaves nor enters it.
TEST_F(TextBoxTest, EntryTextAndLeavingTheBox) {
    box->SetNumberRange(NumberRange{});
    box->SetText("5000");
    EXPECT_EQ(box->EntryText(), "5000");
    // keyClicks types into txtText; typing does not change EntryText.
    QTest::keyClicks(box->txtText, "1");
    EXPECT_EQ(box->Text(), "50001");
    EXPECT_EQ(box->EntryText(), "5000"); // typing is no entry

    lostFocus = 0;
    // Moving focus to other by mouse counts as leaving, so LostFocus is raised; coming back takes
    // the current "50001" as the entry text.
    other->txtText->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(lostFocus, 1);
    box->txtText->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(box->EntryText(), "50001");

    // A number the box refuses is never the text to go back to.
    box->txtText->selectAll();
    // An empty box is refused by the range (kEmpty), so on the next entry the entry text stays
    // "50001".
    QTest::keyClick(box->txtText, Qt::Key_Backspace);
    EXPECT_EQ(box->CheckNumber(), NumberCheck::kEmpty);
    other->txtText->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(lostFocus, 2);
    box->txtText->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(box->EntryText(), "50001");

    // A menu or another window is no leaving and no entering.
    box->SetText("7");
    QTest::keyClicks(box->txtText, "8");
    for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(box->txtText, &out);
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(box->txtText, &in);
    }
    EXPECT_EQ(lostFocus, 2);
    EXPECT_EQ(box->EntryText(), "7");
}

TEST_F(TextBoxTest, HighlightOnFocusSelectsTheWholeTextEachTime) {
    box->SetText("hello");
    box->SetHighlightOnFocus(true);
    for (int round = 0; round < 2; ++round) {
        other->txtText->setFocus();
        // The caret is moved first, so the full selection must come from the focus itself.
        box->txtText->setCursorPosition(2);
        box->txtText->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(box->txtText->selectedText(), "hello");
        // Unlike a user's caret move, the highlight also updates SelStart and SelLength.
        EXPECT_EQ(box->SelStart(), 0);
        EXPECT_EQ(box->SelLength(), 5);
    }
    // Without it a focus by mouse selects nothing.
    box->SetHighlightOnFocus(false);
    other->txtText->setFocus();
    box->txtText->deselect();
    box->txtText->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(box->txtText->selectedText(), "");
}

TEST_F(TextBoxTest, SelectionPropertiesReadBackWhatCodeGaveThem) {
    box->SetText("abcdef");
    box->SetSelStart(2);
    box->SetSelLength(3);
    EXPECT_EQ(box->txtText->selectedText(), "cde");
    box->txtText->setCursorPosition(5); // the user moves the caret
    EXPECT_EQ(box->SelStart(), 2);
    EXPECT_EQ(box->SelLength(), 3);
    // One character, "b", is selected; SetSelText replaces it, and SelText then reads "XY".
    box->txtText->setSelection(1, 1);
    box->SetSelText("XY");
    EXPECT_EQ(box->Text(), "aXYcdef");
    EXPECT_EQ(box->SelText(), "XY");
}

TEST_F(TextBoxTest, PropertiesApplyToTheInnerBox) {
    // A width of 0 reads back as 1.
    box->SetBorderWidth(0);
    EXPECT_EQ(box->BorderWidth(), 1);
    box->SetBorderWidth(2);
    EXPECT_EQ(box->BorderWidth(), 2);
    EXPECT_EQ(box->BorderColor(), QColor(127, 157, 185));
    EXPECT_EQ(box->DrawMode(), 13);

    box->SetText("secret");
    // Each character shows as "*"; an empty password character shows the text again.
    box->SetPasswordChar("*");
    EXPECT_EQ(box->txtText->displayText(), "******");
    box->SetPasswordChar("");
    EXPECT_EQ(box->txtText->displayText(), "secret");

    box->SetLocked(true);
    // Start still works while the box is locked, since it sets the text from code; typing and
    // Backspace do not.
    Start("fixed", 5);
    Type(Qt::Key_A, "a");
    Type(Qt::Key_Backspace, "\b");
    EXPECT_EQ(box->Text(), "fixed");
    box->SetLocked(false);

    box->SetMaxLength(3);
    Start("", 0);
    // The fourth digit is over the limit of 3 and is dropped.
    for (const char* digit : {"1", "2", "3", "4"}) Type(Qt::Key_1, digit);
    EXPECT_EQ(box->Text(), "123");
    box->SetMaxLength(0);
    // 40000 is above QLineEdit's default maximum length of 32767, so keeping every character shows
    // that 0 lifts the limit.
    box->SetText(QString(40000, 'a')); // no limit
    EXPECT_EQ(box->Text().size(), 40000);

    box->SetEnabled(false);
    EXPECT_FALSE(box->txtText->isEnabled());
    // Disabling reaches the inner edit, while the wrapper widget stays enabled.
    EXPECT_TRUE(box->isEnabled());

    // New boxes show black text on white, the border in its blue.
    EXPECT_EQ(other->BackColor(), QColor(255, 255, 255));
    EXPECT_EQ(other->ForeColor(), QColor(0, 0, 0));
    EXPECT_EQ(other->txtText->palette().color(QPalette::Text), QColor(0, 0, 0));
    const QImage shot = other->grab().toImage();
    // Column 0 is the border; (2, 1) lies inside it and shows the back colour.
    EXPECT_EQ(shot.pixelColor(0, 5), QColor(127, 157, 185));
    EXPECT_EQ(shot.pixelColor(2, 1), QColor(255, 255, 255));
}

TEST_F(TextBoxTest, InnerBoxKeepsItsPlaceInsideTheBorder) {
    box->resize(107, 21); // 1605 x 315 twips
    // The inner edit sits 5 pixels from the left and 3 from the top. Width 107 - 10 = 97 and
    // height 21 - 8 = 13; for 200 x 30 that gives 190 x 22.
    EXPECT_EQ(box->txtText->geometry(), QRect(5, 3, 97, 13));
    box->resize(200, 30);
    EXPECT_EQ(box->txtText->geometry(), QRect(5, 3, 190, 22));
}

TEST_F(TextBoxTest, ClickAndMouseEventsComeFromTheInnerBox) {
    QStringList events;
    QObject::connect(box, &QelTextBoxXP::Click, [&] { events << "click"; });
    QObject::connect(box, &QelTextBoxXP::DblClick, [&] { events << "dblclick"; });
    QObject::connect(box, &QelTextBoxXP::MouseDown, [&](int& b, int&, float& x, float& y) {
        events << QStringLiteral("down %1 %2,%3").arg(b).arg(x).arg(y);
    });
    QObject::connect(box, &QelTextBoxXP::MouseUp,
                     [&](int& b, int&, float&, float&) { events << QStringLiteral("up %1").arg(b); });
    // The press is at (2, 3) in the inner edit, and MouseDown reports 30,45: each pixel is 15
    // twips, as 1605 / 107 shows. The expected order is down, up, then click.
    test::Press(box->txtText, {2, 3});
    test::Release(box->txtText, {2, 3});
    EXPECT_EQ(events, QStringList({"down 1 30,45", "up 1", "click"}));
}

// What a box looks like: how many of its pixels are white, and the darkest
// grey of its text.
struct BoxLook {
    // Count of pixels exactly equal to white.
    int white = 0;
    // Starts at the lightest grey, 255, so any pixel lowers it.
    int darkest = 255;
};

BoxLook LookOf(QWidget* box) {
    // Converted to RGB32 so that each pixel compares exactly against white.
    const QImage shot = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    BoxLook look;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor colour = shot.pixelColor(x, y);
            if (colour == QColor(Qt::white)) ++look.white;
            look.darkest = std::min(look.darkest, qGray(colour.rgb()));
        }
    }
    return look;
}

TEST_F(TextBoxTest, ABoxThatTakesNoInputLooksSoWhateverDisabledIt) {
    QWidget frame(window.get());
    frame.setGeometry(10, 70, 200, 30);
    // A second box inside a frame, so that disabling an ancestor can be tested apart from
    // disabling the box itself.
    auto* inFrame = new QelTextBoxXP(&frame, QStringLiteral("txtInFrame"));
    frame.show();
    for (QelTextBoxXP* each : {box, inFrame}) each->SetText(QStringLiteral("WWWW"));
    const BoxLook enabled = LookOf(box);
    // Enabled, the box is more than half white, and its text comes near black (grey below 60).
    EXPECT_GT(enabled.white, box->width() * box->height() / 2);
    EXPECT_LT(enabled.darkest, 60);

    const struct {
        const char* how;
        std::function<void()> disable;
        std::function<void()> enable;
        QelTextBoxXP* shown;
    } cases[] = {
        {"SetEnabled(false)", [&] { box->SetEnabled(false); }, [&] { box->SetEnabled(true); }, box},
        {"its frame disabled", [&] { frame.setEnabled(false); }, [&] { frame.setEnabled(true); }, inFrame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        c.disable();
        EXPECT_FALSE(c.shown->ShownEnabled());
        const BoxLook disabled = LookOf(c.shown);
        EXPECT_EQ(disabled.white, 0) << "a disabled box paints no white";
        EXPECT_GT(disabled.darkest, 100) << "its text is grey, not black";
        // After enabling again, the box must look enabled once more, more than half white.
        c.enable();
        EXPECT_TRUE(c.shown->ShownEnabled());
        EXPECT_GT(LookOf(c.shown).white, c.shown->width() * c.shown->height() / 2);
    }
}

} // namespace
} // namespace velkor
