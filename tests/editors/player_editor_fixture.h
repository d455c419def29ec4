#pragma once
// A Character Editor opened on files of a test's own, in either layout, and
// the clicks and keys that drive it as the administrator would.

#include "core/record.h"
#include "core/settings.h"
#include "editors/accounts/wplayereditor.h"
#include "support/ftp_server.h"
#include "support/test_env.h"
#include "ui/controls/command_button.h"
#include "ui/controls/listview.h"
#include "ui/controls/text_box.h"
#include "ui/controls/toolbar.h"
#include "ui/controls/treeview.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace velkor {

// accounts.txt: the server's account, Alice (M), "Accounts" (F), Bob (m),
// Nemo (no characters).
inline const QByteArray kEditorAccounts =
    "1\tserver\tpw\t-\tS\t0\r\n"
    "2000000\tAlice\tpw\t2024-01-05 10:00:00.000\tM\t12\r\n"
    "2000001\tAccounts\tpw\t-\tF\t3\r\n"
    "2000002\tBob\tpw\t-\tm\t1\r\n"
    "2000003\tNemo\tpw\t-\tM\t0\r\n";

// One players.txt line; job, gender-free. Field 8 by the layout.
inline QByteArray CharacterLine(const QByteArray& id, const QByteArray& owner, const QByteArray& name,
                                const QByteArray& job, bool v110,
                                const QByteArray& equipment = "0,501,3,0,1,0,0,0,0,0,0 ") {
    return id + "\t" + owner + "\t" + name + "\t" + job + ",10,5\t100,50,900\t40,45,11,12\t5,6,7,8,9,10\t48,3\t" +
           (v110 ? "0,0,0" : "7,8,0,0,0") + "\t0,0\t2,3,1\t0,0,0,0,0\tprontera.gat,150,180\tgeffen.gat,119,59\t" +
           "0\t" + equipment + "\t0\t1,1 \t";
}

// Kali and Brute are Alice's, Ann is "Accounts"' (JOB 25), Bo is Bob's (JOB 7),
// Sol is the server's.
inline QByteArray EditorPlayers(bool v110) {
    return CharacterLine("150000", "2000000,0", "Kali", "4", v110) + "\r\n" +
           CharacterLine("150001", "2000001,0", "Ann", "25", v110, "") + "\r\n" +
           CharacterLine("150002", "2000000,1", "Brute", "7", v110,
                         "0,1201,1,2,1,4,0,4001,0,0,0 0,501,5,0,1,0,0,0,0,0,0 ") +
           "\r\n" + CharacterLine("150003", "2000002,0", "Bo", "7", v110) + "\r\n" +
           CharacterLine("150004", "1,0", "Sol", "3", v110) + "\r\n";
}

template <typename Base>
class PlayerEditorFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure()) return;
        dir = test::NewDirectory(QStringLiteral("durnap"));
        AccountsFile = dir + QStringLiteral("/accounts.txt");
        PlayersFile = dir + QStringLiteral("/players.txt");
        JobImagesDir = this->programDir + QStringLiteral("Data/Classes/Images/");
    }
    void TearDown() override {
        window.reset();
        Base::TearDown();
    }

    // A null text leaves no such file.
    void Open(const QByteArray& accounts, const QByteArray& players) {
        window.reset();
        test::WriteOrRemoveFile(AccountsFile, accounts);
        test::WriteOrRemoveFile(PlayersFile, players);
        OpenWindow();
    }
    void OpenWindow() {
        window.reset();
        window = std::make_unique<wPlayerEditor>();
        window->OpenCharacterEditor();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    TreeView* Tree() const { return window->tvwAccounts; }
    TreeNode* Node(const QString& key) const { return Tree()->Find(key); }
    TreeNode* Character(const QString& name) const {
        for (int i = 1; i <= Tree()->Count(); ++i)
            if (Tree()->Item(i)->Text() == name && Tree()->Item(i)->Parent() && Tree()->Item(i)->Parent()->Parent())
                return Tree()->Item(i);
        return nullptr;
    }
    QString Field(TreeNode* node, const QString& key) const {
        return GetField(node->Tag(), key, RecordSeparator, RecordMark);
    }
    QString Status() const { return window->labStatus->text(); }

    QModelIndex IndexOf(const TreeNode* node) const {
        QAbstractItemModel* model = Tree()->model();
        if (!node->Parent()) return model->index(0, 0);
        const auto& siblings = node->Parent()->ChildNodes();
        const int row = static_cast<int>(std::find(siblings.begin(), siblings.end(), node) - siblings.begin());
        return model->index(row, 0, IndexOf(node->Parent()));
    }
    // A click on the node as the administrator makes it.
    void ClickNode(TreeNode* node) {
        ASSERT_NE(node, nullptr);
        Tree()->Flush();
        node->EnsureVisible();
        const QRect rect = Tree()->visualRect(IndexOf(node));
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void ClickCharacter(const QString& name) { ClickNode(Character(name)); }
    // A press dx pixels right of the left edge of the node's text: negative
    // is in its indentation, -indentation / 2 on its expand arrow.
    void PressBeside(TreeNode* node, int dx, Qt::MouseButton button = Qt::LeftButton) {
        ASSERT_NE(node, nullptr);
        Tree()->Flush();
        node->EnsureVisible();
        const QRect rect = Tree()->visualRect(IndexOf(node));
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(Tree()->viewport(), button, {}, QPoint(rect.left() + dx, rect.center().y()));
    }

    static void Click(QWidget* control) {
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(control->width() / 2, control->height() / 2));
    }
    // Replaces the box's text by typing.
    static void Type(QelTextBoxXP* box, const QString& text) {
        box->txtText->setFocus();
        QTest::keyClick(box->txtText, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box->txtText, Qt::Key_Delete);
        QTest::keyClicks(box->txtText, text);
    }
    void ClickSection(const QString& key) {
        ToolbarButton* button = window->tbrSections->Button(key);
        QWidget* widget = window->tbrSections->widgetForAction(button->Action());
        Click(widget);
    }

    QString dir;
    std::unique_ptr<wPlayerEditor> window;
};

using PlayerEditorTest = PlayerEditorFixture<test::ProgramTest>;
using PlayerEditorFtpTest = PlayerEditorFixture<test::FtpTest>;

} // namespace velkor
