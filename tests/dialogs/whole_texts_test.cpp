// Every text of the small dialogs shows whole.

#include "core/settings.h"
#include "dialogs/wdroprate.h"
#include "dialogs/wequipmenteditor.h"
#include "dialogs/witemslist.h"
#include "dialogs/wslider.h"
#include "support/test_env.h"
#include "support/text_fit.h"
#include "ui/controls/text_box.h"

#include <QTest>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Adds nothing to ProgramTest; each test shows a dialog and expects DescribeCutTexts to report an
// empty string, meaning no text is cut off.
class DialogTexts : public test::ProgramTest {};

TEST_F(DialogTexts, DropRateDialog) {
    // Checked once for each DropRateFormat value, because the global is set before each dialog is
    // built.
    for (const int format : {0, 1}) {
        DropRateValue = QStringLiteral("50");
        DropRateFormat = format;
        wDropRate dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(test::DescribeCutTexts(&dialog), "");
    }
}

TEST_F(DialogTexts, QuantityDialogForItemsAndWeapons) {
    // Item and weapon layouts are each filled with a matching ID and name before showing.
    for (const int notWeapon : {1, 0}) {
        EquipmentEditorMode = 0;
        EquipmentEditorNotWeapon = notWeapon;
        wEquipmentEditor dialog;
        dialog.txtID->SetText(notWeapon ? QStringLiteral("501") : QStringLiteral("1201"));
        dialog.txtName->SetText(notWeapon ? QStringLiteral("Red_Potion") : QStringLiteral("Knife"));
        dialog.txtQuantity->SetText(QStringLiteral("1"));
        dialog.txtRefinementLevel->SetText(QStringLiteral("+0"));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(test::DescribeCutTexts(&dialog), "");
    }
}

TEST_F(DialogTexts, ItemPicker) {
    wItemsList picker;
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    EXPECT_EQ(test::DescribeCutTexts(&picker), "");
}

TEST_F(DialogTexts, ValueSlider) {
    // Set before the popup is constructed, so it opens with a five-digit range and value.
    SliderMin = QStringLiteral("1");
    SliderMax = 30000;
    SliderValue = QStringLiteral("25000");
    SliderStep = 1000;
    wSlider popup;
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    EXPECT_EQ(test::DescribeCutTexts(&popup), "");
}

} // namespace
} // namespace velkor
