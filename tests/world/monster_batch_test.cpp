#include "world/monster_editor_fixture.h"

#include <QComboBox>
#include <QDir>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::ReadFile;

// Four monsters; 1003's HP (40 elsewhere) is near the 32-bit limit.
QByteArray BatchMonsters() {
    QByteArray big = MonsterLineBytes(1003, "Big_Golem");
    big.replace(",30,40,", ",30,2147000000,");
    return MonsterLineBytes(1001, "Moss_Crawler") + "\r\n" + MonsterLineBytes(1002, "Harbor_Crab") + "\r\n" + big +
           "\r\n" + MonsterLineBytes(1004, "Reef_Eel") + "\r\n";
}

class MonsterBatch : public MonsterEditorTest {
protected:
    void SetUp() override {
        MonsterEditorTest::SetUp();
        Open(BatchMonsters());
    }
    void TypeBatch(const QString& text) { test::Type(window->txtBatchValue, text); }
    static void Choose(QComboBox* combo, int row) {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < row; ++i) QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentIndex(), row);
    }
    bool BatchEnabled() const {
        EXPECT_EQ(window->cmdPerformBatch->Enabled(), window->cmdPerformBatchSelected->Enabled());
        return window->cmdPerformBatch->Enabled();
    }
    QStringList HpColumn() const {
        QStringList hp;
        for (int n = 1; n <= Monsters()->Count(); ++n) hp << Row(n)->SubItem(4);
        return hp;
    }
    QStringList HpRecords() const {
        QStringList hp;
        for (int n = 1; n <= Monsters()->Count(); ++n) hp << Field(n, "HP");
        return hp;
    }
};

TEST_F(MonsterBatch, ButtonsFollowThePercentageBox) {
    EXPECT_FALSE(BatchEnabled());
    TypeBatch("5");
    EXPECT_TRUE(BatchEnabled());
    TypeBatch("0");
    EXPECT_FALSE(BatchEnabled());
    TypeBatch("05");
    EXPECT_TRUE(BatchEnabled());
    TypeBatch("");
    EXPECT_FALSE(BatchEnabled());
}

TEST_F(MonsterBatch, SelectedRowChangesColumnRecordAndValueBox) {
    ClickMonster(2);
    ClickField(5); // HP
    Choose(window->cboBatchType, 1);
    TypeBatch("10");
    Click(window->cmdPerformBatchSelected);
    EXPECT_EQ(HpColumn(), QStringList({"40", "44", "2147000000", "40"}));
    EXPECT_EQ(HpRecords(), HpColumn());
    // The value box shows the new value; typing on goes from there.
    EXPECT_EQ(Value(), "44");
    EXPECT_EQ(Status(), "Batch done: HP increased by 10% in 1 row..");

    Choose(window->cboBatchDirection, 1);
    TypeBatch("50");
    Click(window->cmdPerformBatchSelected);
    EXPECT_EQ(Row(2)->SubItem(4), "22");
    EXPECT_EQ(Value(), "22");
    // Another statistic leaves the box alone: it shows HP still.
    Choose(window->cboBatchType, 0); // LV, 30
    Click(window->cmdPerformBatchSelected);
    EXPECT_EQ(Row(2)->SubItem(3), "15");
    EXPECT_EQ(Field(2, "LV"), "15");
    EXPECT_EQ(Value(), "22");
    EXPECT_EQ(Status(), "Batch done: LV decreased by 50% in 1 row..");

    Save();
    EXPECT_TRUE(ReadFile(MonsterFile).contains("1002,Harbor_Crab,harbor_crab,15,22,50,"));
}

// Over all rows a batch is all or nothing, and the check is on the new value:
// 300000000 raised by 10% fits, 2147000000 raised by 10% does not.
TEST_F(MonsterBatch, AllRowsChangeOnlyWhenEveryNewValueFits) {
    Choose(window->cboBatchType, 1);
    TypeBatch("10");
    Click(window->cmdPerformBatch);
    EXPECT_EQ(HpColumn(), QStringList({"40", "40", "2147000000", "40"}));
    EXPECT_EQ(HpRecords(), HpColumn());
    EXPECT_EQ(Status(),
              "Batch Error: HP of ID 1003 (row 3) increased by 10% would be 2361700000, outside the 32-bit range "
              "(-2147483648 to 2147483647); no row was changed.");
    EXPECT_EQ(Value(), "1001"); // field 1 is on show: nothing to refresh
    // Again: still nothing raised, not the first rows twice.
    Click(window->cmdPerformBatch);
    EXPECT_EQ(HpColumn(), QStringList({"40", "40", "2147000000", "40"}));

    // The row that did not fit on its own.
    ClickMonster(3);
    TypeBatch("1");
    Click(window->cmdPerformBatchSelected);
    EXPECT_EQ(Row(3)->SubItem(4), "2147000000");
    EXPECT_EQ(Status(),
              "Batch Error: HP of ID 1003 (row 3) increased by 1% would be 2168470000, outside the 32-bit range "
              "(-2147483648 to 2147483647); the row was left unchanged.");

    // 300000000 + 10% = 330000000 goes in, though 300000000 times 10 is beyond 32 bits.
    ClickField(5);
    Type("300000000");
    TypeBatch("10");
    Click(window->cmdPerformBatchSelected);
    EXPECT_EQ(Row(3)->SubItem(4), "330000000");
    EXPECT_EQ(Field(3, "HP"), "330000000");
    EXPECT_EQ(Value(), "330000000");
    Click(window->cmdPerformBatch);
    EXPECT_EQ(HpColumn(), QStringList({"44", "44", "363000000", "44"}));
    EXPECT_EQ(HpRecords(), HpColumn());

    // Decrease runs through to the last row, which it leaves in view.
    Choose(window->cboBatchDirection, 1);
    TypeBatch("100");
    Click(window->cmdPerformBatch);
    EXPECT_EQ(HpColumn(), QStringList({"0", "0", "0", "0"}));
    EXPECT_EQ(HpRecords(), HpColumn());
    const QRect last = Monsters()->visualRect(Monsters()->model()->index(3, 0));
    EXPECT_TRUE(Monsters()->viewport()->rect().intersects(last));
}

TEST_F(MonsterBatch, LockedEditorKeepsTheButtonsDisabled) {
    Open(QByteArray());
    ASSERT_TRUE(window->Locked());
    window->txtBatchValue->SetText("5");
    EXPECT_FALSE(BatchEnabled());
    window->BatchAdjustAllMonsters();
    window->BatchAdjustSelectedMonster();
    EXPECT_FALSE(Status().startsWith("Batch Error"));
}

TEST_F(MonsterBatch, AFailedSaveGivesTheButtonsBackToTheBox) {
    TypeBatch("5");
    ASSERT_TRUE(QDir().mkpath(MonsterFile + ".tmp"));
    Save();
    ASSERT_FALSE(window->Saved());
    EXPECT_TRUE(BatchEnabled());
    TypeBatch("0");
    EXPECT_FALSE(BatchEnabled());
    Click(window->cmdPerformBatch); // disabled: nothing happens
    EXPECT_EQ(Status(), "Nothing was saved: monster2.txt has not been changed..");
    window->BatchAdjustAllMonsters();
    EXPECT_EQ(Status(), "Enter a percentage value to increase or decrease by.");
}

} // namespace
} // namespace velkor
