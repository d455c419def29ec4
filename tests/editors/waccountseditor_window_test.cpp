// The Account Editor as it shows: where it opens, whether its own texts can
// be read, and what its status line and boxes say after a change.

#include "editors/accounts/waccountseditor.h"

#include "editors/account_editor_fixture.h"
#include "support/scripted_boxes.h"

#include <QGuiApplication>
#include <QScreen>

namespace velkor {
namespace {

const QByteArray kServerLine = "1\tserver\tsrvpass\t-\tS\t0\r\n";

using AccountEditorWindowTest = AccountEditorTest;

TEST_F(AccountEditorWindowTest, OpensCentredOnTheScreenNotOnItsOwner) {
    test::WriteFile(AccountsFile, kServerLine + "2\tann\tpw\t-\tF\t1\r\n");
    QWidget owner;
    owner.setGeometry(20, 20, 200, 150);
    owner.show();
    wAccountsEditor editor(&owner);
    editor.FillAccountEditor();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Within the few pixels of a frame the window manager adds.
    const QPoint off = editor.frameGeometry().center() - centre;
    EXPECT_LE(std::abs(off.x()), 3) << editor.frameGeometry().x();
    EXPECT_LE(std::abs(off.y()), 3) << editor.frameGeometry().y();
}

} // namespace
} // namespace velkor
