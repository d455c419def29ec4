/*
 * Drives the character editor's Equipment section through its inventory lists, item picker,
 * quantity dialog, Remove, Clear All and Info buttons. It checks what the lists, placement boxes
 * and statistics labels show, and what players.txt holds after Save. The PlayerInventory fixture
 * loads a small item table in SetUp, then opens three characters with given inventory strings and
 * brings the Equipment section forward. Each test then clicks a character, acts through the
 * helpers and reads back rows, boxes, labels or the saved field. Dialogs open modally inside the
 * click that raises them, so EditRow and AddItem install their ModalWindows handler before
 * clicking. SavedEquipment reads the file on disk, while Equipment reads the record held in the
 * tree.
 */
#include "editors/player_editor_fixture.h"

#include "data/items.h"
#include "dialogs/wequipmenteditor.h"
#include "dialogs/witemslist.h"
#include "support/dialog_script.h"
#include "support/list_clicks.h"
#include "support/scripted_boxes.h"
#include "support/shell_recorder.h"
#include "ui/controls/check_box.h"

#include <QComboBox>
#include <QHeaderView>

#include <gtest/gtest.h>

#include <optional>

namespace velkor {
namespace {

using test::ReadFile;

// The item table: ID, NAME, JNAME, TYPE.
const QByteArray kItems =
    "501,Red Potion,Red_Potion,0,50\r\n"
    "502,Jellopy,Jellopy,3,6\r\n"
    "503,A&B #C\xC9,Odd,2,1\r\n"
    "1201,Knife,Knife,4,50\r\n"
    "1202,Cutter,Cutter,4,1250\r\n"
    "1301,Axe,Axe,10,500\r\n"
    "2301,Cotton Shirt,Cotton_Shirt,5,10\r\n"
    "4001,Poring Card,Poring_Card,6,20\r\n"
    "9001,Poring Egg,Poring_Egg,7,20\r\n"
    "10001,Skull Helm,Skull_Helm,8,20\r\n";

// Two entries joined by one blank: five Red Potions, and a Knife with 4 in its sixth field, which
// the lists show as refinement +4, and card 4001 in its eighth. The Knife's 2 in the fourth field
// puts it in the right-hand box. The value has no final blank, so tests append one when they want
// the form players.txt writes.
const QByteArray kPartsValue = "0,501,5,0,1,0,0,0,0,0,0 0,1201,1,2,1,4,0,4001,0,0,0";

// Every test runs with the 1.10 layout and with kItems loaded as the item table, so the lists take
// item names and picker categories from kItems' IDs and type column.
class PlayerInventory : public PlayerEditorTest {
protected:
    // The layout flag and the item table are set before any test opens the window. The four info
    // prefixes point at the loopback host, and InfoOpensTheItemsPage expects exactly these
    // prefixes in the addresses the ShellRecorder catches.
    void SetUp() override {
        PlayerEditorTest::SetUp();
        IsDurnapV110 = true;
        test::WriteFile(dir + "/item_db2.txt", kItems);
        LoadItems(dir + "/item_db2.txt");
        ItemInfoUrlItems = "http://127.0.0.1/items.php?id=";
        ItemInfoUrlWeapons = "http://127.0.0.1/weapons.php?id=";
        ItemInfoUrlEquip = "http://127.0.0.1/equip.php?id=";
        ItemInfoUrlCards = "http://127.0.0.1/cards.php?id=";
    }
    // After the base TearDown, the item table is replaced by one loaded from a path this fixture
    // never writes.
    void TearDown() override {
        PlayerEditorTest::TearDown();
        LoadItems(dir + "/no-items.txt");
    }

    // Alice's characters Kali, Brute and Zed, with these inventories.
    QByteArray Players(const QByteArray& kali, const QByteArray& brute, const QByteArray& zed = "") const {
        // Each line ends in CRLF. All three characters belong to account 2000000 and differ only
        // in the number after the comma. Zed defaults to an empty inventory, which the removal
        // tests save as an empty field.
        return CharacterLine("150000", "2000000,0", "Kali", "4", true, kali) + "\r\n" +
               CharacterLine("150001", "2000000,1", "Brute", "4", true, brute) + "\r\n" +
               CharacterLine("150002", "2000000,2", "Zed", "4", true, zed) + "\r\n";
    }
    // Opening loads no character, so each test still clicks one after this. The Equipment section
    // is brought forward here because its lists and buttons are clicked next.
    void OpenWith(const QByteArray& kali, const QByteArray& brute = "", const QByteArray& zed = "") {
        Open(kEditorAccounts, Players(kali, brute, zed));
        ClickSection("_equipment");
    }
    // Field 15 of a character's line in players.txt.
    QByteArray SavedEquipment(const QByteArray& name) const {
        // Reads players.txt from disk, not the record in the tree, so the result shows what Save
        // wrote, final blank included. Column 2 is the name and column 15 the equipment. A name
        // found on no line gives "<missing>", which ARemovedCharactersInventoryReachesNoOther
        // expects.
        for (const QByteArray& line : ReadFile(PlayersFile).split('\n'))
            if (line.split('\t').value(2) == name) return line.split('\t').value(15);
        return "<missing>";
    }
    // The record keeps the value as it was read. For the entry without a final blank this differs
    // from the file, which gets the blank on save.
    QString Equipment(const QString& name) const { return Field(Character(name), "EQUIPMENT"); }
    // Clicks the toolbar's own widget for the button's action, as a mouse would, so the window's
    // category handler runs and switches CurrentItemList and the button states.
    void ClickCategory(const QString& key) {
        ToolbarButton* button = window->tbrEquipment->Button(key);
        Click(window->tbrEquipment->widgetForAction(button->Action()));
    }
    // Each row as "ID|name|quantity|refinement".
    static QStringList Rows(const ListView* list) {
        // ListView rows are numbered from 1. The fourth column shows the refinement as "+" and a
        // number, a bare "+" for a short entry such as "0,502,5", and nothing for a row added
        // through the picker without a refinement.
        QStringList rows;
        for (int i = 1; i <= list->Count(); ++i) {
            const ListItem* row = list->Item(i);
            rows << row->Text() + "|" + row->SubItem(1) + "|" + row->SubItem(2) + "|" + row->SubItem(3);
        }
        return rows;
    }
    QStringList Boxes() const {
        // In PlacementBoxes order. The removal tests show position 0 as the left of the head, 4 as
        // the body and 5 as the right hand, where kPartsValue's Knife appears.
        QStringList texts;
        for (QelTextBoxXP* box : window->PlacementBoxes()) texts << box->Text();
        return texts;
    }
    QStringList Labels() const {
        // Unique and total counts for the Weapons list, the General list and the two together. For
        // kPartsValue there is one Knife and there are five Red Potions, which gives 1, 1, 1, 5,
        // then 2 kinds and 6 pieces overall. The card named inside the Knife's entry adds nothing.
        QStringList texts;
        for (QLabel* label : {window->labUniqueWeapons, window->labTotalWeapons, window->labUniqueItems,
                              window->labTotalItems, window->labUniqueOverall, window->labTotalOverall})
            texts << label->text();
        return texts;
    }
    // The quantity dialog accepted with these values ("" keeps a box).
    static int Accept(wEquipmentEditor& editor, const QString& quantity, const QString& refinement) {
        // An empty string leaves that box as the dialog filled it, so AddItem for a weapon with no
        // quantity keeps the 1 the dialog starts with, as PickedItemsGetANewItemsFields shows. The
        // dialog's result() after AcceptEquipmentChanges becomes the handler's answer to the
        // window.
        if (!quantity.isEmpty()) editor.txtQuantity->SetText(quantity);
        if (!refinement.isEmpty()) editor.txtRefinementLevel->SetText(refinement);
        editor.AcceptEquipmentChanges();
        return editor.result();
    }
    // Edits the quantity (or the refinement) of row n of the list on show.
    void EditRow(ListView* list, int n, const QString& quantity, const QString& refinement = QString()) {
        // Edit works on the selected row and does nothing without one, so the row is clicked
        // first. The handler is installed before the click because the dialog runs modally inside
        // it. Expecting exactly one opened window also catches a second dialog.
        test::ClickListRow(list, n);
        test::ModalWindows modal([&](QDialog& dialog) -> std::optional<int> {
            return Accept(static_cast<wEquipmentEditor&>(dialog), quantity, refinement);
        });
        Click(window->cmdItemsEdit);
        EXPECT_EQ(modal.Opened(), QStringList({"wEquipmentEditor"}));
    }
    // Adds an item through the picker and the quantity dialog; records the
    // picker's filter and category when it opened.
    void AddItem(const QString& id, const QString& quantity, const QString& refinement = QString()) {
        // Two modal windows open in turn, the item picker and then the quantity dialog, and the
        // handler tells them apart with qobject_cast. The picker's filter, category text and combo
        // state are copied while it is open, because the window sets ItemsListFilterType back to
        // -2 once it closes.
        test::ModalWindows modal([&](QDialog& dialog) -> std::optional<int> {
            if (auto* picker = qobject_cast<wItemsList*>(&dialog)) {
                pickerFilter = ItemsListFilterType;
                pickerCategory = picker->cboFilter->currentText();
                pickerComboEnabled = picker->cboFilter->isEnabled();
                // Selects every row of the picker's list whose ID text equals the requested ID;
                // PickItem then takes the selection.
                for (int i = 1; i <= picker->lvwItems->Count(); ++i)
                    if (picker->lvwItems->Item(i)->Text() == id) picker->lvwItems->Item(i)->SetSelected(true);
                picker->PickItem();
                return picker->result();
            }
            return Accept(static_cast<wEquipmentEditor&>(dialog), quantity, refinement);
        });
        Click(window->cmdItemsAdd);
        // An ASSERT in a void helper only returns from the helper, so the calling test carries on
        // and fails on its own later checks.
        ASSERT_FALSE(modal.Opened().isEmpty());
        EXPECT_EQ(modal.Opened().first(), "wItemsList");
    }
    // A failed save ends only this helper, as with the ASSERT in AddItem.
    void Save() {
        Click(window->cmdSaveChanges);
        ASSERT_TRUE(window->Saved());
    }

    // Written by AddItem from inside the picker; they keep the last picker's values until the next
    // AddItem.
    int pickerFilter = 0;
    QString pickerCategory;
    bool pickerComboEnabled = true;
};

// Kali's value ends with the blank players.txt writes and Brute's does not. Both must give the
// same rows, boxes and counts.
TEST_F(PlayerInventory, ThePartsValueWithAndWithoutTheFinalBlank) {
    OpenWith(kPartsValue + " ", kPartsValue);
    for (const char* name : {"Kali", "Brute"}) {
        SCOPED_TRACE(name);
        ClickCharacter(name);
        EXPECT_EQ(Rows(window->lvwItems), QStringList({"501|Red Potion|5|+0"}));
        EXPECT_EQ(Rows(window->lvwWeapons), QStringList({"1201|Knife|1|+4"}));
        EXPECT_EQ(window->txtPlacementRightHand->Text(), "Knife");
        EXPECT_EQ(Boxes(), QStringList({"", "", "", "", "", "Knife", "", "", "", ""}));
        EXPECT_EQ(Labels(), QStringList({"1", "1", "1", "5", "2", "6"}));
    }
    // Saved unchanged, both keep EQUIPMENT as read (players.txt ends every value with a blank).
    Save();
    EXPECT_EQ(Equipment("Kali"), kPartsValue + " ");
    EXPECT_EQ(Equipment("Brute"), kPartsValue);
    EXPECT_EQ(SavedEquipment("Kali"), kPartsValue + " ");
    EXPECT_EQ(SavedEquipment("Brute"), kPartsValue + " ");
}

// The Red Potion row is edited, yet the Knife entry leads the saved value. An edit rebuilds the
// whole value from the lists in their order, weapons first and then General, each entry followed
// by a blank.
TEST_F(PlayerInventory, AnEditWritesWeaponsFirst) {
    OpenWith(kPartsValue + " ");
    ClickCharacter("Kali");
    EditRow(window->lvwItems, 1, "6");
    EXPECT_EQ(Rows(window->lvwItems), QStringList({"501|Red Potion|6|+0"}));
    Save();
    EXPECT_EQ(SavedEquipment("Kali"), "0,1201,1,2,1,4,0,4001,0,0,0 0,501,6,0,1,0,0,0,0,0,0 ");
}

// Fields the window has no column for must survive a save that rewrites the value. The unknown ID
// 99999 gets a row with an empty name, the three-field 502 entry stays short, the x,y after the
// shirt stay, and the leading 7 and the 1 in the seventh field of the 501 entry outlive its
// quantity edit.
TEST_F(PlayerInventory, EntriesKeepWhatTheWindowDoesNotShow) {
    // An unknown item, a short entry, thirteen fields, odd leading field and UNK values.
    OpenWith("0,99999,3,0,1,0,0,0,0,0,0 0,502,5 0,2301,1,0,1,0,0,0,0,0,0,x,y 7,501,5,0,0,0,1,0,0,0,0 ");
    ClickCharacter("Kali");
    EXPECT_EQ(Rows(window->lvwItems), QStringList({"99999||3|+0", "502|Jellopy|5|+", "501|Red Potion|5|+0"}));
    EXPECT_EQ(Rows(window->lvwWearable), QStringList({"2301|Cotton Shirt|1|+0"}));
    EditRow(window->lvwItems, 3, "6");
    Save();
    // The three General entries are written before the Wearable shirt, although the shirt stood
    // between them in the file.
    EXPECT_EQ(SavedEquipment("Kali"),
              "0,99999,3,0,1,0,0,0,0,0,0 0,502,5 7,501,6,0,0,0,1,0,0,0,0 0,2301,1,0,1,0,0,0,0,0,0,x,y ");
}

// A picked item is written as a new entry: 0, the ID, the quantity, 0, 1, the refinement, then
// five zeros. The weapon's quantity box was left as it opened, so it is 1.
TEST_F(PlayerInventory, PickedItemsGetANewItemsFields) {
    OpenWith("");
    ClickCharacter("Kali");
    EXPECT_TRUE(window->cmdItemsAdd->Enabled());
    // On the Weapons page the picker opens on filter 4, shown as Weapon, with its combo disabled
    // so the category cannot change. Afterwards the global filter reads -2 again.
    ClickCategory("_weapon");
    AddItem("1202", QString(), "+7");
    EXPECT_EQ(pickerFilter, 4);
    EXPECT_EQ(pickerCategory, "Weapon");
    EXPECT_FALSE(pickerComboEnabled);
    EXPECT_EQ(ItemsListFilterType, -2);
    EXPECT_EQ(Rows(window->lvwWeapons), QStringList({"1202|Cutter|1|+7"}));
    EXPECT_TRUE(window->cmdItemsEdit->Enabled());

    ClickCategory("_general");
    AddItem("502", "3");
    // The General page asks for filter 3, the type kItems gives Jellopy. The new row's refinement
    // column stays empty, unlike the "+0" of rows read from the file.
    EXPECT_EQ(pickerFilter, 3);
    EXPECT_EQ(Rows(window->lvwItems), QStringList({"502|Jellopy|3|"}));

    // The Pet Items page asks for both kinds of pet item.
    ClickCategory("_petitems");
    AddItem("10001", "2");
    EXPECT_EQ(pickerFilter, -1);
    EXPECT_EQ(pickerCategory, "Pet Item - All");
    EXPECT_EQ(ItemsListFilterType, -2);
    EXPECT_EQ(Rows(window->lvwPetItems), QStringList({"10001|Skull Helm|2|"}));

    Save();
    // The saved order is weapons, General, then Pet Items. The Cutter's +7 goes into the sixth
    // field as 7.
    EXPECT_EQ(SavedEquipment("Kali"), "0,1202,1,0,1,7,0,0,0,0,0 0,502,3,0,1,0,0,0,0,0,0 0,10001,2,0,1,0,0,0,0,0,0 ");
}

// The lists must show the shown character's own inventory after every way of changing it: another
// character, the same one clicked again, and a Find. Each character's edits must stay with that
// character.
TEST_F(PlayerInventory, EditsFollowTheirCharacterAndNoOther) {
    OpenWith(kPartsValue + " ", "0,502,4,0,1,0,0,0,0,0,0 ");
    ClickCharacter("Kali");
    EditRow(window->lvwItems, 1, "6");
    // Leaving and coming back, and clicking the shown character again, keep the edit.
    ClickCharacter("Brute");
    EXPECT_EQ(Rows(window->lvwItems), QStringList({"502|Jellopy|4|+0"}));
    ClickCharacter("Kali");
    EXPECT_EQ(Rows(window->lvwItems), QStringList({"501|Red Potion|6|+0"}));
    ClickCharacter("Kali");
    EXPECT_EQ(Rows(window->lvwItems), QStringList({"501|Red Potion|6|+0"}));
    // A search refills the pages too.
    test::DialogScript dialogs;
    dialogs.Answer("Brute");
    Click(window->cmdFindChar);
    EXPECT_EQ(window->ShownNode(), Character("Brute"));
    ClickCharacter("Zed");
    Save();
    // Only Kali's value changes on save. Brute keeps its own entry, and Zed, with an empty
    // inventory, saves an empty field.
    EXPECT_EQ(SavedEquipment("Kali"), "0,1201,1,2,1,4,0,4001,0,0,0 0,501,6,0,1,0,0,0,0,0,0 ");
    EXPECT_EQ(SavedEquipment("Brute"), "0,502,4,0,1,0,0,0,0,0,0 ");
    EXPECT_EQ(SavedEquipment("Zed"), "");
}

// Kali's edited list must not land in the next character shown after her removal. The remove
// button is clicked with the Statistics section in front, and both lists are then empty with no
// character shown.
TEST_F(PlayerInventory, ARemovedCharactersInventoryReachesNoOther) {
    OpenWith(kPartsValue + " ", "0,502,4,0,1,0,0,0,0,0,0 ");
    const QByteArray before = ReadFile(PlayersFile);
    ClickCharacter("Kali");
    EditRow(window->lvwItems, 1, "6");
    ClickSection("_statistics");
    Click(window->cmdCharacterRemove);
    EXPECT_EQ(window->ShownNode(), nullptr);
    for (ListView* list : {window->lvwItems, window->lvwWeapons}) EXPECT_EQ(list->Count(), 0);
    ClickCharacter("Brute");
    ClickCharacter("Zed");
    Save();
    EXPECT_EQ(SavedEquipment("Kali"), "<missing>");
    const QList<QByteArray> lines = before.split('\n');
    // Split on '\n', the lines keep their '\r', so the remaining two lines are compared byte for
    // byte with the file as first written.
    EXPECT_EQ(ReadFile(PlayersFile), lines[1] + "\n" + lines[2] + "\n");
}

// The text holds numbers with leading zeros that a parse and rewrite would shorten, short entries,
// an extra x field and an unknown item. After every kind of browsing, the file must come back
// unchanged.
TEST_F(PlayerInventory, BrowsingAndSavingChangesNoByte) {
    // Number texts that a rewrite would shorten, a short entry, extra fields.
    OpenWith("0,0501,05,07,1,03,0,0,0,0,0 0,502,5 ", "9,1201,1,2,0,4,1,4001,0,0,0,x  0,2301,1 ", "0,99999,1 ");
    const QByteArray before = ReadFile(PlayersFile);
    for (const char* name : {"Kali", "Brute", "Zed", "Kali", "Kali"}) ClickCharacter(name);
    ClickNode(Node("_account2000000"));
    ClickNode(Tree()->Item(1));
    ClickCharacter("Brute");
    // An edit given back is no edit.
    ClickCategory("_weapon");
    // Brute's Knife reads refinement 4 from its sixth field. Setting +5 and then +4 puts the entry
    // back as it was read.
    EditRow(window->lvwWeapons, 1, QString(), "+5");
    EditRow(window->lvwWeapons, 1, QString(), "+4");
    ClickCharacter("Kali");
    Save();
    // The whole file is compared, so the other characters' values and their final blanks are
    // checked too.
    EXPECT_EQ(ReadFile(PlayersFile), before);
}

// Export writes the edited inventory, weapons first, as an EQUIPMENT field between \xAC
// separators. Unlike players.txt, the exported value has no final blank.
TEST_F(PlayerInventory, ExportWritesTheEditedInventory) {
    OpenWith(kPartsValue + " ");
    ClickCharacter("Kali");
    EditRow(window->lvwItems, 1, "6");
    // Export is clicked with the Statistics section in front. The DialogScript answers the file
    // dialog with the path.
    ClickSection("_statistics");
    test::DialogScript dialogs;
    const QString path = dir + "/kali.txt";
    dialogs.Answer(path);
    Click(window->cmdCharacterExport);
    EXPECT_TRUE(
        ReadFile(path).contains("\xAC"
                                "EQUIPMENT=0,1201,1,2,1,4,0,4001,0,0,0 0,501,6,0,1,0,0,0,0,0,0\xAC"));
}

// The fourth field decides the placement boxes. 34 shows the Knife in two boxes, 16 the shirt in
// the body box, and 512 the helm in the left of the head. Removing a row must empty each box that
// row filled and leave the others.
TEST_F(PlayerInventory, RemovingEmptiesThePlacementBoxesOfTheRemovedRows) {
    OpenWith("0,1201,1,34,1,0,0,0,0,0,0 0,2301,1,16,1,0,0,0,0,0,0 0,10001,1,512,1,0,0,0,0,0,0 ");
    ClickCharacter("Kali");
    EXPECT_EQ(Boxes(), QStringList({"Skull Helm", "", "", "Knife", "Cotton Shirt", "Knife", "", "", "", ""}));
    ClickCategory("_weapon");
    test::ClickListRow(window->lvwWeapons, 1);
    test::ScriptedMsgBoxes boxes;
    // No keeps everything.
    Click(window->cmdItemsRemove);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.text,
              "Are you sure you want to remove the following selected items?|      |      ID: 1201 - ITEM: Knife");
    EXPECT_EQ(boxes.Last().request.title, "Message");
    EXPECT_EQ(boxes.Last().request.icon, kIconQuestion);
    EXPECT_EQ(boxes.Last().request.buttons, kButtonsYesNo);
    // Even when the question is declined, the status is set, with a count of 0.
    EXPECT_EQ(Status(), "The 0 selected item(s) have been removed.");
    EXPECT_EQ(window->lvwWeapons->Count(), 1);
    // Yes removes the one selected row and empties both Knife boxes. With the Weapons list empty,
    // every row button but Add is disabled.
    boxes.Answer(kResultYes);
    Click(window->cmdItemsRemove);
    EXPECT_EQ(Status(), "The 1 selected item(s) have been removed.");
    EXPECT_EQ(window->lvwWeapons->Count(), 0);
    EXPECT_EQ(Boxes(), QStringList({"Skull Helm", "", "", "", "Cotton Shirt", "", "", "", "", ""}));
    EXPECT_FALSE(window->cmdItemsEdit->Enabled());
    EXPECT_FALSE(window->cmdItemsRemove->Enabled());
    EXPECT_FALSE(window->cmdItemsClearAll->Enabled());
    EXPECT_FALSE(window->cmdItemsInfo->Enabled());
    EXPECT_TRUE(window->cmdItemsAdd->Enabled());
    // Bit 0x200 fills and empties the left of the head.
    ClickCategory("_petitems");
    test::ClickListRow(window->lvwPetItems, 1);
    boxes.Answer(kResultYes);
    Click(window->cmdItemsRemove);
    EXPECT_EQ(window->txtPlacementLeftHead->Text(), "");
    Save();
    // Only the shirt remains, so its entry alone is saved.
    EXPECT_EQ(SavedEquipment("Kali"), "0,2301,1,16,1,0,0,0,0,0,0 ");
}

// The Ctrl-click adds row 3 to the selection without clearing row 1. The question names both rows
// in list order, and the Latin-1 name appears as stored.
TEST_F(PlayerInventory, SeveralSelectedRowsGoInOneRemoval) {
    OpenWith("0,501,1,0,1,0,0,0,0,0,0 0,502,2,0,1,0,0,0,0,0,0 0,503,3,0,1,0,0,0,0,0,0 ");
    ClickCharacter("Kali");
    test::ClickListRow(window->lvwItems, 1);
    test::ClickListRow(window->lvwItems, 3, Qt::ControlModifier);
    test::ScriptedMsgBoxes boxes;
    boxes.Answer(kResultYes);
    Click(window->cmdItemsRemove);
    EXPECT_EQ(
        boxes.Last().request.text,
        QString::fromLatin1("Are you sure you want to remove the following selected items?|      |      ID: 501 - "
                            "ITEM: Red Potion|      ID: 503 - ITEM: A&B #C\xC9"));
    EXPECT_EQ(Rows(window->lvwItems), QStringList({"502|Jellopy|2|+0"}));
    EXPECT_EQ(Status(), "The 2 selected item(s) have been removed.");
}

// Clear All on the General page counts that list alone. 5 plus 10 makes 15 items, 2 of them
// unique. The weapon row is left out of the total and keeps the Knife in the right hand.
TEST_F(PlayerInventory, ClearAllAsksAboutTheTotal) {
    OpenWith("0,501,5,16,1,0,0,0,0,0,0 0,502,10,0,1,0,0,0,0,0,0 0,1201,1,2,1,0,0,0,0,0,0 ",
             "0,501,2000000000,0,1,0,0,0,0,0,0 0,502,2000000000,0,1,0,0,0,0,0,0 ");
    ClickCharacter("Kali");
    test::ScriptedMsgBoxes boxes;
    // No answer is scripted for this first box, and both rows stay.
    Click(window->cmdItemsClearAll);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.text,
              "There are currently 15 items (2 of which are unique) in the selected player's inventory (excluding "
              "weapons). Are you sure you want to remove them all?");
    EXPECT_EQ(boxes.Last().request.title, "Message");
    EXPECT_EQ(boxes.Last().request.icon, kIconQuestion);
    EXPECT_EQ(boxes.Last().request.buttons, kButtonsYesNo);
    EXPECT_EQ(window->lvwItems->Count(), 2);
    boxes.Answer(kResultYes);
    Click(window->cmdItemsClearAll);
    EXPECT_EQ(window->lvwItems->Count(), 0);
    // The cleared 501 entry held the body box through its placement 16, so that box empties.
    EXPECT_EQ(window->txtPlacementBody->Text(), "");
    EXPECT_EQ(window->txtPlacementRightHand->Text(), "Knife");
    EXPECT_FALSE(window->cmdItemsClearAll->Enabled());
    EXPECT_TRUE(window->cmdItemsAdd->Enabled());
    // Large quantities add up in 64 bits.
    ClickCharacter("Brute");
    Click(window->cmdItemsClearAll);
    EXPECT_TRUE(boxes.Last().request.text.startsWith("There are currently 4,000,000,000 items (2 of which"));
    EXPECT_EQ(window->lvwItems->Count(), 2);
}

// On each page, Edit opens the quantity dialog in mode 1 with the row's ID and refinement in its
// boxes. EquipmentEditorNotWeapon is 0 on the Weapons page and 1 on the other four, and only the
// Knife shows a refinement, +4.
TEST_F(PlayerInventory, EditTellsTheDialogTheKindOfPage) {
    OpenWith(
        "0,501,5,0,1,0,0,0,0,0,0 0,1201,1,2,1,4,0,4001,0,0,0 0,2301,1,0,1,0,0,0,0,0,0 "
        "0,4001,2,0,1,0,0,0,0,0,0 0,9001,1,0,1,0,0,0,0,0,0 ");
    ClickCharacter("Kali");
    const struct {
        const char* page;
        int notWeapon;
        const char* id;
        const char* refinement;
    } cases[] = {{"_general", 1, "501", ""},
                 {"_weapon", 0, "1201", "+4"},
                 {"_wearable", 1, "2301", ""},
                 {"_cards", 1, "4001", ""},
                 {"_petitems", 1, "9001", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ClickCategory(c.page);
        int notWeapon = -1;
        int mode = -1;
        QStringList boxes;
        test::ModalWindows modal([&](QDialog& dialog) -> std::optional<int> {
            auto& editor = static_cast<wEquipmentEditor&>(dialog);
            notWeapon = EquipmentEditorNotWeapon;
            mode = EquipmentEditorMode;
            boxes << editor.txtID->Text() << editor.txtRefinementLevel->Text();
            // The answer 0, the rejected result, leaves every row as it was for the cases that
            // follow.
            return 0;
        });
        Click(window->cmdItemsEdit);
        EXPECT_EQ(notWeapon, c.notWeapon);
        EXPECT_EQ(mode, 1);
        EXPECT_EQ(boxes, QStringList({c.id, c.refinement}));
        // A double-click on a row edits it as well.
        test::ModalWindows again([](QDialog&) -> std::optional<int> { return 0; });
        // The double-click lands in the centre of row 1 of whichever list the page made current.
        QTest::mouseDClick(CurrentItemList->viewport(), Qt::LeftButton, {},
                           test::ListRowRect(CurrentItemList.data(), 1).center());
        EXPECT_EQ(again.Opened(), QStringList({"wEquipmentEditor"}));
    }
    // Without a selected row, Edit and Info do nothing.
    ClickCategory("_general");
    // Row 1 is still selected from the earlier Edit, so it is deselected by hand. The ModalWindows
    // without a handler and the ShellRecorder then record anything Edit or Info would open.
    window->lvwItems->Item(1)->SetSelected(false);
    test::ModalWindows modal;
    test::ShellRecorder shell;
    Click(window->cmdItemsEdit);
    Click(window->cmdItemsInfo);
    EXPECT_TRUE(modal.Opened().isEmpty());
    EXPECT_EQ(shell.Count(), 0);
}

// Worked counts: weapons 1201 and 1301 are 2 kinds and 1 + 2 = 3 pieces, and General 501 and 502
// are 2 kinds and 15 pieces. The overall labels add those two lists only, 4 and 18, leaving out
// the 7 shirts and 9 helms.
TEST_F(PlayerInventory, EmptyPagesAndTheStatisticsCounts) {
    OpenWith(
        "0,1201,1,0,1,0,0,0,0,0,0 0,1301,2,0,1,0,0,0,0,0,0 0,501,5,0,1,0,0,0,0,0,0 0,502,10,0,1,0,0,0,0,0,0 "
        "0,2301,7,0,1,0,0,0,0,0,0 0,10001,9,0,1,0,0,0,0,0,0 ");
    ClickCharacter("Kali");
    EXPECT_EQ(Labels(), QStringList({"2", "3", "2", "15", "4", "18"}));
    ClickCategory("_cards");
    // The empty Cards page still becomes the current list. With no row on it, only Add stays
    // enabled.
    EXPECT_EQ(CurrentItemList.data(), window->lvwCards);
    EXPECT_FALSE(window->cmdItemsEdit->Enabled());
    EXPECT_FALSE(window->cmdItemsRemove->Enabled());
    EXPECT_FALSE(window->cmdItemsClearAll->Enabled());
    EXPECT_FALSE(window->cmdItemsInfo->Enabled());
    EXPECT_TRUE(window->cmdItemsAdd->Enabled());
    ClickCategory("_wearable");
    EXPECT_TRUE(window->cmdItemsEdit->Enabled());
    // Back on a page with a row, Edit is enabled again. The Identified box reads checked and
    // cannot be changed.
    EXPECT_TRUE(window->chkIdentified->Value() == 1 && !window->chkIdentified->Enabled());
}

// Info joins the prefix for the page's kind with the item name in lower case and without blanks,
// so Red Potion gives redpotion. The row selected on a page is used, and the Weapons page takes
// the weapons prefix.
TEST_F(PlayerInventory, InfoOpensTheItemsPage) {
    OpenWith(
        "0,501,5,0,1,0,0,0,0,0,0 0,503,1,0,1,0,0,0,0,0,0 0,1201,1,2,1,4,0,0,0,0,0 "
        "0,9001,1,0,1,0,0,0,0,0,0 ");
    ClickCharacter("Kali");
    test::ShellRecorder shell;
    test::ScriptedMsgBoxes boxes;
    Click(window->cmdItemsInfo);
    ASSERT_EQ(shell.Count(), 1);
    EXPECT_EQ(shell.Last().target, ShellTarget::WebAddress);
    EXPECT_EQ(shell.Last().path, "http://127.0.0.1/items.php?id=redpotion");
    // Nothing in a name can change the address; Latin-1 letters keep their case.
    test::ClickListRow(window->lvwItems, 2);
    Click(window->cmdItemsInfo);
    // & becomes %26 and # becomes %23, so the name cannot start a query part or a fragment. The
    // blank is dropped, and the Latin-1 letter is sent as %C9 in its own case.
    EXPECT_EQ(shell.Last().path, "http://127.0.0.1/items.php?id=a%26b%23c%C9");
    ClickCategory("_weapon");
    Click(window->cmdItemsInfo);
    EXPECT_EQ(shell.Last().path, "http://127.0.0.1/weapons.php?id=knife");
    EXPECT_EQ(boxes.Count(), 0);
    // Pet items have no page; nor does a prefix that is no web address.
    ClickCategory("_petitems");
    Click(window->cmdItemsInfo);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.text, "Sorry, there is no information available on this selected item.");
    EXPECT_EQ(boxes.Last().request.icon, kIconWarning);
    EXPECT_EQ(boxes.Last().request.buttons, kButtonsOkay);
    EXPECT_EQ(boxes.Last().request.title, "Message");
    // With a prefix that is a local path, the General page gets the warning too. The box count
    // rises to 2 and the shell count stays at the three addresses opened above.
    ItemInfoUrlItems = dir + "/items.html?id=";
    ClickCategory("_general");
    Click(window->cmdItemsInfo);
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_EQ(shell.Count(), 3);
}

// A header click sorts that list once. Rows added later are not placed by that sort, and Save
// writes the rows in the order they are shown.
TEST_F(PlayerInventory, ColumnClicksSortOnceAndTheSortIsSaved) {
    OpenWith("0,502,5,0,1,0,0,0,0,0,0 0,501,7,0,1,0,0,0,0,0,0 0,1202,1,0,1,0,0,0,0,0,0 0,1201,1,0,1,0,0,0,0,0,0 ");
    ClickCharacter("Kali");
    const auto clickHeader = [](ListView* list, int column) {
        QHeaderView* header = list->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // Sorting by the name column puts Jellopy before Red Potion; clicking the ID column then puts
    // 501 first.
    clickHeader(window->lvwItems, 1); // "Items": by name
    EXPECT_EQ(Rows(window->lvwItems), QStringList({"502|Jellopy|5|+0", "501|Red Potion|7|+0"}));
    clickHeader(window->lvwItems, 0);
    EXPECT_EQ(Rows(window->lvwItems), QStringList({"501|Red Potion|7|+0", "502|Jellopy|5|+0"}));
    ClickCategory("_weapon");
    clickHeader(window->lvwWeapons, 0);
    EXPECT_EQ(Rows(window->lvwWeapons), QStringList({"1201|Knife|1|+0", "1202|Cutter|1|+0"}));
    // Rows added later are appended.
    AddItem("1201", QString(), "+1");
    // The added Knife goes to row 3, after both sorted rows, not next to the other 1201.
    EXPECT_EQ(window->lvwWeapons->Item(3)->Text(), "1201");
    Save();
    // The saved value follows the order on screen: both sorted weapon rows, the added one with
    // refinement 1, then the General rows by ID.
    EXPECT_EQ(SavedEquipment("Kali"),
              "0,1201,1,0,1,0,0,0,0,0,0 0,1202,1,0,1,0,0,0,0,0,0 0,1201,1,0,1,1,0,0,0,0,0 "
              "0,501,7,0,1,0,0,0,0,0,0 0,502,5,0,1,0,0,0,0,0,0 ");
}

} // namespace
} // namespace velkor
