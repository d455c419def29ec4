/*
 * Tests the item picker against the sample item file of 77 items, for two kinds of target: a
 * monster's drops list, reached through the MonsterEditor class below, and a player inventory
 * list. Open sets the target, filter and lock globals, then builds and shows a new picker.
 * PickById or a double click picks a row. For drops this opens the drop-rate dialog, and for an
 * inventory it opens the equipment editor; each is answered through ModalWindows. The checks cover
 * category reloads and status text, duplicate and full-list refusals, cancel paths, sorting and
 * column sizing.
 */
#include "dialogs/witemslist.h"

#include "core/ini.h"
#include "core/settings.h"
#include "data/items.h"
#include "dialogs/item_lists.h"
#include "dialogs/wdroprate.h"
#include "dialogs/wequipmenteditor.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "ui/controls/listview.h"
#include "ui/controls/statusbar.h"
#include "ui/controls/text_box.h"
#include "ui/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velkor {
namespace {

// Built from a compile-time macro, so the sample is read from the source tree.
QString SampleItemFile() { return QStringLiteral(VELKOR_SOURCE_DIR) + "/sample/durnap/config/item_db2.txt"; }

// The Monster Editor as the picker's drops target sees it.
class MonsterEditor : public MonsterDropsTarget {
public:
    MonsterEditor() {
        // Three columns, matching what AddSlot fills: the ID, the name and the rate.
        drops.AddColumn("_id", "Item ID", 1295);
        drops.AddColumn("_name", "Slots - Item Drops", 3702);
        drops.AddColumn("_rate", "Drop Rate", 1702);
    }
    ListView* DropsList() override { return &drops; }
    QString SelectedMonsterName() override { return "Moss_Crawler"; }
    void StoreRebuiltDrops() override { ++stored; }
    void SetMonsterEditorStatus(const QString& text) override { status = text; }
    // With no arguments this adds an empty slot; only a slot with an ID gets a tag.
    void AddSlot(const QString& id = QString(), const QString& name = QString(), const QString& rate = QString()) {
        ListItem* row = drops.Add(id);
        row->SetSubItem(1, name);
        row->SetSubItem(2, rate);
        if (!id.isEmpty()) row->SetTag(id);
    }

    ListView drops;
    int stored = 0;
    QString status;
};

class ItemsListTest : public test::ProgramTest {
protected:
    void SetUp() override {
        test::ProgramTest::SetUp();
        LoadItems(SampleItemFile());
        // Later counts per category assume the whole sample loaded.
        ASSERT_EQ(ItemCount, 77);
        inventory.setObjectName("lvwItems");
        for (const char* caption : {"ID", "Name", "Quantity", "Refine"}) inventory.AddColumn("", caption, 900);
    }
    void TearDown() override {
        // The picker is destroyed before the base teardown.
        picker.reset();
        test::ProgramTest::TearDown();
    }
    // The globals are set before the picker is constructed; calling Open again replaces the
    // previous picker.
    void Open(ItemsListTargetList target, std::int32_t filter, bool locked) {
        ItemsListTarget = target;
        ItemsListFilterType = filter;
        LockItemsListFilter = locked;
        picker = std::make_unique<wItemsList>();
        picker->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.get()));
    }
    void OpenForDrops() { Open(DropsItemsListTarget(monster), kItemFilterAll, false); }
    QString Status() const { return picker->stbStatus->PanelText("_general"); }
    int Rows() const { return picker->lvwItems->Count(); }
    // Selects the row of the item and presses Enter on the list.
    void PickById(const QString& id) {
        ListView* list = picker->lvwItems;
        for (int i = 1; i <= list->Count(); ++i)
            if (list->Item(i)->Text() == id) list->Item(i)->SetSelected(true);
        ASSERT_EQ(list->SelectedItem()->Text(), id);
        // The list needs focus for the Return key to reach it.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
    }
    // Home followed by Down presses drives the combo as a user would, so its change handler
    // reloads the list; row 0 is All.
    void ChooseCategory(int row) {
        QTest::keyClick(picker->cboFilter, Qt::Key_Home);
        for (int i = 0; i < row; ++i) QTest::keyClick(picker->cboFilter, Qt::Key_Down);
        ASSERT_EQ(picker->cboFilter->currentIndex(), row);
    }

    MonsterEditor monster;
    ListView inventory;
    std::unique_ptr<wItemsList> picker;
};

TEST_F(ItemsListTest, DropsOpenOnAFreeAllAndEachCategoryReloads) {
    OpenForDrops();
    EXPECT_EQ(picker->windowTitle(), "Velkor: Items List");
    EXPECT_TRUE(picker->cboFilter->isEnabled());
    EXPECT_EQ(picker->cboFilter->currentText(), "All");
    // Ten categories, of which the picker opens on All with every item loaded.
    EXPECT_EQ(picker->cboFilter->count(), 10);
    EXPECT_EQ(Rows(), 77);
    EXPECT_EQ(Status(), "Loaded 77 items from the All category.");
    // Opening the picker raises a launch counter in the INI file, here to "1".
    EXPECT_EQ(ReadINI("Statistics", "ItemsList Launch Total", "", IniFile), "1");

    ChooseCategory(6);
    EXPECT_EQ(Rows(), 9);
    // Every row left after choosing category 6 resolves to item type 6, the Card category.
    for (int i = 1; i <= Rows(); ++i) EXPECT_EQ(ResolveItemIDType(picker->lvwItems->Item(i)->Text()), 6);
    EXPECT_EQ(Status(), "Loaded 9 items from the Card category.");
    EXPECT_EQ(ItemsListFilterType, kItemFilterAll); // the caller's code stays

    struct Case {
        int row;
        int rows;
    };
    // Each category row has its expected count; returning to row 0 restores all 77.
    for (const Case c : {Case{3, 32}, Case{4, 13}, Case{9, 4}, Case{1, 10}, Case{0, 77}}) {
        ChooseCategory(c.row);
        EXPECT_EQ(Rows(), c.rows) << c.row;
        EXPECT_EQ(Status(), "Loaded " + QString::number(c.rows) + " items from the " +
                                picker->cboFilter->currentText() + " category.");
    }
}

TEST_F(ItemsListTest, ALockedCategoryStaysAndAnUnknownCodeShowsAll) {
    // Filter code 4 with the lock set opens on Weapon with the combo disabled.
    Open(InventoryItemsListTarget(ItemsListTargetKind::Weapons, inventory), 4, true);
    EXPECT_EQ(picker->cboFilter->currentText(), "Weapon");
    EXPECT_FALSE(picker->cboFilter->isEnabled());
    EXPECT_EQ(Rows(), 13);
    EXPECT_EQ(Status(), "Loaded 13 items from the Weapon category.");

    Open(InventoryItemsListTarget(ItemsListTargetKind::PetItems, inventory), kItemFilterPetItems, true);
    EXPECT_EQ(picker->cboFilter->currentText(), "Pet Item - All");
    EXPECT_EQ(Rows(), 4);

    // 99 matches no category, so the picker falls back to All.
    Open(InventoryItemsListTarget(ItemsListTargetKind::GeneralItems, inventory), 99, true);
    EXPECT_EQ(picker->cboFilter->currentText(), "All");
    EXPECT_EQ(Rows(), 77);
}

// The drop-rate dialog answered each way; what the drops list gets.
TEST_F(ItemsListTest, ADropPickFillsTheFirstEmptySlotWithTheRateReturned) {
    using Answer = std::function<void(wDropRate&)>;
    struct Case {
        const char* name;
        Answer answer;
        QString rate; // "" when nothing is added
    };
    // "accepted as hundredths" switches to format option 0 before accepting and still yields
    // "50%".
    const Case cases[] = {
        {"accepted unchanged", [](wDropRate& d) { d.cmdAccept_Click(); }, "50%"},
        {"accepted as hundredths",
         [](wDropRate& d) {
             d.optDropRateFormat[0]->click();
             d.cmdAccept_Click();
         },
         "50%"},
        {"accepted 12.5 percent",
         [](wDropRate& d) {
             d.txtDropRate->SetText("12.5");
             d.cmdAccept_Click();
         },
         "12.5%"},
        {"cancelled", [](wDropRate& d) { d.cmdCancel_Click(); }, ""},
        {"closed by its close box", [](wDropRate& d) { d.close(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        monster.drops.Clear();
        monster.stored = 0;
        monster.status.clear();
        // Slot 1 is taken and slots 2 and 3 are empty; a pick should fill slot 2 and leave slot 3
        // empty.
        monster.AddSlot("501", "Ember_Draught", "70%");
        monster.AddSlot();
        monster.AddSlot();
        OpenForDrops();
        // Checks that the rate dialog opens on "50" with format 1 and LoadingControls off, answers
        // it, and returns its result.
        test::ModalWindows modal([&](QDialog& dialog) -> std::optional<int> {
            auto& rate = static_cast<wDropRate&>(dialog);
            EXPECT_EQ(rate.txtDropRate->Text(), "50");
            EXPECT_TRUE(rate.optDropRateFormat[1]->isChecked());
            EXPECT_FALSE(LoadingControls);
            rate.show();
            c.answer(rate);
            return rate.result();
        });
        PickById("4001");
        EXPECT_FALSE(picker->isVisible());
        EXPECT_FALSE(LoadingControls);
        EXPECT_EQ(modal.Opened(), QStringList({"wDropRate"}));
        const ListItem* slot = monster.drops.Item(2);
        if (c.rate.isEmpty()) {
            EXPECT_EQ(slot->Text(), "");
            EXPECT_EQ(monster.stored, 0);
            EXPECT_EQ(monster.status, "");
            continue;
        }
        EXPECT_EQ(slot->Text(), "4001");
        EXPECT_EQ(slot->Tag(), "4001");
        // The name column takes the item's name from the loaded file.
        EXPECT_EQ(slot->SubItem(1), "Moss_Crawler_Card");
        EXPECT_EQ(slot->SubItem(2), c.rate);
        EXPECT_EQ(monster.drops.Item(3)->Text(), "");
        EXPECT_EQ(monster.stored, 1);
        // The status text is expected exactly, including its double period.
        EXPECT_EQ(monster.status, "The Moss_Crawler_Card item has been added to Moss_Crawler's drop list..");
    }
}

TEST_F(ItemsListTest, ARepeatedDropIsRefused) {
    monster.AddSlot("4001", "Moss_Crawler_Card", "0.01%");
    monster.AddSlot();
    OpenForDrops();
    // Given no callback; used only to show that no dialog opened.
    test::ModalWindows modal;
    test::ScriptedMsgBoxes boxes;
    PickById("4001");
    ASSERT_EQ(boxes.Count(), 1);
    // The item and monster names appear upper-cased in this message.
    EXPECT_EQ(boxes.Last().request.text,
              "Sorry, you cannot add the MOSS_CRAWLER_CARD item to the MOSS_CRAWLER monster because it already has "
              "this item in its Drops list.");
    EXPECT_EQ(boxes.Last().request.title, "Duplicate Drop..");
    EXPECT_EQ(boxes.Last().request.icon, kIconWarning);
    EXPECT_TRUE(modal.Opened().isEmpty());
    EXPECT_EQ(monster.drops.Item(2)->Text(), "");
    EXPECT_EQ(monster.stored, 0);
    // The picker is hidden even when the pick is refused.
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(ItemsListTest, AFullDropsListHidesThePickerBeforeItsMessage) {
    // Two filled slots with no empty one, and a list with no rows, are both refused as full.
    for (int slotCount : {2, 0}) {
        SCOPED_TRACE(slotCount);
        monster.drops.Clear();
        for (int i = 0; i < slotCount; ++i) monster.AddSlot(QString::number(501 + i), "x", "1%");
        OpenForDrops();
        test::ModalWindows modal;
        test::ScriptedMsgBoxes boxes;
        bool pickerShown = true;
        // Records the picker's visibility at the moment the box appears, which is how the test
        // proves the picker hid first.
        boxes.OnShow([&](const test::ShownBox&) { pickerShown = picker->isVisible(); });
        PickById("4002");
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_FALSE(pickerShown);
        EXPECT_EQ(boxes.Last().request.text,
                  "Sorry, but the selected item cannot be added to this monster's drops list.||The reason for this "
                  "is that the monster already has too many drops. Please Remove an existing drop and then re-Add "
                  "the HARBOR_CRAB_CARD drop again.");
        EXPECT_EQ(boxes.Last().request.title, "Message");
        EXPECT_EQ(boxes.Last().request.icon, kIconWarning);
        EXPECT_TRUE(modal.Opened().isEmpty());
        EXPECT_EQ(monster.drops.Count(), slotCount);
        EXPECT_EQ(monster.stored, 0);
    }
}

TEST_F(ItemsListTest, InventoryPicksThroughTheQuantityDialog) {
    struct Case {
        ItemsListTargetKind kind;
        std::int32_t filter;
        QString id;
        bool refused;    // the item is in the list already and may not be again
        int notWeapon;   // EquipmentEditorNotWeapon passed
        QStringList row; // the row added
    };
    // The weapon row gets quantity "1" and "+0" in four columns; picked items get the callback's
    // "5" in three; IDs already held are refused; for Wearable the first listed item is picked and
    // only its ID is checked.
    const Case cases[] = {
        {ItemsListTargetKind::Weapons, 4, "1201", false, 0, {"1201", "Short_Blade", "1", "+0"}},
        {ItemsListTargetKind::Cards, 6, "4003", true, 1, {}},
        {ItemsListTargetKind::GeneralItems, 3, "501", true, 1, {}},
        {ItemsListTargetKind::GeneralItems, 3, "502", false, 1, {"502", "Dusk_Draught", "5"}},
        {ItemsListTargetKind::Wearable, 5, "", false, 1, {}},
        {ItemsListTargetKind::PetItems, kItemFilterPetItems, "9001", false, 1, {"9001", "Fox_Kit_Egg", "5"}},
    };
    for (const Case& c : cases) {
        inventory.Clear();
        // The four IDs the inventory already holds, which make 4003 and 501 duplicates.
        for (const char* id : {"1201", "4003", "501", "9001"}) inventory.Add(id)->SetSubItem(1, "held");
        Open(InventoryItemsListTarget(c.kind, inventory), c.filter, true);
        QString id = c.id.isEmpty() ? picker->lvwItems->Item(1)->Text() : c.id;
        SCOPED_TRACE(id.toStdString());
        test::ScriptedMsgBoxes boxes;
        test::ModalWindows modal([&](QDialog& dialog) -> std::optional<int> {
            auto& editor = static_cast<wEquipmentEditor&>(dialog);
            EXPECT_EQ(EquipmentEditorMode, 0);
            EXPECT_EQ(EquipmentEditorNotWeapon, c.notWeapon);
            EXPECT_EQ(editor.txtID->Text(), id);
            EXPECT_EQ(editor.txtQuantity->Text(), "1");
            EXPECT_EQ(editor.txtRefinementLevel->Text(), "+0");
            // Only a non-weapon's quantity is changed, since a weapon's quantity box is disabled.
            if (c.notWeapon) editor.txtQuantity->SetText("5");
            // Accepts directly and returns the dialog's result, so the picker sees an accepted
            // editor.
            editor.AcceptEquipmentChanges();
            return editor.result();
        });
        PickById(id);
        EXPECT_FALSE(picker->isVisible());
        if (c.refused) {
            ASSERT_EQ(boxes.Count(), 1);
            EXPECT_EQ(boxes.Last().request.title, "Duplicate Item..");
            EXPECT_EQ(boxes.Last().request.text,
                      "Sorry, this item already exists in your items list. If you want to increase the amount of "
                      "this item the player is carrying, then please Edit the existing item and increase the "
                      "Quantity value.");
            EXPECT_TRUE(modal.Opened().isEmpty());
            EXPECT_EQ(inventory.Count(), 4);
            continue;
        }
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_EQ(modal.Opened(), QStringList({"wEquipmentEditor"}));
        ASSERT_EQ(inventory.Count(), 5);
        const ListItem* added = inventory.Item(5);
        if (c.row.isEmpty()) {
            EXPECT_EQ(added->Text(), id);
            continue;
        }
        QStringList shown = {added->Text()};
        for (int n = 1; n < c.row.size(); ++n) shown << added->SubItem(n);
        EXPECT_EQ(shown, c.row);
        // An added row has one sub-item fewer than the expected list, because the ID is the row
        // text.
        EXPECT_EQ(added->SubItemCount(), c.row.size() - 1);
        // Inventory rows get neither key nor tag, unlike drop slots, which get the ID as tag.
        EXPECT_EQ(added->Key(), "");
        EXPECT_EQ(added->Tag(), "");
    }
}

TEST_F(ItemsListTest, ACancelledQuantityDialogAddsNothing) {
    Open(InventoryItemsListTarget(ItemsListTargetKind::Wearable, inventory), 5, true);
    test::ModalWindows modal([](QDialog& dialog) -> std::optional<int> {
        dialog.close();
        return dialog.result();
    });
    PickById(picker->lvwItems->Item(1)->Text());
    EXPECT_EQ(modal.Opened(), QStringList({"wEquipmentEditor"}));
    EXPECT_EQ(inventory.Count(), 0);
}

TEST_F(ItemsListTest, SortByItemEscapeAndAnEmptyPick) {
    OpenForDrops();
    monster.AddSlot();
    QHeaderView* header = picker->lvwItems->header();
    // Clicks the header of column 1, the name column, 5 pixels inside its left edge.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    ListView* list = picker->lvwItems;
    ASSERT_EQ(list->Count(), 77);
    for (int i = 2; i <= list->Count(); ++i)
        EXPECT_LE(list->Item(i - 1)->SubItem(1).compare(list->Item(i)->SubItem(1), Qt::CaseInsensitive), 0) << i;
    EXPECT_FALSE(list->Sorted()); // sorted once, not kept so

    test::ModalWindows modal;
    list->setFocus();
    // Escape hides the picker without picking anything or opening a dialog.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_TRUE(modal.Opened().isEmpty());
    EXPECT_EQ(monster.drops.Item(1)->Text(), "");

    // Escape in the category box closes the picker as well.
    OpenForDrops();
    picker->cboFilter->setFocus();
    QTest::keyClick(picker->cboFilter, Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_TRUE(modal.Opened().isEmpty());

    OpenForDrops();
    // With no rows there is nothing to pick, so PickItem only hides the picker.
    picker->lvwItems->Clear();
    picker->PickItem();
    EXPECT_FALSE(picker->isVisible());
    EXPECT_TRUE(modal.Opened().isEmpty());
}

TEST_F(ItemsListTest, ADoubleClickPicks) {
    monster.AddSlot();
    OpenForDrops();
    test::ModalWindows modal([](QDialog& dialog) -> std::optional<int> {
        static_cast<wDropRate&>(dialog).cmdAccept_Click();
        return QDialog::Accepted;
    });
    ListView* list = picker->lvwItems;
    list->Flush();
    // Model row 2 is ListView item 3, because items count from 1 and model rows from 0.
    const QRect rect = list->visualRect(list->model()->index(2, 0));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(monster.drops.Item(1)->Text(), list->Item(3)->Text());
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(ItemsListTest, TheNameColumnTakesWhatTheIdColumnLeavesAtEverySize) {
    OpenForDrops();
    ListView* list = picker->lvwItems;
    // Sizes are given in twips and converted to pixels with Twips.
    for (const QSize size : {QSize(3000, 4000), QSize(9000, 6000), QSize(5865, 5520)}) {
        SCOPED_TRACE(size.width());
        picker->resize(Twips(size.width()), Twips(size.height()));
        QApplication::processEvents();
        // The ID column stays at 952 twips at every size.
        EXPECT_EQ(list->header()->sectionSize(0), Twips(952));
        // No sideways scrolling, whatever the rows: the room of a scroll bar is left.
        const int room =
            list->width() - 2 * list->frameWidth() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        EXPECT_EQ(list->header()->length(), room);
        // The list height follows the picker: its height in twips minus 1830, converted back to
        // pixels.
        EXPECT_EQ(list->height(), Twips(picker->height() * 15 - 1830));
    }
}

} // namespace
} // namespace velkor
