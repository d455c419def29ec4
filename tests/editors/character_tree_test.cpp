/*
 * Tests loading accounts and characters into the Character Editor's tree and saving the tree back
 * to players.txt. FakeCharacterEditor exposes a real tree and records whether the save was
 * disabled and the last status text. The Character helper builds a full character line in which
 * only ID, owner and name vary, with one field in either of two layouts. A load adds a root node,
 * one node per account and one per character keyed by owner and slot. A save copies unedited lines
 * as read and writes edited ones anew.
 */
#include "editors/accounts/character_tree.h"

#include "core/record.h"
#include "core/settings.h"
#include "platform/text_lines.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "ui/controls/treeview.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace velkor {
namespace {

class FakeCharacterEditor : public CharacterTreeHost {
public:
    TreeView* AccountTree() override { return &tree; }
    void DisableSaveChanges() override { saveDisabled = true; }
    void SetCharacterEditorStatus(const QString& text) override { status = text; }
    TreeView tree;
    bool saveDisabled = false;
    QString status;
};

// Three accounts, the second with the username Accounts, the same text as the root node.
const QByteArray kAccounts = "1\tserver\tpw\t-\tS\t0\r\n2\tAccounts\tpw\t-\tF\t1\r\n3\tbob\tpw\t-\tM\t1\r\n";

// Builds one character line with fixed remaining fields; the v110 flag picks a three-part or a
// five-part field, and the trailing blanks in the literal belong to the expected bytes.
QByteArray Character(const QByteArray& id, const QByteArray& owner, const QByteArray& name, bool v110 = true) {
    return id + "\t" + owner + "\t" + name + "\t0,1,1\t0,0,0\t40,40,11,11\t5,5,5,5,5,5\t48,0\t" +
           (v110 ? "0,0,0" : "7,8,0,0,0") +
           "\t0,0\t1,0,0\t0,0,0,0,0\tnovice_camp.gat,50,50\tnovice_camp.gat,50,50\t"
           "0\t0,501,3,0,0,0,0,0,0,0,0 \t0\t1,1 \t";
}

class CharactersTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        const QString dir = test::NewDirectory();
        accounts = dir + "/accounts.txt";
        players = dir + "/players.txt";
        test::WriteFile(accounts, kAccounts);
    }
    void Load() { LoadAccountsIntoPlayerEditor(editor, carry, accounts, players); }
    QString accounts, players;
    FakeCharacterEditor editor;
    CharactersCarry carry;
};

TEST_F(CharactersTest, TreeOfAccountsAndCharacters) {
    // An empty line between the two characters is passed over.
    test::WriteFile(players,
                    Character("150000", "2,0", "Ann") + "\r\n\r\n" + Character("150001", "3,1", "Bob") + "\r\n");
    Load();
    TreeView& tree = editor.tree;
    // Root, three accounts and two characters make six nodes.
    ASSERT_EQ(tree.Count(), 6);
    EXPECT_EQ(tree.Item(1)->Key(), "_accounts");
    EXPECT_EQ(tree.Item(1)->Text(), "Accounts");
    EXPECT_TRUE(tree.Item(1)->Expanded());
    // An account node's key joins the prefix and the ID, while its text is the username.
    EXPECT_EQ(tree.Item(3)->Key(), "_account2");
    EXPECT_EQ(tree.Item(3)->Text(), "Accounts");
    EXPECT_EQ(GetField(tree.Item(3)->Tag(), "ACCOUNTIDOLD", RecordSeparator, RecordMark), "2");
    // Character nodes are keyed by the owner field, here account 2 slot 0.
    TreeNode* ann = tree.Find("_player2,0");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->Text(), "Ann");
    EXPECT_EQ(ann->Parent(), tree.Item(3));
    EXPECT_EQ(GetField(ann->Tag(), "CHARID", RecordSeparator, RecordMark), "150000");
    EXPECT_FALSE(editor.saveDisabled);
}

TEST_F(CharactersTest, NoAccountIdMakesTheKeyOfAnotherKindOfNode) {
    // "_account" and "s" is the root's key; "" and "1" are plain IDs' neighbours.
    test::WriteFile(accounts,
                    "1\tserver\tpw\t-\tS\t0\r\ns\tess\tpw\t-\tF\t1\r\n\tnone\tpw\t-\tM\t1\r\n"
                    "_player\tpl\tpw\t-\tM\t1\r\n");
    // Characters of accounts s and 1; the keys for those accounts must keep them apart from the
    // root.
    const QByteArray file = Character("150000", "s,0", "Ess") + "\r\n" + Character("150001", "1,0", "Srv") + "\r\n";
    test::WriteFile(players, file);
    test::ScriptedMsgBoxes boxes;
    Load();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_FALSE(editor.saveDisabled);
    TreeView& tree = editor.tree;
    // Root, four accounts and two characters.
    ASSERT_EQ(tree.Count(), 7);
    EXPECT_EQ(tree.Find("_accounts"), tree.Item(1));
    EXPECT_EQ(tree.Item(1)->Children(), 4);
    EXPECT_EQ(tree.Find(AccountNodeKey(u"s"))->Text(), "ess");
    EXPECT_EQ(tree.Find("_account1")->Text(), "server");
    EXPECT_EQ(tree.Find(AccountNodeKey(u"s"))->Children(), 1);
    EXPECT_EQ(tree.Find("_account1")->Children(), 1);
    // Saving gives back the file unchanged, so the unusual IDs do not disturb the round trip.
    ASSERT_TRUE(SaveCharacterData(editor.tree, carry, players));
    EXPECT_EQ(test::ReadFile(players), file);
}

TEST_F(CharactersTest, LoadAndSaveGiveBackTheSameBytes) {
    const QByteArray file = Character("150000", "2,0", "Ann") + "\r\n\r\n" +
                            Character("150001", "3,1",
                                      "B\xac"
                                      "ob") +
                            "\r\n" + Character("150002", "2,1", "Cy") + "\r\n";
    test::WriteFile(players, file);
    Load();
    ASSERT_TRUE(SaveCharacterData(editor.tree, carry, players));
    EXPECT_EQ(test::ReadFile(players), file);
}

TEST_F(CharactersTest, CvsLayoutRoundTrip) {
    // With the other layout the five-part field is read, its second part lands in UNK2, and the
    // line is written back unchanged.
    IsDurnapV110 = false;
    const QByteArray file = Character("150000", "2,0", "Ann", false) + "\r\n";
    test::WriteFile(players, file);
    Load();
    // Root, three accounts and one character.
    ASSERT_EQ(editor.tree.Count(), 5);
    EXPECT_EQ(GetField(editor.tree.Find("_player2,0")->Tag(), "UNK2", RecordSeparator, RecordMark), "8");
    ASSERT_TRUE(SaveCharacterData(editor.tree, carry, players));
    EXPECT_EQ(test::ReadFile(players), file);
}

TEST_F(CharactersTest, OrphansAskOnceEachAndNoDisablesTheSave) {
    test::ScriptedMsgBoxes boxes;
    // The scripted answers go to the orphan questions in order: Yes for account 9's character, No
    // for account 8's.
    boxes.Answer(kResultYes);
    boxes.Answer(kResultNo);
    test::WriteFile(players, Character("1", "9,0", "Lost") + "\r\n" + Character("2", "8,0", "Gone") + "\r\n" +
                                 Character("3", "2,0", "Ann") + "\r\n");
    Load();
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(boxes.Shown()[0].text.contains("The account ID of the player in the Players.txt file is: 9\r\n"));
    EXPECT_EQ(boxes.Last().request.buttons, kButtonsYesNo);
    // One No is enough to disable the save, and neither orphan joins the tree.
    EXPECT_TRUE(editor.saveDisabled);
    EXPECT_EQ(editor.tree.Count(), 5); // root, three accounts, Ann
}

TEST_F(CharactersTest, OrphanAnsweredYesLeavesTheFileAtTheNextSave) {
    test::ScriptedMsgBoxes boxes;
    boxes.Answer(kResultYes);
    // With Yes the orphan leaves the file at the next save, while the leading empty line stays.
    test::WriteFile(players, "\r\n" + Character("1", "9,0", "Lost") + "\r\n" + Character("3", "2,0", "Ann") + "\r\n");
    Load();
    EXPECT_FALSE(editor.saveDisabled);
    ASSERT_TRUE(SaveCharacterData(editor.tree, carry, players));
    EXPECT_EQ(test::ReadFile(players), "\r\n" + Character("3", "2,0", "Ann") + "\r\n");
}

TEST_F(CharactersTest, KeyClashStopsAndDisablesTheSave) {
    test::ScriptedMsgBoxes boxes;
    // Two characters share account 2 slot 0: the load stops there, Bob after them is not added,
    // and the save is disabled.
    test::WriteFile(players, Character("1", "2,0", "Ann") + "\r\n" + Character("2", "2,0", "Twin") + "\r\n" +
                                 Character("3", "3,0", "Bob") + "\r\n");
    Load();
    EXPECT_TRUE(editor.saveDisabled);
    EXPECT_EQ(editor.tree.Count(), 5);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.title, "Duplicate Account IDs Detected..");
    EXPECT_TRUE(boxes.Last().text.contains("Velkor will not permit you to modify this file"));
}

// Two characters clash when their owner and slot texts are the same; the
// slots are compared as numbers only where that tells the same.
TEST_F(CharactersTest, SlotsClashByTheirText) {
    struct Case {
        const char* what;
        std::vector<QByteArray> owners; // "owner,slot" of each line in turn
        bool clash;
    };
    std::vector<QByteArray> crowded; // more characters than a chain holds, the last a twin of the first
    for (int slot = 0; slot < 20; ++slot) crowded.push_back("2," + QByteArray::number(slot));
    crowded.push_back("2,0");
    // Leading-zero and number-against-word pairs differ as text and so never clash; a third part
    // is not compared, so 2,1,7 and 2,1,8 clash.
    const Case cases[] = {
        {"the same slot", {"2,1", "3,1", "2,1"}, true},
        {"a leading zero", {"2,1", "2,01"}, false},
        {"slots that are no numbers", {"2,x", "2,y", "2,x"}, true},
        {"a number and a word", {"2,1", "2,one"}, false},
        {"numbers too large to keep", {"2,99999999999", "2,99999999998", "2,99999999999"}, true},
        {"a part after the slot", {"2,1,7", "2,1,8"}, true},
        {"many characters of one account", crowded, true},
        {"many without a twin", std::vector<QByteArray>(crowded.begin(), crowded.end() - 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray file;
        int id = 0;
        // IDs count up per line so that only the owner fields can clash.
        for (const QByteArray& owner : c.owners) file += Character(QByteArray::number(++id), owner, "N") + "\r\n";
        test::WriteFile(players, file);
        test::ScriptedMsgBoxes boxes;
        FakeCharacterEditor fresh;
        LoadAccountsIntoPlayerEditor(fresh, carry, accounts, players);
        EXPECT_EQ(fresh.saveDisabled, c.clash);
        EXPECT_EQ(boxes.Count(), c.clash ? 1 : 0);
        // The characters before the clash are on the tree; none after it.
        EXPECT_EQ(fresh.tree.Count(), 4 + static_cast<int>(c.owners.size()) - (c.clash ? 1 : 0));
    }
}

TEST_F(CharactersTest, BadLineIsReportedAndTheSaveDisabled) {
    test::ScriptedMsgBoxes boxes;
    // A line holding only a blank is bad, unlike an empty one: Ann loads, then the load stops with
    // one message and the save is disabled.
    test::WriteFile(players, Character("1", "2,0", "Ann") + "\r\n \r\n" + Character("3", "3,0", "Bob") + "\r\n");
    Load();
    EXPECT_TRUE(editor.saveDisabled);
    EXPECT_EQ(editor.tree.Count(), 5);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith("There was an error while trying to load the Player Accounts database."));
    EXPECT_TRUE(boxes.Last().text.contains("Reading/Write File: " + players));
}

TEST_F(CharactersTest, MissingFiles) {
    test::ScriptedMsgBoxes boxes;
    Load(); // no players.txt: accounts only, no message
    EXPECT_EQ(editor.tree.Count(), 4);
    EXPECT_EQ(boxes.Count(), 0);

    FakeCharacterEditor other;
    CharactersCarry otherCarry;
    // Without accounts.txt the tree stays empty and one message says so.
    LoadAccountsIntoPlayerEditor(other, otherCarry, accounts + ".missing", players);
    EXPECT_EQ(other.tree.Count(), 0);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith("The Accounts database file doesn't appear to exist."));
}

TEST_F(CharactersTest, RemovedCharacterLeavesTheFile) {
    test::WriteFile(players, Character("1", "2,0", "Ann") + "\r\n" + Character("2", "3,0", "Bob") + "\r\n");
    Load();
    // Removing a node drops its line at the next save.
    editor.tree.Remove(editor.tree.Find("_player2,0"));
    ASSERT_TRUE(SaveCharacterData(editor.tree, carry, players));
    EXPECT_EQ(test::ReadFile(players), Character("2", "3,0", "Bob") + "\r\n");
}

TEST_F(CharactersTest, FailedSaveKeepsTheFile) {
    const QByteArray file = Character("1", "2,0", "Ann") + "\r\n";
    test::WriteFile(players, file);
    Load();
    test::ScriptedMsgBoxes boxes;
    // A directory at the .tmp path makes the save fail, so the file keeps its bytes.
    QDir().mkpath(players + ".tmp/x");
    EXPECT_FALSE(SaveCharacterData(editor.tree, carry, players));
    EXPECT_EQ(test::ReadFile(players), file);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith("There was an error while trying to save the character data."));
}

// The nodes are handles over the files' rows: keys are found through the
// tables, edits stay in the node, and a save writes only edited lines anew.
TEST_F(CharactersTest, EditedNodesAreSavedAndTheOthersCopied) {
    QByteArray bob = Character("150001", "3,1", "Bob");
    bob.replace("0,501,3,0,0,0,0,0,0,0,0 ", "0,501,3,0,0,0,0,0,0,0,0"); // the writer would add the blank
    // An LF-ended line, an empty CRLF line, a high byte in a name and a last line with no ending,
    // all read into one tree.
    const QByteArray file = Character("150000", "2,0", "Ann") + "\n\r\n" + bob + "\r\n" +
                            Character("150002", "2,1", "C\xacy") + "\r\n" + Character("150003", "3,0", "Dee");
    test::WriteFile(players, file);
    Load();
    TreeView& tree = editor.tree;
    // Root, three accounts and four characters.
    ASSERT_EQ(tree.Count(), 8);
    TreeNode* cy = tree.Find("_player2,1");
    ASSERT_NE(cy, nullptr);
    EXPECT_EQ(cy->Text(), QString::fromLatin1("C\xacy"));
    EXPECT_EQ(cy->Key(), "_player2,1");
    // Finding a character's parent by its key gives back the same node.
    EXPECT_EQ(tree.Find(cy->Parent()->Key()), cy->Parent());
    EXPECT_EQ(tree.Find(AccountNodeKey(u"3"))->Children(), 2);
    // Keys that match no node give null.
    EXPECT_EQ(tree.Find("_player9,0"), nullptr);
    EXPECT_EQ(tree.Find("_account" + QString(QChar(0xE001)) + "2"), nullptr);
    // Adding a node with a key already in use throws.
    EXPECT_THROW(tree.Add("_accounts", TreeRelation::Child, "_player2,1", "Twin"), VelkorError);

    // Ann renamed, Cy moved to account 3; Dee removed; the rest unchanged.
    TreeNode* ann = tree.Find("_player2,0");
    ann->SetTag(SetField(ann->Tag(), "NAME", "Anna", RecordSeparator, RecordMark));
    ann->SetText("Anna");
    // Cy's move is made in the record alone.
    cy->SetTag(SetField(cy->Tag(), "ACCOUNTID", "3", RecordSeparator, RecordMark));
    tree.Remove(tree.Find("_player3,0"));
    EXPECT_EQ(tree.Find("_player3,0"), nullptr);
    EXPECT_EQ(tree.Find("_player2,0")->Text(), "Anna");
    ASSERT_TRUE(SaveCharacterData(tree, carry, players));
    EXPECT_EQ(test::ReadFile(players), Character("150000", "2,0", "Anna") + "\r\n\r\n" +
                                           Character("150001", "3,1", "Bob") + "\r\n" +
                                           Character("150002", "3,1", "C\xacy") + "\r\n");
    // The save leaves no temporary file behind.
    EXPECT_FALSE(QFileInfo::exists(players + ".tmp"));

    // A character added by hand goes last.
    TreeNode* added = tree.Add(AccountNodeKey(u"1"), TreeRelation::Child, "_player1,0", "Eve");
    // Its record is Ann's with ACCOUNTID set to 1.
    added->SetTag(SetField(ann->Tag(), "ACCOUNTID", "1", RecordSeparator, RecordMark));
    EXPECT_TRUE(
        CharacterFileBytes(tree, carry).endsWith(ToFileBytes(CharacterLine(added->Tag(), nullptr, true)) + "\r\n"));
}

TEST_F(CharactersTest, ExportCharacterBytes) {
    const QString path = test::NewDirectory() + "/ann.txt";
    // Fields are joined by RecordSeparator, written as one byte each; a value holding the
    // separator or equals signs is written as it stands.
    ASSERT_TRUE(ExportCharacter(
        editor, path, "CHARID=1" + RecordSeparator + QString::fromLatin1("NAME=K\xac") + RecordSeparator + "X=a=b"));
    EXPECT_EQ(test::ReadFile(path), QByteArray("CHARID=1\xacNAME=K\xac\xacX=a=b\r\n"));
    EXPECT_EQ(editor.status, "Character exported successfully.");

    test::ScriptedMsgBoxes boxes;
    editor.status = "before";
    // A missing parent directory makes the export fail with one message and the status left
    // unchanged.
    EXPECT_FALSE(ExportCharacter(editor, test::NewDirectory() + "/missing/ann.txt", "CHARID=1"));
    EXPECT_EQ(editor.status, "before");
    EXPECT_EQ(boxes.Count(), 1);
}

} // namespace
} // namespace velkor
