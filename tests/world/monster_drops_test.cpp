/*
 * Tests adding, removing and rating monster drops. Every test starts on four monsters whose drop
 * slots cover the cases: filled, free, written with ";" and without ":". The fixture loads the
 * sample item database so that IDs show with item names. Picking builds the handler that
 * test::ModalWindows uses for each modal dialog. It picks an item in wItemsList and answers
 * wDropRate through a callback, and it records the picker's filter and the rate and format the
 * dialog offered. Each test then checks the drops list, the DROPS field of the record (through
 * Slots), message boxes, the status line and, in one case, the saved file.
 */
#include "world/monster_editor_fixture.h"

#include "data/items.h"
#include "dialogs/wdroprate.h"
#include "dialogs/witemslist.h"

#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

namespace velkor {
namespace {

using test::ReadFile;

// 1001 has two drops (one written with ";"), a free slot and an entry
// without ":"; 1002's only slot is filled; 1003 has no slots; 1004 has
// "501;7000" and a free slot.
QByteArray DropMonsters() {
    // Lines end in "\r\n", and each drops text follows the numbers after one more comma.
    return MonsterLineBytes(1001, "Moss_Crawler", "505:5002,,918;8515,abc") + "\r\n" +
           MonsterLineBytes(1002, "Harbor_Crab", "501:7000") + "\r\n" + MonsterLineBytes(1003, "Reef_Eel") + "\r\n" +
           MonsterLineBytes(1004, "Dune_Beetle", "501;7000,") + "\r\n";
}

class MonsterDrops : public MonsterEditorTest {
protected:
    void SetUp() override {
        MonsterEditorTest::SetUp();
        // Item names in the drops list and in messages come from this database.
        LoadItems(QStringLiteral(VELKOR_SOURCE_DIR) + "/sample/durnap/config/item_db2.txt");
        Open(DropMonsters());
    }
    void TearDown() override {
        // Loads from a path in the test directory that is never written, so the sample items are
        // not passed on to the next test.
        LoadItems(dir + "/no-items.txt");
        MonsterEditorTest::TearDown();
    }

    QString Drops(int monster) const { return Field(monster, "DROPS"); }
    // The drop's ID, item name and rate columns.
    QStringList DropRow(int n) const { return {Drop(n)->Text(), Drop(n)->SubItem(1), Drop(n)->SubItem(2)}; }

    // Answers the picker by picking the item (Enter on its row) and the
    // drop-rate dialog with rate; the picker is shown first, as it would be.
    test::ModalWindows::Handler Picking(const QString& id, std::function<void(wDropRate&)> rate = {}) {
        // The dialog's result is handed back as the modal answer.
        return [this, id, rate](QDialog& dialog) -> std::optional<int> {
            if (auto* picker = qobject_cast<wItemsList*>(&dialog)) {
                // The filter text, with " locked" added when the filter box is disabled.
                pickerFilter = picker->cboFilter->currentText() + (picker->cboFilter->isEnabled() ? "" : " locked");
                picker->show();
                ListView* list = picker->lvwItems;
                for (int i = 1; i <= list->Count(); ++i)
                    if (list->Item(i)->Text() == id) list->Item(i)->SetSelected(true);
                list->setFocus();
                QTest::keyClick(list, Qt::Key_Return);
                return picker->result();
            }
            // Any dialog other than the picker is taken to be the rate dialog.
            auto& dropRate = static_cast<wDropRate&>(dialog);
            // Recorded before rate runs, so it holds what the dialog first showed.
            offered = {dropRate.txtDropRate->Text(), QString::number(DropRateFormat)};
            dropRate.show();
            // With no callback, the dialog is left as it is and its result is returned.
            if (rate) rate(dropRate);
            return dropRate.result();
        };
    }
    static void Accept(wDropRate& dialog) { Click(dialog.cmdAccept); }
    static std::function<void(wDropRate&)> Typed(const QString& text, int format) {
        return [text, format](wDropRate& dialog) {
            // Format 0 means hundredths and format 1 means percent, as the rate cases show: "5000"
            // in hundredths shows 50%.
            Click(dialog.optDropRateFormat[format]);
            dialog.txtDropRate->SetText(text);
            Click(dialog.cmdAccept);
        };
    }

    QString pickerFilter;
    QStringList offered;
};

TEST_F(MonsterDrops, AddFillsTheFirstEmptySlotAndReachesTheFile) {
    // 1001's four slots: "505:5002", the free slot, "918;8515" and "abc".
    ASSERT_EQ(window->lvwDrops->Count(), 4);
    EXPECT_EQ(DropRow(4), QStringList({"abc", "", ""}));
    {
        // The handler lasts only for this block. Opened lists dialog class names in the order they
        // appeared.
        test::ModalWindows modal(Picking("4001", Accept));
        Click(window->cmdDropsAdd);
        EXPECT_EQ(modal.Opened(), QStringList({"wItemsList", "wDropRate"}));
    }
    EXPECT_EQ(pickerFilter, "All");
    // The offered "50" in percent is what is stored as 5000.
    EXPECT_EQ(offered, QStringList({"50", "1"}));
    EXPECT_TRUE(LockItemsListFilter);
    EXPECT_EQ(ItemsListTarget.kind, ItemsListTargetKind::None);
    EXPECT_FALSE(LoadingControls);
    // 4001 fills the first free slot, which is row 2.
    EXPECT_EQ(DropRow(2), QStringList({"4001", "Moss_Crawler_Card", "50%"}));
    EXPECT_EQ(Drop(2)->Tag(), "4001");
    EXPECT_EQ(Status(), "The Moss_Crawler_Card item has been added to Moss_Crawler's drop list..");
    // ";" becomes ":"; the entry without ":" stays as it was.
    EXPECT_EQ(Drops(1), Slots("`505:5002`4001:5000`918:8515`abc"));

    // The first drop change of "501;7000" writes it with ":".
    ClickMonster(4);
    EXPECT_EQ(DropRow(1), QStringList({"501", "Ember_Draught", "70%"}));
    {
        // 0.00005 percent is 0.005 hundredths, which is the "4002:0.005" below.
        test::ModalWindows modal(Picking("4002", Typed("0.00005", 1)));
        Click(window->cmdDropsAdd);
    }
    EXPECT_EQ(DropRow(2), QStringList({"4002", "Harbor_Crab_Card", "0.00005%"}));
    EXPECT_EQ(Drops(4), Slots("`501:7000`4002:0.005"));

    // The drops come back from the records, and go to the file.
    ClickMonster(2);
    // Moving away and back reloads the drops from the record.
    ClickMonster(1);
    EXPECT_EQ(DropRow(2), QStringList({"4001", "Moss_Crawler_Card", "50%"}));
    Save();
    // The window may have closed after saving.
    ASSERT_TRUE(window.isNull() || window->Saved());
    const QByteArray saved = ReadFile(MonsterFile);
    EXPECT_TRUE(saved.contains(",505:5002,4001:5000,918:8515,abc\r\n")) << saved.constData();
    EXPECT_TRUE(saved.contains(",501:7000,4002:0.005\r\n"));
    // This only matches 1002, because 1004's "501:7000" is followed by ",4002".
    EXPECT_TRUE(saved.contains(",501:7000\r\n")); // 1002 untouched
}

// "918;8515" counts as item 918, so picking 918 again is refused after the picker closes and no
// rate dialog opens.
TEST_F(MonsterDrops, ARepeatedItemIsRefused) {
    test::ModalWindows modal(Picking("918", Accept));
    Click(window->cmdDropsAdd);
    EXPECT_EQ(modal.Opened(), QStringList({"wItemsList"}));
    ASSERT_EQ(boxes->Count(), 1);
    EXPECT_EQ(boxes->Last().request.title, "Duplicate Drop..");
    EXPECT_EQ(boxes->Last().request.text,
              "Sorry, you cannot add the FROZEN_FANG item to the MOSS_CRAWLER monster "
              "because it already has this item in its Drops list.");
    EXPECT_EQ(Drop(2)->Text(), "");
    // The record stays exactly as before, ";" included.
    EXPECT_EQ(Drops(1), Slots("`505:5002``918;8515`abc"));
}

TEST_F(MonsterDrops, NoFreeSlotGivesTheTooManyDropsMessage) {
    // Monster 2 has one filled slot and no free one; monster 3 has no slots. Remove needs a drop,
    // so it is enabled only for 2.
    for (int monster : {2, 3}) {
        SCOPED_TRACE(monster);
        ClickMonster(monster);
        EXPECT_TRUE(window->cmdDropsAdd->Enabled());
        EXPECT_EQ(window->cmdDropsRemove->Enabled(), monster == 2);
        const QString before = Drops(monster);
        bool pickerShown = true;
        // Records whether the picker is still visible when the message box opens.
        boxes->OnShow([&](const test::ShownBox&) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == "wItemsList") pickerShown = top->isVisible();
        });
        test::ModalWindows modal(Picking("4001", Accept));
        Click(window->cmdDropsAdd);
        EXPECT_EQ(modal.Opened(), QStringList({"wItemsList"}));
        // Boxes add up over the loop: one after monster 2, two after monster 3.
        ASSERT_EQ(boxes->Count(), monster - 1);
        EXPECT_FALSE(pickerShown);
        EXPECT_EQ(boxes->Last().request.title, "Message");
        EXPECT_EQ(boxes->Last().request.text,
                  "Sorry, but the selected item cannot be added to this monster's drops list.||The reason for this "
                  "is that the monster already has too many drops. Please Remove an existing drop and then re-Add "
                  "the MOSS_CRAWLER_CARD drop again.");
        EXPECT_EQ(Drops(monster), before);
    }
}

TEST_F(MonsterDrops, ACancelledOrClosedRateDialogChangesNothing) {
    const std::pair<const char*, std::function<void(wDropRate&)>> ways[] = {
        {"Cancel", [](wDropRate& d) { Click(d.cmdCancel); }},
        {"close box", [](wDropRate& d) { d.close(); }},
    };
    // Each pass gets its own ModalWindows, so Opened starts empty.
    for (const auto& [how, answer] : ways) {
        SCOPED_TRACE(how);
        test::ModalWindows modal(Picking("4001", answer));
        Click(window->cmdDropsAdd);
        EXPECT_EQ(Drop(2)->Text(), "");
        Click(window->cmdDropRate);
        // The picker, the refused rate dialog, then the rate dialog opened from the Rate button on
        // the first drop.
        EXPECT_EQ(modal.Opened(), QStringList({"wItemsList", "wDropRate", "wDropRate"}));
        // 5002 hundredths is still shown as 50.02%.
        EXPECT_EQ(Drop(1)->SubItem(2), "50.02%");
        EXPECT_EQ(Drops(1), Slots("`505:5002``918;8515`abc"));
        EXPECT_FALSE(LoadingControls);
    }
}

TEST_F(MonsterDrops, RemoveAsksAndEmptiesTheSlot) {
    const QString question = "Are you sure you want to remove the AZURE_TONIC item drop from the MOSS_CRAWLER monster?";
    // The first box answers No. The second has no scripted answer and counts as closed; neither
    // removes the drop.
    boxes->Answer(kResultNo);
    Click(window->cmdDropsRemove);
    Click(window->cmdDropsRemove); // no answer scripted: a box closed without a button
    ASSERT_EQ(boxes->Count(), 2);
    for (const test::ShownBox& box : boxes->Shown()) {
        EXPECT_EQ(box.request.text, question);
        EXPECT_EQ(box.request.title, "Message");
        EXPECT_EQ(box.request.icon, kIconQuestion);
        EXPECT_EQ(box.request.buttons, kButtonsYesNo);
    }
    EXPECT_EQ(Drop(1)->Text(), "505");
    EXPECT_EQ(Drops(1), Slots("`505:5002``918;8515`abc"));

    boxes->Answer(kResultYes);
    Click(window->cmdDropsRemove);
    EXPECT_EQ(DropRow(1), QStringList({"", "", ""}));
    // The removal rewrites the record, so "918;8515" is saved as "918:8515".
    EXPECT_EQ(Drops(1), Slots("```918:8515`abc"));
    // The emptied row can be neither removed nor rated, by button or double-click.
    EXPECT_FALSE(window->cmdDropsRemove->Enabled());
    EXPECT_FALSE(window->cmdDropRate->Enabled());

    // The entry without ":" can be removed, not rated.
    ClickRow(window->lvwDrops, 4);
    EXPECT_TRUE(window->cmdDropsRemove->Enabled());
    EXPECT_FALSE(window->cmdDropRate->Enabled());
    boxes->Answer(kResultYes);
    Click(window->cmdDropsRemove);
    EXPECT_EQ(Drops(1), Slots("```918:8515`"));

    // The only drop of a monster removed: selected again, it has none.
    ClickMonster(2);
    boxes->Answer(kResultYes);
    Click(window->cmdDropsRemove);
    EXPECT_EQ(boxes->Last().request.text,
              "Are you sure you want to remove the EMBER_DRAUGHT item drop from the HARBOR_CRAB monster?");
    ClickMonster(1);
    ClickMonster(2);
    EXPECT_EQ(Status(), "The selected Harbor_Crab monster doesn't appear to have any item drops..");
    ASSERT_EQ(window->lvwDrops->Count(), 1);
    EXPECT_EQ(Drop(1)->Text(), "");
    Save();
    // With its only drop removed, 1002's line ends in an empty field after the last comma.
    EXPECT_TRUE(ReadFile(MonsterFile)
                    .contains("1002,Harbor_Crab,harbor_crab,30,40,50,60,70,80,90,100,110,120,130,"
                              "140,150,160,170,180,190,200,210,220,230,\r\n"));
}

TEST_F(MonsterDrops, RateShowsTheAnswerInPercent) {
    struct Case {
        const char* name;
        std::function<void(wDropRate&)> answer;
        const char* shown;
        const char* stored;
    };
    // Each case starts from the rate the case before it left. For example, 12.5 percent becomes
    // 1250 hundredths and 0.29 percent becomes 29. A negative rate is stored as 0.
    const Case cases[] = {
        {"5000 in hundredths", Typed("5000", 0), "50%", "5000"},
        {"12.5 in percent", Typed("12.5", 1), "12.5%", "1250"},
        {"7 in hundredths", Typed("7", 0), "0.07%", "7"},
        {"0.29 in percent", Typed("0.29", 1), "0.29%", "29"},
        {"Card in percent",
         [](wDropRate& d) {
             Click(d.cmdPreset[2]);
             Click(d.cmdAccept);
         },
         "0.00005%", "0.005"},
        {"a negative rate", Typed("-3", 1), "0%", "0"},
    };
    // Row 3 is "918;8515", which shows as 85.15% before the first case.
    ClickRow(window->lvwDrops, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offered.clear();
        const QString before = Drop(3)->SubItem(2);
        // An empty id, since Rate opens only wDropRate.
        test::ModalWindows modal(Picking(QString(), c.answer));
        Click(window->cmdDropRate);
        EXPECT_EQ(modal.Opened(), QStringList({"wDropRate"}));
        // The shown rate without "%", in percent.
        EXPECT_EQ(offered, QStringList({before.chopped(1), "1"}));
        EXPECT_EQ(Drop(3)->SubItem(2), c.shown);
        EXPECT_EQ(Drops(1), Slots("`505:5002``918:" + QString(c.stored) + "`abc"));
        EXPECT_FALSE(LoadingControls);
        // The rate shows whole in the list, the smallest preset's included.
        ListView* drops = window->lvwDrops;
        const QModelIndex cell = drops->model()->index(2, 2);
        // Model row 2 is the third drop, the one being rated.
        EXPECT_GE(drops->columnWidth(2), drops->sizeHintForIndex(cell).width()) << c.shown;
    }
}

TEST_F(MonsterDrops, DoubleClickRatesOnlyWhenRateIsEnabled) {
    const auto doubleClick = [this](int n) {
        QTest::mouseDClick(window->lvwDrops->viewport(), Qt::LeftButton, {}, RowRect(window->lvwDrops, n).center());
    };
    test::ModalWindows modal(Picking(QString(), Typed("25", 1)));
    // Neither the free slot nor the entry without ":" can be rated, so double-clicking them opens
    // nothing.
    doubleClick(2); // the free slot
    doubleClick(4); // the entry without ":"
    EXPECT_TRUE(modal.Opened().isEmpty());
    doubleClick(3);
    EXPECT_EQ(modal.Opened(), QStringList({"wDropRate"}));
    // 25 in percent is stored as 2500.
    EXPECT_EQ(Drops(1), Slots("`505:5002``918:2500`abc"));

    ClickMonster(3); // no slots: double-click anywhere does nothing
    // A point near the top-left corner of the empty list.
    QTest::mouseDClick(window->lvwDrops->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(modal.Opened().size(), 1);
}

} // namespace
} // namespace velkor
