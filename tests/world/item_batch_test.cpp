// Batch percentage changes in the Item Editor.
#include "world/item_editor_fixture.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Number of Down presses from the first entry of cboBatchType that reach "Magic Attack";
// ChooseMagicAttack asserts the text it lands on.
constexpr int kMagicAttack = 4; // the row of cboBatchType
// Sub-item 7 is the row's eighth column, where the list shows MATK.
constexpr int kMatkSubItem = 7; // "Magic ATK", column 8
// The 1-based row of lvwFields that ClickField takes for MATK.
constexpr int kMatkField = 8;

// An item line whose MATK (field 8) is matk; the other numbers are their field's index.
QByteArray ItemLine(int id, const QByteArray& name, const QByteArray& matk) {
    // ItemLineBytes writes each numeric field as its own index, so ",7,8,9," marks field 8 alone,
    // and matk replaces its 8. Example: ItemLine(701, "Red_Herb", "100") gives
    // "701,Red_Herb,red_herb,3,4,5,6,7,100,9,…\n". An empty matk leaves ",7,,9,".
    return ItemLineBytes(id, name).replace(",7,8,9,", ",7," + matk + ",9,") + '\n';
}

class ItemBatch : public ItemEditorTest {
protected:
    // Home first, so the key count gives the same row whatever the combo showed before.
    void ChooseMagicAttack() {
        QComboBox* combo = window->cboBatchType;
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < kMagicAttack; ++i) QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentText(), "Magic Attack");
    }
    // Reads column kMatkSubItem from rows 1 to Count, and checks that each row's record in Tag
    // holds the same MATK. A mismatch is reported with its row number.
    QStringList Matk() const {
        QStringList shown;
        ListView* list = window->lvwItems;
        for (int n = 1; n <= list->Count(); ++n) {
            const QString cell = list->Item(n)->SubItem(kMatkSubItem);
            shown << cell;
            EXPECT_EQ(GetField(list->Item(n)->Tag(), "MATK", RecordSeparator, RecordMark), cell) << n;
        }
        return shown;
    }
    bool BatchEnabled() const {
        // Both batch buttons are expected to turn on and off together, so one result stands for
        // both.
        EXPECT_EQ(window->cmdPerformBatch->Enabled(), window->cmdPerformBatchSelected->Enabled());
        return window->cmdPerformBatch->Enabled();
    }
};

// 100 up 10% is 110; the empty MATK becomes "0"; 255 up 10% is 280.5, shown as 280. Row 3 then
// goes down 10% on its own: 280 to 252.
TEST_F(ItemBatch, MagicAttackByTenPercentReachesTheFile) {
    Open(ItemLine(701, "Red_Herb", "100") + ItemLine(702, "Blue_Herb", "") + ItemLine(703, "Apple", "255"));
    EXPECT_FALSE(BatchEnabled());
    test::Type(window->txtBatchValue, "0");
    EXPECT_FALSE(BatchEnabled());
    test::Type(window->txtBatchValue, "10");
    EXPECT_TRUE(BatchEnabled());
    ChooseMagicAttack();
    // Puts MATK in the value box for row 1, so the box can be checked after each batch.
    ClickField(kMatkField);
    ASSERT_EQ(Value(), "100");

    test::Click(window->cmdPerformBatch);
    EXPECT_EQ(Matk(), QStringList({"110", "0", "280"}));
    EXPECT_EQ(Value(), "110"); // the shown row and field
    EXPECT_FALSE(Status().startsWith("Batch Error"));

    ClickItem(3);
    // One step down turns the direction to decrease.
    QTest::keyClick(window->cboBatchDirection, Qt::Key_Down);
    test::Click(window->cmdPerformBatchSelected);
    EXPECT_EQ(Matk(), QStringList({"110", "0", "252"}));
    EXPECT_EQ(Value(), "252");

    Save();
    const QByteArray saved = test::ReadFile(ItemFile);
    EXPECT_TRUE(saved.contains("701,Red_Herb,red_herb,3,4,5,6,7,110,9,")) << saved.constData();
    // The empty field is saved as 0, as the list showed it.
    EXPECT_TRUE(saved.contains("702,Blue_Herb,blue_herb,3,4,5,6,7,0,9,"));
    EXPECT_TRUE(saved.contains("703,Apple,apple,3,4,5,6,7,252,9,"));
}

TEST_F(ItemBatch, ARowThatDoesNotFitChangesNoRowAndIsNamedInTheListsOrder) {
    // 2147000000 up 1% is 2168470000, above 2147483647, so the whole batch is refused and the
    // other two rows keep their values.
    Open(ItemLine(701, "Red_Herb", "100") + ItemLine(702, "Blue_Herb", "2147000000") + ItemLine(703, "Apple", "200"));
    ChooseMagicAttack();
    test::Type(window->txtBatchValue, "1");
    test::Click(window->cmdPerformBatch);
    EXPECT_EQ(Matk(), QStringList({"100", "2147000000", "200"}));
    EXPECT_EQ(Status(),
              "Batch Error: Magic Attack of ID 702 (row 2) increased by 1% would be 2168470000, outside the 32-bit "
              "range (-2147483648 to 2147483647); no row was changed");

    // Sorted by name (Apple, Blue_Herb, Red_Herb), the row that does not fit is named by its new place.
    ClickHeader(2);
    // The name sort puts 703 first; Blue_Herb still sits second, so the error names row 2 in the
    // sorted order.
    ASSERT_EQ(window->lvwItems->Item(1)->Text(), "703");
    test::Click(window->cmdPerformBatch);
    EXPECT_EQ(Matk(), QStringList({"200", "2147000000", "100"}));
    EXPECT_TRUE(Status().startsWith("Batch Error: Magic Attack of ID 702 (row 2) "));

    // Decreased, every new value fits: all rows change.
    QComboBox* direction = window->cboBatchDirection;
    direction->setFocus();
    QTest::keyClick(direction, Qt::Key_Down);
    ASSERT_EQ(direction->currentIndex(), 1);
    test::Click(window->cmdPerformBatch);
    // Each value down 1%: 200 to 198, 2147000000 to 2125530000, 100 to 99.
    EXPECT_EQ(Matk(), QStringList({"198", "2125530000", "99"}));
}

TEST_F(ItemBatch, ALockedEditorHasNoBatchToRun) {
    // A file with only a comment line, and a null text, which leaves no file at all; both are
    // expected to lock the editor.
    for (const QByteArray& file : {QByteArray("// no items\n"), QByteArray()}) {
        SCOPED_TRACE(file.isNull() ? "missing" : "no item line");
        Open(file);
        ASSERT_TRUE(window->Locked());
        for (QWidget* control : std::initializer_list<QWidget*>{window->cboBatchDirection, window->cboBatchType,
                                                                window->labBy, window->labBatchPercentage})
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        EXPECT_FALSE(window->txtBatchValue->Enabled());
        // Typing into the disabled box leaves it empty.
        test::Type(window->txtBatchValue, "5");
        EXPECT_EQ(window->txtBatchValue->Text(), "");
        EXPECT_FALSE(BatchEnabled());
        // SetText skips the keyboard, yet the buttons stay off while the editor is locked.
        window->txtBatchValue->SetText(QStringLiteral("5"));
        EXPECT_FALSE(BatchEnabled());
    }
}

} // namespace
} // namespace velkor
