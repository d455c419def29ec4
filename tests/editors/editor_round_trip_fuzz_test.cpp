// The Account and Character Editors' load and unedited save of mangled
// files: through the editors' own loaders into a real list and tree, and
// back out through their savers' bytes. A file comes back as it was (line
// ends and the character writer's completions aside), or the load refuses
// it and the save stays locked.

#include "core/settings.h"
#include "editors/accounts/account_list.h"
#include "editors/accounts/character_tree.h"
#include "support/format_mutator.h"
#include "support/scripted_boxes.h"
#include "support/shell_recorder.h"
#include "support/test_env.h"
#include "ui/controls/listview.h"
#include "ui/controls/treeview.h"

#include <QSet>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::FormatMutator;
using test::Joined;
using test::Shown;
using test::SplitLines;
using test::WrittenCharacterLine;

// Stands in for the account editor's window during LoadAccounts. It gives the loader a real
// ListView with the five account columns and records whether the loader locked the editor. It
// ignores status, click and password-mask calls.
class AccountListStandIn : public AccountListHost {
public:
    AccountListStandIn() {
        for (const char* caption : {"Acc. ID", "Username", "Password", "Gender", "Login Total"})
            list.AddColumn(QString(), caption, 1500);
    }
    ListView* AccountList() override { return &list; }
    // Any call sets locked, whatever the argument, so the test reads it only as "the loader asked
    // for a lock".
    void LockAccountEditor(bool) override { locked = true; }
    void lvwAccounts_ItemClick(ListItem*) override {}
    void SetAccountEditorStatus(const QString&) override {}
    void SetPasswordBoxMasked(bool) override {}
    ListView list;
    bool locked = false;
};

// Stands in for the character editor's window. It gives the loader a real TreeView and records
// whether the loader disabled Save Changes, which is how a refused file shows.
class CharacterTreeStandIn : public CharacterTreeHost {
public:
    TreeView* AccountTree() override { return &tree; }
    void DisableSaveChanges() override { saveDisabled = true; }
    void SetCharacterEditorStatus(const QString&) override {}
    TreeView tree;
    bool saveDisabled = false;
};

using EditorRoundTripFuzz = test::ProgramTest;

constexpr int kRounds = 300;

TEST_F(EditorRoundTripFuzz, AccountEditorGivesTheFileBack) {
    // The fixture covers a comment line, an empty line, trailing extra fields, '|' inside fields,
    // bytes outside ASCII in a username, and IDs in several ranges.
    const QByteArray fixture =
        "1\tserver\tsrvpw\t-\tS\t0\r\n"
        "//comment\r\n"
        "2000\tKim\xac\xb1\tsecret\t2026-01-01 10:00:00\tF\t3\r\n"
        "2001\tbob|123\tpw|123\t-\tM\t10\textra\tmore\r\n"
        "\r\n"
        "100004\tgm\tgmpw\t2026-12-01 08:00:00\tM\t7\r\n";
    const QString file = test::NewDirectory() + "/accounts.txt";
    FormatMutator mutator(0x5eed0101u);
    for (int round = 0; round < kRounds; ++round) {
        const QByteArray bytes = mutator.Mutate(fixture);
        test::WriteFile(file, bytes);
        test::ScriptedMsgBoxes boxes;
        test::ShellRecorder shell;
        AccountListStandIn editor;
        AccountsCarry carry;
        const bool loaded = LoadAccounts(editor, carry, file);
        // Both directions are checked: a refused load must lock, and an accepted load must not
        // lock.
        ASSERT_EQ(loaded, !editor.locked) << Shown(bytes);
        if (!loaded) continue;
        // Odd rounds save with "\n" and even rounds with "\r\n". The expected side rejoins the
        // input's split lines with the same end, so only the line ends may differ from the input.
        const QByteArray lineEnd = round % 2 ? "\n" : "\r\n";
        ASSERT_EQ(Shown(AccountsFileBytes(editor.list, carry, QString::fromLatin1(lineEnd))),
                  Shown(Joined(SplitLines(bytes), lineEnd)))
            << "round " << round << ": " << Shown(bytes);
    }
}

// Each round loads players.txt against three fixed accounts (1, 2000 and 2001), in the layout
// chosen for that round. The character saver's bytes must equal the surviving input lines as the
// character writer would write them.
TEST_F(EditorRoundTripFuzz, CharacterEditorGivesTheFileBack) {
    const QString dir = test::NewDirectory();
    const QString accounts = dir + "/accounts.txt", players = dir + "/players.txt";
    test::WriteFile(accounts, "1\tserver\tpw\t-\tS\t0\r\n2000\tann\tpw\t-\tF\t1\r\n2001\tbob\tpw\t-\tM\t1\r\n");
    const QSet<QByteArray> owners = {"1", "2000", "2001"};
    const QByteArray v110 =
        "150000\t2000,0\tAnn\t4,12,8\t1200,300,5000\t180,200,40,50\t9,8,7,6,5,4\t0,2\t0,0,0\t0,0\t3,1,0\t"
        "1201,2101,0,0,0\tharbor_town.gat,150,160\tharbor_town.gat,151,161\t0\t0,501,3,0,0,0,0,0,0,0,0 \tx16\t"
        "1,1 2,5 \t";
    const QByteArray cvs =
        "150001\t2001,1\tBob\t0,1,1\t0,0,0\t40,40,11,11\t5,5,5,5,5,5\t48,0\t7,8,0,0,0\t0,0\t1,0,0\t0,0,0,0,0\t"
        "novice_camp.gat,50,50\tnovice_camp.gat,50,50\t0\t\t0\t\t";
    FormatMutator mutator(0x5eed0102u);
    for (int round = 0; round < kRounds; ++round) {
        // Even rounds use the v110 layout and odd rounds the other one. The line below is picked
        // to match, so both layouts are exercised equally.
        IsDurnapV110 = round % 2 == 0;
        const QByteArray line = IsDurnapV110 ? v110 : cvs;
        // The file starts with an empty line, then the line, then a copy with ",0\t" turned into
        // ",2\t" and ",1\t" into ",3\t". For example, "2000,0" becomes "2000,2", so the copy is a
        // second character of the same account.
        const QByteArray bytes =
            mutator.Mutate("\r\n" + line + "\r\n" + QByteArray(line).replace(",0\t", ",2\t").replace(",1\t", ",3\t"));
        test::WriteFile(players, bytes);
        test::ScriptedMsgBoxes boxes;
        for (int n = 0; n < 8; ++n) boxes.Answer(kResultYes); // orphans go
        test::ShellRecorder shell;
        test::RecordedPlainMessages messages;
        CharacterTreeStandIn editor;
        CharactersCarry carry;
        LoadAccountsIntoPlayerEditor(editor, carry, accounts, players);
        // A disabled save means the load refused the file, so there is nothing to compare.
        if (editor.saveDisabled) continue;
        QList<QByteArray> expected;
        for (const QByteArray& read : SplitLines(bytes)) {
            if (read.isEmpty()) {
                expected.append(read);
                continue;
            }
            // A character without its account was answered Yes: it leaves the file.
            const QByteArray owner = read.split('\t').value(1).split(',').value(0);
            if (owners.contains(owner)) expected.append(WrittenCharacterLine(read));
        }
        // The character saver is called without a line-end argument, and the expected lines are
        // joined with "\r\n".
        ASSERT_EQ(Shown(CharacterFileBytes(editor.tree, carry)), Shown(Joined(expected, "\r\n")))
            << "round " << round << ": " << Shown(bytes);
    }
}

} // namespace
} // namespace velkor
