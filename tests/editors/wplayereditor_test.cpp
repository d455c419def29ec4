/*
 * Checks the character editor window as a whole: loading the accounts tree, showing one character
 * across the pages, the checks on typed, pasted and set values, the slider and map selector
 * dialogs, Find, Remove, Export and Save. The PlayerEditor fixture runs each test twice, with
 * IsDurnapV110 true and false and players.txt written in the matching layout. Tests open the
 * window and click a character so its record fills the boxes. They then type or click, and read
 * the result back through Field on the tree node's record, the status line, or the bytes of
 * players.txt. Dialogs are answered by ScriptedMsgBoxes, DialogScript and ModalWindows objects set
 * up before the action that opens them.
 */
#include "editors/player_editor_fixture.h"

#include "core/ini.h"
#include "dialogs/wequipmenteditor.h"
#include "dialogs/witemslist.h"
#include "dialogs/wmapselector.h"
#include "dialogs/wslider.h"
#include "editors/accounts/player_editor_art.h"
#include "support/dialog_script.h"
#include "support/label_fit.h"
#include "support/page_focus.h"
#include "support/scripted_boxes.h"
#include "ui/controls/check_box.h"
#include "ui/controls/slider.h"
#include "ui/twips.h"

#include <QApplication>
#include <QScrollBar>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>

#include <gtest/gtest.h>

#include <limits>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

// Both layouts: the window must not care which one the file has.
class PlayerEditor : public PlayerEditorTest, public ::testing::WithParamInterface<bool> {
protected:
    // The layout flag comes from the test parameter and is set before any test opens the window.
    void SetUp() override {
        PlayerEditorTest::SetUp();
        IsDurnapV110 = GetParam();
    }
    // The sample file in the layout the parameter names, so opening and the byte-for-byte
    // comparisons after Save use the same text.
    QByteArray Players() const { return EditorPlayers(GetParam()); }
    void OpenSample() { Open(kEditorAccounts, Players()); }
    // Thirteen read-only labels. Each one reads "--" while no character is loaded.
    QStringList ValueLabels() const {
        QStringList texts;
        for (QLabel* label :
             {window->labAccountName, window->labAccountID, window->labUsername, window->labLastLoggedIn,
              window->labLoginTotal, window->labTotalPlayers, window->labGender, window->labUniqueWeapons,
              window->labTotalWeapons, window->labUniqueItems, window->labTotalItems, window->labUniqueOverall,
              window->labTotalOverall})
            texts << label->text();
        return texts;
    }
    // The state expected after clicking the root or an account, or after removing the shown
    // character. No node is shown, and every label reads "--". Every field box, the job list, each
    // slider, the current location selector and the remove, export and add buttons are disabled,
    // and all five inventory lists are empty.
    void ExpectNothingLoaded() {
        EXPECT_EQ(window->ShownNode(), nullptr);
        EXPECT_EQ(ValueLabels(), QStringList(13, "--"));
        for (QelTextBoxXP* box : window->FieldBoxes()) {
            EXPECT_FALSE(box->Enabled()) << box->objectName().toStdString();
            EXPECT_EQ(box->Text(), "") << box->objectName().toStdString();
        }
        EXPECT_FALSE(window->cboJob->isEnabled());
        for (xpcmdbutton* slider : window->cmdSlider) EXPECT_FALSE(slider->Enabled());
        EXPECT_FALSE(window->cmdCurrentLocationSelector->Enabled());
        EXPECT_FALSE(window->cmdCharacterRemove->Enabled());
        EXPECT_FALSE(window->cmdCharacterExport->Enabled());
        EXPECT_FALSE(window->cmdItemsAdd->Enabled());
        for (ListView* list :
             {window->lvwItems, window->lvwWeapons, window->lvwWearable, window->lvwCards, window->lvwPetItems})
            EXPECT_EQ(list->Count(), 0);
    }
};

// Names the runs v110 for the true layout and cvs for the false one.
INSTANTIATE_TEST_SUITE_P(Layouts, PlayerEditor, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "v110" : "cvs"; });

// Opening adds one to the launch total kept in the INI file, 41 becoming 42. It lists the nodes in
// node order, selects none and loads no character. Save is enabled because the load succeeded, the
// General list is current and the picker's category is locked while the window is open.
TEST_P(PlayerEditor, OpeningShowsTheTreeInNodeOrderAndTheDesignStatus) {
    WriteINI("Statistics", "Player Launch Total", "41", IniFile);
    OpenSample();
    EXPECT_EQ(window->windowTitle(), "Velkor: Character Editor");
    EXPECT_EQ(ReadINI("Statistics", "Player Launch Total", "0", IniFile), "42");
    QStringList order;
    for (int i = 1; i <= Tree()->Count(); ++i) order << Tree()->Item(i)->Text();
    EXPECT_EQ(order, QStringList({"Accounts", "server", "Alice", "Accounts", "Bob", "Nemo", "Kali", "Ann", "Brute",
                                  "Bo", "Sol"}));
    EXPECT_EQ(Status(), "All accounts information has been loaded..");
    EXPECT_TRUE(window->cmdSaveChanges->Enabled());
    EXPECT_EQ(Tree()->SelectedItem(), nullptr);
    EXPECT_EQ(window->sGender, "m");
    EXPECT_TRUE(LockItemsListFilter);
    EXPECT_EQ(CurrentItemList.data(), window->lvwItems);
    EXPECT_EQ(ValueLabels(), QStringList(13, "--"));
    for (QelTextBoxXP* box : window->FieldBoxes()) EXPECT_FALSE(box->Enabled());
    EXPECT_EQ(window->cboJob->count(), 19);
    // The toolbars, their captions and the page on top.
    QStringList sections;
    for (int i = 1; i <= window->tbrSections->Count(); ++i) sections << window->tbrSections->Button(i)->Caption();
    EXPECT_EQ(sections, QStringList({"Statistics ", "", "Attributes", "Equipment", "", "Location  "}));
    EXPECT_EQ(window->tbrSections->Button("_statistics")->Value(), 1);
    EXPECT_EQ(window->tbrEquipment->Button("_general")->Value(), 1);
    EXPECT_EQ(window->size(), QSize(Twips(7755), Twips(7665)));
    EXPECT_EQ(window->cmdSaveChanges->toolTip(), "Save any changes made and close the window..");
    EXPECT_EQ(window->cmdCloseWindow->Caption(), "Cancel Changes");
    // Closing gives the picker its free category back.
    window->close();
    EXPECT_FALSE(LockItemsListFilter);
}

// Each bar's window is shown first, because a hidden bar has not been laid out to its real width.
TEST_P(PlayerEditor, EveryPageAndCategoryButtonFitsOnItsBar) {
    OpenSample();
    for (Toolbar* bar : {window->tbrSections, window->tbrEquipment}) {
        SCOPED_TRACE(bar->objectName().toStdString());
        bar->window()->show();
        // A bar too narrow for its buttons hides the last ones behind an extension arrow.
        EXPECT_LE(bar->sizeHint().width(), bar->width());
    }
}

// Without an accounts file the tree stays empty, one error box appears and Save is disabled.
// Clicking Save anyway leaves the window open and players.txt as written.
TEST_P(PlayerEditor, NoAccountsFileShowsTheErrorAndNothingCanBeSaved) {
    test::ScriptedMsgBoxes boxes;
    Open(QByteArray(), Players());
    EXPECT_EQ(Tree()->Count(), 0);
    EXPECT_EQ(Status(), "There was an error while loading the accounts file!");
    EXPECT_FALSE(window->cmdSaveChanges->Enabled());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.contains("The Accounts database file doesn't appear to exist."));
    Click(window->cmdSaveChanges);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ReadFile(PlayersFile), Players());
}

// After a load that failed, in whole or in part, the status says so and
// shows no tick: only a whole load keeps the design text and its tick.
TEST_F(PlayerEditorTest, AStatusReportsNoSuccessAfterAFailedLoad) {
    // The tick is the status picture of a whole load. Each case expects the shown pixmap to equal
    // it exactly when the status is the whole-load text, and Save to be enabled in that case only.
    const QImage tick = PlayerEditorStatusPicture().toImage();
    const QString partial = "Not every character could be loaded; Save Changes is disabled so that none is lost..";
    struct Case {
        const char* name;
        QByteArray accounts;
        QByteArray players;
        bool v110;
        int answer; // to the orphan question, when one comes
        QString status;
    };
    // Reading 1.10 lines with the flag false, or keeping an orphan out, loads only part of the
    // file and gives the partial text. Dropping the orphan with Yes counts as a whole load.
    const Case cases[] = {
        {"a whole load", kEditorAccounts, EditorPlayers(false), false, kResultNo,
         "All accounts information has been loaded.."},
        {"1.10 lines read as CVS", kEditorAccounts, EditorPlayers(true), false, kResultNo, partial},
        {"no accounts file", QByteArray(), EditorPlayers(true), true, kResultNo,
         "There was an error while loading the accounts file!"},
        {"an orphan kept out", kEditorAccounts,
         EditorPlayers(true) + CharacterLine("150009", "77,0", "Lost", "0", true) + "\r\n", true, kResultNo, partial},
        {"an orphan dropped", kEditorAccounts,
         EditorPlayers(true) + CharacterLine("150009", "77,0", "Lost", "0", true) + "\r\n", true, kResultYes,
         "All accounts information has been loaded.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IsDurnapV110 = c.v110;
        test::ScriptedMsgBoxes boxes;
        boxes.Answer(c.answer);
        Open(c.accounts, c.players);
        const bool whole = c.status == "All accounts information has been loaded..";
        EXPECT_EQ(Status(), c.status);
        EXPECT_TRUE(test::FitsWrapped(window->labStatus, Status()));
        EXPECT_EQ(window->imgStatus->pixmap().toImage() == tick, whole);
        EXPECT_EQ(window->cmdSaveChanges->Enabled(), whole);
        // What the administrator then does shows no tick either.
        if (Character("Kali")) ClickCharacter("Kali");
        EXPECT_EQ(window->imgStatus->pixmap().toImage() == tick, whole);
    }
}

// A character whose account 77 is not in the accounts file raises one question. Answered No, the
// character stays out of the tree and Save is disabled.
TEST_P(PlayerEditor, AnOrphanAnsweredNoDisablesSave) {
    test::ScriptedMsgBoxes boxes;
    boxes.Answer(kResultNo);
    Open(kEditorAccounts, Players() + CharacterLine("150009", "77,0", "Lost", "0", GetParam()) + "\r\n");
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.contains("The account ID of the player in the Players.txt file is: 77"));
    EXPECT_FALSE(window->cmdSaveChanges->Enabled());
    EXPECT_EQ(Character("Lost"), nullptr);
}

// Clicking the root or an account unloads the shown character. The account's status counts its
// characters, 2 for account 2000000 and none for 2000003.
TEST_P(PlayerEditor, RootAndAccountNodes) {
    OpenSample();
    ClickCharacter("Kali");
    ASSERT_NE(window->ShownNode(), nullptr);

    ClickNode(Tree()->Item(1));
    EXPECT_EQ(Status(), "This is the list of accounts on your server..");
    ExpectNothingLoaded();

    ClickCharacter("Kali");
    ClickNode(Node("_account2000000"));
    EXPECT_EQ(Status(), "This account has 2 character(s) ..");
    ExpectNothingLoaded();
    ClickNode(Node("_account2000003"));
    EXPECT_EQ(Status(), "This account has no characters..");
    ExpectNothingLoaded();

    // An account named "Accounts" is an account: its character count, then its character.
    ClickNode(Node("_account2000001"));
    EXPECT_EQ(Status(), "This account has 1 character(s) ..");
    ClickCharacter("Ann");
    EXPECT_EQ(window->ShownNode(), Character("Ann"));
    EXPECT_EQ(window->labAccountName->text(), "Accounts");
    EXPECT_EQ(window->labGender->text(), "Female");
}

// The field boxes are compared in FieldBoxes order against Kali's sample record, and each one
// becomes enabled.
TEST_P(PlayerEditor, ACharacterFillsEveryBoxAndTheStatistics) {
    OpenSample();
    ClickCharacter("Kali");
    EXPECT_EQ(Status(), "The character data for Kali has been loaded..");
    EXPECT_EQ(window->ShownNode(), Character("Kali"));
    QStringList texts;
    for (QelTextBoxXP* box : window->FieldBoxes()) {
        texts << box->Text();
        EXPECT_TRUE(box->Enabled());
    }
    EXPECT_EQ(texts,
              QStringList({"Kali", "10",  "5",          "100", "50", "40", "45",  "11", "12", "48", "3",
                           "5",    "6",   "7",          "8",   "9",  "10", "900", "2",  "3",  "1",  "prontera.gat",
                           "150",  "180", "geffen.gat", "119", "59"}));
    // Kali carries three of item 501, which an empty item table puts on the General list.
    EXPECT_EQ(ValueLabels(), QStringList({"Alice", "2000000", "Kali", "2024-01-05 10:00:00.000", "12", "2", "Male", "0",
                                          "0", "1", "3", "1", "3"}));
    EXPECT_TRUE(window->cboJob->isEnabled());
    EXPECT_EQ(window->cboJob->currentIndex(), 4);
    // The gender letter comes from the account and picks the job picture: job 4 with M gives
    // 04M.gif. The picture's tooltip is the job's entry in the list.
    EXPECT_EQ(window->sGender, "M");
    EXPECT_EQ(QFileInfo(window->JobPictureFile()).fileName(), "04M.gif");
    EXPECT_FALSE(window->imgJob->pixmap().isNull());
    EXPECT_EQ(window->imgJob->toolTip(), window->cboJob->itemText(4));
    for (xpcmdbutton* slider : window->cmdSlider) EXPECT_TRUE(slider->Enabled());
    EXPECT_TRUE(window->cmdSavedLocationSelector->Enabled());
    EXPECT_TRUE(window->cmdCharacterRemove->Enabled());
    EXPECT_TRUE(window->cmdCharacterExport->Enabled());
    EXPECT_TRUE(window->cmdItemsAdd->Enabled());
    EXPECT_TRUE(window->cmdItemsEdit->Enabled()); // the General list has a row
    // Loading stored nothing.
    EXPECT_EQ(Field(Character("Kali"), "HAIRTYPE"), "2");
}

// Bo's account stores a lowercase m. sGender keeps it as read, while the picture file name uses M.
TEST_P(PlayerEditor, GenderLettersAndJobPictures) {
    OpenSample();
    // "m" as stored finds 07M.gif, whatever the letter case.
    ClickCharacter("Bo");
    EXPECT_EQ(window->sGender, "m");
    EXPECT_EQ(QFileInfo(window->JobPictureFile()).fileName(), "07M.gif");
    EXPECT_EQ(window->labGender->text(), "Male");
    // The server's account keeps the letter, shows its gender, and no job can be chosen.
    ClickCharacter("Sol");
    EXPECT_EQ(window->sGender, "m");
    EXPECT_EQ(window->labGender->text(), "Server");
    EXPECT_EQ(window->cboJob->currentIndex(), 0);
    EXPECT_FALSE(window->cboJob->isEnabled());
    EXPECT_TRUE(window->txtName->Enabled());

    // A gender of server data never reaches outside the pictures' directory.
    const QByteArray accounts = QByteArray(kEditorAccounts).replace("\t-\tm\t1", "\t-\t/../x\t1");
    WriteFile(dir + "/x.gif", "GIF89a");
    Open(accounts, Players());
    ClickCharacter("Bo");
    EXPECT_EQ(window->labGender->text(), "Unknown!?");
    EXPECT_EQ(window->JobPictureFile(), "");
    EXPECT_TRUE(window->imgJob->pixmap().isNull());
}

// Job 25 is not in the list, so no entry is selected and the placeholder names the number. Saving
// after another edit keeps 25 in the job field.
TEST_P(PlayerEditor, AJobOutsideTheListIsShownAsStoredAndSavedUnchanged) {
    OpenSample();
    ClickCharacter("Ann");
    EXPECT_EQ(window->cboJob->currentIndex(), -1);
    EXPECT_EQ(window->cboJob->placeholderText(), "Unknown (25)");
    EXPECT_EQ(window->JobPictureFile(), "");
    EXPECT_EQ(Field(Character("Ann"), "JOB"), "25");
    Type(window->txtStrength, "20");
    Click(window->cmdSaveChanges);
    ASSERT_FALSE(window->isVisible());
    const QList<QByteArray> lines = ReadFile(PlayersFile).split('\n');
    EXPECT_TRUE(lines[1].startsWith("150001\t2000001,0\tAnn\t25,10,5\t")) << lines[1].toStdString();
}

// Setting the index alone emits no activated signal, so the test emits it as a keyboard pick
// would. The pick stores the job and zeroes hair type, hair colour and clothes colour in Ann's
// record only, and the picture name takes Ann's F.
TEST_P(PlayerEditor, PickingAJobStoresItAndResetsTheLooks) {
    OpenSample();
    ClickCharacter("Ann");
    window->cboJob->setFocus();
    // The drop-down list answers the keyboard as a pick.
    window->cboJob->setCurrentIndex(6);
    emit window->cboJob->activated(6);
    TreeNode* ann = Character("Ann");
    EXPECT_EQ(Field(ann, "JOB"), "6");
    EXPECT_EQ(Field(ann, "HAIRTYPE"), "0");
    EXPECT_EQ(Field(ann, "HAIRCOLOR"), "0");
    EXPECT_EQ(Field(ann, "CLOTHESCOLOR"), "0");
    EXPECT_EQ(window->txtHairType->Text(), "0");
    EXPECT_EQ(QFileInfo(window->JobPictureFile()).fileName(), "06F.gif");
    EXPECT_EQ(window->cboJob->placeholderText(), "");
    // Another character's record is untouched.
    EXPECT_EQ(Field(Character("Kali"), "HAIRTYPE"), "2");
}

// Each key updates the record, the node's text and the username label at once; there is no
// separate apply step.
TEST_P(PlayerEditor, TypedValuesGoIntoTheLoadedCharacter) {
    OpenSample();
    ClickCharacter("Kali");
    TreeNode* kali = Character("Kali");
    Type(window->txtName, "Kal, the Brave");
    EXPECT_EQ(kali->Text(), "Kal, the Brave"); // the node follows with every key
    EXPECT_EQ(window->labUsername->text(), "Kal, the Brave");
    EXPECT_EQ(Field(kali, "NAME"), "Kal, the Brave");
    Type(window->txtStrength, "99");
    Type(window->txtSavedLocation, "payon.gat");
    Type(window->txtZeny, "0");
    EXPECT_EQ(Field(kali, "STR"), "99");
    EXPECT_EQ(Field(kali, "SAVEMAP"), "payon.gat");
    EXPECT_EQ(Field(kali, "ZENY"), "0");
    // They survive another character's selection.
    ClickCharacter("Bo");
    ClickNode(kali);
    EXPECT_EQ(window->txtStrength->Text(), "99");
    EXPECT_EQ(window->txtName->Text(), "Kal, the Brave");
}

// The boxes of numbers take digits only; an empty number or one beyond 32
// bits is refused where it is typed, named in the status line, and Save
// waits until the box holds a number. Names and maps take any text.
TEST_P(PlayerEditor, NumberBoxesStoreNumbersOnly) {
    test::ScriptedMsgBoxes boxes;
    OpenSample();
    ClickCharacter("Kali");
    TreeNode* kali = Character("Kali");
    struct Case {
        QelTextBoxXP* box;
        const char* key;
        QString typed;
        QString shown;
        QString stored;
        QString status; // "" when the status is not about the box
    };
    // Each case types into one box, then checks the shown text, the stored field and the status. A
    // refused key is dropped from the box. A number past 2,147,483,647, or an empty box, stays
    // shown but leaves the field at its last accepted value, here 100, 59 or 45.
    const Case cases[] = {
        {window->txtBaseLevel, "LEVEL", "5x9", "59", "59",
         "Base Level takes a whole number from 0 to 2,147,483,647; \"x\" cannot be typed.."},
        {window->txtCurrentLocationX, "CURRENTMAPX", "150.7", "1507", "1507",
         "Current location X takes a whole number from 0 to 2,147,483,647; \".\" cannot be typed.."},
        {window->txtZeny, "ZENY", "-20", "20", "20",
         "Zeny takes a whole number from 0 to 2,147,483,647; \"-\" cannot be typed.."},
        // Refused, the record holds the number the box had, not one typed on the way.
        {window->txtExperience, "EXP", "99999999999", "99999999999", "100",
         "Experience takes a whole number from 0 to 2,147,483,647; 99999999999 is not stored.."},
        {window->txtJobExperience, "JOBEXP", "2147483647", "2147483647", "2147483647", ""},
        {window->txtSavedLocationY, "SAVEMAPY", "", "", "59",
         "Saved location Y takes a whole number from 0 to 2,147,483,647; an empty box is not stored.."},
        {window->txtMaxHP, "MAXHP", "", "", "45",
         "Max HP takes a whole number from 0 to 2,147,483,647; an empty box is not stored.."},
        {window->txtName, "NAME", "Kali 2nd", "Kali 2nd", "Kali 2nd", ""},
        {window->txtCurrentLocation, "CURRENTMAP", "payon-2.gat", "payon-2.gat", "payon-2.gat", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        Type(c.box, c.typed);
        EXPECT_EQ(c.box->Text(), c.shown);
        EXPECT_EQ(Field(kali, c.key), c.stored);
        if (!c.status.isEmpty()) EXPECT_EQ(Status(), c.status);
        EXPECT_TRUE(test::FitsWrapped(window->labStatus, Status()));
    }
    // Each box left holding a refused number went back to the number it had.
    EXPECT_EQ(window->txtExperience->Text(), "100");
    EXPECT_EQ(window->txtSavedLocationY->Text(), "59");
    EXPECT_EQ(window->txtMaxHP->Text(), "45");
    // Save names a box that holds no number and saves nothing.
    Type(window->txtExperience, "99999999999");
    ClickSection("_statistics");
    Click(window->cmdSaveChanges);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().request.text.startsWith(
        "Experience takes a whole number from 0 to 2,147,483,647; 99999999999 is not stored.."));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ReadFile(PlayersFile), Players());
    EXPECT_TRUE(window->fraContainer[1]->isVisible()); // the page of the box, in front
    EXPECT_EQ(window->focusWidget(), window->txtExperience->txtText);
    Type(window->txtExperience, "1000");
    // A number typed into the refused box ends the refusal, and the status returns to the loaded
    // text under the new name.
    EXPECT_EQ(Status(), "The character data for Kali 2nd has been loaded..");
    Type(window->txtMaxHP, "500");
    Click(window->cmdSaveChanges);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(window->Saved());
    // The saved line holds each accepted value in place: level 59, experience 1000, job experience
    // 2147483647, zeny 20 and max HP 500.
    EXPECT_TRUE(ReadFile(PlayersFile)
                    .startsWith("150000\t2000000,0\tKali 2nd\t4,59,5\t1000,2147483647,20\t40,500,"
                                "11,12\t"));
}

// A refused number goes with the character shown: another one loads with
// its own numbers, and the record kept the number it had.
TEST_P(PlayerEditor, ARefusedNumberLeavesWithItsCharacter) {
    test::ScriptedMsgBoxes boxes;
    OpenSample();
    ClickCharacter("Kali");
    // Max HP is emptied and refused. Selecting Bo and then Kali shows 45 again, and Save writes
    // the file unchanged without a box.
    Type(window->txtMaxHP, "");
    ClickCharacter("Bo");
    ClickCharacter("Kali");
    EXPECT_EQ(window->txtMaxHP->Text(), "45");
    Click(window->cmdSaveChanges);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(window->Saved());
    EXPECT_EQ(ReadFile(PlayersFile), Players());
}

// A character's name is how the game tells it apart: an empty one or one
// another character has is refused where it is typed, and Save waits.
TEST_P(PlayerEditor, ANameIsNeverEmptyNorAnotherCharactersName) {
    test::ScriptedMsgBoxes boxes;
    OpenSample();
    ClickCharacter("Kali");
    TreeNode* kali = Character("Kali");
    const QString emptied = "A character needs a name: an empty name is not stored..";
    const auto taken = [](const QString& name) {
        return "Another character is already named " + name + ": two characters cannot share a name, so it is not "
                                                              "stored..";
    };
    struct Case {
        QString typed;
        QString stored; // each key stores what the box holds, unless refused
        QString status; // "" when the name goes in
    };
    // Each key stores what the box holds unless that would be empty or taken, so typing Brute
    // stores Brut and Sol stores So, the state before the last key. Names compare with letter
    // case, and an account's name is no character's.
    const Case cases[] = {
        {"", "Kali", emptied},
        {"Brute", "Brut", taken("Brute")}, // the same account's
        {"Sol", "So", taken("Sol")},       // another account's
        {"Alice", "Alice", ""},            // an account's name is no character's
        {"brute", "brute", ""},            // names differ by letter case
        {"Kali", "Kali", ""},              // its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Type(window->txtName, c.typed);
        EXPECT_EQ(window->txtName->Text(), c.typed);
        EXPECT_EQ(Field(kali, "NAME"), c.stored);
        EXPECT_EQ(kali->Text(), c.stored);
        EXPECT_EQ(window->labUsername->text(), c.stored);
        if (!c.status.isEmpty()) EXPECT_EQ(Status(), c.status);
        EXPECT_TRUE(test::FitsWrapped(window->labStatus, Status()));
    }
    // The refusal ended with the first key that made a name again.
    EXPECT_EQ(Status(), "The character data for K has been loaded..");

    // Save with a refused name in the box says why and saves nothing.
    Type(window->txtName, "");
    ClickSection("_statistics");
    Click(window->cmdSaveChanges);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.text,
              emptied + "||Please give the character a name of its own before saving; nothing has been saved.");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ReadFile(PlayersFile), Players());
    EXPECT_TRUE(window->fraContainer[1]->isVisible());
    EXPECT_EQ(window->focusWidget(), window->txtName->txtText);

    // A name freed by a rename or a removal can be taken.
    Type(window->txtName, "Kai");
    ClickCharacter("Brute");
    Type(window->txtName, "Kali");
    EXPECT_EQ(Field(Character("Kali"), "JOB"), "7");
    ClickCharacter("Kai");
    Type(window->txtName, "Kali");
    EXPECT_EQ(Status(), taken("Kali"));
    EXPECT_EQ(kali->Text(), "Kal");
    ClickCharacter("Kali");
    Click(window->cmdCharacterRemove);
    ClickCharacter("Kal");
    Type(window->txtName, "Kali");
    EXPECT_EQ(Character("Kali"), kali);
    Click(window->cmdSaveChanges);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(window->Saved());
    const QByteArray saved = ReadFile(PlayersFile);
    EXPECT_TRUE(saved.startsWith("150000\t2000000,0\tKali\t4,")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("\t2000000,1\t"));
}

// A file that already holds a name twice loads and saves as it is.
TEST_P(PlayerEditor, ANameTheFileHoldsTwiceStaysWhenUntouched) {
    test::ScriptedMsgBoxes boxes;
    const QByteArray players = CharacterLine("150000", "2000000,0", "Twin", "4", GetParam()) + "\r\n" +
                               CharacterLine("150001", "2000002,0", "Twin", "1", GetParam()) + "\r\n";
    Open(kEditorAccounts, players);
    ClickCharacter("Twin");
    // Editing another box of one Twin raises no name check. Save writes both lines with the name
    // they shared.
    Type(window->txtStrength, "12");
    Click(window->cmdSaveChanges);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(window->Saved());
    const QList<QByteArray> lines = ReadFile(PlayersFile).split('\n');
    EXPECT_TRUE(lines[0].startsWith("150000\t2000000,0\tTwin\t")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("150001\t2000002,0\tTwin\t")) << lines[1].toStdString();
}

// A box left while it holds a refused number goes back to the number it
// had when the user entered it, in the box and the record, and says so;
// Save never writes a number typed on the way to a refused one.
TEST_P(PlayerEditor, ALeftNumberBoxGoesBackToItsValueAndSaveWritesNoPrefix) {
    test::ScriptedMsgBoxes boxes;
    OpenSample();
    ClickCharacter("Kali");
    TreeNode* kali = Character("Kali");
    ClickSection("_attributes");
    // The refused value is not stored. Leaving for Bo names the 5 that Strength went back to.
    Type(window->txtStrength, "99999999999");
    EXPECT_EQ(Field(kali, "STR"), "5");
    ClickCharacter("Bo");
    EXPECT_EQ(Status(), "Strength went back to 5: 99999999999 is not a whole number from 0 to 2,147,483,647..");
    ClickCharacter("Kali");
    EXPECT_EQ(Status(), "The character data for Kali has been loaded..");
    EXPECT_EQ(window->txtStrength->Text(), "5");
    EXPECT_EQ(Field(kali, "STR"), "5");

    // Emptied with Backspace, the box goes back to 20, not 2; the status says so.
    Type(window->txtStrength, "20");
    // Focus moves to Agility and then back into Strength, so the value Strength returns to is the
    // 20 it held when entered again.
    Type(window->txtAgility, "4");
    window->txtStrength->txtText->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(window->txtStrength->txtText, Qt::Key_End);
    QTest::keyClick(window->txtStrength->txtText, Qt::Key_Backspace);
    QTest::keyClick(window->txtStrength->txtText, Qt::Key_Backspace);
    // With the box empty, the record shows the 20 it held when the box was entered, not the 2 left
    // after the first Backspace.
    EXPECT_EQ(Field(kali, "STR"), "20");
    window->txtVitality->txtText->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(window->txtStrength->Text(), "20");
    EXPECT_EQ(Status(), "Strength went back to 20: an empty box is not a whole number from 0 to 2,147,483,647..");
    EXPECT_TRUE(test::FitsWrapped(window->labStatus, Status()));

    // A refused value left behind by selecting another character never reaches the file. The line
    // keeps Strength 20 and Agility 4.
    Type(window->txtStrength, "99999999999");
    ClickCharacter("Bo");
    Click(window->cmdSaveChanges);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(window->Saved());
    const QList<QByteArray> lines = ReadFile(PlayersFile).split('\n');
    EXPECT_TRUE(lines[0].contains("\t20,4,7,8,9,10\t")) << lines[0].toStdString();
}

// Keys and pastes a box refuses say why, and the word stays while the user
// types on in that box; leaving the box ends it.
TEST_P(PlayerEditor, RefusalsSayWhyUntilTheBoxIsLeft) {
    OpenSample();
    ClickCharacter("Kali");
    TreeNode* kali = Character("Kali");
    ClickSection("_attributes");
    const QString before = Status();
    Type(window->txtZeny, "-5");
    const QString minus = "Zeny takes a whole number from 0 to 2,147,483,647; \"-\" cannot be typed..";
    EXPECT_EQ(Status(), minus);
    // "-5" left 5 in the box; the added 0 makes 50, which is stored, yet the refusal stays in the
    // status while focus stays in Zeny.
    QTest::keyClicks(window->txtZeny->txtText, "0");
    EXPECT_EQ(Field(kali, "ZENY"), "50");
    EXPECT_EQ(Status(), minus);
    // Pastes holding a minus, letters or a leading blank are refused whole, leaving 50. The status
    // quotes each pasted text.
    for (const QString& pasted : {QString("-5"), QString("12abc"), QString(" 42")}) {
        window->txtZeny->PasteText(pasted);
        EXPECT_EQ(window->txtZeny->Text(), "50");
        EXPECT_EQ(Field(kali, "ZENY"), "50");
        EXPECT_EQ(Status(),
                  "Zeny takes a whole number from 0 to 2,147,483,647; the pasted \"" + pasted + "\" is not taken..");
    }
    // Leaving the box brings back the status shown before the first refusal.
    window->txtLuck->txtText->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Status(), before);

    // A character beyond Latin-1 in a name: the word stays while the name is typed on.
    window->txtName->txtText->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(window->txtName->txtText, Qt::Key_End);
    // U+20AC lies beyond Latin-1, so the key is refused and the name stays Kali; the x typed next
    // is taken while the refusal stays shown.
    QTest::sendKeyEvent(QTest::Click, window->txtName->txtText, Qt::Key_unknown, QString(QChar(0x20AC)),
                        Qt::NoModifier);
    EXPECT_EQ(window->txtName->Text(), "Kali");
    EXPECT_TRUE(Status().startsWith("The change was refused")) << Status().toStdString();
    QTest::keyClicks(window->txtName->txtText, "x");
    EXPECT_EQ(Field(kali, "NAME"), "Kalix");
    EXPECT_TRUE(Status().startsWith("The change was refused")) << Status().toStdString();
    window->txtLuck->txtText->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Status(), before);
}

// SetText goes around typing, yet a comma in a number or a map, a tab or a newline in a name, a
// character beyond Latin-1, and RecordSeparator are each refused whole. The box keeps its text,
// the record and the node text stay unchanged, and the status says so.
TEST_P(PlayerEditor, TextThatWouldBreakTheFileIsRefused) {
    OpenSample();
    ClickCharacter("Kali");
    TreeNode* kali = Character("Kali");
    const QString before = kali->Tag();
    struct Case {
        QelTextBoxXP* box;
        QString text;
    };
    const Case cases[] = {
        {window->txtStrength, "1,5"},
        {window->txtCurrentLocation, "prontera.gat,1"},
        {window->txtName, "Ka\tli"},
        {window->txtName, "Ka\nli"},
        {window->txtZeny, QString(QChar(0x20AC))},
        {window->txtName, QStringLiteral("K") + RecordSeparator},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " " + c.text.toStdString());
        // The status is reset first, so each case's refusal text is its own.
        window->SetCharacterEditorStatus("..");
        const QString shown = c.box->Text();
        c.box->SetText(c.text);
        EXPECT_EQ(c.box->Text(), shown);
        EXPECT_EQ(kali->Tag(), before);
        EXPECT_EQ(kali->Text(), "Kali");
        EXPECT_TRUE(Status().startsWith("The change was refused")) << Status().toStdString();
    }
    // Typed, a comma in a number is refused as well.
    Type(window->txtAgility, "4,");
    EXPECT_EQ(window->txtAgility->Text(), "4");
    EXPECT_EQ(Field(kali, "AGI"), "4");
    Click(window->cmdSaveChanges);
    const QList<QByteArray> lines = ReadFile(PlayersFile).split('\n');
    EXPECT_TRUE(lines[0].startsWith("150000\t2000000,0\tKali\t4,10,5\t100,50,900\t40,45,11,12\t5,4,7,8,9,10\t"))
        << lines[0].toStdString();
}

TEST_P(PlayerEditor, SlidersTakeTheirRangesAndTheirResult) {
    OpenSample();
    ClickCharacter("Kali");
    struct Seen {
        QString min, value;
        int max = 0, step = 0;
    } seen;
    QString answer;
    test::ModalWindows modals([&](QDialog& dialog) -> std::optional<int> {
        auto* slider = qobject_cast<wSlider*>(&dialog);
        if (!slider) return 0;
        // The slider's bounds and value are globals, copied here while the dialog is open. An
        // empty answer cancels with 0.
        seen = {SliderMin, SliderValue, SliderMax, SliderStep};
        if (answer.isEmpty()) return 0;
        slider->sliValue->SetValue(answer.toInt());
        slider->AcceptSliderValue();
        return 1;
    });
    // Strength: 12 moved to 40.
    answer = "40";
    // Strength 12 opens the slider with minimum 1, maximum 150 and step 5. Accepting 40 writes it
    // to the box and the record.
    window->txtStrength->SetText("12");
    Click(window->cmdSlider[2]);
    EXPECT_EQ(seen.min, "1");
    EXPECT_EQ(seen.max, 150);
    EXPECT_EQ(seen.step, 5);
    EXPECT_EQ(seen.value, "12");
    EXPECT_EQ(window->txtStrength->Text(), "40");
    EXPECT_EQ(Field(Character("Kali"), "STR"), "40");
    // HP runs to Max HP; a Max HP too big for 32 bits stops at their limit; none gives 0.
    answer.clear();
    // The HP slider's maximum comes from the Max HP box: 5000 stays, a value past 32 bits stops at
    // 2,147,483,647, an empty box gives 0 and 2.5 gives 2.
    for (const auto& [maxHp, expected] : std::initializer_list<std::pair<QString, int>>{
             {"5000", 5000}, {"99999999999", std::numeric_limits<std::int32_t>::max()}, {"", 0}, {"2.5", 2}}) {
        window->txtMaxHP->SetText(maxHp);
        Click(window->cmdSlider[12]);
        EXPECT_EQ(seen.max, expected) << maxHp.toStdString();
    }
    // A cancelled slider changes nothing.
    const QString record = Character("Kali")->Tag();
    // Slider 0 opens with maximum 199, and cancelling it leaves the record unchanged. Six sliders
    // opened in all: one Strength, four HP and this one.
    Click(window->cmdSlider[0]);
    EXPECT_EQ(seen.max, 199);
    EXPECT_EQ(Character("Kali")->Tag(), record);
    EXPECT_EQ(modals.Opened().count("wSlider"), 6);
}

TEST_P(PlayerEditor, TheMapSelectorTakesAndGivesTheLocation) {
    OpenSample();
    ClickCharacter("Kali");
    // The box holds 150.7 and the selector receives 151, so the text is rounded, not cut.
    window->txtCurrentLocationX->SetText("150.7");
    bool accept = false;
    QString passedMap;
    int passedX = 0;
    int passedY = 0;
    QString chosenMap = "izlude.gat";
    test::ModalWindows modals([&](QDialog&) -> std::optional<int> {
        passedMap = MapSelectorMap;
        passedX = MapSelectorX;
        passedY = MapSelectorY;
        if (!accept) return 0;
        MapSelectorMap = chosenMap;
        MapSelectorX = 12;
        MapSelectorY = 34;
        MapSelectorAccepted = true;
        return 1;
    });
    TreeNode* kali = Character("Kali");
    const QString before = kali->Tag();
    // Cancelled, the selector receives the current map and coordinates and changes neither the
    // record nor the box.
    Click(window->cmdCurrentLocationSelector);
    EXPECT_EQ(passedMap, "prontera.gat");
    EXPECT_EQ(passedX, 151);
    EXPECT_EQ(passedY, 180);
    EXPECT_EQ(kali->Tag(), before);
    EXPECT_EQ(window->txtCurrentLocation->Text(), "prontera.gat");

    accept = true;
    // Accepted from the saved-location button, the chosen map and coordinates go into the SAVEMAP
    // fields and their boxes.
    Click(window->cmdSavedLocationSelector);
    EXPECT_EQ(passedMap, "geffen.gat");
    EXPECT_EQ(Field(kali, "SAVEMAP"), "izlude.gat");
    EXPECT_EQ(Field(kali, "SAVEMAPX"), "12");
    EXPECT_EQ(Field(kali, "SAVEMAPY"), "34");
    EXPECT_EQ(window->txtSavedLocationY->Text(), "34");
    // A map name that would break the line is refused whole.
    chosenMap = "bad,map";
    Click(window->cmdCurrentLocationSelector);
    EXPECT_EQ(Field(kali, "CURRENTMAP"), "prontera.gat");
    EXPECT_EQ(Field(kali, "CURRENTMAPY"), "180");
    EXPECT_TRUE(Status().startsWith("The change was refused"));
}

// CountItems(type, unique) counts the Weapons list for type 1 and the General list for any other.
// Unique counts rows; otherwise quantities are summed. The Wearable, Cards and Pet Items rows
// added here count in none of these calls.
TEST_P(PlayerEditor, CountItemsOverTheGeneralAndWeaponLists) {
    OpenSample();
    ClickCharacter("Ann"); // an empty inventory
    const auto add = [](ListView* list, const QString& quantity) {
        ListItem* row = list->Add(QStringLiteral("501"));
        row->SetSubItem(1, QStringLiteral("Red Potion"));
        row->SetSubItem(2, quantity);
    };
    add(window->lvwWeapons, "1");
    add(window->lvwWeapons, "2");
    add(window->lvwItems, "5");
    add(window->lvwItems, "10");
    add(window->lvwWearable, "7");
    add(window->lvwCards, "8");
    add(window->lvwPetItems, "9");
    const std::int64_t counts[] = {window->CountItems(1, true),
                                   window->CountItems(1, false),
                                   window->CountItems(0, true),
                                   window->CountItems(0, false),
                                   window->CountItems(0, true) + window->CountItems(1, true),
                                   window->CountItems(0, false) + window->CountItems(1, false)};
    EXPECT_EQ(std::vector<std::int64_t>(std::begin(counts), std::end(counts)),
              std::vector<std::int64_t>({2, 3, 2, 15, 4, 18}));
    // Any type but 1 counts the General list; texts without a number count 0;
    // quantities beyond 32 bits do not overflow.
    EXPECT_EQ(window->CountItems(7, false), 15);
    // Worked sum: 15 plus two rows of 3,000,000,000 plus an x that counts 0 makes 6,000,000,015.
    // The unique count still counts the x row, giving 5.
    add(window->lvwItems, "x");
    add(window->lvwItems, "3000000000");
    add(window->lvwItems, "3000000000");
    EXPECT_EQ(window->CountItems(0, false), 6000000015);
    EXPECT_EQ(window->CountItems(0, true), 5);
}

// Find matches part of a node's text without regard to letter case and takes the first match in
// node order. A match on an account selects it and loads nothing. A match on a character selects
// and loads it and expands its account.
TEST_P(PlayerEditor, FindCharacterByName) {
    OpenSample();
    test::DialogScript dialogs;
    // "ali" is in the account Alice before the character Kali: the account is loaded, the answer "found".
    dialogs.Answer("ali");
    Click(window->cmdFindChar);
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Last().kind, DialogKind::Input);
    EXPECT_EQ(dialogs.Last().title, "Find Character by Name..");
    EXPECT_EQ(dialogs.Last().prompt, "Enter a partial or the full name of the character you would like to find..");
    EXPECT_EQ(Tree()->SelectedItem(), Node("_account2000000"));
    EXPECT_EQ(Status(), "The ali character was found.");
    EXPECT_EQ(window->ShownNode(), nullptr);

    dialogs.Answer("BRU");
    Click(window->cmdFindChar);
    EXPECT_EQ(Tree()->SelectedItem(), Character("Brute"));
    EXPECT_EQ(window->ShownNode(), Character("Brute"));
    EXPECT_EQ(window->txtName->Text(), "Brute");
    EXPECT_TRUE(Node("_account2000000")->Expanded());
    EXPECT_EQ(Status(), "The BRU character was found.");

    // "Accounts" is the root's text too, but the root never matches: the account does.
    dialogs.Answer("accounts");
    Click(window->cmdFindChar);
    EXPECT_EQ(Tree()->SelectedItem(), Node("_account2000001"));

    dialogs.Answer("zed");
    Click(window->cmdFindChar);
    EXPECT_EQ(Status(), "The zed character was not found.");
    EXPECT_EQ(Tree()->SelectedItem(), Node("_account2000001"));
    // A cancelled input leaves the status of the previous search.
    dialogs.Cancel();
    Click(window->cmdFindChar);
    EXPECT_EQ(Status(), "The zed character was not found.");
}

// The match is shown whole, also when its own width brings the tree's
// horizontal scroll bar just as Find scrolls it into view.
TEST_P(PlayerEditor, FindShowsTheMatchWholeAboveTheScrollBarItBrings) {
    // Forty accounts with one character each make the tree taller than its viewport, and the last
    // name is long enough to bring the horizontal scroll bar.
    QByteArray accounts = "1\tserver\tpw\t-\tS\t0\r\n";
    QByteArray players;
    for (int i = 0; i < 40; ++i) {
        const QByteArray id = QByteArray::number(2000000 + i);
        accounts += id + "\tu" + QByteArray::number(i) + "\tpw\t-\tM\t1\r\n";
        players += CharacterLine(QByteArray::number(150000 + i), id + ",0",
                                 i == 39 ? "Wanderer_of_the_far_northern_reaches" : "c" + QByteArray::number(i), "4",
                                 GetParam()) +
                   "\r\n";
    }
    Open(accounts, players);
    Tree()->Item(1)->SetExpanded(true);
    QApplication::processEvents();
    test::DialogScript dialogs;
    dialogs.Answer("wanderer");
    Click(window->cmdFindChar);
    TreeNode* found = Character("Wanderer_of_the_far_northern_reaches");
    ASSERT_EQ(window->ShownNode(), found);
    // The checks run twice with events processed in between, so a layout pass after the scroll bar
    // appears must still leave the row whole in view.
    for (int pass = 0; pass < 2; ++pass) {
        const QRect rect = Tree()->visualRect(IndexOf(found));
        EXPECT_GE(rect.top(), 0) << pass;
        EXPECT_LT(rect.bottom(), Tree()->viewport()->height()) << pass;
        EXPECT_TRUE(Tree()->viewport()->rect().contains(rect.topLeft())) << pass;
        // Wider than the tree, it can be scrolled to sideways.
        EXPECT_TRUE(Tree()->horizontalScrollBar()->isVisible()) << pass;
        EXPECT_GE(rect.width(), Tree()->sizeHintForIndex(IndexOf(found)).width()) << pass;
        QApplication::processEvents();
    }
}

TEST_P(PlayerEditor, RemoveForgetsTheCharacterAndNothingReachesAnotherRecord) {
    OpenSample();
    ClickNode(Node("_account2000000"));
    // On an account node the button is disabled and the click does nothing. Calling
    // RemoveSelectedCharacter directly shows the account message, and the tree keeps all 11 nodes.
    Click(window->cmdCharacterRemove); // disabled: nothing
    window->RemoveSelectedCharacter();
    EXPECT_EQ(Status(), "Use the Account Editor to remove an entire account.");
    EXPECT_EQ(Tree()->Count(), 11);

    ClickCharacter("Kali");
    EXPECT_EQ(Status(), "The character data for Kali has been loaded..");
    Click(window->cmdCharacterRemove);
    EXPECT_EQ(Character("Kali"), nullptr);
    EXPECT_EQ(window->ShownNode(), nullptr);
    // The status no longer says that Kali's data is loaded.
    EXPECT_EQ(Status(), "The character Kali has been removed; players.txt loses it when the changes are saved..");
    ExpectNothingLoaded();
    // Whatever is typed or set now reaches no record.
    QStringList before;
    // Every tag is captured before and compared after: calling the editing methods directly with
    // no character shown must change no record and leave the account's text.
    for (int i = 1; i <= Tree()->Count(); ++i) before << Tree()->Item(i)->Tag();
    window->txtName->SetText("Ghost");
    window->txtStrength->SetText("77");
    window->StoreName();
    window->ChangeJob();
    window->OpenAttributeSlider(2);
    window->SelectCurrentLocation();
    window->BuildEquipmentData();
    QStringList after;
    for (int i = 1; i <= Tree()->Count(); ++i) after << Tree()->Item(i)->Tag();
    EXPECT_EQ(after, before);
    EXPECT_EQ(Tree()->Find("_account2000000")->Text(), "Alice");

    // The account named "Accounts" loses its character like any other.
    ClickCharacter("Ann");
    Click(window->cmdCharacterRemove);
    Click(window->cmdSaveChanges);
    ASSERT_FALSE(window->isVisible());
    const QList<QByteArray> lines = Players().split('\n');
    // Kali and Ann were both removed, so only the sample's third to fifth lines remain, each still
    // ending with its '\r'.
    EXPECT_EQ(ReadFile(PlayersFile), lines[2] + "\n" + lines[3] + "\n" + lines[4] + "\n");
}

// A press in a row's indentation loads that row, as a press on its text
// does; so what Remove removes is what the pages show.
TEST_P(PlayerEditor, APressInTheIndentationLoadsTheRowThatItHighlights) {
    OpenSample();
    ClickCharacter("Kali");
    Type(window->txtLuck, "77");
    const int indent = Tree()->indentation();
    struct Case {
        const char* what;
        const char* name;
        int dx;
        Qt::MouseButton button;
    };
    // Each press lands left of a row's text by multiples of the indentation, in an ancestor's
    // column or where an arrow would be, with either mouse button. Each one must select and load
    // that row.
    for (const Case& each : {Case{"the account columns of Bo", "Bo", -indent - indent / 2, Qt::LeftButton},
                             Case{"where Brute's arrow would be", "Brute", -indent / 2, Qt::LeftButton},
                             Case{"the root column of Ann, right button", "Ann", -indent * 2 - 4, Qt::RightButton}}) {
        SCOPED_TRACE(each.what);
        PressBeside(Character(each.name), each.dx, each.button);
        EXPECT_EQ(Tree()->SelectedItem(), Character(each.name));
        EXPECT_EQ(window->ShownNode(), Character(each.name));
        EXPECT_EQ(window->txtName->Text(), each.name);
        EXPECT_EQ(Status(), QString("The character data for %1 has been loaded..").arg(each.name));
    }
    // The arrow of an account only folds it: Ann stays highlighted and loaded.
    PressBeside(Node("_account2000000"), -indent / 2);
    EXPECT_FALSE(Node("_account2000000")->Expanded());
    EXPECT_EQ(Tree()->SelectedItem(), Character("Ann"));
    EXPECT_EQ(window->ShownNode(), Character("Ann"));

    PressBeside(Character("Bo"), -indent - indent / 2);
    Click(window->cmdCharacterRemove);
    EXPECT_EQ(Character("Bo"), nullptr);
    ASSERT_NE(Character("Kali"), nullptr);
    ASSERT_NE(Character("Ann"), nullptr);
    // Kali's Luck of 77 was kept, and the remove after pressing beside Bo removed Bo only.
    EXPECT_EQ(Field(Character("Kali"), "LUK"), "77");
}

// Blank lines before and after the records, and a visit to every character and an account, must
// still give back the same bytes, accounts file included.
TEST_P(PlayerEditor, ALoadAndSaveWithoutEditsGivesBackTheSameBytes) {
    const QByteArray file = "\r\n" + Players() + "\r\n";
    Open(kEditorAccounts, file);
    for (const char* name : {"Kali", "Ann", "Brute", "Bo", "Sol", "Kali"}) ClickCharacter(name);
    ClickNode(Node("_account2000001"));
    ClickCharacter("Brute");
    Click(window->cmdSaveChanges);
    EXPECT_TRUE(window->Saved());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ReadFile(PlayersFile), file);
    EXPECT_EQ(ReadFile(AccountsFile), kEditorAccounts);
}

// A directory at players.txt.tmp makes writing the new file fail. The old file, the window, the
// edits and the Save button remain, and a second Save succeeds once the directory is gone.
TEST_P(PlayerEditor, AFailedReplaceKeepsTheFileAndTheWindow) {
    test::ScriptedMsgBoxes boxes;
    OpenSample();
    ClickCharacter("Kali");
    Type(window->txtLuck, "77");
    // A directory where the new file would be written.
    ASSERT_TRUE(QDir().mkpath(PlayersFile + ".tmp"));
    Click(window->cmdSaveChanges);
    EXPECT_FALSE(window->Saved());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ReadFile(PlayersFile), Players());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.contains("There was an error while trying to save the character data."));
    EXPECT_EQ(Status(), "Nothing was saved: players.txt has not been changed..");
    EXPECT_TRUE(window->cmdSaveChanges->Enabled());
    EXPECT_TRUE(window->cmdCloseWindow->Enabled());
    EXPECT_EQ(Field(Character("Kali"), "LUK"), "77");
    // Once the way is free, the edits are saved.
    ASSERT_TRUE(QDir(PlayersFile + ".tmp").removeRecursively());
    Click(window->cmdSaveChanges);
    EXPECT_TRUE(window->Saved());
    EXPECT_TRUE(
        ReadFile(PlayersFile).startsWith("150000\t2000000,0\tKali\t4,10,5\t100,50,900\t40,45,11,12\t5,6,7,8,9,77\t"));
}

// Each way opens a fresh window and cancels an export. Cancel Changes and the close box hide the
// window without saving, while Escape leaves it open, and in all three no file appears in the
// directory.
TEST_P(PlayerEditor, CancelTheCloseBoxAndACancelledExportWriteNothing) {
    test::DialogScript dialogs;
    const auto files = [this] { return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot); };
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        OpenSample();
        const QStringList before = files();
        ClickCharacter("Kali");
        Type(window->txtLuck, "77");
        Click(window->cmdCharacterRemove);
        ClickCharacter("Bo");
        dialogs.Cancel();
        Click(window->cmdCharacterExport);
        if (way == 0) Click(window->cmdCloseWindow);
        if (way == 1) window->close();
        if (way == 2) QTest::keyClick(window.get(), Qt::Key_Escape); // not a way out
        EXPECT_EQ(window->isVisible(), way == 2);
        EXPECT_FALSE(window->Saved());
        EXPECT_EQ(ReadFile(PlayersFile), Players());
        EXPECT_EQ(files(), before);
    }
    EXPECT_EQ(dialogs.Count(), 3);
    EXPECT_EQ(dialogs.Last().kind, DialogKind::SaveFile);
    EXPECT_EQ(dialogs.Last().title, "Enter filename for this character..");
    EXPECT_EQ(dialogs.Last().filter, "(*.*) All Files¬*.*");
}

// The export writes KEY=value fields separated by \xAC. It starts with the IDs, slot and name,
// carries the typed DEX from the record, and ends with SKILLS and CRLF.
TEST_P(PlayerEditor, ExportWritesTheRecordAsTheTreeHoldsIt) {
    OpenSample();
    ClickCharacter("Bo");
    Type(window->txtDexterity, "55");
    test::DialogScript dialogs;
    const QString path = dir + "/bo.txt";
    dialogs.Answer(path);
    Click(window->cmdCharacterExport);
    EXPECT_EQ(Status(), "Character exported successfully.");
    const QByteArray bytes = ReadFile(path);
    EXPECT_TRUE(
        bytes.startsWith("CHARID=150003\xAC"
                         "ACCOUNTID=2000002\xAC"
                         "CHARSLOT=0\xAC"
                         "NAME=Bo\xAC"));
    EXPECT_TRUE(
        bytes.contains("\xAC"
                       "DEX=55\xAC"));
    EXPECT_TRUE(bytes.endsWith("SKILLS=1,1 \r\n"));
}

// Tab past the last control of the page in front goes on to the window's
// other controls, never into a page behind it: typing there would rename a
// character nobody sees.
TEST_P(PlayerEditor, TabReachesNoPageBehindTheFrontOne) {
    OpenSample();
    ClickCharacter("Kali");
    const QList<QWidget*> pages(window->fraContainer.begin(), window->fraContainer.end());
    const QList<QWidget*> categories(window->fraEquipment.begin(), window->fraEquipment.end());
    window->cmdCharacterExport->setFocus();
    EXPECT_EQ(test::TabbedIntoPagesBehind(window.get(), pages, window->fraContainer[0]), QStringList());
    // A key typed wherever the Tab walk left focus must leave Kali's name as it was.
    QTest::keyClicks(window->focusWidget(), "x");
    EXPECT_EQ(window->txtName->Text(), "Kali");
    EXPECT_EQ(Field(Character("Kali"), "NAME"), "Kali");

    ClickSection("_equipment");
    EXPECT_EQ(test::TabbedIntoPagesBehind(window.get(), pages, window->fraContainer[4]), QStringList());
    EXPECT_EQ(test::TabbedIntoPagesBehind(window.get(), categories, window->fraEquipment[0]), QStringList());
    Click(window->tbrEquipment->widgetForAction(window->tbrEquipment->Button("_weapon")->Action()));
    EXPECT_EQ(test::TabbedIntoPagesBehind(window.get(), categories, window->fraEquipment[4]), QStringList());
    ClickSection("_attributes");
    EXPECT_EQ(test::TabbedIntoPagesBehind(window.get(), pages, window->fraContainer[1]), QStringList());
}

TEST_P(PlayerEditor, PagesAndInventoryCategories) {
    OpenSample();
    const auto onTop = [](const auto& frames) {
        QWidget* top = nullptr;
        for (QWidget* frame : frames)
            if (frame && frame->isVisible()) top = frame; // stacked: the last raised is the last child
        return top;
    };
    // The front page is found below through the parent's child order instead, so onTop is marked
    // unused.
    Q_UNUSED(onTop);
    ClickSection("_location");
    EXPECT_EQ(window->tbrSections->Button("_location")->Value(), 1);
    EXPECT_EQ(window->tbrSections->Button("_statistics")->Value(), 0);
    QWidget* parent = window->fraContainer[3]->parentWidget();
    const QObjectList& children = parent->children();
    // Searches the children backwards for the last page frame; the page in front is expected to be
    // that last one.
    const auto last = std::find_if(children.rbegin(), children.rend(), [&](QObject* child) {
        return std::find(window->fraContainer.begin(), window->fraContainer.end(), child) != window->fraContainer.end();
    });
    EXPECT_EQ(*last, window->fraContainer[3]);

    ClickCharacter("Kali");
    ClickSection("_equipment");
    window->lvwWeapons->Add("1201");
    ToolbarButton* weapons = window->tbrEquipment->Button("_weapon");
    Click(window->tbrEquipment->widgetForAction(weapons->Action()));
    EXPECT_EQ(CurrentItemList.data(), window->lvwWeapons);
    // ResolveListView maps a category key to its list. Keys compare with letter case, and the
    // unknown _Weapon falls back to the General list.
    EXPECT_EQ(window->ResolveListView("_weapon"), window->lvwWeapons);
    EXPECT_EQ(window->ResolveListView("_Weapon"), window->lvwItems);
    EXPECT_EQ(window->ResolveListView("_cards"), window->lvwCards);
    EXPECT_TRUE(window->cmdItemsEdit->Enabled());
    EXPECT_TRUE(window->cmdItemsInfo->Enabled());
    ToolbarButton* pets = window->tbrEquipment->Button("_petitems");
    Click(window->tbrEquipment->widgetForAction(pets->Action()));
    EXPECT_EQ(CurrentItemList.data(), window->lvwPetItems);
    // The Pet Items list is empty, so Edit and Clear All are off while Add stays on.
    EXPECT_FALSE(window->cmdItemsEdit->Enabled());
    EXPECT_FALSE(window->cmdItemsClearAll->Enabled());
    EXPECT_TRUE(window->cmdItemsAdd->Enabled());
    EXPECT_EQ(window->tbrEquipment->Button("_general")->Value(), 0);
    EXPECT_EQ(window->chkIdentified->Value(), 1);
    EXPECT_FALSE(window->chkIdentified->isEnabled());
}

} // namespace
} // namespace velkor
