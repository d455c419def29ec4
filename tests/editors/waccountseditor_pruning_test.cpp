/*
 * Exercises the account editor's Pruning page and its Delete and Export buttons through the
 * AccountEditorTest fixture, which opens the window on given accounts and players text and clicks
 * its controls. AccountPruningWindow pins the pruning clock to kToday in SetUp and clears it in
 * TearDown, so the login dates built by LoginDaysAgo give fixed day counts. Prune shows the page,
 * checks one criterion, optionally types a value and presses the action button; SelectedIds and
 * AccountsPageInFront then read back what it did. Message boxes and dialogs are answered through
 * scripted helpers that must exist before the click that raises them.
 */
#include "editors/account_editor_fixture.h"

#include "editors/accounts/account_pruning.h"
#include "support/dialog_script.h"
#include "support/page_focus.h"
#include "support/scripted_boxes.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/toolbar.h"

#include <QDir>
#include <QFrame>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

// The one date that both the fixture's clock and LoginDaysAgo count from; if they differed, the
// 30-day boundary in the idle test would move.
const QDate kToday(2026, 12, 15);

// Builds a login-date field that many days before kToday, with a noon time: LoginDaysAgo(31) gives
// 2026-11-14 12:00:00.
QByteArray LoginDaysAgo(int days) {
    return kToday.addDays(-days).toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + " 12:00:00";
}

// The server's account, ID 1 with login "-"; tests put it first so the accounts under test start
// at row 2.
QByteArray kServerLine() { return "1\tserver\tsrvpass\t-\tS\t0\r\n"; }

class AccountPruningWindow : public AccountEditorTest {
protected:
    void SetUp() override {
        AccountEditorTest::SetUp();
        // Every prune in these tests sees kToday as the current date.
        SetPruneClock([] { return kToday; });
    }
    void TearDown() override {
        // An empty function hands the clock back before the base fixture tears down.
        SetPruneClock({});
        AccountEditorTest::TearDown();
    }
    void ShowPruningPage() {
        // Clicks the toolbar button's widget as a user would; on failure the ASSERT ends only this
        // helper, not the calling test.
        QWidget* button = window->tbrSections->widgetForAction(window->tbrSections->Button("_pruning")->Action());
        Click(button);
        ASSERT_EQ(window->tbrSections->Button("_pruning")->Value(), 1);
    }
    // A null value leaves the value box as it is, while an empty string is typed and so clears it:
    // Prune(2, "") reaches the empty-value refusal, and Prune(0) keeps whatever text was there.
    void Prune(int option, const QString& value = QString()) {
        ShowPruningPage();
        Click(window->optSelectAccounts[option]);
        ASSERT_TRUE(window->optSelectAccounts[option]->isChecked());
        if (!value.isNull()) Type(window->txtValue, value);
        Click(window->cmdDoIt);
    }
    QStringList SelectedIds() const {
        QStringList ids;
        // Reads the first column, the account ID, of each selected row in the order the list
        // returns them.
        for (ListItem* row : window->lvwAccounts->SelectedItems()) ids << row->Text();
        return ids;
    }
    bool AccountsPageInFront() const {
        // Raising a widget moves it to the end of its parent's child list, so the accounts page is
        // in front when it comes after the pruning page there.
        const QWidget* page = window->fraContainer[0];
        const QObjectList& siblings = page->parentWidget()->children();
        return siblings.indexOf(page) > siblings.indexOf(window->fraContainer[1]);
    }
};

// A fresh window checks the first of six options and enables only the first three, offers 19 jobs
// with Novice first, and hides the progress bar; options that take a value unlock the box and
// focus it, while the first option locks it.
TEST_F(AccountPruningWindow, PageControlsAndCriteria) {
    Open(kServerLine());
    ASSERT_EQ(window->optSelectAccounts.size(), 6u);
    EXPECT_TRUE(window->optSelectAccounts[0]->isChecked());
    EXPECT_EQ(window->optSelectAccounts[3]->text(),
              "Select accounts that have only one character that is lower then the specified base.");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(window->optSelectAccounts[i]->isEnabled(), i < 3) << i;
    EXPECT_EQ(window->cboJob->count(), 19);
    EXPECT_EQ(window->cboJob->currentText(), "Novice");
    // Same geometry: the job combo and the value box share one place on the page.
    EXPECT_EQ(window->cboJob->geometry(), window->txtValue->geometry());
    EXPECT_EQ(window->txtValue->InputType(), 1);
    EXPECT_FALSE(window->prgPrune->isVisible());

    ShowPruningPage();
    EXPECT_FALSE(AccountsPageInFront());
    Click(window->optSelectAccounts[2]);
    EXPECT_TRUE(window->txtValue->txtText->hasFocus());
    EXPECT_FALSE(window->txtValue->Locked());
    Click(window->optSelectAccounts[0]);
    EXPECT_TRUE(window->txtValue->Locked());
    Click(window->optSelectAccounts[1]);
    EXPECT_FALSE(window->txtValue->Locked());
}

// With value 30 only accounts idle more than 30 days match: 31 and 400 days are selected, exactly
// 30 and 1 day are not, and neither "-" nor a date with month 00 counts as idle.
TEST_F(AccountPruningWindow, IdleForMoreDaysThanTheValue) {
    Open(kServerLine() +                                      // "-": never logged in
         "2\told\tp\t" + LoginDaysAgo(31) + "\tM\t1\r\n" +    //
         "3\tborder\tp\t" + LoginDaysAgo(30) + "\tM\t1\r\n" + //
         "4\tnew\tp\t" + LoginDaysAgo(1) + "\tM\t1\r\n" +     //
         "5\tbad\tp\t2026-00-10 10:00:00\tM\t1\r\n" +         // no calendar date
         "6\tancient\tp\t" + LoginDaysAgo(400) + "\tM\t1\r\n");
    // An empty box stops before anything changes.
    ClickRow(4);
    // Row 4 is selected first so the refusal can be seen to leave the selection as it was.
    Prune(2, "");
    EXPECT_EQ(Status(), "Please enter a value.");
    EXPECT_EQ(SelectedIds(), QStringList({"4"}));
    EXPECT_TRUE(window->txtValue->txtText->hasFocus());

    // Option 2 is still checked, so typing and the button are enough for the second try.
    Type(window->txtValue, "30");
    Click(window->cmdDoIt);
    EXPECT_EQ(SelectedIds(), QStringList({"2", "6"}));
    EXPECT_EQ(Status(), "2 accounts matched and were selected.");
    // A prune that matched brings the accounts page forward, presses its toolbar button and puts
    // focus in the list.
    EXPECT_TRUE(AccountsPageInFront());
    EXPECT_EQ(window->tbrSections->Button("_accounts")->Value(), 1);
    EXPECT_TRUE(window->lvwAccounts->hasFocus());

    // Nothing is idle 1000 days, so the earlier selection is cleared, not kept; the status text is
    // compared exactly as the window writes it.
    Prune(2, "1000");
    EXPECT_TRUE(SelectedIds().isEmpty());
    EXPECT_EQ(Status(), "No accounts matched your critera.");
}

// Option 0 matches a login of "-", option 1 an account with no line in players.txt; AnnOne and
// CidOne belong to 5 and 7, NotBobs to 60, which no account has.
TEST_F(AccountPruningWindow, NeverLoggedInAndNoCharacters) {
    Open(kServerLine() +
             "5\tann\tp\t-\tF\t1\r\n6\tbob\tp\t2026-01-01 10:00:00\tM\t1\r\n7\tcid\tp\t2026-01-01 10:00:00\tM\t1\r\n",
         "1\t5,0\tAnnOne\t1\r\n2\t7,0\tCidOne\t1\r\n3\t60,0\tNotBobs\t1\r\n");
    // ann leaves 5 for a new account: the new one has no characters all the same.
    ClickRow(2);
    // Making ann a GM moves her to 100001 and frees 5; the new account takes the lowest free ID,
    // 2, before the prompt sets it to 5.
    ClickCheck(window->chkGM);
    Click(window->cmdCreateAccount);
    ASSERT_EQ(Row(5)->Text(), "2");
    test::DialogScript dialogs;
    dialogs.Answer("5");
    window->mEDITACCOUNTID->trigger();
    ASSERT_EQ(Row(5)->Text(), "5");

    Prune(0); // the box's text does not count here
    // ann and the new account both have login "-"; bob and cid logged in on 2026-01-01.
    EXPECT_EQ(SelectedIds(), QStringList({"100001", "5"}));
    EXPECT_EQ(Status(), "2 accounts matched and were selected.");

    Prune(1, "abc");
    // AnnOne still counts for ann under her new ID, so the new 5 has none, and bob has none
    // because NotBobs is under 60.
    EXPECT_EQ(SelectedIds(), QStringList({"6", "5"}));
    EXPECT_FALSE(window->prgPrune->isVisible());

    // One selected: the singular text.
    QFile::remove(PlayersFile);
    // The file is rewritten between prunes and the next prune sees bob's new character, so
    // players.txt is read at each prune.
    WriteFile(PlayersFile, "1\t5,0\tAnnOne\t1\r\n2\t7,0\tCidOne\t1\r\n3\t6,0\tBobOne\t1\r\n");
    Prune(1);
    EXPECT_EQ(SelectedIds(), QStringList({"5"}));
    EXPECT_EQ(Status(), "1 account matched and was selected.");
}

TEST_F(AccountPruningWindow, UnreadablePlayersIsReportedOnceAndSelectsNothing) {
    // Both accounts have no characters, yet an unreadable players file must select neither.
    Open(kServerLine() + "5\tann\tp\t-\tF\t1\r\n6\tbob\tp\t-\tM\t1\r\n");
    QDir().mkpath(PlayersFile); // a directory where the file should be
    test::ScriptedMsgBoxes boxes;
    Prune(1);
    // A single box for the failure, not one per account.
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(SelectedIds().isEmpty());
}

TEST_F(AccountPruningWindow, TheServersAccountIsNeverSelected) {
    // The server's account has been idle since 2001 yet is never matched; after reopening with its
    // login as "-", option 0 still passes over it.
    Open("1\tserver\tsrvpass\t2001-01-01 10:00:00\tS\t0\r\n5\tann\tp\t-\tF\t1\r\n");
    Prune(2, "10");
    EXPECT_TRUE(SelectedIds().isEmpty());
    WriteFile(AccountsFile, "1\tserver\tsrvpass\t-\tS\t0\r\n5\tann\tp\t-\tF\t1\r\n");
    OpenWindow();
    Prune(0);
    EXPECT_EQ(SelectedIds(), QStringList({"5"}));
}

TEST_F(AccountPruningWindow, EditsDoNotGoToARowThatPruningLeftOut) {
    // Row 2, ann, is shown on load; pruning selects only bob, so no row is shown and the boxes
    // must write nowhere.
    Open(kServerLine() + "5\tann\tp\t2026-01-01 10:00:00\tF\t1\r\n6\tbob\tp\t-\tM\t1\r\n");
    ASSERT_EQ(window->ShownRow(), Row(2));
    Prune(0);
    EXPECT_EQ(SelectedIds(), QStringList({"6"}));
    EXPECT_EQ(window->ShownRow(), nullptr);
    window->txtUsername->SetText("stray");
    window->txtPassword->SetText("stray");
    EXPECT_EQ(Field(2, "USERNAME"), "ann");
    EXPECT_EQ(Field(3, "USERNAME"), "bob");
    EXPECT_FALSE(window->txtUsername->Enabled());
    EXPECT_TRUE(window->cmdDeleteAccount->Enabled()); // what was selected can go
    test::DialogScript dialogs;
    window->mEDITACCOUNTID->trigger();
    // With no shown row the ID prompt is never opened.
    EXPECT_EQ(dialogs.Count(), 0);
    // A click shows a row again.
    ClickRow(3);
    Type(window->txtUsername, "robert");
    EXPECT_EQ(Field(3, "USERNAME"), "robert");
}

// ---- deleting ----

const QByteArray kFour =
    "1\tserver\tsrvpass\t-\tS\t0\r\n"
    "5\tann\tpa\t-\tF\t4\r\n"
    "6\tbob|12345\tpb|54321\t-\tM\t1\r\n"
    "7\tcid\tpc\t-\tM\t1\r\n";
// ann (5) owns AnnOne and AnnTwo, and bob (6) owns BobOne; the blank second line is gone from the
// file after the deletion below.
const QByteArray kPlayers = "1\t5,0\tAnnOne\t7\r\n\r\n2\t6,0\tBobOne\t3\r\n3\t7,0\tCidOne\t1\r\n4\t5,1\tAnnTwo\t1\r\n";

TEST_F(AccountPruningWindow, DeleteAsksWithTheListAndRemovesRowsAndCharacters) {
    Open(kFour, kPlayers);
    test::ScriptedMsgBoxes boxes;
    // Rows 1 to 3 are the server, ann and bob; the question lists only ann and bob, so the
    // server's row is left out of the deletion.
    ClickRow(1);
    ClickRow(2, Qt::ControlModifier);
    ClickRow(3, Qt::ControlModifier);
    boxes.Answer(kResultNo);
    Click(window->cmdDeleteAccount);
    ASSERT_EQ(boxes.Count(), 1);
    const MsgBoxRequest& request = boxes.Last().request;
    // DeleteConfirmationText builds the expected text from ID and name pairs, bob's name in the
    // form stored in the file.
    EXPECT_EQ(request.text, DeleteConfirmationText({{"5", "ann"}, {"6", "bob|12345"}}));
    EXPECT_EQ(request.icon, kIconQuestion);
    EXPECT_EQ(request.buttons, kButtonsYesNo);
    EXPECT_EQ(request.title, "Message");
    EXPECT_TRUE(request.scrolling);
    // After No, every row and every character stays.
    EXPECT_EQ(window->lvwAccounts->Count(), 4);
    EXPECT_EQ(ReadFile(PlayersFile), kPlayers);

    boxes.Answer(kResultYes);
    Click(window->cmdDeleteAccount);
    ASSERT_EQ(window->lvwAccounts->Count(), 2);
    EXPECT_EQ(Row(1)->Text(), "1");
    EXPECT_EQ(Row(2)->Text(), "7");
    // Yes rewrites players.txt at once, keeping only cid's character, while accounts.txt waits for
    // Save.
    EXPECT_EQ(ReadFile(PlayersFile), QByteArray("3\t7,0\tCidOne\t1\r\n"));
    // cid, the one editable row left, becomes the shown and selected row, and the boxes are
    // enabled again.
    EXPECT_EQ(window->ShownRow(), Row(2));
    EXPECT_TRUE(Row(2)->Selected());
    EXPECT_EQ(Status(), "The 2 selected accounts were deleted.");
    EXPECT_TRUE(window->txtUsername->Enabled());
    // The freed IDs are free again.
    EXPECT_EQ(window->GetFreeAccountID(), 2);
    Click(window->cmdCreateAccount);
    // The created account on row 3 gets ID 2, the lowest free one.
    EXPECT_EQ(Row(3)->Text(), "2");

    // The deletions reach accounts.txt with Save Changes.
    SaveAndExpectClosed();
    // The saved file keeps the load order, server then cid, and appends the created account, named
    // User 3 after the row count at creation.
    EXPECT_TRUE(ReadFile(AccountsFile).startsWith("1\tserver\tsrvpass\t-\tS\t0\r\n7\tcid\tpc\t-\tM\t1\r\n2\tUser 3"));
}

TEST_F(AccountPruningWindow, ACheckBoxClickMakesItsRowTheOneDeleteAndExportActOn) {
    Open(kFour, kPlayers);
    ASSERT_EQ(window->ShownRow(), Row(2));
    // Clicking bob's check box on row 3 moves the selection and current index there, away from the
    // row shown on load.
    ClickCheckBox(3);
    EXPECT_EQ(window->ShownRow(), Row(3));
    EXPECT_TRUE(Row(3)->Selected());
    EXPECT_FALSE(Row(2)->Selected());
    EXPECT_EQ(window->lvwAccounts->SelectedItem(), Row(3));
    EXPECT_EQ(window->lvwAccounts->currentIndex().row(), 2);

    test::ScriptedMsgBoxes boxes;
    boxes.Answer(kResultNo);
    Click(window->cmdDeleteAccount);
    ASSERT_EQ(boxes.Count(), 1);
    // The check-box click changes the row's name as the disable/enable test shows, so the expected
    // text reads the name from the row.
    EXPECT_EQ(boxes.Last().request.text, DeleteConfirmationText({{"6", Row(3)->SubItem(1)}}));

    test::DialogScript dialogs;
    const QString exported = test::NewDirectory("exports") + "/shown.txt";
    dialogs.Answer(exported);
    boxes.Answer(kResultNo);
    Click(window->cmdExportAccount);
    // The export starts with the record of ID 6, the row the check box made current.
    EXPECT_TRUE(ReadFile(exported).startsWith("ACCOUNTID=6\xAC"));
}

TEST_F(AccountPruningWindow, DeletingAllButTheServersAccountDisablesTheEditControls) {
    Open(kFour, kPlayers);
    test::ScriptedMsgBoxes boxes;
    // Click the first row, then add the other three with Ctrl.
    for (int n = 1; n <= 4; ++n) ClickRow(n, n == 1 ? Qt::NoModifier : Qt::ControlModifier);
    boxes.Answer(kResultYes);
    Click(window->cmdDeleteAccount);
    ASSERT_EQ(window->lvwAccounts->Count(), 1);
    // Every character belonged to ann, bob or cid, so players.txt is left empty.
    EXPECT_EQ(ReadFile(PlayersFile), QByteArray());
    // Three, not four: the server's row stays.
    EXPECT_EQ(Status(), "The 3 selected accounts were deleted.");
    const std::vector<QWidget*> controls = {
        window->lvwAccounts, window->txtUsername->txtText, window->txtPassword->txtText, window->cboGender,
        window->chkGM,       window->cmdDeleteAccount,     window->cmdExportAccount};
    for (QWidget* control : controls) EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(window->ShownRow(), nullptr);
    // Create Account brings the list back.
    Click(window->cmdCreateAccount);
    EXPECT_TRUE(window->lvwAccounts->isEnabled());
    EXPECT_TRUE(window->txtUsername->Enabled());
}

TEST_F(AccountPruningWindow, NothingDeletableSelectedSaysSoAndAsksNothing) {
    Open(kFour, kPlayers);
    test::ScriptedMsgBoxes boxes;
    ClickRow(1); // the server's account alone; its boxes are disabled, the button is not hidden by it
    // The button is forced on so the click reaches the handler even with only the server's row
    // selected.
    window->cmdDeleteAccount->SetEnabled(true);
    Click(window->cmdDeleteAccount);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(window->lvwAccounts->Count(), 4);
    EXPECT_TRUE(Status().startsWith("No account to delete is selected")) << Status().toStdString();
    // No account is idle 5000 days, so nothing is selected and Delete again asks nothing.
    Prune(2, "5000");
    Click(window->cmdDeleteAccount);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(AccountPruningWindow, ARepeatedIdKeepsTheCharactersOfTheAccountLeft) {
    test::ScriptedMsgBoxes boxes; // the repeated-ID question comes first
    Open("1\tserver\tsrvpass\t-\tS\t0\r\n5\tann\tpa\t-\tF\t4\r\n5\tdup\tpd\t-\tM\t1\r\n", kPlayers);
    ClickRow(3);
    boxes.Answer(kResultYes);
    // ann and dup both carry ID 5; removing dup leaves players.txt untouched because ann still
    // owns 5.
    Click(window->cmdDeleteAccount);
    EXPECT_EQ(window->lvwAccounts->Count(), 2);
    EXPECT_EQ(ReadFile(PlayersFile), kPlayers);
    EXPECT_EQ(Status(), "The selected account was deleted.");
}

TEST_F(AccountPruningWindow, AFailedPlayersRewriteRemovesNoRow) {
    Open(kFour, kPlayers);
    // A directory under the players temp path makes the rewrite fail.
    QDir().mkpath(PlayersFile + ".tmp/blocker");
    test::ScriptedMsgBoxes boxes;
    ClickRow(2);
    boxes.Answer(kResultYes);
    Click(window->cmdDeleteAccount);
    EXPECT_EQ(window->lvwAccounts->Count(), 4);
    EXPECT_EQ(ReadFile(PlayersFile), kPlayers);
    // Two boxes: the Yes/No question and the error.
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(boxes.Last().request.title.startsWith("DeleteAccountFromPlayers() Error: "));
    EXPECT_TRUE(Status().startsWith("No account was deleted"));
    // ann, the row meant for deletion, stays shown.
    EXPECT_EQ(window->ShownRow(), Row(2));
}

// ---- exporting ----

TEST_F(AccountPruningWindow, ExportWithAndWithoutCharacters) {
    // 120 begins with 12, yet the export with characters below lists only lines whose account is
    // exactly 12.
    Open("1\tserver\tsrvpass\t-\tS\t0\r\n12\tann\tpa\t-\tF\t4\r\n120\tbob\tpb\t-\tM\t1\r\n",
         "1\t12,0\tAnnOne\t7\r\n2\t120,0\tBobOne\t3\r\n3\t12,1\tAnnTwo\t1\r\n");
    const QString exportDir = test::NewDirectory("exports");
    // The record the export writes first: the row's seven fields with the record separator between
    // them, ended by CRLF.
    const QByteArray recordLine =
        "ACCOUNTID=12\xAC"
        "ACCOUNTIDOLD=12\xACUSERNAME=ann\xACPASSWORD=pa\xACLOGINDATE=-\xAC"
        "GENDER=F\xACLOGINTOTAL=4\r\n";
    test::ScriptedMsgBoxes boxes;
    test::DialogScript dialogs;

    dialogs.Answer(exportDir + "/alone.txt");
    boxes.Answer(kResultNo);
    // Answering No to the characters question writes the record alone.
    Click(window->cmdExportAccount);
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Last().kind, DialogKind::SaveFile);
    EXPECT_EQ(dialogs.Last().title, "Enter the filename for this account..");
    EXPECT_EQ(dialogs.Last().filter, "(*.*) All Files¬*.*");
    EXPECT_EQ(boxes.Last().request.title, "Export Characters with Account..");
    EXPECT_EQ(boxes.Last().request.text,
              "Would you like to export this account's characters (if any) along with the account information, too?");
    EXPECT_EQ(ReadFile(exportDir + "/alone.txt"), recordLine);

    dialogs.Answer(exportDir + "/with.txt");
    boxes.Answer(kResultYes);
    Click(window->cmdExportAccount);
    // Yes appends ann's characters in their players.txt order.
    EXPECT_EQ(ReadFile(exportDir + "/with.txt"), recordLine + "1\t12,0\tAnnOne\t7\r\n3\t12,1\tAnnTwo\t1\r\n");

    // Cancelled: nothing written, nothing asked.
    dialogs.Cancel();
    const int asked = boxes.Count();
    Click(window->cmdExportAccount);
    // A cancelled file dialog asks no further question.
    EXPECT_EQ(boxes.Count(), asked);

    // A created account exports its record alone, even with ann's old ID.
    ClickCheck(window->chkGM);
    // ann becomes a GM here, freeing 12 for the created account, which keeps 2 as its old ID.
    Click(window->cmdCreateAccount);
    dialogs.Answer("12");
    window->mEDITACCOUNTID->trigger();
    ASSERT_EQ(Row(4)->Text(), "12");
    dialogs.Answer(exportDir + "/created.txt");
    boxes.Answer(kResultYes);
    Click(window->cmdExportAccount);
    const QByteArray created = ReadFile(exportDir + "/created.txt");
    EXPECT_TRUE(
        created.startsWith("ACCOUNTID=12\xAC"
                           "ACCOUNTIDOLD=2\xACUSERNAME=User 4"));
    // One line break: no character lines follow the record.
    EXPECT_EQ(created.count('\n'), 1);

    // Nothing selected: nothing to export.
    Prune(2, "5000");
    const int dialogsBefore = dialogs.Count();
    Click(window->cmdExportAccount);
    // No file dialog opened: with nothing selected the export stops first.
    EXPECT_EQ(dialogs.Count(), dialogsBefore);
}

// Tab past Export Account reaches no pruning option, and Tab on the
// Pruning page no account box.
TEST_F(AccountPruningWindow, TabReachesNoPageBehindTheFrontOne) {
    // Tab must stay on the front page both with the accounts page in front and with the Pruning
    // page in front.
    Open(kServerLine() + "2\tann\tpw\t-\tF\t1\r\n3\tbob\tpw\t-\tM\t1\r\n");
    const QList<QWidget*> pages(window->fraContainer.begin(), window->fraContainer.end());
    window->cmdExportAccount->setFocus();
    EXPECT_EQ(test::TabbedIntoPagesBehind(window.get(), pages, window->fraContainer[0]), QStringList());
    ShowPruningPage();
    EXPECT_EQ(test::TabbedIntoPagesBehind(window.get(), pages, window->fraContainer[1]), QStringList());
}

} // namespace
} // namespace velkor
