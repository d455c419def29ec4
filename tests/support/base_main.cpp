// The main of the test programs of the folders below the windows (platform,
// core, data, net): a QCoreApplication, no widgets, and a program directory
// and private directory of this run's own.

#include "support/reported_messages.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velkor"));
    QCoreApplication::setOrganizationName(QStringLiteral("VelkorTests"));

    QTemporaryDir root;
    if (!root.isValid()) return 2;
    velkor::test::SetRunRoot(root.path());
    velkor::test::InstallReportRecorder();
    return RUN_ALL_TESTS();
}
