/*
 * Drives the account list loader through a fake editor host that records each callback it
 * receives, and checks the rows, keys, masking, colours and check boxes that come out of
 * accounts.txt bytes. Each test writes a file into a new directory and runs LoadAccounts or
 * another account function against it. It then inspects the list, the recorded calls and the
 * scripted message boxes. LoadingControls, MaskPasswords and the file-path settings are shared
 * globals that tests set directly before the call that reads them. Failure cases compare the whole
 * message text and the lock and status calls the host gets.
 */
#include "editors/accounts/account_list.h"

#include "core/record.h"
#include "core/settings.h"
#include "platform/safe_replace.h"
#include "support/scripted_boxes.h"
#include "support/shell_recorder.h"
#include "support/test_env.h"
#include "ui/controls/listview.h"

#include <QDir>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Stands in for the Account Editor: a real list and a record of the calls.
class FakeEditor : public AccountListHost {
public:
    // Builds the list the way the loader fills it: check boxes and multi-select on, and five
    // columns so SubItem indexes one to four hold username, password, gender and login total.
    FakeEditor() {
        list.SetCheckboxes(true);
        list.SetMultiSelect(true);
        for (const char* caption : {"Acc. ID", "Username", "Password", "Gender", "Login Total"})
            list.AddColumn(QString(), caption, 1500);
    }
    ListView* AccountList() override { return &list; }
    // Records each lock request; the argument says whether creating accounts stays usable, true
    // for the empty file and false on every failure case.
    void LockAccountEditor(bool createEnabled) override { locks << createEnabled; }
    // Notes which row was shown and captures LoadingControls at that moment, so a test can prove
    // the flag is raised while the row fills the boxes and lowered after.
    void lvwAccounts_ItemClick(ListItem* row) override {
        clicked << row->Index();
        loadingDuringClick = LoadingControls;
    }
    void SetAccountEditorStatus(const QString& text) override { status = text; }
    void SetPasswordBoxMasked(bool masked) override { passwordMasked = masked; }

    ListView list;
    QList<bool> locks;
    QList<int> clicked;
    QString status;
    // Starts true, so a test that sees false knows the loader unmasked the password box.
    bool passwordMasked = true;
    bool loadingDuringClick = false;
};

class AccountsTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        file = test::NewDirectory() + "/accounts.txt";
    }
    // Writes the bytes first and then loads, so each test states exactly what it loads; returns
    // LoadAccounts' own result.
    bool Load(const QByteArray& bytes) {
        test::WriteFile(file, bytes);
        return LoadAccounts(editor, carry, file);
    }
    QString file;
    FakeEditor editor;
    AccountsCarry carry;
};

// Three tab-separated, CRLF-ended lines of ID, username, password, login date, gender and login
// total: the server account, ann with a login date, and bob whose username and password both carry
// a bar suffix.
const QByteArray kThree =
    "1\tserver\tsrvpass\t-\tS\t0\r\n"
    "2\tann\tabc\t2026-11-30 10:00:00\tF\t12\r\n"
    "3\tbob|12345\tpw|54321\t2026-10-01 09:00:00\tM\t3\r\n";

TEST_F(AccountsTest, RowsColumnsColoursAndChecks) {
    test::ScriptedMsgBoxes boxes;
    ASSERT_TRUE(Load(kThree));
    ListView& list = editor.list;
    ASSERT_EQ(list.Count(), 3);
    ListItem* ann = list.Item(2);
    // Keys count loaded rows from zero, so the second row gets index one although its account ID
    // is 2.
    EXPECT_EQ(ann->Key(), "_account_1");
    EXPECT_EQ(ann->Text(), "2");
    EXPECT_EQ(ann->SubItem(1), "ann");
    EXPECT_EQ(ann->SubItem(2), "***"); // masked, the Tag keeps the password
    EXPECT_EQ(ann->SubItem(3), "F");
    EXPECT_EQ(ann->SubItem(4), "12");
    EXPECT_EQ(GetField(ann->Tag(), "PASSWORD", RecordSeparator, RecordMark), "abc");
    EXPECT_EQ(GetField(ann->Tag(), "LOGINDATE", RecordSeparator, RecordMark), "2026-11-30 10:00:00");
    // ann has no bar suffix, so her row is checked and coloured as enabled; bob's marked fields
    // leave his row unchecked and greyed, subitems included.
    EXPECT_TRUE(ann->Checked());
    EXPECT_EQ(ann->ForeColor(), kAccountEnabledColour);
    EXPECT_FALSE(list.Item(3)->Checked());
    EXPECT_EQ(list.Item(3)->ForeColor(), kAccountDisabledColour);
    EXPECT_EQ(list.Item(3)->SubItemForeColor(4), kAccountDisabledColour);
    // The server row takes its own colour rather than the enabled one.
    EXPECT_EQ(list.Item(1)->ForeColor(), kServerAccountColour);
    // Row 2 is the one shown, with the loading flag set while it fills the boxes.
    EXPECT_EQ(editor.clicked, QList<int>({2}));
    EXPECT_TRUE(editor.loadingDuringClick);
    EXPECT_FALSE(LoadingControls);
    EXPECT_TRUE(list.Item(2)->Selected());
    EXPECT_FALSE(list.Item(1)->Selected());
    // A clean file raises no message box.
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(AccountsTest, OneRowIsShownItself) {
    ASSERT_TRUE(Load("1\tserver\tsrvpass\t-\tS\t0\r\n"));
    // With a single row that row itself is shown, where with three rows the second one was.
    EXPECT_EQ(editor.clicked, QList<int>({1}));
}

TEST_F(AccountsTest, UnmaskedPasswordsShowInListAndBox) {
    // Set before loading, because the loader reads it both for the list column and for the
    // password box.
    MaskPasswords = false;
    ASSERT_TRUE(Load(kThree));
    EXPECT_EQ(editor.list.Item(2)->SubItem(2), "abc");
    EXPECT_FALSE(editor.passwordMasked);
}

TEST_F(AccountsTest, MarkInOneFieldOnlyIsEnabled) {
    // Only ann's username carries the mark here, and one marked field alone leaves the row checked
    // and enabled.
    ASSERT_TRUE(Load("1\tserver\tsrvpass\t-\tS\t0\r\n2\tann|1\tabc\t-\tF\t1\r\n"));
    EXPECT_TRUE(editor.list.Item(2)->Checked());
    EXPECT_EQ(editor.list.Item(2)->ForeColor(), kAccountEnabledColour);
}

TEST_F(AccountsTest, KeysCountRowsNotLines) {
    // Blank, short and comment lines sit between the rows, yet the keys still run 0, 1, 2 because
    // they count rows added, not lines read.
    ASSERT_TRUE(
        Load("1\tserver\tsrvpass\t-\tS\t0\r\n\r\nshort\r\n2\tann\tabc\t-\tF\t1\r\n//x\r\n3\tbob\tabc\t-\tM\t1\r\n"));
    EXPECT_EQ(editor.list.Item(1)->Key(), "_account_0");
    EXPECT_EQ(editor.list.Item(2)->Key(), "_account_1");
    EXPECT_EQ(editor.list.Item(3)->Key(), "_account_2");
}

TEST_F(AccountsTest, EmptyFileLocksWithCreateUsable) {
    test::ScriptedMsgBoxes boxes;
    // This short run of x bytes is reported as an empty file: the editor is locked with create
    // still usable, the status says so, and no box appears.
    EXPECT_FALSE(Load(QByteArray(19, 'x')));
    EXPECT_EQ(editor.locks, QList<bool>({true}));
    EXPECT_EQ(editor.status, "Accounts.txt file empty..");
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(AccountsTest, FailurePaths) {
    struct Case {
        const char* name;
        QByteArray bytes;
        int rows;
        const char* reason;
    };
    // Each case names the content, how many rows reach the list before the failure, and the reason
    // quoted at the end of the message; a null byte array means no file is written.
    const Case cases[] = {
        {"missing", QByteArray(), 0, "File not found"},
        {"all lines short", "short one\r\nshort two\r\nand three\r\n", 0, "Subscript out of range"},
        {"short fields", "1\tserver\tsrvpass\t-\tS\t0\r\n2\tann\tabc\t-\r\n3\tbob\tabc\t-\tM\t1\r\n", 2,
         "Subscript out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh host and carry per case, so rows and locks from an earlier case do not add up.
        FakeEditor fresh;
        AccountsCarry freshCarry;
        const QString path = test::NewDirectory() + "/accounts.txt";
        if (!c.bytes.isNull()) test::WriteFile(path, c.bytes);
        test::ScriptedMsgBoxes boxes;
        // Raised before the call so the check below proves a failure lowers it again.
        LoadingControls = true;
        EXPECT_FALSE(LoadAccounts(fresh, freshCarry, path));
        // Rows added before the failure stay on the list; the count pins how far the loader got.
        EXPECT_EQ(fresh.list.Count(), c.rows);
        // Every failure locks with create unusable and sets the not-found status, whatever the
        // real reason was.
        EXPECT_EQ(fresh.locks, QList<bool>({false}));
        EXPECT_EQ(fresh.status, "Cannot find accounts.txt!");
        EXPECT_FALSE(LoadingControls);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(
            boxes.Last().text,
            "There was an error while trying to load in the accounts information from the following file: " + path +
                "\r\n\r\nIf you have ran Velkor for the first time, please go into the Settings window and set "
                "the paths to the specified sections.\r\n\r\nThe returned error was: " +
                c.reason);
        EXPECT_EQ(boxes.Last().request.title, "Message");
    }
}

TEST_F(AccountsTest, RepeatedIdsAskOnceWithTheEditorWording) {
    test::ScriptedMsgBoxes boxes;
    // ID 5 appears twice: all three rows still load, and one scrolling Yes/No question is asked.
    ASSERT_TRUE(Load("5\tserver\tsrvpass\t-\tS\t0\r\n7\tann\tabc\t-\tF\t1\r\n5\tbob\tabc\t-\tM\t1\r\n"));
    EXPECT_EQ(editor.list.Count(), 3);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.title, "Duplicate Account IDs Detected..");
    EXPECT_EQ(boxes.Last().request.buttons, kButtonsYesNo);
    EXPECT_TRUE(boxes.Last().request.scrolling);
    EXPECT_TRUE(
        boxes.Last().text.startsWith("Velkor has detected that your Accounts.txt file has more than one "
                                     "account with the exact same account ID number."));
    EXPECT_TRUE(boxes.Last().text.endsWith("after you have finished changing the account IDs in the Account Editor?"));
}

TEST_F(AccountsTest, RepeatedIdQuestionOpensTheFilesOnYes) {
    // ReportDuplicateAccountIDs is called directly, with both file settings pointing at existing
    // files, and the shell recorder captures which paths would be opened.
    const QString dir = test::NewDirectory();
    AccountsFile = dir + "/accounts.txt";
    PlayersFile = dir + "/players.txt";
    test::WriteFile(AccountsFile, "x");
    test::WriteFile(PlayersFile, "x");
    struct Case {
        bool fromEditor;
        int answer;
        QStringList opened;
    };
    const Case cases[] = {
        {true, kResultYes, {PlayersFile}}, {false, kResultYes, {PlayersFile, AccountsFile}}, {false, kResultNo, {}}};
    for (const Case& c : cases) {
        test::ScriptedMsgBoxes boxes;
        test::ShellRecorder shell;
        boxes.Answer(c.answer);
        ReportDuplicateAccountIDs(c.fromEditor);
        EXPECT_EQ(shell.Paths(), c.opened);
    }
}

TEST_F(AccountsTest, LoadAndSaveGiveBackTheSameBytes) {
    // Comment lines, an empty line, a field after the sixth and high bytes in a username and
    // password all have to come back byte for byte.
    const QByteArray bytes =
        "//top\r\n1\tserver\tsrvpass\t-\tS\t0\textra\r\n\r\n2\tK\xac"
        "im\tp\xe9w\t-\tF\t1\r\n# end\r\n";
    ASSERT_TRUE(Load(bytes));
    ASSERT_TRUE(SaveAccounts(editor.list, carry, file));
    EXPECT_EQ(test::ReadFile(file), bytes);
    // The Unix setting writes LF only.
    ASSERT_TRUE(SafeReplaceFile(file, AccountsFileBytes(editor.list, carry, "\n")));
    EXPECT_FALSE(test::ReadFile(file).contains('\r'));
}

TEST_F(AccountsTest, FailedSaveKeepsTheFileAndSaysSo) {
    ASSERT_TRUE(Load(kThree));
    test::ScriptedMsgBoxes boxes;
    // A directory at the .tmp path makes the save fail, and the file on disk must keep its old
    // bytes.
    QDir().mkpath(file + ".tmp/blocker");
    EXPECT_FALSE(SaveAccounts(editor.list, carry, file));
    EXPECT_EQ(test::ReadFile(file), kThree);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().request.title.startsWith("SaveAccounts() Error: "));
    EXPECT_EQ(boxes.Last().text,
              "There was an error while saving your Accounts.txt file! Due to this error, your "
              "previous accounts data has been restored.");
}

TEST_F(AccountsTest, DoesAccountExistByUsername) {
    test::WriteFile(file, kThree + "x\r\n");
    // Matching is exact and case-sensitive on the whole username field, so a differently cased
    // name is not found.
    EXPECT_TRUE(DoesAccountExistByUsername("ann", file));
    EXPECT_FALSE(DoesAccountExistByUsername("Ann", file));
    EXPECT_FALSE(DoesAccountExistByUsername("bob", file)); // the disabled mark is part of the name
    EXPECT_TRUE(DoesAccountExistByUsername("bob|12345", file));
}

TEST_F(AccountsTest, UnreadableAccountsFileCountsTheNameAsTaken) {
    test::ScriptedMsgBoxes boxes;
    // A file that cannot be read answers true, counting the name as taken, and shows one message.
    EXPECT_TRUE(DoesAccountExistByUsername("ann", file + ".missing"));
    EXPECT_EQ(boxes.Count(), 1);
    // A line without a second field is an error as well and likewise counts the name as taken.
    test::WriteFile(file, "1\tserver\tsrvpass\t-\tS\t0\r\nno second field here\r\n");
    EXPECT_TRUE(DoesAccountExistByUsername("nobody", file));
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(
        boxes.Last().text.startsWith("There was an error while trying to found out if the specified username "
                                     "already exists in the Accounts.txt file."));
}

} // namespace
} // namespace velkor
