// Batch percentage changes in the Item Editor.
#include "editors/world/witemeditor.h"

#include "core/record.h"
#include "core/settings.h"
#include "data/item_file.h"
#include "support/list_clicks.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "support/widget_input.h"
#include "ui/controls/command_button.h"
#include "ui/controls/listview.h"
#include "ui/controls/text_box.h"
#include "ui/msgbox.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

constexpr int kMagicAttack = 4; // the row of cboBatchType
constexpr int kMatkSubItem = 7; // "Magic ATK", column 8
constexpr int kMatkField = 8;

// An item line whose MATK (field 8) is matk; the other numbers are their field's index.
QByteArray ItemLine(int id, const QByteArray& name, const QByteArray& matk) {
    QByteArray line = QByteArray::number(id) + ',' + name + ',' + name.toLower() + ",3";
    for (int i = 4; i < kItemFieldCount; ++i) line += ',' + (i == 8 ? matk : QByteArray::number(i));
    return line + '\n';
}

void ClickRow(ListView* list, int n) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, test::ListRowRect(list, n, 0).center());
}

class ItemBatch : public test::ProgramTest {
protected:
    void SetUp() override {
        test::ProgramTest::SetUp();
        InstallMessageBoxSink();
        boxes = std::make_unique<test::ScriptedMsgBoxes>();
        ItemFile = test::NewDirectory(QStringLiteral("durnap")) + QStringLiteral("/item_db2.txt");
        LineTerminator = QStringLiteral("\n");
    }
    void TearDown() override {
        delete window.data();
        boxes.reset();
        test::ProgramTest::TearDown();
    }
    void Open(const QByteArray& items) {
        test::WriteFile(ItemFile, items);
        window = new wItemEditor;
        window->FillItemEditor();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    }
    void ChooseMagicAttack() {
        QComboBox* combo = window->cboBatchType;
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < kMagicAttack; ++i) QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentText(), "Magic Attack");
    }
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
        EXPECT_EQ(window->cmdPerformBatch->Enabled(), window->cmdPerformBatchSelected->Enabled());
        return window->cmdPerformBatch->Enabled();
    }
    QString Status() const { return window->labStatus->text(); }

    std::unique_ptr<test::ScriptedMsgBoxes> boxes;
    QPointer<wItemEditor> window;
};

TEST_F(ItemBatch, MagicAttackByTenPercentReachesTheFile) {
    Open(ItemLine(701, "Red_Herb", "100") + ItemLine(702, "Blue_Herb", "") + ItemLine(703, "Apple", "255"));
    EXPECT_FALSE(BatchEnabled());
    test::Type(window->txtBatchValue, "0");
    EXPECT_FALSE(BatchEnabled());
    test::Type(window->txtBatchValue, "10");
    EXPECT_TRUE(BatchEnabled());
    ChooseMagicAttack();
    ClickRow(window->lvwFields, kMatkField);
    ASSERT_EQ(window->txtValue->Text(), "100");

    test::Click(window->cmdPerformBatch);
    EXPECT_EQ(Matk(), QStringList({"110", "0", "280"}));
    EXPECT_EQ(window->txtValue->Text(), "110"); // the shown row and field
    EXPECT_FALSE(Status().startsWith("Batch Error"));

    ClickRow(window->lvwItems, 3);
    QTest::keyClick(window->cboBatchDirection, Qt::Key_Down);
    test::Click(window->cmdPerformBatchSelected);
    EXPECT_EQ(Matk(), QStringList({"110", "0", "252"}));
    EXPECT_EQ(window->txtValue->Text(), "252");

    test::Click(window->cmdSaveChanges);
    const QByteArray saved = test::ReadFile(ItemFile);
    EXPECT_TRUE(saved.contains("701,Red_Herb,red_herb,3,4,5,6,7,110,9,")) << saved.constData();
    EXPECT_TRUE(saved.contains("702,Blue_Herb,blue_herb,3,4,5,6,7,0,9,"));
    EXPECT_TRUE(saved.contains("703,Apple,apple,3,4,5,6,7,252,9,"));
}

TEST_F(ItemBatch, AnOverflowStopsTheRunInTheListsOrder) {
    Open(ItemLine(701, "Red_Herb", "100") + ItemLine(702, "Blue_Herb", "2147000000") + ItemLine(703, "Apple", "200"));
    ChooseMagicAttack();
    test::Type(window->txtBatchValue, "1");
    test::Click(window->cmdPerformBatch);
    EXPECT_EQ(Matk(), QStringList({"101", "2147000000", "200"}));
    EXPECT_EQ(Status(),
              "Batch Error: the Magic Attack value 2147000000 plus 21470000 at ID 702 is outside the 32-bit "
              "range (-2147483648 to 2147483647), so that row was left unchanged; 1 row before it was "
              "changed");

    // Sorted by name, the overflowing row comes second after Apple.
    QHeaderView* header = window->lvwItems->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    ASSERT_EQ(window->lvwItems->Item(1)->Text(), "703");
    test::Click(window->cmdPerformBatch);
    EXPECT_EQ(Matk(), QStringList({"202", "2147000000", "101"}));
    EXPECT_TRUE(Status().endsWith("; 1 row before it was changed"));
}

TEST_F(ItemBatch, ALockedEditorReportsThatThereIsNoRow) {
    Open("// no items\n");
    ASSERT_TRUE(window->Locked());
    test::Type(window->txtBatchValue, "5");
    EXPECT_TRUE(BatchEnabled()); // the batch controls stay as they are
    test::Click(window->cmdPerformBatchSelected);
    EXPECT_EQ(Status(), "Batch Error: no row is selected");
    test::Click(window->cmdPerformBatch);
    EXPECT_EQ(Status(), "Batch Error: the list has no rows");
    window->txtBatchValue->SetText(QString());
    window->BatchAdjustAllItems();
    EXPECT_EQ(Status(), "Enter a percentage value to increase or decrease by.");
}

} // namespace
} // namespace velkor
