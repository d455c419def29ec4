/*
 * Tests committing the Account Editor's list back to accounts.txt and players.txt together.
 * ListHost is a silent host whose list is filled by the real loader. Tests change IDs through
 * SetId, add rows with Create and then call Commit. Commit derives an old-to-new ID map from the
 * list, and CommitAccountFiles uses it to rewrite character owners in players.txt while writing
 * accounts.txt. The failure cases expect neither file to change and no temporary file to remain.
 */
#include "editors/accounts/account_save.h"

#include "core/record.h"
#include "core/settings.h"
#include "editors/accounts/account_list.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "ui/controls/listview.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

// A list filled by the real loader, standing in for the window.
class ListHost : public AccountListHost {
public:
    // The same five columns as the editor, and callbacks that do nothing, since these tests look
    // only at the list and the files.
    ListHost() {
        for (const char* caption : {"Acc. ID", "Username", "Password", "Gender", "Login Total"})
            list.AddColumn(QString(), caption, 1500);
    }
    ListView* AccountList() override { return &list; }
    void LockAccountEditor(bool) override {}
    void lvwAccounts_ItemClick(ListItem*) override {}
    void SetAccountEditorStatus(const QString&) override {}
    void SetPasswordBoxMasked(bool) override {}
    ListView list;
};

class AccountSaveTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        dir = test::NewDirectory();
        accounts = dir + "/accounts.txt";
        players = dir + "/players.txt";
    }
    // ASSERT_TRUE inside a void helper returns only from the helper, so the test body still runs
    // after a failed load.
    void Load(const QByteArray& accountsBytes, const QByteArray& playersBytes) {
        WriteFile(accounts, accountsBytes);
        WriteFile(players, playersBytes);
        ASSERT_TRUE(LoadAccounts(host, carry, accounts));
    }
    // Finds a row by its shown ID, checking items from index one; null when no row shows that ID.
    ListItem* Row(const QString& id) {
        for (int n = 1; n <= host.list.Count(); ++n)
            if (host.list.Item(n)->Text() == id) return host.list.Item(n);
        return nullptr;
    }
    // Sets the shown text and the record's ACCOUNTID together, leaving ACCOUNTIDOLD at the loaded
    // value.
    static void SetId(ListItem* row, const QString& id) {
        row->SetText(id);
        row->SetTag(SetField(row->Tag(), "ACCOUNTID", id, RecordSeparator, RecordMark));
    }
    // Its record repeats the ID as the old ID too, yet the test below shows such a row never
    // claims characters.
    ListItem* Create(const QString& id) {
        ListItem* row = host.list.Add(id);
        row->SetTag(MakeAccountRecord(id, id, "new", "pw", "-", "M", "1"));
        return row;
    }
    // Derives the renumbering from the list as it stands now and commits both files.
    AccountsCommit Commit() {
        return CommitAccountFiles(host.list, carry, AccountRenumbering(host.list), accounts, players);
    }

    QString dir, accounts, players;
    ListHost host;
    AccountsCarry carry;
};

const QByteArray kAccounts =
    "1\tserver\tsrv\t-\tS\t0\r\n"
    "5\tann\tpa\t2026-11-30 10:00:00\tF\t4\r\n"
    "100001\tbob\tpb\t-\tM\t1\r\n"
    "9\tcid\tpc\t-\tM\t1\r\n";
// Each players line holds ID, owner as account and slot, name and a further field; bob's line ends
// with a tab that must survive.
const QByteArray kPlayers =
    "1\t5,0\tAnnOne\t7\r\n"
    "2\t100001,0\tBobOne\t3\t\r\n"
    "3\t5,1\tAnnTwo\t1\r\n"
    "4\t9,0\tCidOne\t1\r\n";

TEST_F(AccountSaveTest, SwappedIdsTakeTheirOwnCharactersWhateverTheRowOrder) {
    Load(kAccounts, kPlayers);
    // The GM change of ann takes bob's ID; bob takes 9 after cid leaves it for 6.
    SetId(Row("9"), "6");
    SetId(Row("5"), "100001");
    // Item 3 is bob's row, taken by position because Row would now find ann's row first for
    // 100001.
    SetId(host.list.Item(3), "9");
    const AccountsCommit commit = Commit();
    ASSERT_EQ(commit.result, AccountsCommitResult::kSaved);
    EXPECT_TRUE(commit.playersChanged);
    LineTerminator = "\r\n";
    // Each character follows its loaded owner's new ID, so ann's go to 100001, bob's old 100001
    // becomes 9 and cid's 9 becomes 6, with no chaining through the swapped values.
    EXPECT_EQ(ReadFile(players), QByteArray("1\t100001,0\tAnnOne\t7\r\n"
                                            "2\t9,0\tBobOne\t3\t\r\n"
                                            "3\t100001,1\tAnnTwo\t1\r\n"
                                            "4\t6,0\tCidOne\t1\r\n"));
    EXPECT_EQ(ReadFile(accounts), QByteArray("1\tserver\tsrv\t-\tS\t0\r\n"
                                             "100001\tann\tpa\t2026-11-30 10:00:00\tF\t4\r\n"
                                             "9\tbob\tpb\t-\tM\t1\r\n"
                                             "6\tcid\tpc\t-\tM\t1\r\n"));
}

TEST_F(AccountSaveTest, ACreatedAccountTakesNoCharactersEvenWithALoadedId) {
    Load(kAccounts, kPlayers);
    SetId(Row("5"), "7");
    ListItem* created = Create("5"); // the ID ann had when loaded
    SetId(created, "8");
    const QHash<QString, QString> renumbering = AccountRenumbering(host.list);
    // Only loaded rows are in the map and the created row's 8 is no target, so the characters of
    // old ID 5 follow ann to 7.
    EXPECT_EQ(renumbering.value("5"), "7");
    EXPECT_FALSE(renumbering.values().contains("8"));
    ASSERT_EQ(Commit().result, AccountsCommitResult::kSaved);
    EXPECT_EQ(ReadFile(players), QByteArray("1\t7,0\tAnnOne\t7\r\n"
                                            "2\t100001,0\tBobOne\t3\t\r\n"
                                            "3\t7,1\tAnnTwo\t1\r\n"
                                            "4\t9,0\tCidOne\t1\r\n"));
    EXPECT_TRUE(ReadFile(accounts).endsWith("8\tnew\tpw\t-\tM\t1\r\n"));
}

TEST_F(AccountSaveTest, RepeatedLoadedIdFollowsTheFirstRow) {
    test::ScriptedMsgBoxes boxes; // the repeated-ID question
    // ID 5 is loaded twice; the character follows the first row's new ID 20, and the second row's
    // 30 is not used.
    Load("1\tserver\tsrv\t-\tS\t0\r\n5\tann\tpa\t-\tF\t4\r\n5\tdup\tpd\t-\tM\t1\r\n", "1\t5,0\tAnnOne\t7\r\n");
    SetId(host.list.Item(2), "20");
    SetId(host.list.Item(3), "30");
    ASSERT_EQ(Commit().result, AccountsCommitResult::kSaved);
    EXPECT_EQ(ReadFile(players), QByteArray("1\t20,0\tAnnOne\t7\r\n"));
}

TEST_F(AccountSaveTest, NothingMovedLeavesPlayersUntouched) {
    // LF-only endings and a trailing empty line come back as they were, because no ID changed.
    const QByteArray lfPlayers = "1\t5,0\tAnnOne\t7\n\n";
    Load(kAccounts, lfPlayers);
    ASSERT_EQ(Commit().result, AccountsCommitResult::kSaved);
    EXPECT_EQ(ReadFile(players), lfPlayers);
    EXPECT_EQ(ReadFile(accounts), kAccounts);
}

TEST_F(AccountSaveTest, AFailedReplaceChangesNeitherFile) {
    Load(kAccounts, kPlayers);
    SetId(Row("5"), "6");
    // A directory at the accounts .tmp path makes the replace fail.
    QDir().mkpath(accounts + ".tmp/blocker");
    const AccountsCommit commit = Commit();
    EXPECT_EQ(commit.result, AccountsCommitResult::kReplaceFailed);
    // The failure carries a non-empty detail for the caller to show.
    EXPECT_FALSE(commit.detail.isEmpty());
    EXPECT_EQ(ReadFile(accounts), kAccounts);
    EXPECT_EQ(ReadFile(players), kPlayers);
    EXPECT_FALSE(QFileInfo::exists(players + ".tmp"));
}

TEST_F(AccountSaveTest, UnreadablePlayersStopsTheSaveBeforeAnythingIsWritten) {
    test::ScriptedMsgBoxes boxes;
    Load(kAccounts, kPlayers);
    SetId(Row("5"), "6");
    // A moving character line without a slot cannot be renumbered.
    WriteFile(players, "1\t5\tAnnOne\r\n");
    // The commit stops with its own result and one message, and neither file is written.
    EXPECT_EQ(Commit().result, AccountsCommitResult::kPlayersUnreadable);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(ReadFile(accounts), kAccounts);
    EXPECT_EQ(ReadFile(players), QByteArray("1\t5\tAnnOne\r\n"));
}

TEST_F(AccountSaveTest, EditsSortingAndARemovedRowMeetInOneSave) {
    // A passed-over line before the removed row, fields after the sixth and
    // a high byte: the unchanged rows keep every byte, the edited one its
    // extra fields.
    Load(
        "1\tserver\tsrv\t-\tS\t0\r\n"
        "5\tann\tpa\t-\tF\t4\textra\r\n"
        "//x\n"
        "7\tzed\tpz\t-\tM\t1\r\n"
        "9\tBo\xac\tpb\t-\tM\t1\tmore\tstuff\r\n",
        "1\t5,0\tAnnOne\t7\r\n2\t7,0\tZedOne\t1\r\n3\t9,0\tBoOne\t1\r\n");
    ListItem* ann = Row("5");
    // Renames ann in both the record and the shown column, then changes her ID.
    ann->SetTag(SetField(ann->Tag(), "USERNAME", "yves", RecordSeparator, RecordMark));
    ann->SetSubItem(1, "yves");
    SetId(ann, "50");
    // zed's row goes while the comment line sits before it in the file.
    host.list.Remove(Row("7"));
    // Sorting by username reorders the list, and the saved file follows the new order.
    host.list.SetSortKey(1);
    host.list.SetSorted(true);
    ASSERT_EQ(host.list.Item(1)->Text(), "9"); // "Bo¬" before "server" and "yves"
    ASSERT_EQ(host.list.Item(3)->Text(), "50");
    const AccountsCommit commit = Commit();
    ASSERT_EQ(commit.result, AccountsCommitResult::kSaved);
    EXPECT_TRUE(commit.playersChanged);
    LineTerminator = "\r\n";
    // The passed-over comment line goes first with a CRLF ending, unchanged rows keep their bytes,
    // and the edited row is rebuilt with its extra field.
    EXPECT_EQ(ReadFile(accounts), QByteArray("//x\r\n"
                                             "9\tBo\xac\tpb\t-\tM\t1\tmore\tstuff\r\n"
                                             "1\tserver\tsrv\t-\tS\t0\r\n"
                                             "50\tyves\tpa\t-\tF\t4\textra\r\n"));
    // The removed account's characters are the deletion's business, not the save's.
    EXPECT_EQ(ReadFile(players), QByteArray("1\t50,0\tAnnOne\t7\r\n2\t7,0\tZedOne\t1\r\n3\t9,0\tBoOne\t1\r\n"));
    // The list still shows what it showed.
    EXPECT_EQ(host.list.Item(1)->SubItem(1), QString::fromLatin1("Bo\xac"));
    // The list keeps its rows, shown names and records after the save.
    EXPECT_EQ(AccountField(host.list.Item(3), "USERNAME"), "yves");
    EXPECT_EQ(AccountField(host.list.Item(1), "ACCOUNTIDOLD"), "9");
}

TEST_F(AccountSaveTest, ASaveThatStopsHalfwayThroughPlayersChangesNeitherFile) {
    test::ScriptedMsgBoxes boxes;
    // Megabytes of characters before the line that cannot move.
    QByteArray many;
    // Sixty thousand movable lines come before one line with no slot, so the failure is met late
    // in a large file.
    for (int i = 0; i < 60000; ++i) many += QByteArray::number(i) + "\t5,0\tAnnOne\t7\r\n";
    const QByteArray bad = many + "1\t5\tNoSlot\r\n";
    Load(kAccounts, bad);
    SetId(Row("5"), "6");
    EXPECT_EQ(Commit().result, AccountsCommitResult::kPlayersUnreadable);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(ReadFile(accounts), kAccounts);
    // EXPECT_TRUE on == keeps gtest from printing megabytes of bytes if the check fails.
    EXPECT_TRUE(ReadFile(players) == bad);
    // No temporary file is left behind for either target.
    EXPECT_FALSE(QFileInfo::exists(players + ".tmp"));
    EXPECT_FALSE(QFileInfo::exists(accounts + ".tmp"));
}

} // namespace
} // namespace velkor
