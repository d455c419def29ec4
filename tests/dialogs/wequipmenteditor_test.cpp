/*
 * Tests the equipment quantity and refinement dialog through the global variables it reads when
 * loaded and writes when accepted. Each test sets the EquipmentEditor globals, and sometimes
 * CurrentItemList with a selected row, then opens the dialog with Load. It drives the dialog by
 * clicks, keys or direct calls. It then checks the globals, the message boxes captured by
 * ScriptedMsgBoxes, the popups answered through ModalWindows and the rows of the fixture's two
 * lists. The cases cover which field pair is editable, quantity checks, which row edit mode
 * writes, the ways of closing and the two slider popups.
 */
#include "dialogs/wequipmenteditor.h"

#include "dialogs/wslider.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "ui/controls/command_button.h"
#include "ui/controls/listview.h"
#include "ui/controls/slider.h"
#include "ui/controls/text_box.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

// Expected whenever the typed quantity reads as zero, so "000" gets this text as well as "0".
const QString kZeroWarning = QStringLiteral(
    "You have entered zero as the quantity for this item. If you want to remove it from this player's inventory, "
    "then use Remove.");
// Expected only when the quantity box holds no text at all.
const QString kEmptyWarning = QStringLiteral(
    "The quantity box is empty. Please enter the quantity for this item (1 or more). If you want to remove it from "
    "this player's inventory, then use Remove.");

// The dialog talks to the rest of the program through globals that outlive a test, so SetUp puts
// each one back to a known value.
class EquipmentEditor : public test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Load must turn this back to false; the first test checks that right after loading.
        EquipmentEditorAccepted = true; // left from an earlier use
        EquipmentEditorMode = 0;
        EquipmentEditorNotWeapon = 1;
        // Each list has rows 1201 to 1203 with quantity "5" and refinement "+1", so a test can
        // tell which single row a write touched.
        weapons = MakeList("lvwWeapons");
        items = MakeList("lvwItems");
        // With no list set, accepting writes no row unless a test points this at one.
        CurrentItemList = nullptr;
    }
    void TearDown() override {
        // Cleared before the lists are destroyed with the fixture, so the global never points at a
        // freed list.
        CurrentItemList = nullptr;
        ProgramTest::TearDown();
    }

    // Row text is the ID; sub-items 1, 2 and 3 hold the name, the quantity and the refinement, the
    // columns the tests read back.
    static std::unique_ptr<ListView> MakeList(const QString& name) {
        auto list = std::make_unique<ListView>();
        list->setObjectName(name);
        for (int i = 1; i <= 3; ++i) {
            ListItem* row = list->Add(QString::number(1200 + i));
            row->SetSubItem(1, "Item " + QString::number(i));
            row->SetSubItem(2, "5");
            row->SetSubItem(3, "+1");
        }
        return list;
    }

    // Loads the dialog and fills it as its callers do.
    std::unique_ptr<wEquipmentEditor> Load(const QString& id, const QString& quantity, const QString& refine) {
        auto dialog = std::make_unique<wEquipmentEditor>();
        dialog->txtID->SetText(id);
        dialog->txtName->SetText("Blade");
        dialog->txtQuantity->SetText(quantity);
        dialog->txtRefinementLevel->SetText(refine);
        // Waiting until the window is exposed means that whatever the dialog sets up on load has
        // run, and clicks reach visible widgets.
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), 2000));
        return dialog;
    }

    // Also checks that the quantity box and its slider button agree, then calls the pair enabled
    // only if both the box and its frame are.
    static bool QuantityPair(const wEquipmentEditor& d) {
        EXPECT_EQ(d.txtQuantity->Enabled(), d.cmdSlider[0]->Enabled());
        return d.txtQuantity->Enabled() && d.fraQuantity->isEnabled();
    }
    // The refinement pair counts as enabled only when its frame, its box and its slider button are
    // all enabled.
    static bool RefinementPair(const wEquipmentEditor& d) {
        return d.fraRefinementLevel->isEnabled() && d.txtRefinementLevel->Enabled() && d.cmdSlider[1]->Enabled();
    }

    std::unique_ptr<ListView> weapons;
    std::unique_ptr<ListView> items;
};

TEST_F(EquipmentEditor, LoadEnablesOnePairAndTheIDDisablesTheQuantityOfWeapons) {
    struct Case {
        int notWeapon;
        const char* id;
        bool quantity, refinement;
    };
    // With notWeapon 1 the ID decides: 1101, 2100 and 501 leave the quantity editable, while 1201
    // and 2099 do not. With notWeapon 0 the quantity is never editable and the refinement always
    // is.
    const Case cases[] = {
        {1, "1201", false, false}, {1, "1101", true, false}, {1, "2100", true, false}, {1, "2099", false, false},
        {1, "501", true, false},   {0, "1201", false, true}, {0, "501", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.notWeapon << " " << c.id);
        EquipmentEditorNotWeapon = c.notWeapon;
        auto dialog = Load(c.id, "1", "+0");
        EXPECT_EQ(QuantityPair(*dialog), c.quantity);
        EXPECT_EQ(RefinementPair(*dialog), c.refinement);
        // Load clears the flag that SetUp left true.
        EXPECT_FALSE(EquipmentEditorAccepted);
        // Nothing enables the pair again while the dialog is open.
        dialog->txtID->SetText("501");
        EXPECT_EQ(QuantityPair(*dialog), c.quantity);
    }
}

TEST_F(EquipmentEditor, AcceptGivesTheValuesWithASignedRefinement) {
    // A "+" is put in front of whatever was typed unless it already starts with one, so "" gives
    // "+" and "-2" gives "+-2".
    const std::pair<const char*, const char*> refinements[] = {{"3", "+3"}, {"", "+"}, {"+7", "+7"}, {"-2", "+-2"}};
    for (const auto& [typed, returned] : refinements) {
        SCOPED_TRACE(typed);
        EquipmentEditorNotWeapon = 1;
        auto dialog = Load("501", "12", typed);
        // Created before the click so that any message box is captured; a count of zero shows the
        // accept went through silently.
        test::ScriptedMsgBoxes boxes;
        QTest::mouseClick(dialog->cmdAccept, Qt::LeftButton);
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_TRUE(EquipmentEditorAccepted);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(EquipmentEditorItemID, 501);
        EXPECT_EQ(EquipmentEditorName, "Blade");
        EXPECT_EQ(EquipmentEditorQuantity, 12);
        EXPECT_EQ(EquipmentEditorRefine, returned);
    }
}

TEST_F(EquipmentEditor, ZeroOrEmptyQuantityIsRefusedWhileTheBoxIsEditable) {
    for (const char* quantity : {"0", "", "000"}) {
        SCOPED_TRACE(quantity);
        auto dialog = Load("501", quantity, "+0");
        // Set after Load so that a 99 still present afterwards proves the refused accept wrote
        // nothing.
        EquipmentEditorQuantity = 99;
        test::ScriptedMsgBoxes boxes;
        QTest::mouseClick(dialog->cmdAccept, Qt::LeftButton);
        ASSERT_EQ(boxes.Count(), 1);
        // An empty box is said to be empty, not to hold zero.
        EXPECT_EQ(boxes.Last().request.text, QString(quantity).isEmpty() ? kEmptyWarning : kZeroWarning);
        EXPECT_EQ(boxes.Last().request.icon, kIconWarning);
        EXPECT_EQ(boxes.Last().request.buttons, kButtonsOkay);
        EXPECT_EQ(boxes.Last().request.title, "Message");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(EquipmentEditorAccepted);
        EXPECT_EQ(EquipmentEditorQuantity, 99);
        // The box text stays as typed; "000" is not reduced to "0".
        EXPECT_EQ(dialog->txtQuantity->Text(), quantity);
    }
}

TEST_F(EquipmentEditor, QuantityBeyond32BitsIsRefused) {
    auto dialog = Load("501", "99999999999", "+0");
    test::ScriptedMsgBoxes boxes;
    QTest::mouseClick(dialog->cmdAccept, Qt::LeftButton);
    ASSERT_EQ(boxes.Count(), 1);
    // The message repeats the typed digits and names the 32-bit signed maximum.
    EXPECT_EQ(boxes.Last().request.text,
              "The quantity 99999999999 is too large: an item's quantity can be at most 2,147,483,647.");
    EXPECT_EQ(boxes.Last().request.icon, kIconWarning);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(EquipmentEditorAccepted);
    // 2147483647 is exactly the largest 32-bit signed value; it is accepted, and the box count
    // stays at 1.
    dialog->txtQuantity->SetText("2147483647");
    QTest::mouseClick(dialog->cmdAccept, Qt::LeftButton);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(EquipmentEditorAccepted);
    EXPECT_EQ(EquipmentEditorQuantity, 2147483647);
}

// The quantity is checked only where it can be edited: a weapon stored with
// a quantity beyond 32 bits keeps it and takes a new refinement.
TEST_F(EquipmentEditor, AWeaponsQuantityBeyond32BitsTravelsUnchanged) {
    EquipmentEditorMode = 1;
    // Row 2 is ID 1202, given a stored quantity that does not fit in 32 bits.
    weapons->Item(2)->SetSubItem(2, "99999999999");
    weapons->Item(2)->SetSelected(true);
    CurrentItemList = weapons.get();
    for (const int notWeapon : {0, 1}) { // the Weapon page, or another page with a weapon's ID
        SCOPED_TRACE(notWeapon);
        EquipmentEditorNotWeapon = notWeapon;
        auto dialog = Load("1202", "99999999999", "+1");
        // The rest of the test depends on this: an editable box would have its quantity checked
        // and refused.
        ASSERT_FALSE(dialog->txtQuantity->Enabled());
        dialog->txtRefinementLevel->SetText("+6");
        test::ScriptedMsgBoxes boxes;
        QTest::mouseClick(dialog->cmdAccept, Qt::LeftButton);
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_TRUE(EquipmentEditorAccepted);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(weapons->Item(2)->SubItem(2), "99999999999");
        EXPECT_EQ(weapons->Item(2)->SubItem(3), "+6");
    }
}

// The zero-quantity refusal applies only to an editable box, so a weapon already stored with "0"
// keeps it.
TEST_F(EquipmentEditor, WeaponStoredWithQuantityZeroTakesANewRefinement) {
    EquipmentEditorNotWeapon = 0;
    EquipmentEditorMode = 1;
    weapons->Item(2)->SetSubItem(2, "0");
    weapons->Item(2)->SetSelected(true);
    CurrentItemList = weapons.get();
    auto dialog = Load("1202", "0", "+1");
    dialog->txtRefinementLevel->SetText("+6");
    test::ScriptedMsgBoxes boxes;
    QTest::mouseClick(dialog->cmdAccept, Qt::LeftButton);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(EquipmentEditorAccepted);
    EXPECT_EQ(weapons->Item(2)->SubItem(2), "0");
    EXPECT_EQ(weapons->Item(2)->SubItem(3), "+6");
}

TEST_F(EquipmentEditor, EditModeWritesTheRowSelectedAtLoad) {
    for (ListView* list : {weapons.get(), items.get()}) {
        SCOPED_TRACE(list->objectName().toStdString());
        const bool isWeapons = list == weapons.get();
        EquipmentEditorMode = 1;
        EquipmentEditorNotWeapon = isWeapons ? 0 : 1;
        list->Item(2)->SetSelected(true);
        CurrentItemList = list;
        auto dialog = Load(list->Item(2)->Text(), "5", "+1");
        list->Item(3)->SetSelected(true); // the current row moves meanwhile
        // On the Weapon page the quantity box is disabled, so "5" is left as it was loaded.
        dialog->txtQuantity->SetText(isWeapons ? "5" : "42");
        dialog->txtRefinementLevel->SetText("9");
        QTest::mouseClick(dialog->cmdAccept, Qt::LeftButton);
        ASSERT_TRUE(EquipmentEditorAccepted);
        EXPECT_EQ(list->Item(2)->SubItem(2), isWeapons ? "5" : "42");
        // Only the weapon row takes the typed "9", signed as "+9"; the item row keeps "+1",
        // because only its quantity is written.
        EXPECT_EQ(list->Item(2)->SubItem(3), isWeapons ? "+9" : "+1");
        // Rows 1 and 3 keep their seeded values even though row 3 became current while the dialog
        // was open.
        for (int other : {1, 3}) {
            EXPECT_EQ(list->Item(other)->SubItem(2), "5");
            EXPECT_EQ(list->Item(other)->SubItem(3), "+1");
        }
    }
}

TEST_F(EquipmentEditor, NewRowModeAndEditModeWithoutASelectionWriteNoRow) {
    items->Item(1)->SetSelected(true);
    CurrentItemList = items.get();
    for (int mode : {0, 1}) {
        EquipmentEditorMode = mode;
        // In edit mode the row is deselected, so there is no row to write; in new-row mode a
        // selection is present but ignored.
        if (mode == 1) items->Item(1)->SetSelected(false);
        auto dialog = Load("501", "42", "+0");
        QTest::mouseClick(dialog->cmdAccept, Qt::LeftButton);
        EXPECT_TRUE(EquipmentEditorAccepted);
        // The quantity still comes back through the global even when no row is written.
        EXPECT_EQ(EquipmentEditorQuantity, 42);
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(items->Item(i)->SubItem(2), "5");
    }
}

TEST_F(EquipmentEditor, CancelCloseBoxAndEscapeReturnNothing) {
    const std::pair<const char*, std::function<void(wEquipmentEditor&)>> ways[] = {
        {"Cancel", [](wEquipmentEditor& d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); }},
        {"close box", [](wEquipmentEditor& d) { d.close(); }},
        {"Escape", [](wEquipmentEditor& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        EquipmentEditorMode = 1;
        items->Item(1)->SetSelected(true);
        CurrentItemList = items.get();
        // Set to values that accepting would change, so the checks show that each way of closing
        // left them alone.
        EquipmentEditorAccepted = true;
        EquipmentEditorQuantity = 99;
        auto dialog = Load("501", "42", "3");
        way(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(EquipmentEditorAccepted);
        EXPECT_EQ(EquipmentEditorQuantity, 99);
        // The selected row keeps its seeded quantity.
        EXPECT_EQ(items->Item(1)->SubItem(2), "5");
    }
}

TEST_F(EquipmentEditor, SliderButtonsOpenTheirRangesOnTheBoxTexts) {
    // Records the slider globals and the popup's own state while the popup is open, because an
    // accepted slider clears SliderTarget.
    struct Seen {
        QString min, value;
        int max = 0, step = 0, sliderValue = 0;
        QelTextBoxXP* target = nullptr;
        QPoint place;
    };
    for (int button : {0, 1}) {
        for (bool accept : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "button " << button << (accept ? " accepted" : " cancelled"));
            // Button 0 is the quantity slider, enabled for a non-weapon; button 1 is the
            // refinement slider, enabled on the Weapon page.
            EquipmentEditorNotWeapon = button == 0 ? 1 : 0;
            auto dialog = Load("501", "40", "+3");
            Seen seen;
            // Runs when the popup is shown modally; its return value becomes the popup's result.
            test::ModalWindows modal([&](QDialog& shown) -> std::optional<int> {
                auto& popup = static_cast<wSlider&>(shown);
                seen = {SliderMin,           SliderValue, SliderMax, SliderStep, popup.sliValue->Value(),
                        SliderTarget.data(), popup.pos()};
                if (!accept) {
                    popup.CancelSliderValue();
                    return 0;
                }
                // Moving the slider by 2 makes an accepted value visible: 40 becomes 42, and +3
                // becomes +5.
                popup.sliValue->SetValue(popup.sliValue->Value() + 2);
                popup.AcceptSliderValue();
                return 1;
            });
            QTest::mouseClick(dialog->cmdSlider[button], Qt::LeftButton);
            ASSERT_EQ(modal.Opened(), QStringList({"wSlider"}));
            // Quantity opens on the range 1 to 200 in steps of 10; refinement opens on 0 to 10 in
            // steps of 1.
            EXPECT_EQ(seen.min, button == 0 ? "1" : "0");
            EXPECT_EQ(seen.max, button == 0 ? 200 : 10);
            EXPECT_EQ(seen.step, button == 0 ? 10 : 1);
            EXPECT_EQ(seen.value, button == 0 ? "40" : "+3");
            // "+3" in the box puts the slider at 3.
            EXPECT_EQ(seen.sliderValue, button == 0 ? 40 : 3);
            EXPECT_EQ(seen.target, button == 0 ? dialog->txtQuantity : dialog->txtRefinementLevel);
            // Just right of the button, in screen twips.
            const QPoint buttonRight =
                dialog->cmdSlider[button]->mapToGlobal(QPoint(dialog->cmdSlider[button]->width(), 0));
            // The popup keeps itself on the screen.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            // Pixels become twips by multiplying by 15, within 450 twips (30 pixels). A button
            // right edge at x = 500 gives 7530 unless screen width × 15 − 5175 is smaller.
            EXPECT_NEAR(SliderLeft, std::min(buttonRight.x() * 15 + 30, screen.width() * 15 - 5175), 15 * 30);
            EXPECT_NEAR(SliderTop, std::min(buttonRight.y() * 15, screen.height() * 15 - 1140), 15 * 30);
            // The popup's pixel position is the slider globals divided by 15.
            EXPECT_EQ(seen.place, QPoint(SliderLeft / 15, SliderTop / 15));
            if (accept) {
                // Only the target box takes the new value; the other box keeps its loaded text.
                EXPECT_EQ(dialog->txtQuantity->Text(), button == 0 ? "42" : "40");
                EXPECT_EQ(dialog->txtRefinementLevel->Text(), button == 0 ? "+3" : "+5");
                EXPECT_TRUE(SliderTarget.isNull());
            } else {
                EXPECT_EQ(dialog->txtQuantity->Text(), "40");
                EXPECT_EQ(dialog->txtRefinementLevel->Text(), "+3");
            }
        }
    }
}

} // namespace
} // namespace velkor
