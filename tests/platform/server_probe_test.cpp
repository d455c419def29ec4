#include "platform/server_probe.h"

#include "support/fake_server.h"
#include "support/test_env.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(ServerProbe, FindsTheServerByItsResolvedPathOnly) {
    const QString dir = test::NewDirectory(QStringLiteral("durnap"));
    const QString elsewhere = test::NewDirectory(QStringLiteral("elsewhere"));
    test::FakeServer server(dir + QStringLiteral("/map-server"));
    test::FakeServer namesake(elsewhere + QStringLiteral("/map-server"));
    ASSERT_TRUE(server.Start());

    EXPECT_EQ(FindServerProcesses(server.Path()), QList<qint64>({server.Id()}));
    EXPECT_TRUE(IsServerRunning(server.Path()));
    // A path spelt another way, or a link to the file, names the same program.
    EXPECT_TRUE(IsServerRunning(elsewhere + QStringLiteral("/../") + QFileInfo(dir).fileName() +
                                QStringLiteral("/./map-server")));
    ASSERT_TRUE(QFile::link(server.Path(), elsewhere + QStringLiteral("/link-to-map-server")));
    EXPECT_TRUE(IsServerRunning(elsewhere + QStringLiteral("/link-to-map-server")));

    // The same program elsewhere is no server, running or not; nor is a bare name.
    EXPECT_FALSE(IsServerRunning(namesake.Path()));
    ASSERT_TRUE(namesake.Start());
    EXPECT_EQ(FindServerProcesses(server.Path()), QList<qint64>({server.Id()}));
    EXPECT_EQ(FindServerProcesses(namesake.Path()), QList<qint64>({namesake.Id()}));
    EXPECT_FALSE(IsServerRunning(QStringLiteral("map-server")));
    EXPECT_FALSE(IsServerRunning(QString()));
    EXPECT_FALSE(IsServerRunning(dir + QStringLiteral("/login-server")));
    EXPECT_FALSE(IsServerRunning(dir)); // a directory is no program

    server.Stop();
    EXPECT_FALSE(IsServerRunning(server.Path()));
    EXPECT_TRUE(IsServerRunning(namesake.Path()));
}

TEST(ServerProbe, AServerWhoseFileWasReplacedStillCounts) {
    const QString dir = test::NewDirectory(QStringLiteral("durnap"));
    test::FakeServer server(dir + QStringLiteral("/char-server"));
    ASSERT_TRUE(server.Start());
    // A rebuilt server: a new file put in place while the old one runs.
    ASSERT_TRUE(QFile::remove(server.Path()));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), server.Path()));
    EXPECT_EQ(FindServerProcesses(server.Path()), QList<qint64>({server.Id()}));
}

} // namespace
} // namespace velkor
