/*
 * Tests how server programs are started, found and stopped, and how their logs are made and read.
 * `StartServerProcess` takes only an absolute path to a program and runs it detached in a given
 * directory, appending its output to a log under `PrivateDirectory` named by `ServerLogFile`.
 * `TerminateServerProcesses` signals only the processes of that exact file. The tests drive a
 * `FakeServer` that records each run, and poll with `WaitQuietly` because the started process is
 * never waited for. The last tests cover bounded log reads and private file creation.
 */
#include "platform/server_process.h"

#include "platform/private_dir.h"
#include "platform/server_probe.h"
#include "support/fake_server.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velkor {
namespace {

unsigned ModeOf(const QString& path) {
    struct stat st {};
    // `lstat` does not follow links, so a link reports its own mode; a path that cannot be read
    // gives 0, never a leftover value.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

class ServerProcessTest : public test::ProgramTest {};

TEST_F(ServerProcessTest, StartsDetachedInTheDirectoryWithItsOutputAppendedToAPrivateLog) {
    const QString durnap = test::NewDirectory(QStringLiteral("durnap"));
    test::FakeServer server(durnap + QStringLiteral("/login-server"));
    ASSERT_TRUE(server.Copied());
    // The log must later hold both lines, the second without its "@err" marker, so both output
    // lines reach the log.
    server.Say("login server ready\n@err a warning\n");
    const QString log = ServerLogFile(server.Path());
    ASSERT_TRUE(log.startsWith(PrivateDirectory()));
    test::WriteFile(log, "an earlier run\n");
    // The existing log starts at 0644, so the check for 0600 after the start shows the start
    // narrows it while keeping its content.
    ASSERT_TRUE(QFile::setPermissions(log, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));

    const ServerStart start = StartServerProcess(server.Path(), durnap, log);
    ASSERT_TRUE(start.started) << start.error.toStdString();
    // The fake server records its run from inside the new process, so the test polls until exactly
    // one run appears.
    ASSERT_TRUE(test::WaitQuietly([&] { return server.Runs().size() == 1; }));
    const test::FakeServerRun run = server.Runs().first();
    EXPECT_EQ(run.pid, start.pid);
    // The server is started with no arguments.
    EXPECT_EQ(run.arguments, 0);
    // Compared after resolving links and dots, since the run reports its working directory in that
    // form.
    EXPECT_EQ(run.directory, QFileInfo(durnap).canonicalFilePath());
    EXPECT_EQ(FindServerProcesses(server.Path()), QList<qint64>({start.pid}));
    ASSERT_TRUE(test::WaitQuietly([&] { return test::ReadFile(log).contains("a warning"); }));
    // The earlier content stays first and the new output follows it: the log is appended to, never
    // truncated.
    EXPECT_EQ(test::ReadFile(log), "an earlier run\nlogin server ready\na warning\n");
    EXPECT_EQ(ModeOf(log), 0600u);

    // SIGTERM ends it; nothing waited for it.
    EXPECT_EQ(TerminateServerProcesses(server.Path()), 1);
    ASSERT_TRUE(test::WaitQuietly([&] { return server.Runs().first().terminated; }));
    EXPECT_TRUE(test::WaitProcessGone(start.pid, 5000));
    // Once the process has gone, nothing is left to signal, so the count is 0.
    EXPECT_EQ(TerminateServerProcesses(server.Path()), 0);
}

TEST_F(ServerProcessTest, OnlyAnAbsolutePathToAProgramIsStarted) {
    const QString durnap = test::NewDirectory(QStringLiteral("durnap"));
    const QString log = ServerLogFile(durnap + QStringLiteral("/map-server"));
    test::WriteFile(durnap + QStringLiteral("/not-a-program"), "#!/bin/sh\n");
    // Each case must fail with an error text: an empty path, a bare name (no PATH search), a
    // relative path, a missing file, a file that is not executable, and a directory.
    const QString cases[] = {
        QString(),
        QStringLiteral("map-server"),           // no PATH search
        QStringLiteral("./map-server"),         // nor a relative one
        durnap + QStringLiteral("/map-server"), // missing
        durnap + QStringLiteral("/not-a-program"),
        durnap,
    };
    for (const QString& program : cases) {
        SCOPED_TRACE(program.toStdString());
        const ServerStart start = StartServerProcess(program, durnap, log);
        EXPECT_FALSE(start.started);
        EXPECT_FALSE(start.error.isEmpty());
    }
}

TEST_F(ServerProcessTest, StopsOnlyTheProcessesOfItsOwnFile) {
    const QString durnap = test::NewDirectory(QStringLiteral("durnap"));
    const QString elsewhere = test::NewDirectory(QStringLiteral("elsewhere"));
    test::FakeServer server(durnap + QStringLiteral("/char-server"));
    test::FakeServer namesake(elsewhere + QStringLiteral("/char-server"));
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(namesake.Start());
    EXPECT_EQ(TerminateServerProcesses(server.Path()), 1);
    ASSERT_TRUE(test::WaitProcessGone(server.Id(), 5000));
    EXPECT_FALSE(test::ProcessGone(namesake.Id()));
    // A bare name and an empty path match no process, so the namesake elsewhere keeps running.
    EXPECT_EQ(TerminateServerProcesses(QStringLiteral("char-server")), 0);
    EXPECT_EQ(TerminateServerProcesses(QString()), 0);
    EXPECT_FALSE(test::ProcessGone(namesake.Id()));
}

TEST_F(ServerProcessTest, LogTailAndReadsFromAnOffsetAreBounded) {
    const QString file = test::NewDirectory() + QStringLiteral("/log");
    test::WriteFile(file, "0123456789");
    // With 10 bytes on file, a tail of 4 gives the last four, and a tail of 100 gives the whole
    // file. A tail of 0 and a missing file give nothing.
    EXPECT_EQ(ReadFileTail(file, 4), "6789");
    EXPECT_EQ(ReadFileTail(file, 100), "0123456789");
    EXPECT_EQ(ReadFileTail(file, 0), "");
    EXPECT_EQ(ReadFileTail(file + QStringLiteral(".missing"), 4), "");
    // Offset 3 with 4 bytes gives "3456"; offset 8 can give only the 2 bytes left. Offset 10
    // equals the size and gives nothing, as does a negative offset.
    EXPECT_EQ(ReadFileFrom(file, 3, 4), "3456");
    EXPECT_EQ(ReadFileFrom(file, 8, 100), "89");
    EXPECT_EQ(ReadFileFrom(file, 10, 100), "");
    EXPECT_EQ(ReadFileFrom(file, -1, 100), "");
    EXPECT_EQ(FileSizeOf(file), 10);
    EXPECT_EQ(FileSizeOf(file + QStringLiteral(".missing")), -1);
    // A directory has no file size, so it reports -1 like a missing file.
    EXPECT_EQ(FileSizeOf(QFileInfo(file).absolutePath()), -1);
}

TEST_F(ServerProcessTest, PrivateFilesAreTheUsersAloneAndNoLinkIsFollowed) {
    const QString dir = test::NewDirectory();
    const QString fresh = dir + QStringLiteral("/fresh.log");
    // A new private file is made with mode 0600.
    ASSERT_TRUE(MakePrivateFile(fresh));
    EXPECT_EQ(ModeOf(fresh), 0600u);

    const QString target = dir + QStringLiteral("/target");
    test::WriteFile(target, "keep");
    ASSERT_TRUE(QFile::link(target, dir + QStringLiteral("/link.log")));
    QString error;
    // A link at the path is refused rather than followed, so the file it points to keeps its
    // content.
    EXPECT_FALSE(MakePrivateFile(dir + QStringLiteral("/link.log"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(test::ReadFile(target), "keep");
    EXPECT_FALSE(MakePrivateFile(dir)); // a directory

    // Two installations never share a log.
    EXPECT_NE(ServerLogFile(dir + QStringLiteral("/a/map-server")),
              ServerLogFile(dir + QStringLiteral("/b/map-server")));
    EXPECT_TRUE(QFileInfo(ServerLogFile(dir + QStringLiteral("/a/map-server"))).fileName().startsWith("map-server-"));
}

} // namespace
} // namespace velkor
