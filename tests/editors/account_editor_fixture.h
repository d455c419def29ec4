/*
 * Builds the Account Editor test fixture on top of any test base, either the plain program test or
 * the one with a loopback FTP server. SetUp points AccountsFile and PlayersFile into a fresh
 * directory and seeds rand, and Open writes or removes both files before it builds, fills and
 * shows a new editor. The helpers read rows, record fields and the status, and find where to click
 * by asking the list for row rectangles and the style for the check box. TearDown destroys the
 * editor before the base cleans up.
 */
#pragma once
// An Account Editor opened on files of a test's own, and the clicks and keys
// that drive it as the administrator would.

#include "core/record.h"
#include "core/settings.h"
#include "editors/accounts/waccountseditor.h"
#include "support/ftp_server.h"
#include "support/test_env.h"
#include "support/widget_input.h"
#include "ui/controls/check_box.h"
#include "ui/controls/command_button.h"
#include "ui/controls/listview.h"
#include "ui/controls/text_box.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace velkor {

template <typename Base>
class AccountEditorFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        // If the base's SetUp failed fatally, the rest is skipped.
        if (::testing::Test::HasFatalFailure()) return;
        dir = test::NewDirectory(QStringLiteral("durnap"));
        AccountsFile = dir + QStringLiteral("/accounts.txt");
        PlayersFile = dir + QStringLiteral("/players.txt");
        // A fixed seed, so any use of rand gives the same values on every run.
        std::srand(7);
    }
    void TearDown() override {
        // The editor is destroyed before the base's TearDown runs.
        window.reset();
        Base::TearDown();
    }

    // A null accounts text leaves no accounts.txt; a null players text no players.txt.
    void Open(const QByteArray& accounts, const QByteArray& players = QByteArray()) {
        // The old editor goes before its files are rewritten.
        window.reset();
        test::WriteOrRemoveFile(AccountsFile, accounts);
        test::WriteOrRemoveFile(PlayersFile, players);
        OpenWindow();
    }
    void OpenWindow() {
        window.reset();
        window = std::make_unique<wAccountsEditor>();
        // The list is filled before the window is shown.
        window->FillAccountEditor();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void CloseWindow() { window.reset(); }

    ListItem* Row(int n) const { return window->lvwAccounts->Item(n); }
    // Reads one key from the record that is kept in the row's Tag, using the program's separator
    // and mark.
    QString Field(int n, const QString& key) const { return GetField(Row(n)->Tag(), key, RecordSeparator, RecordMark); }
    QString Status() const { return window->labStatus->text(); }
    std::vector<QWidget*> EditControls() const {
        return {window->txtUsername->txtText, window->txtPassword->txtText, window->cboGender, window->chkGM,
                window->chkGMSprite};
    }

    // Rows are 1-based and column 1 is the default. The row is scrolled into view so that its
    // rectangle lies in the viewport.
    QRect RowRect(int n, int column = 1) const {
        ListView* list = window->lvwAccounts;
        list->Flush();
        const QModelIndex index = list->model()->index(n - 1, column);
        list->scrollTo(index);
        return list->visualRect(index);
    }
    void ClickRow(int n, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(window->lvwAccounts->viewport(), Qt::LeftButton, modifiers, RowRect(n).center());
    }
    void ClickCheckBox(int n) {
        ListView* list = window->lvwAccounts;
        QStyleOptionViewItem option;
        // Builds a view-item option for the row's column 0. The HasCheckIndicator flag makes the
        // style report where the check box sits, and its centre is then clicked.
        option.initFrom(list);
        option.rect = RowRect(n, 0);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QPoint at = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    static void Click(QWidget* control) { test::Click(control); }
    static void ClickCheck(QelCheckBoxXP* box) { test::ClickCheck(box); }
    static void Type(QelTextBoxXP* box, const QString& text) { test::Type(box, text); }
    void SaveAndExpectClosed() {
        Click(window->cmdSaveChanges);
        // Saving both reports saved and hides the window.
        EXPECT_TRUE(window->Saved());
        EXPECT_FALSE(window->isVisible());
    }

    QString dir;
    std::unique_ptr<wAccountsEditor> window;
};

using AccountEditorTest = AccountEditorFixture<test::ProgramTest>;
// With a loopback FTP server holding the remote installation.
using AccountEditorFtpTest = AccountEditorFixture<test::FtpTest>;

} // namespace velkor
