/*
 * Tests the account editor window on its own: loading accounts.txt into the list, the shown row
 * that the edit boxes write to, creating, disabling and renumbering accounts, GM-class IDs,
 * refused characters, and saving accounts.txt and players.txt together. Each test opens the window
 * through the AccountEditorTest fixture with given file contents, drives it with clicks, keys and
 * scripted dialog and box answers, and reads back row texts, record fields and the files. Edits
 * stay in each row's tag until Save Changes writes both files. The save tests cover a blocked
 * replace, a write-protected file, a save interrupted by an exception, and actions tried while a
 * save runs.
 */
#include "editors/accounts/waccountseditor.h"

#include "core/ini.h"
#include "core/record.h"
#include "core/settings.h"
#include "editors/account_editor_fixture.h"
#include "platform/safe_replace.h"
#include "support/dialog_script.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "support/text_fit.h"
#include "ui/controls/check_box.h"
#include "ui/controls/command_button.h"
#include "ui/controls/listview.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/text_box.h"
#include "ui/controls/toolbar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

// The server's account, loaded as row 1.
const QByteArray kServerLine = "1\tserver\tsrvpass\t-\tS\t0\r\n";

// IDs 1 to 7, the first the server's.
QByteArray SevenAccounts() {
    // SevenAccounts() fills IDs 2 to 7 after the server, so the first free ID is 8.
    QByteArray file = kServerLine;
    for (int id = 2; id <= 7; ++id)
        file += QByteArray::number(id) + "\tuser" + QByteArray::number(id) + "\tpw\t-\tM\t1\r\n";
    return file;
}

// ann at 5 with a login date, and bob at 100001, a GM ID, with a "|" in his name.
const QByteArray kThree = kServerLine +
                          "5\tann\tpa\t2026-11-30 10:00:00\tF\t4\r\n"
                          "100001\tbob|x\tpb\t-\tM\t1\r\n";

TEST_F(AccountEditorTest, LoadShowsTheSecondRowInTheBoxes) {
    // Loading shows row 2, the first account after the server's, in the boxes and says so in the
    // status.
    Open(kThree);
    EXPECT_EQ(window->windowTitle(), "Velkor: Account Editor");
    // Opening the window counts one launch in the INI file.
    EXPECT_EQ(ReadINI("Statistics", "Accounts Launch Total", "", IniFile), "1");
    ASSERT_EQ(window->lvwAccounts->Count(), 3);
    EXPECT_EQ(window->ShownRow(), Row(2));
    EXPECT_EQ(Status(), "Account #2 (ID: 5) selected..");
    EXPECT_EQ(window->txtUsername->Text(), "ann");
    EXPECT_EQ(window->txtPassword->Text(), "pa");
    EXPECT_EQ(window->txtPassword->PasswordChar(), "*");
    // Index 2 of the gender combo is ann's F here.
    EXPECT_EQ(window->cboGender->currentIndex(), 2);
    EXPECT_EQ(window->chkGM->Value(), 0);
    // ann is not a GM, so the sprite box is off.
    EXPECT_FALSE(window->chkGMSprite->Enabled());
    EXPECT_TRUE(window->txtUsername->Enabled());
    EXPECT_FALSE(LoadingControls);
    // Columns and toolbar as laid out.
    EXPECT_EQ(window->lvwAccounts->Column(1).text, "Acc. ID");
    EXPECT_EQ(window->lvwAccounts->Column(1).width, 1764);
    EXPECT_EQ(window->lvwAccounts->Column(5).text, "Login Total");
    ASSERT_EQ(window->tbrSections->Count(), 2);
    EXPECT_EQ(window->tbrSections->Button(2)->Key(), "_pruning");
    EXPECT_EQ(window->tbrSections->Button(2)->Caption(), "Pruning  ");
    EXPECT_EQ(window->tbrSections->Button(1)->Value(), 1);
    EXPECT_EQ(window->fraUsernamePassword->palette().color(QPalette::WindowText), QColor(0, 69, 214));
    EXPECT_FALSE(window->ImportAccount->Enabled());

    // A GM row with the sprite shows its box unchecked but usable.
    ClickRow(3);
    EXPECT_EQ(window->ShownRow(), Row(3));
    EXPECT_EQ(window->chkGM->Value(), 1);
    EXPECT_TRUE(window->chkGMSprite->Enabled());
    EXPECT_EQ(window->chkGMSprite->Value(), 0);
}

TEST_F(AccountEditorTest, OneAccountCannotBeEdited) {
    // With only the server's account, its row is shown but every edit control is locked.
    Open(kServerLine);
    EXPECT_EQ(window->ShownRow(), Row(1));
    EXPECT_EQ(Status(), "The first account cannot be edited!");
    for (QWidget* control : EditControls()) EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_FALSE(window->txtUsername->Enabled());
    EXPECT_FALSE(window->cmdDeleteAccount->Enabled());
    // Nothing typed or set reaches the server's account.
    window->txtUsername->SetText("changed");
    EXPECT_EQ(Field(1, "USERNAME"), "server");
}

TEST_F(AccountEditorTest, MissingOrEmptyFileLocksTheWindow) {
    {
        test::ScriptedMsgBoxes boxes;
        Open(QByteArray()); // no file at all
        EXPECT_EQ(Status(), "Cannot find accounts.txt!");
        // The missing file is also reported once in a box.
        EXPECT_EQ(boxes.Count(), 1);
        EXPECT_FALSE(window->cmdCreateAccount->Enabled());
        EXPECT_FALSE(window->cmdSaveChanges->Enabled());
        EXPECT_FALSE(window->lvwAccounts->isEnabled());
        CloseWindow();
    }
    // Nineteen bytes with no account line read as an empty file, which, unlike a missing one,
    // still lets an account be created.
    Open(QByteArray(19, 'x'));
    EXPECT_EQ(Status(), "Accounts.txt file empty..");
    EXPECT_TRUE(window->cmdCreateAccount->Enabled());
    Click(window->cmdCreateAccount);
    // The first account created is row 1, the server's, so its boxes stay locked.
    EXPECT_EQ(window->lvwAccounts->Count(), 1);
    EXPECT_TRUE(window->lvwAccounts->isEnabled());
    // The first row stays locked, and the status says so; no caret waits in its box.
    EXPECT_FALSE(window->txtUsername->Enabled());
    EXPECT_FALSE(window->txtUsername->txtText->hasFocus());
    EXPECT_FALSE(window->txtUsername->hasFocus());
    EXPECT_EQ(Status(),
              "The new account is the first one, which the server keeps for itself and which cannot be edited: "
              "create another to edit its details..");
    // No text in the list is cut short.
    EXPECT_EQ(test::DescribeCutTexts(window.get(), {{QStringLiteral("lvwAccounts")}}), "");
    // A second account is editable and gets the caret.
    Click(window->cmdCreateAccount);
    EXPECT_TRUE(window->txtUsername->Enabled());
    EXPECT_TRUE(window->txtUsername->txtText->hasFocus());
    EXPECT_EQ(Status(), "Please edit the new account's details..");
    // The locked window never saves.
    Click(window->cmdSaveChanges);
    // Both the button and a direct call are refused, and the file keeps its bytes.
    window->SaveAccountChanges();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ReadFile(AccountsFile), QByteArray(19, 'x'));
}

TEST_F(AccountEditorTest, CreateAccountTakesTheFirstFreeId) {
    struct Case {
        QByteArray file;
        QString expectedId;
    };
    // A full run from 2 to 7 gives 8; in the second file, the gap at 4 between 3 and 5 is taken.
    const Case cases[] = {
        {SevenAccounts(), "8"},
        {kServerLine + "2\ta\tp\t-\tM\t1\r\n3\tb\tp\t-\tM\t1\r\n5\tc\tp\t-\tM\t1\r\n", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedId.toStdString());
        Open(c.file);
        const int before = window->lvwAccounts->Count();
        Click(window->cmdCreateAccount);
        ASSERT_EQ(window->lvwAccounts->Count(), before + 1);
        // The created row is last, and its name counts rows: with 7 rows before it, it is User 8.
        ListItem* row = Row(before + 1);
        const QString name = "User " + QString::number(before + 1);
        EXPECT_EQ(row->Text(), c.expectedId);
        EXPECT_TRUE(row->Key().isEmpty());
        const QStringList fields = SplitFields(row->Tag(), RecordSeparator);
        ASSERT_EQ(fields.size(), 7);
        const QString password = GetField(row->Tag(), "PASSWORD", RecordSeparator, RecordMark);
        // The record holds seven fields: the old ID equal to the new one, login "-", gender M and
        // login total 1.
        EXPECT_EQ(fields, QStringList({"ACCOUNTID=" + c.expectedId, "ACCOUNTIDOLD=" + c.expectedId, "USERNAME=" + name,
                                       "PASSWORD=" + password, "LOGINDATE=-", "GENDER=M", "LOGINTOTAL=1"}));
        // The random password is checked only for its range.
        EXPECT_GE(password.toInt(), 1376);
        EXPECT_LE(password.toInt(), 65536);
        EXPECT_EQ(row->SubItem(1), name);
        // The list masks the password with one * per character.
        EXPECT_EQ(row->SubItem(2), QString(password.size(), u'*'));
        EXPECT_EQ(row->SubItem(3), "M");
        EXPECT_EQ(row->SubItem(4), "1");
        EXPECT_TRUE(row->Checked());
        EXPECT_TRUE(row->Selected());
        EXPECT_FALSE(Row(2)->Selected());
        EXPECT_EQ(window->ShownRow(), row);
        EXPECT_TRUE(window->txtUsername->txtText->hasFocus());
        EXPECT_FALSE(LoadingControls);
        EXPECT_EQ(Status(), "Please edit the new account's details..");

        // The sign-up import sets the boxes from outside: that stores as typing does.
        window->txtUsername->SetText("signup");
        window->txtPassword->SetText("s3cret");
        EXPECT_EQ(Field(before + 1, "USERNAME"), "signup");
        EXPECT_EQ(Field(before + 1, "PASSWORD"), "s3cret");
        // Six characters of s3cret give six stars.
        EXPECT_EQ(row->SubItem(2), "******");
        CloseWindow();
    }
}

TEST_F(AccountEditorTest, CreateAccountAmongManyIsFound) {
    // IDs 2 to 3000 are all taken, so the search must go past the last loaded row, and a second
    // create then finds 3002.
    QByteArray file = kServerLine;
    for (int id = 2; id <= 3000; ++id) file += QByteArray::number(id) + "\tu\tp\t-\tM\t1\r\n";
    Open(file);
    EXPECT_EQ(window->GetFreeAccountID(), 3001);
    Click(window->cmdCreateAccount);
    Click(window->cmdCreateAccount);
    EXPECT_EQ(Row(window->lvwAccounts->Count())->Text(), "3002");
}

TEST_F(AccountEditorTest, DisableThenEnableRestoresBothValues) {
    // ann's name already holds a "|", which enabling must keep.
    Open(kServerLine + "5\tann|home\tpa\t-\tF\t4\r\n6\tcid\tpc\t-\tM\t1\r\n");
    ClickCheckBox(2);
    ListItem* ann = Row(2);
    EXPECT_FALSE(ann->Checked());
    const QString name = Field(2, "USERNAME");
    const QString password = Field(2, "PASSWORD");
    // Disabling adds a "|" and five characters to the name and also to the password, making "pa"
    // eight characters long.
    EXPECT_TRUE(name.startsWith("ann|home|"));
    EXPECT_EQ(name.size(), QString("ann|home|").size() + 5);
    EXPECT_TRUE(password.startsWith("pa|"));
    EXPECT_EQ(password.size(), 8);
    EXPECT_EQ(ann->SubItem(1), name);
    // The row and its last column take the disabled colour.
    EXPECT_EQ(ann->ForeColor(), kAccountDisabledColour);
    EXPECT_EQ(ann->SubItemForeColor(4), kAccountDisabledColour);
    EXPECT_EQ(window->txtUsername->Text(), name);
    EXPECT_EQ(Status(), "Account 5 has been disabled.");

    ClickCheckBox(2);
    EXPECT_TRUE(ann->Checked());
    // Cut before the last "|": the name's own "|" stays.
    EXPECT_EQ(Field(2, "USERNAME"), "ann|home");
    EXPECT_EQ(Field(2, "PASSWORD"), "pa");
    EXPECT_EQ(ann->SubItem(1), "ann|home");
    // The password column shows two stars for the restored "pa".
    EXPECT_EQ(ann->SubItem(2), "**");
    EXPECT_EQ(ann->ForeColor(), kAccountEnabledColour);
    EXPECT_EQ(Status(), "Account 5 has been enabled.");
}

TEST_F(AccountEditorTest, TheServerAccountCannotBeDisabled) {
    Open(kThree);
    const QString before = Row(1)->Tag();
    // The server row's box stays checked, its record is unchanged, and it keeps its own colour.
    ClickCheckBox(1);
    EXPECT_TRUE(Row(1)->Checked());
    EXPECT_EQ(Row(1)->Tag(), before);
    EXPECT_EQ(Status(), "The Server account cannot be disabled.");
    EXPECT_EQ(Row(1)->ForeColor(), kServerAccountColour);
}

TEST_F(AccountEditorTest, CheckBoxOfAnotherRowMakesThatRowTheShownOne) {
    Open(kServerLine + "5\tann\tpa\t-\tF\t4\r\n6\tcid\tpc\t-\tM\t1\r\n");
    EXPECT_EQ(window->ShownRow(), Row(2));
    // Space toggles the current row's box without a click on the row.
    Row(3)->SetSelected(true);
    window->lvwAccounts->setFocus();
    QTest::keyClick(window->lvwAccounts, Qt::Key_Space);
    EXPECT_FALSE(Row(3)->Checked());
    EXPECT_EQ(window->ShownRow(), Row(3));
    EXPECT_TRUE(window->txtUsername->Text().startsWith("cid|"));
    // Typing then lands on row 3, the newly shown row, not on row 2.
    Type(window->txtPassword, "new");
    EXPECT_EQ(Field(3, "PASSWORD"), "new");
    EXPECT_EQ(Field(2, "PASSWORD"), "pa");
}

TEST_F(AccountEditorTest, TypingWithSeveralRowsSelectedChangesOnlyTheShownRow) {
    Open(kServerLine + "5\tann\tpa\t-\tF\t4\r\n6\tcid\tpc\t-\tM\t1\r\n7\tdee\tpd\t-\tF\t1\r\n");
    // ann on row 2, then dee on row 4 with Ctrl: the last row clicked is the shown one.
    ClickRow(2);
    ClickRow(4, Qt::ControlModifier);
    EXPECT_EQ(window->lvwAccounts->SelectedItems().size(), 2u);
    EXPECT_EQ(window->ShownRow(), Row(4));
    Type(window->txtUsername, "renamed");
    EXPECT_EQ(Field(4, "USERNAME"), "renamed");
    EXPECT_EQ(Row(4)->SubItem(1), "renamed");
    EXPECT_EQ(Field(2, "USERNAME"), "ann");
    EXPECT_EQ(Field(3, "USERNAME"), "cid");
    // Qt moving its current row elsewhere does not redirect the next edit.
    window->lvwAccounts->setCurrentIndex(window->lvwAccounts->model()->index(1, 0));
    Type(window->txtPassword, "pw2");
    EXPECT_EQ(Field(4, "PASSWORD"), "pw2");
    EXPECT_EQ(Field(2, "PASSWORD"), "pa");

    window->cboGender->setFocus();
    // Up in the gender combo turns dee's F into M, again only on row 4.
    QTest::keyClick(window->cboGender, Qt::Key_Up);
    EXPECT_EQ(Field(4, "GENDER"), "M");
    EXPECT_EQ(Row(4)->SubItem(3), "M");
    EXPECT_EQ(Field(2, "GENDER"), "F");
}

TEST_F(AccountEditorTest, EnterInTheUserNameMovesToThePassword) {
    Open(kThree);
    window->txtUsername->txtText->setFocus();
    // Return moves focus and leaves the name as it was.
    QTest::keyClick(window->txtUsername->txtText, Qt::Key_Return);
    EXPECT_TRUE(window->txtPassword->txtText->hasFocus());
    EXPECT_EQ(Field(2, "USERNAME"), "ann");
}

TEST_F(AccountEditorTest, CharactersThatWouldBreakTheLineAreRefused) {
    Open(kThree);
    // Tab, CR, LF, a private-use character and the euro sign, which lies outside Latin-1, are each
    // dropped from the name and the password, leaving "ab".
    const QString refused[] = {"a\tb", "a\rb", "a\nb", QString("a") + QChar(0xE000) + "b",
                               QString("a") + QChar(0x20AC) + "b"};
    for (const QString& text : refused) {
        window->txtUsername->SetText(text);
        EXPECT_EQ(Field(2, "USERNAME"), "ab");
        EXPECT_EQ(window->txtUsername->Text(), "ab");
        // The status explains the refusal each time.
        EXPECT_TRUE(Status().startsWith("Tabs, line breaks")) << Status().toStdString();
        window->txtPassword->SetText(text);
        EXPECT_EQ(Field(2, "PASSWORD"), "ab");
    }
    // Typed TABs and pasted text go the same way; Latin-1 beyond ASCII is kept.
    window->txtUsername->SetText(QString("k") + QChar(0xE9) + QChar(0xAC));
    EXPECT_EQ(Field(2, "USERNAME"), QString("k") + QChar(0xE9) + QChar(0xAC));
    window->txtUsername->txtText->setFocus();
    window->txtUsername->PasteText("x\ty");
    EXPECT_FALSE(Field(2, "USERNAME").contains('\t'));
    // The record keeps its seven fields and the saved line its six.
    EXPECT_EQ(SplitFields(Row(2)->Tag(), RecordSeparator).size(), 7);
    SaveAndExpectClosed();
    // Each saved line has five tabs, so six fields, whatever was pasted.
    for (const QByteArray& line : ReadFile(AccountsFile).split('\n'))
        if (!line.isEmpty()) {
            EXPECT_EQ(line.count('\t'), 5) << line.toStdString();
        }
}

TEST_F(AccountEditorTest, GMBoxesGiveIdsOfTheirClass) {
    // 100000 is taken here, so the first GM click gives 100001, while the old ID stays 5.
    Open(kServerLine + "5\tann\tpa\t-\tF\t4\r\n100000\tgm0\tpg\t-\tM\t1\r\n");
    ClickCheck(window->chkGM);
    EXPECT_EQ(Row(2)->Text(), "100001"); // 100000 is taken, and never handed out anyway
    EXPECT_EQ(Field(2, "ACCOUNTID"), "100001");
    EXPECT_EQ(Field(2, "ACCOUNTIDOLD"), "5");
    EXPECT_TRUE(window->chkGMSprite->Enabled());
    ClickCheck(window->chkGMSprite); // no sprite
    // Without the sprite the ID moves to 100004; with the sprite back, it returns to 100001.
    EXPECT_EQ(Row(2)->Text(), "100004");
    ClickCheck(window->chkGMSprite); // the sprite again
    EXPECT_EQ(Row(2)->Text(), "100001");
    ClickCheck(window->chkGM);
    // Leaving GM gives the lowest free ordinary ID, 2, and locks the sprite box.
    EXPECT_EQ(Row(2)->Text(), "2");
    EXPECT_FALSE(window->chkGMSprite->Enabled());
    // A row of 100000 shows as a GM with the sprite.
    ClickRow(3);
    EXPECT_EQ(window->chkGM->Value(), 1);
    EXPECT_EQ(window->chkGMSprite->Value(), 0);
}

TEST_F(AccountEditorTest, NoFreeSpriteIdLeavesIdAndBoxAsTheyWere) {
    test::ScriptedMsgBoxes boxes;
    // Sprite IDs 100001 to 100003 are all taken, so GM gives 100004 and leaves the sprite box as
    // it was.
    Open(kServerLine +
         "5\tann\tpa\t-\tF\t4\r\n100001\ta\tp\t-\tM\t1\r\n100002\tb\tp\t-\tM\t1\r\n"
         "100003\tc\tp\t-\tM\t1\r\n");
    ClickCheck(window->chkGM);
    EXPECT_EQ(Row(2)->Text(), "100004");
    EXPECT_EQ(window->chkGMSprite->Value(), 0); // the sprite box is not touched
    ClickCheck(window->chkGMSprite);
    // Checking the box asks for no sprite and gives 100005.
    EXPECT_EQ(Row(2)->Text(), "100005");
    ClickCheck(window->chkGMSprite); // asks for the sprite: none left
    // Asking for the sprite again finds none free: one warning, and the ID and box stay as they
    // were.
    EXPECT_EQ(Row(2)->Text(), "100005");
    EXPECT_EQ(window->chkGMSprite->Value(), 1);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.title, "Message");
    EXPECT_EQ(boxes.Last().request.icon, kIconWarning);
    EXPECT_TRUE(boxes.Last().request.text.startsWith("There doesn't appear to be any free GM Sprite slots left."));
}

TEST_F(AccountEditorTest, EditAccountIdTakesOnlyAFreePositiveNumber) {
    test::ScriptedMsgBoxes boxes;
    Open(kServerLine + "5\tann\tpa\t-\tF\t4\r\n7\tcid\tpc\t-\tM\t1\r\n");
    struct Case {
        std::optional<QString> answer; // nothing: Cancel
        QString status;
    };
    // Cancel, empty and 0 count as no ID; a leading space or letters fail the digits check; 007
    // reads as 7 and so clashes; 1 is the server's; 99999999999 is above 2147483647.
    const Case refused[] = {
        {std::nullopt, "No account ID entered."},
        {"", "No account ID entered."},
        {"0", "No account ID entered."},
        {"-4", "Invalid ID entered. Must be >0."},
        {"12abc", "Invalid ID entered. Use digits only.."},
        {" 12", "Invalid ID entered. Use digits only.."},
        {"7", "Invalid ID entered. ID 7 is already used by another account."},
        {"007", "Invalid ID entered. ID 7 is already used by another account."},
        {"1", "Invalid ID entered. ID 1 is already used by another account."},
        {"99999999999", "Invalid ID entered. Must be below 2147483648."},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.status.toStdString());
        test::DialogScript dialogs;
        if (c.answer)
            dialogs.Answer(*c.answer);
        else
            dialogs.Cancel();
        window->mEDITACCOUNTID->trigger();
        ASSERT_EQ(dialogs.Count(), 1);
        // Each refusal still showed the prompt once, titled with the row's ID and name and
        // defaulting to its ID.
        EXPECT_EQ(dialogs.Last().prompt, "Enter the new Account ID you would like to assign to the selected account..");
        EXPECT_EQ(dialogs.Last().title, "5: ann");
        EXPECT_EQ(dialogs.Last().defaultText, "5");
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(Row(2)->Text(), "5");
        EXPECT_EQ(Field(2, "ACCOUNTID"), "5");
    }
    test::DialogScript dialogs;
    dialogs.Answer("42");
    window->mEDITACCOUNTID->trigger();
    EXPECT_EQ(Row(2)->Text(), "42");
    EXPECT_EQ(Field(2, "ACCOUNTID"), "42");
    // The old ID stays 5 after the change to 42.
    EXPECT_EQ(Field(2, "ACCOUNTIDOLD"), "5");
    EXPECT_EQ(Status(), "Account's ID has been changed.");
    // Its old number is free again, its own number may be given again.
    dialogs.Answer("5");
    window->mEDITACCOUNTID->trigger();
    EXPECT_EQ(Row(2)->Text(), "5");
    EXPECT_EQ(boxes.Count(), 0);

    // The server's account is refused with a message, before any question.
    ClickRow(1);
    window->mEDITACCOUNTID->trigger();
    // Still two dialogs: the server's row gets only the message box.
    EXPECT_EQ(dialogs.Count(), 2);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.text,
              "The first account cannot be edited - it is required by the server for internal purposes.");
}

TEST_F(AccountEditorTest, RightButtonPopsUpTheContextMenu) {
    Open(kThree);
    const QRect rect = RowRect(2);
    // A right click on row 2 opens the context menu; a left click after hiding it does not open it
    // again.
    QTest::mouseClick(window->lvwAccounts->viewport(), Qt::RightButton, {}, rect.center());
    EXPECT_TRUE(window->mCONTEXT->isVisible());
    window->mCONTEXT->hide();
    QTest::mouseClick(window->lvwAccounts->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_FALSE(window->mCONTEXT->isVisible());
}

// The swap of the issue: A (loaded as 5) becomes 100001, B (loaded as 100001) becomes 9.
class AccountEditorSwap : public AccountEditorTest, public ::testing::WithParamInterface<bool> {};

// The test runs with A's row first and with B's row first; players.txt must follow each account to
// its new ID whatever the order.
TEST_P(AccountEditorSwap, EachAccountsCharactersFollowItsNewId) {
    const QByteArray a = "5\tann\tpa\t-\tF\t4\r\n";
    const QByteArray b = "100001\tbob\tpb\t-\tM\t1\r\n";
    const bool aFirst = GetParam();
    // BobOne's line ends with an extra tab, which the rewrite keeps.
    Open(kServerLine + (aFirst ? a + b : b + a),
         "1\t5,0\tAnnOne\t7\r\n2\t100001,0\tBobOne\t3\t\r\n3\t5,1\tAnnTwo\t1\r\n");
    const int rowA = aFirst ? 2 : 3;
    const int rowB = aFirst ? 3 : 2;
    // B leaves 100001 first, so A's GM change can take it.
    ClickRow(rowB);
    test::DialogScript dialogs;
    dialogs.Answer("9");
    window->mEDITACCOUNTID->trigger();
    ClickRow(rowA);
    ClickCheck(window->chkGM);
    ASSERT_EQ(Row(rowA)->Text(), "100001");
    ASSERT_EQ(Row(rowB)->Text(), "9");
    // A created account with A's old ID takes nothing.
    Click(window->cmdCreateAccount);
    ASSERT_EQ(Row(4)->Text(), "2");
    test::ModalWindows none;
    SaveAndExpectClosed();
    // AnnOne and AnnTwo go from 5 to 100001, BobOne goes from 100001 to 9, and the created account
    // at 2 gets none.
    EXPECT_EQ(ReadFile(PlayersFile),
              QByteArray("1\t100001,0\tAnnOne\t7\r\n2\t9,0\tBobOne\t3\t\r\n3\t100001,1\tAnnTwo\t1\r\n"));
    const QByteArray accounts = ReadFile(AccountsFile);
    EXPECT_TRUE(accounts.contains("100001\tann\tpa\t-\tF\t4\r\n"));
    EXPECT_TRUE(accounts.contains("9\tbob\tpb\t-\tM\t1\r\n"));
    // After the save the tracker count is "4", equal to the four rows here.
    EXPECT_EQ(TrackerPlayerCount, "4");
}

INSTANTIATE_TEST_SUITE_P(RowOrders, AccountEditorSwap, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? std::string("AFirst") : std::string("BFirst"); });

TEST_F(AccountEditorTest, ACreatedAccountWithAVacatedIdTakesNoCharacters) {
    // ann leaves 2 for 100001 and the created account takes 2; AnnOne goes with ann, not with the
    // new holder of 2.
    Open(kServerLine + "2\tann\tpa\t-\tF\t4\r\n", "1\t2,0\tAnnOne\t7\r\n");
    ClickCheck(window->chkGM); // ann: 2 -> 100001
    Click(window->cmdCreateAccount);
    ASSERT_EQ(Row(3)->Text(), "2");
    SaveAndExpectClosed();
    EXPECT_EQ(ReadFile(PlayersFile), QByteArray("1\t100001,0\tAnnOne\t7\r\n"));
}

TEST_F(AccountEditorTest, AFailedReplaceLeavesBothFilesAndTheWindowOpen) {
    test::ScriptedMsgBoxes boxes;
    const QByteArray accounts = kThree;
    const QByteArray players = "1\t5,0\tAnnOne\t7\r\n";
    Open(accounts, players);
    ClickCheck(window->chkGM);
    // A directory under the accounts temp path makes the replace fail before either file changes.
    QDir().mkpath(AccountsFile + ".tmp/blocker");
    Click(window->cmdSaveChanges);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->Saved());
    EXPECT_EQ(ReadFile(AccountsFile), accounts);
    EXPECT_EQ(ReadFile(PlayersFile), players);
    ASSERT_EQ(boxes.Count(), 1);
    // One box tells the user that neither file changed; the buttons come back and the progress bar
    // is hidden.
    EXPECT_TRUE(boxes.Last().request.text.contains("Neither file has been changed"));
    EXPECT_TRUE(window->cmdSaveChanges->Enabled());
    EXPECT_TRUE(window->cmdCloseWindow->Enabled());
    EXPECT_FALSE(window->prgProgress->isVisible());
    // The tracker count stays "0" when nothing was saved.
    EXPECT_EQ(TrackerPlayerCount, "0");
    // Once the obstacle is gone the same edits save.
    QDir(AccountsFile + ".tmp").removeRecursively();
    // The same unsaved edits save once the directory is gone; ann gets 100002 because bob holds
    // 100001.
    SaveAndExpectClosed();
    EXPECT_EQ(ReadFile(PlayersFile), QByteArray("1\t100002,0\tAnnOne\t7\r\n"));
}

// The owner's write bit off protects accounts.txt, also from root.
TEST_F(AccountEditorTest, AWriteProtectedAccountsFileIsNotReplaced) {
    test::ScriptedMsgBoxes boxes;
    const QByteArray players = "1\t5,0\tAnnOne\t7\r\n";
    Open(kThree, players);
    // With the file read-only for everyone, the save must refuse to replace it and say it is
    // write-protected.
    ASSERT_EQ(::chmod(QFile::encodeName(AccountsFile).constData(), 0444), 0);
    ClickCheck(window->chkGM);
    Click(window->cmdSaveChanges);
    EXPECT_FALSE(window->Saved());
    EXPECT_EQ(ReadFile(AccountsFile), kThree);
    EXPECT_EQ(ReadFile(PlayersFile), players);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().request.text.contains("Neither file has been changed"));
    EXPECT_TRUE(boxes.Last().request.text.contains("write-protected"));
    // No temp or backup file is left in the directory.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList({"accounts.txt", "players.txt"}));
}

// A save stopped by a crash (here: an exception out of the replace) is put
// right by the next load, which says what it did.
TEST_F(AccountEditorTest, TheLoadAfterAnInterruptedSaveMakesThePairOneAndSaysSo) {
    struct Case {
        const char* what;
        bool renamed; // stopped after both renames, or before the first
        const char* told;
    };
    const QByteArray players = "1\t5,0\tAnnOne\t7\r\n";
    const QByteArray playersAfter = "1\t100002,0\tAnnOne\t7\r\n";
    const QByteArray accountsAfter = kServerLine +
                                     "100002\tann\tpa\t2026-11-30 10:00:00\tF\t4\r\n"
                                     "100001\tbob|x\tpb\t-\tM\t1\r\n";
    // Two stopping points: after the renames, with accounts.txt already new, and before them, with
    // both temp files and two old copies present.
    for (const Case& c : {Case{"decided", true, "has now been finished"}, Case{"undecided", false, "undone"}}) {
        SCOPED_TRACE(c.what);
        WriteFile(AccountsFile, kThree);
        WriteFile(PlayersFile, players);
        // The hook runs at each replace step and throws once the chosen state is reached, so the
        // replace stops there.
        SetReplaceStepHook([&](int) {
            const bool tempsThere = QFileInfo::exists(AccountsFile + ".tmp") && QFileInfo::exists(PlayersFile + ".tmp");
            const bool oldKept = QDir(dir).entryList({"*.velkor-old-*"}).size() == 2;
            if (c.renamed ? !QFileInfo::exists(AccountsFile + ".tmp") && ReadFile(AccountsFile) == accountsAfter
                          : tempsThere && oldKept)
                throw 1;
        });
        EXPECT_THROW(SafeReplaceFiles({{PlayersFile, playersAfter}, {AccountsFile, accountsAfter}}), int);
        SetReplaceStepHook({});

        test::ScriptedMsgBoxes boxes;
        // Loading after the stop finishes a decided save or undoes an undecided one, says which in
        // one box, and leaves only the two files.
        OpenWindow();
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().request.title, "Interrupted save..");
        EXPECT_TRUE(boxes.Last().request.text.contains(c.told)) << boxes.Last().request.text.toStdString();
        EXPECT_EQ(ReadFile(AccountsFile), c.renamed ? accountsAfter : kThree);
        EXPECT_EQ(ReadFile(PlayersFile), c.renamed ? playersAfter : players);
        EXPECT_EQ(Row(2)->Text(), c.renamed ? "100002" : "5");
        EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList({"accounts.txt", "players.txt"}));
        CloseWindow();
    }
}

TEST_F(AccountEditorTest, NothingActsWhileSaveRuns) {
    // A players.txt that cannot be renumbered reports while the save still runs.
    Open(kThree, "1\t5\tAnnOne\r\n");
    // The GM change gives the save a renumbering to do, and this players line has no comma after
    // the ID and only three fields.
    ClickCheck(window->chkGM);
    test::ScriptedMsgBoxes boxes;
    bool tried = false;
    // While the box is up the window is busy: creating, toggling, typing and closing are all tried
    // and must change nothing.
    boxes.OnShow([&](const test::ShownBox&) {
        tried = true;
        EXPECT_TRUE(window->Busy());
        Click(window->cmdCreateAccount);
        ClickCheckBox(2);
        Type(window->txtUsername, "during");
        window->close();
    });
    Click(window->cmdSaveChanges);
    EXPECT_TRUE(tried);
    EXPECT_EQ(window->lvwAccounts->Count(), 3);
    EXPECT_TRUE(Row(2)->Checked());
    EXPECT_EQ(Field(2, "USERNAME"), "ann");
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->Busy());
    // After the failure the window is free again and accounts.txt is unchanged.
    EXPECT_TRUE(Status().startsWith("Nothing was saved"));
    EXPECT_EQ(ReadFile(AccountsFile), kThree);
}

TEST_F(AccountEditorTest, CancelAndTheCloseBoxWriteNothing) {
    Open(kThree, "1\t5,0\tAnnOne\t7\r\n");
    ClickCheck(window->chkGM);
    // Close Window drops the GM change and the single instance.
    Click(window->cmdCloseWindow);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(wAccountsEditor::Instance(), nullptr);
    EXPECT_EQ(ReadFile(AccountsFile), kThree);

    Open(kThree, "1\t5,0\tAnnOne\t7\r\n");
    ClickCheck(window->chkGM);
    // The title-bar close writes nothing either.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ReadFile(AccountsFile), kThree);
    EXPECT_EQ(ReadFile(PlayersFile), QByteArray("1\t5,0\tAnnOne\t7\r\n"));
    // Escape does not throw the edits away.
    Open(kThree);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(AccountEditorTest, AnOpenEditorIsBroughtToTheFrontInsteadOfASecond) {
    Open(kThree);
    EXPECT_EQ(LoadedAccountEditor()->data(), window.get()); // what the main window's button looks at
    test::ModalWindows modal([](QDialog&) { return 0; });
    // With the editor already loaded, a second open starts no modal window.
    OpenAccountEditor(nullptr);
    EXPECT_TRUE(modal.Opened().isEmpty());
    CloseWindow();
    // Once it is closed, opening runs a modal wAccountsEditor; the scripted return of 0 ends it,
    // and no instance stays.
    OpenAccountEditor(nullptr);
    EXPECT_EQ(modal.Opened(), QStringList({"wAccountsEditor"}));
    EXPECT_EQ(wAccountsEditor::Instance(), nullptr);
    EXPECT_TRUE(LoadedAccountEditor()->isNull());
}

} // namespace
} // namespace velkor
