// The Account Editor as it shows: where it opens, whether its own texts can
// be read, and what its status line and boxes say after a change.

#include "editors/accounts/waccountseditor.h"

#include "editors/account_editor_fixture.h"
#include "support/label_fit.h"
#include "support/scripted_boxes.h"
#include "ui/controls/toolbar.h"

#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>

namespace velkor {
namespace {

// A tab-separated account record, CRLF-ended, that every test here puts first, so the accounts
// under test start at the second row.
const QByteArray kServerLine = "1\tserver\tsrvpass\t-\tS\t0\r\n";

using AccountEditorWindowTest = AccountEditorTest;

TEST_F(AccountEditorWindowTest, OpensCentredOnTheScreenNotOnItsOwner) {
    // The file is written and filled directly, so the editor can be given a real owner of its own.
    test::WriteFile(AccountsFile, kServerLine + "2\tann\tpw\t-\tF\t1\r\n");
    QWidget owner;
    // The owner sits near the top-left corner at 200×150, so a window centred on it would miss the
    // screen centre by far more than the tolerance below.
    owner.setGeometry(20, 20, 200, 150);
    owner.show();
    wAccountsEditor editor(&owner);
    editor.FillAccountEditor();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    // Within the few pixels of a frame the window manager adds.
    const QPoint off = editor.frameGeometry().center() - centre;
    // Up to 3 px either way; the logged x or y shows where the frame actually landed.
    EXPECT_LE(std::abs(off.x()), 3) << editor.frameGeometry().x();
    EXPECT_LE(std::abs(off.y()), 3) << editor.frameGeometry().y();
}

using test::FitsWrapped;

TEST_F(AccountEditorWindowTest, TheStatusLineShowsItsLongerMessagesWhole) {
    Open(kServerLine + "2\tann\tpw\t-\tF\t1\r\n");
    // The longest IDs and counts the status can show (ID 2147483647, account #100,000) are among
    // them, so the label must wrap. Each text is set in turn and must come back unchanged as both
    // text and tooltip.
    const QString texts[] = {
        "Invalid ID entered. ID 2147483647 is already used by another account.",
        "Nothing was saved: neither accounts.txt nor players.txt has been changed..",
        "No account to delete is selected (the first account cannot be deleted)..",
        "No account was deleted: players.txt could not be changed..",
        "Tabs, line breaks and characters that accounts.txt cannot hold are not allowed in user names and "
        "passwords; they were left out..",
        "Account #100,000 (ID: 2147483647) selected..",
        "Invalid ID entered. Must be below 2147483648.",
    };
    for (const QString& text : texts) {
        window->SetAccountEditorStatus(text);
        EXPECT_EQ(window->labStatus->text(), text);
        EXPECT_EQ(window->labStatus->toolTip(), text);
        EXPECT_TRUE(FitsWrapped(window->labStatus, text));
    }
}

TEST_F(AccountEditorWindowTest, PruningCaptionsAreReadable) {
    Open(kServerLine + "2\tann\tpw\t-\tF\t1\r\n");
    // The page holding the options; each caption's right edge must stay within its width.
    QWidget* page = window->fraContainer[1];
    for (QRadioButton* option : window->optSelectAccounts) {
        // The caption wraps in the room beside the button's circle.
        QStyleOptionButton look;
        look.initFrom(option);
        look.text = option->text();
        // SE_RadioButtonContents is the area beside the indicator where the caption is drawn. The
        // caption, word-wrapped to that width, must need no more width or height than the area
        // gives.
        const QRect room = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &look, option);
        const QRect needed = option->fontMetrics().boundingRect(room, Qt::AlignLeft | Qt::TextWordWrap, option->text());
        EXPECT_LE(needed.width(), room.width()) << option->text().toStdString();
        EXPECT_LE(needed.height(), room.height()) << option->text().toStdString();
        EXPECT_LE(option->geometry().right(), page->width());
    }
    // Captions and the value box do not overlap.
    for (size_t i = 1; i < window->optSelectAccounts.size(); ++i)
        EXPECT_LE(window->optSelectAccounts[i - 1]->geometry().bottom(), window->optSelectAccounts[i]->y());
    // Each option must end at or above where the next begins, and the last one above txtValue.
    EXPECT_LE(window->optSelectAccounts.back()->geometry().bottom(), window->txtValue->y());
    // The second line takes the click too.
    Click(window->optSelectAccounts[2]);
    QTest::mouseClick(window->optSelectAccounts[1], Qt::LeftButton, {},
                      QPoint(window->optSelectAccounts[1]->width() / 2, window->optSelectAccounts[1]->height() - 2));
    EXPECT_TRUE(window->optSelectAccounts[1]->isChecked());

    // The page as it shows, for a person to look at.
    if (const QByteArray shots = qgetenv("VELKOR_SCREENSHOT_DIR"); !shots.isEmpty()) {
        // Only runs when the variable is set. The page is saved as account-editor-pruning.png in
        // that folder, and the save must succeed.
        window->ShowAccountEditorPage(window->tbrSections->Button(QStringLiteral("_pruning")));
        EXPECT_TRUE(window->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/account-editor-pruning.png")));
    }
}

// Row 2 holds ID 5. Ticking chkGM makes it 100001, and chkGMSprite then makes it 100004. Unticking
// them steps back to 100001 and then to 2, not the 5 it had. Each step must show at once in the
// status line.
TEST_F(AccountEditorWindowTest, AGMChangeOfTheIdShowsInTheStatusLine) {
    Open(kServerLine + "5\tann\tpw\t-\tF\t1\r\n");
    ClickRow(2);
    EXPECT_EQ(Status(), "Account #2 (ID: 5) selected..");
    ClickCheck(window->chkGM);
    ASSERT_EQ(Row(2)->Text(), "100001");
    EXPECT_EQ(Status(), "Account #2 (ID: 100001) selected..");
    ClickCheck(window->chkGMSprite);
    ASSERT_EQ(Row(2)->Text(), "100004");
    EXPECT_EQ(Status(), "Account #2 (ID: 100004) selected..");
    ClickCheck(window->chkGMSprite);
    EXPECT_EQ(Status(), "Account #2 (ID: 100001) selected..");
    ClickCheck(window->chkGM);
    EXPECT_EQ(Status(), "Account #2 (ID: 2) selected..");
}

TEST_F(AccountEditorWindowTest, APruningScanShowsItsFirstMatchAndEmptiesTheBoxesItLeftOut) {
    QByteArray accounts = kServerLine;
    // Builds 299 accounts with IDs 2 to 300. All but ID 250 carry a timestamp in the fourth field,
    // and 250 has "-", so the scan with the first option matches that one account.
    for (int id = 2; id <= 300; ++id)
        accounts += QByteArray::number(id) + "\tuser" + QByteArray::number(id) + "\tpw\t" +
                    (id == 250 ? QByteArray("-") : QByteArray("2026-01-02 10:00:00")) + "\tM\t1\r\n";
    Open(accounts);
    ASSERT_EQ(window->txtUsername->Text(), "user2");
    window->ShowAccountEditorPage(window->tbrSections->Button(QStringLiteral("_pruning")));
    Click(window->optSelectAccounts[0]);
    Click(window->cmdDoIt);
    ASSERT_EQ(Status(), "1 account matched and was selected.");
    ListView* list = window->lvwAccounts;
    QCoreApplication::processEvents();
    // Index 249 is ID 250, since the server line is index 0 and ID 2 is index 1. After
    // processEvents lets the list act on the selection, that row must lie in the viewport, showing
    // the list scrolled to it.
    const QRect match = list->visualRect(list->model()->index(249, 0));
    EXPECT_TRUE(list->viewport()->rect().intersects(match)) << match.y();
    // The boxes no longer show the account that was on show before the scan.
    EXPECT_EQ(window->ShownRow(), nullptr);
    EXPECT_EQ(window->txtUsername->Text(), "");
    EXPECT_EQ(window->txtPassword->Text(), "");
    EXPECT_EQ(window->chkGM->Value(), 0);
    // Every edit control is disabled while no row is shown.
    for (QWidget* control : EditControls()) EXPECT_FALSE(control->isEnabled());
    // Emptying them stored nothing.
    EXPECT_EQ(Field(2, "USERNAME"), "user2");
    EXPECT_EQ(Field(2, "PASSWORD"), "pw");
    // A click shows a row again.
    ClickRow(250);
    EXPECT_EQ(window->txtUsername->Text(), "user250");
}

TEST_F(AccountEditorWindowTest, TheSaveFailureBoxKeepsItsTitleShortAndTheErrorInItsText) {
    test::ScriptedMsgBoxes boxes;
    Open(kServerLine + "5\tann\tpw\t-\tF\t1\r\n", "1\t5,0\tAnnOne\t7\r\n");
    ClickCheck(window->chkGM);
    // Makes a directory, with an entry inside it, at the accounts path plus ".tmp". With it there,
    // the save must fail and show exactly one box.
    QDir().mkpath(AccountsFile + ".tmp/blocker");
    Click(window->cmdSaveChanges);
    ASSERT_FALSE(window->Saved());
    ASSERT_EQ(boxes.Count(), 1);
    const test::ShownBox& box = boxes.Last();
    // The title stays the short fixed one, and the error text after "The returned error was: "
    // must not be empty.
    EXPECT_EQ(box.request.title, "SaveAccounts() Error");
    const QString reason = box.text.section("The returned error was: ", 1);
    EXPECT_FALSE(reason.trimmed().isEmpty()) << box.text.toStdString();
    // The whole text can be read in the box: wrapped into more lines than fit, it scrolls.
    wMsgBoxEx shown;
    // A real box built from the recorded request: its text area must end with that error, so the
    // reason is not cut off.
    shown.Setup(box.request);
    EXPECT_TRUE(shown.txtText[shown.TextArea()]->toPlainText().endsWith(reason));
}

} // namespace
} // namespace velkor
