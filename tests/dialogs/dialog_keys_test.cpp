// Enter accepts and Escape cancels the small dialogs from whatever control
// has the focus; a focused button keeps ignoring Enter.

#include "core/settings.h"
#include "dialogs/wdroprate.h"
#include "dialogs/wequipmenteditor.h"
#include "support/test_env.h"
#include "support/widget_input.h"
#include "ui/controls/command_button.h"
#include "ui/controls/text_box.h"

#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace velkor {
namespace {

// Adds nothing to test::ProgramTest, so each test gets only that fixture's setup and teardown.
class DialogKeysTest : public test::ProgramTest {};

// StillOpen means the key neither accepted nor cancelled: the dialog stays visible, the accepted
// flag stays false and the caller's value is untouched.
enum class Outcome { Accepted, Cancelled, StillOpen };

// The focus function is called on each freshly built dialog, because the control it returns
// belongs to that one dialog and can't be picked before the dialog exists.
struct KeyCase {
    const char* what;
    std::function<QWidget*(QDialog&)> focus; // the control that has the focus
    Qt::Key key;
    Outcome outcome;
};

// Focus is given to the control first so each case is judged with that control focused, which is
// what decides whether Enter accepts; the key itself goes straight to the control.
void Press(QWidget* target, Qt::Key key) {
    target->setFocus();
    QTest::keyClick(target, key);
}

TEST_F(DialogKeysTest, DropRateDialogFinishesFromTheKeyboard) {
    // Each lambda casts back to wDropRate to reach its controls; the rate box yields its inner
    // txtText editor, the widget that is typed into, not the wrapping text box.
    const auto box = [](QDialog& d) -> QWidget* { return static_cast<wDropRate&>(d).txtDropRate->txtText; };
    const auto option = [](QDialog& d) -> QWidget* { return static_cast<wDropRate&>(d).optDropRateFormat[0]; };
    const auto cancel = [](QDialog& d) -> QWidget* { return static_cast<wDropRate&>(d).cmdCancel; };
    const auto preset = [](QDialog& d) -> QWidget* { return static_cast<wDropRate&>(d).cmdPreset[0]; };
    const KeyCase cases[] = {
        {"Enter in the rate box", box, Qt::Key_Return, Outcome::Accepted},
        {"keypad Enter in the rate box", box, Qt::Key_Enter, Outcome::Accepted},
        {"Escape in the rate box", box, Qt::Key_Escape, Outcome::Cancelled},
        {"Enter on a format option", option, Qt::Key_Return, Outcome::Accepted},
        {"Enter on the Cancel button", cancel, Qt::Key_Return, Outcome::StillOpen},
        {"Space on a preset button", preset, Qt::Key_Space, Outcome::StillOpen},
        {"Escape on the Cancel button", cancel, Qt::Key_Escape, Outcome::Cancelled},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset before every construction, because the dialog loads these when built and an
        // accepted case overwrites DropRateValue with 25.
        DropRateValue = QStringLiteral("40");
        DropRateFormat = 1;
        wDropRate dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Typing 25 over the stored 40 lets accept and cancel be told apart: only an accept
        // returns 25.
        test::Type(dialog.txtDropRate, QStringLiteral("25"));
        Press(c.focus(dialog), c.key);
        EXPECT_EQ(dialog.isVisible(), c.outcome == Outcome::StillOpen);
        EXPECT_EQ(DropRateAccepted, c.outcome == Outcome::Accepted);
        EXPECT_EQ(DropRateValue, c.outcome == Outcome::Accepted ? QStringLiteral("25") : QStringLiteral("40"));
        // Holds for every case, so a key meant to finish the dialog must not also land in the box
        // as a character.
        EXPECT_EQ(dialog.txtDropRate->Text(), "25") << "no key typed into the box";
    }
}

TEST_F(DialogKeysTest, QuantityDialogFinishesFromTheKeyboard) {
    const auto box = [](QDialog& d) -> QWidget* { return static_cast<wEquipmentEditor&>(d).txtQuantity->txtText; };
    const auto cancel = [](QDialog& d) -> QWidget* { return static_cast<wEquipmentEditor&>(d).cmdCancel; };
    const auto accept = [](QDialog& d) -> QWidget* { return static_cast<wEquipmentEditor&>(d).cmdAccept; };
    const KeyCase cases[] = {
        {"Enter in the quantity box", box, Qt::Key_Return, Outcome::Accepted},
        {"Escape in the quantity box", box, Qt::Key_Escape, Outcome::Cancelled},
        {"Enter on the Cancel button", cancel, Qt::Key_Return, Outcome::StillOpen},
        {"Space on the Accept button", accept, Qt::Key_Space, Outcome::StillOpen},
        {"Escape on the Accept button", accept, Qt::Key_Escape, Outcome::Cancelled},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The globals are set before the dialog is built, and the stored 99 differs from the 7
        // typed into the box, so only an accept turns it into 7.
        EquipmentEditorMode = 0;
        EquipmentEditorNotWeapon = 1;
        EquipmentEditorQuantity = 99;
        wEquipmentEditor dialog;
        dialog.txtID->SetText(QStringLiteral("501"));
        dialog.txtName->SetText(QStringLiteral("Red_Potion"));
        dialog.txtQuantity->SetText(QStringLiteral("7"));
        dialog.txtRefinementLevel->SetText(QStringLiteral("+0"));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        Press(c.focus(dialog), c.key);
        EXPECT_EQ(dialog.isVisible(), c.outcome == Outcome::StillOpen);
        EXPECT_EQ(EquipmentEditorAccepted, c.outcome == Outcome::Accepted);
        EXPECT_EQ(EquipmentEditorQuantity, c.outcome == Outcome::Accepted ? 7 : 99);
    }
}

} // namespace
} // namespace velkor
