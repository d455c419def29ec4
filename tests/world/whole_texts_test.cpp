// Every text of the Monster and Item Editors shows whole, their status lines
// after a refused value and a batch that overflows included.

#include "item_editor_fixture.h"
#include "monster_editor_fixture.h"
#include "support/text_fit.h"
#include "support/widget_input.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>

#include <algorithm>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using MonsterEditorTexts = MonsterEditorTest;
using ItemEditorTexts = ItemEditorTest;

// The object names of the two item lists, passed to DescribeCutTexts as its options.
const test::TextFitOptions kWorldLists{{QStringLiteral("lvwMonsters"), QStringLiteral("lvwItems")}};

TEST_F(MonsterEditorTexts, ShowsEveryTextWholeAndEveryStatusLine) {
    Open(test::ReadFile(QStringLiteral(VELKOR_SOURCE_DIR) + "/sample/durnap/config/monster2.txt"));
    ASSERT_GT(Monsters()->Count(), 0);
    // An empty description means no text was reported. The check runs again after "Decrease",
    // since that longer text now shows in the combo.
    EXPECT_EQ(test::DescribeCutTexts(window.data(), kWorldLists), "");
    window->cboBatchDirection->setCurrentIndex(1); // "Decrease"
    EXPECT_EQ(test::DescribeCutTexts(window.data(), kWorldLists), "");
    // A value the file cannot hold.
    ClickField(2);
    test::Type(window->txtValue, QStringLiteral("Poring,King"));
    // The status is printed if the check fails.
    EXPECT_EQ(test::DescribeCutTexts(window.data(), kWorldLists), "") << Status().toStdString();
    // A batch that overflows.
    ClickField(5);
    // 2147000000 up 50% is 3220500000, beyond 32 bits, so the HP batch on this row has to fail.
    test::Type(window->txtValue, QStringLiteral("2147000000"));
    window->cboBatchDirection->setCurrentIndex(0);
    window->cboBatchType->setCurrentIndex(1); // HP
    test::Type(window->txtBatchValue, QStringLiteral("50"));
    Click(window->cmdPerformBatchSelected);
    ASSERT_TRUE(Status().startsWith(QStringLiteral("Batch Error: "))) << Status().toStdString();
    EXPECT_EQ(test::DescribeCutTexts(window.data(), kWorldLists), "");
}

// The darkest grey a control draws: dark for black text, light for greyed text.
int DarkestGrey(QWidget* control) {
    // Grey levels run from 0 (black) up to 255 (white); the loop keeps the smallest one in the
    // image.
    const QImage shot = control->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    int darkest = 255;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) darkest = std::min(darkest, int(shot.constScanLine(y)[x]));
    return darkest;
}

TEST_F(MonsterEditorTexts, LockedLabelsAndBoxesGreyTogether) {
    Open(QByteArray()); // no monster2.txt: the window opens locked
    ASSERT_FALSE(window->txtValue->ShownEnabled());
    for (QLabel* label : {window->labValue, window->labBy, window->labBatchPercentage}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_FALSE(label->isEnabled());
        // Above 100 means even the darkest pixel is light, as greyed text is.
        EXPECT_GT(DarkestGrey(label), 100) << "greyed as the boxes beside it";
    }
    // ShownEnabled is checked for the boxes, which have their own greyed look.
    for (QelTextBoxXP* box : {window->txtValue, window->txtBatchValue}) EXPECT_FALSE(box->ShownEnabled());
}

TEST_F(ItemEditorTexts, ShowsEveryTextWholeAndEveryStatusLine) {
    OpenSample();
    ASSERT_GT(Items()->Count(), 0);
    EXPECT_EQ(test::DescribeCutTexts(window.data(), kWorldLists), "");
    window->cboBatchDirection->setCurrentIndex(1);
    EXPECT_EQ(test::DescribeCutTexts(window.data(), kWorldLists), "");
    ClickField(2);
    test::Type(window->txtValue, QStringLiteral("Red,Potion"));
    EXPECT_EQ(test::DescribeCutTexts(window.data(), kWorldLists), "") << Status().toStdString();
    ClickField(4);
    // Puts 2147000000 in the row so that the Price batch below overflows, as the Batch Error check
    // confirms.
    test::Type(window->txtValue, QStringLiteral("2147000000"));
    window->cboBatchDirection->setCurrentIndex(0);
    window->cboBatchType->setCurrentIndex(0); // Price
    test::Type(window->txtBatchValue, QStringLiteral("50"));
    // With no position given, QTest clicks the button's centre.
    QTest::mouseClick(window->cmdPerformBatchSelected, Qt::LeftButton);
    ASSERT_TRUE(Status().startsWith(QStringLiteral("Batch Error: "))) << Status().toStdString();
    EXPECT_EQ(test::DescribeCutTexts(window.data(), kWorldLists), "");
}

} // namespace
} // namespace velkor
