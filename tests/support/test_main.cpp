// The main of every test program: a QApplication on the offscreen platform,
// and a program directory and private directory of this run's own, so test
// programs running side by side never share a settings or temporary file.

#include "app/quit_rule.h"
#include "app/startup.h"
#include "platform/private_dir.h"
#include "platform/program_dir.h"
#include "support/test_env.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkor"));
    QApplication::setOrganizationName(QStringLiteral("VelkorTests"));
    velkor::LoadProgramFonts();

    QTemporaryDir root;
    if (!root.isValid()) return 2;
    velkor::test::SetRunRoot(root.path());
    velkor::test::InstallSafeDesktop();
    velkor::test::InstallWindowTestHooks();
    velkor::InstallMessageBoxSink();
    // A closed main window never ends the test program; the quit rule's tests set their own action.
    velkor::SetQuitAction([] {});
    return RUN_ALL_TESTS();
}
