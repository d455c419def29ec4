/*
 * Tests the file helpers that count lines, write lines through a temporary file or a whole
 * rewrite, pause for events before a rename, and delete shared and per-window temporary files.
 * Each test works inside a fresh directory from the fixture. Several tests check that a failed
 * write leaves the old file in place and reports an error number, or that a failure is reported as
 * a message caught by test::ReportedMessages. Writers are opened, fed lines and then committed;
 * dropping one before Commit is expected to leave the target untouched and free it for the next
 * writer.
 */
#include "data/file_conventions.h"
#include "core/settings.h"
#include "data/temp_files.h"
#include "support/reported_messages.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

class FileConventions : public test::ProgramTest {
protected:
    // The test's own directory, made fresh in SetUp; every path the tests write lies beneath it.
    QString dir;
    void SetUp() override {
        ProgramTest::SetUp();
        dir = test::NewDirectory("files");
    }
};

TEST_F(FileConventions, CountLinesInFileCountsEveryLine) {
    struct Case {
        QByteArray bytes;
        int lines;
    };
    // The cases show the counting rules: a last line without a line end still counts ("a\nb" gives
    // 2), a lone CR does not end a line ("a\rb\r\n" gives 1), and one line of 3 << 20 = 3145728
    // bytes followed by "\nend" counts once, giving 2.
    const Case cases[] = {{"", 0},   {"a\nb", 2},     {"a\r\n\r\n", 2},     {"a\n", 1},
                          {"\n", 1}, {"a\rb\r\n", 1}, {"x\r\ny\nz\r\n", 3}, {QByteArray(3 << 20, 'q') + "\nend", 2}};
    // Collects every message reported while it lives; a count of zero at the end shows that no
    // successful count reported anything.
    test::ReportedMessages boxes;
    for (const Case& c : cases) {
        WriteFile(dir + "/count.txt", c.bytes);
        // false means not quiet, so any failure would be reported and counted; left(20) keeps the
        // failure output short for the multi-megabyte case.
        EXPECT_EQ(CountLinesInFile(dir + "/count.txt", false), c.lines) << c.bytes.left(20).toStdString();
    }
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(FileConventions, CountLinesInFileReportsAFailureUnlessQuiet) {
    // Both a missing file and a path that is a directory must fail the same way.
    for (const QString& path : {dir + "/missing.txt", dir}) {
        // A fresh collector for each path, so the counts below start from zero.
        test::ReportedMessages boxes;
        // Quiet mode returns 0 and reports nothing.
        EXPECT_EQ(CountLinesInFile(path, true), 0);
        EXPECT_EQ(boxes.Count(), 0);
        // Without quiet the same failure still returns 0, but now exactly one message is reported.
        EXPECT_EQ(CountLinesInFile(path, false), 0);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().request.title, "Unknown Error..");
        EXPECT_TRUE(boxes.Last().request.text.startsWith(
            "There was an error while trying to find out how many lines were in the following file..||"));
        // The text is built from parts joined by '|', and it ends with an empty "Extra
        // Information: " part.
        EXPECT_TRUE(boxes.Last().request.text.contains("Reading/Write File: " + path + "|"));
        EXPECT_TRUE(boxes.Last().request.text.contains("Occurred in Subroutine: CountLinesInFile()|"));
        EXPECT_TRUE(boxes.Last().request.text.endsWith("Extra Information: "));
    }
}

TEST_F(FileConventions, WritersEndEveryLineWithTheirLineEnd) {
    // The Latin-1 high bytes must come out as the same single bytes, and the empty line must still
    // get its own line end.
    const QStringList lines = {"0\tserver", QString::fromLatin1("2000000\tkim\xAC\xB1\tpw"), "", "last"};
    // PausedTempFileReplace takes no line end, yet its cases expect "\n", so it follows this
    // global setting.
    LineTerminator = "\n"; // "Write In Unix Format" on
    struct Case {
        FileWriteOptions options;
        QByteArray expected;
    };
    const Case cases[] = {
        {TempFileReplace(LineTerminator), "0\tserver\n2000000\tkim\xAC\xB1\tpw\n\nlast\n"},
        {PausedTempFileReplace(".tmp"), "0\tserver\n2000000\tkim\xAC\xB1\tpw\n\nlast\n"},
        {PausedTempFileReplace(".new"), "0\tserver\n2000000\tkim\xAC\xB1\tpw\n\nlast\n"},
        // The writers with a fixed CR LF keep it whatever the setting.
        {WholeFileRewrite(kLineEndCRLF), "0\tserver\r\n2000000\tkim\xAC\xB1\tpw\r\n\r\nlast\r\n"},
        {WholeFileRewrite(LineTerminator), "0\tserver\n2000000\tkim\xAC\xB1\tpw\n\nlast\n"},
    };
    for (const Case& c : cases) {
        // The suffix names the temporary file of each case in the failure output.
        SCOPED_TRACE(c.options.suffix.toStdString());
        const QString file = dir + "/out.txt";
        // An old file is there first, so each case must replace it rather than create it.
        WriteFile(file, "old contents\r\n");
        ErrorInfo error;
        ASSERT_TRUE(WriteLinesToFile(file, lines, c.options, &error)) << error.description.toStdString();
        EXPECT_EQ(ReadFile(file), c.expected);
        // After a successful write, no temporary file with the options' suffix is left behind.
        EXPECT_FALSE(QFileInfo::exists(file + c.options.suffix));
    }
    // No lines at all make an empty file.
    ASSERT_TRUE(WriteLinesToFile(dir + "/empty.txt", {}, TempFileReplace(LineTerminator)));
    EXPECT_EQ(ReadFile(dir + "/empty.txt"), QByteArray());
}

TEST_F(FileConventions, AReplaceThatCannotHappenLeavesTheOldFileAndTellsTheCaller) {
    const QByteArray old = "keep\xAC me\r\n";
    struct Case {
        const char* name;
        QString target;
        QString blocker; // made a non-empty directory first
        int number;
    };
    const Case cases[] = {
        {"temporary file blocked", dir + "/a/accounts.txt", dir + "/a/accounts.txt.tmp", ErrorNumber::kDeviceIO},
        {"target is a directory", dir + "/b/players.txt", dir + "/b/players.txt", ErrorNumber::kPathFileAccess},
        {"directory missing", dir + "/missing/monster2.txt", QString(), ErrorNumber::kPathNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file inside makes the blocker a non-empty directory, so the writer can neither use
        // that path nor remove it.
        if (!c.blocker.isEmpty()) QDir().mkpath(c.blocker + "/inside");
        // Old contents are written only where the target is a separate path whose directory
        // exists; in the directory-missing case nothing is written.
        if (c.blocker != c.target && QFileInfo(c.target).absoluteDir().exists()) WriteFile(c.target, old);
        ErrorInfo error;
        EXPECT_FALSE(WriteLinesToFile(c.target, {"new"}, TempFileReplace(kLineEndCRLF), &error));
        EXPECT_EQ(error.number, c.number);
        EXPECT_FALSE(error.description.isEmpty());
        // Wherever the target is still a file, it must hold the old bytes unchanged.
        if (QFileInfo(c.target).isFile()) {
            EXPECT_EQ(ReadFile(c.target), old);
        }
        // With the directory missing, the failed write must not create the target.
        if (c.blocker.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(c.target));
        }
        // The blocker survives the failure with its contents.
        if (!c.blocker.isEmpty()) {
            EXPECT_TRUE(QFileInfo(c.blocker + "/inside").isDir());
        }
    }
}

TEST_F(FileConventions, APausedReplaceLetsEventsRunBeforeTheRename) {
    const QString file = dir + "/monster2.txt";
    WriteFile(file, "old\r\n");
    LineTerminator = "\r\n";
    QByteArray seenTarget;
    QByteArray seenTemporary;
    // Starts true, so a timer that never fired also fails the check below.
    bool secondWriterOpened = true;
    // A zero-delay timer can only fire while events are processed, which here happens inside
    // Commit before the rename.
    QTimer::singleShot(0, [&] {
        seenTarget = ReadFile(file);
        seenTemporary = ReadFile(file + ".tmp");
        // A second writer of the same file meanwhile is refused, not let loose on our temporary file.
        LineFileWriter other;
        secondWriterOpened = other.Open(file, PausedTempFileReplace(".tmp"));
    });
    QElapsedTimer clock;
    LineFileWriter writer;
    ASSERT_TRUE(writer.Open(file, PausedTempFileReplace(".tmp")));
    ASSERT_TRUE(writer.WriteLine(QStringView(u"new")));
    // The clock starts just before Commit, so the elapsed time measures only the paused commit,
    // which must take at least 200 ms.
    clock.start();
    ASSERT_TRUE(writer.Commit());
    EXPECT_GE(clock.elapsed(), 200);
    // While the events ran, the target still held the old bytes and the temporary file already
    // held the new line with the CR LF from LineTerminator.
    EXPECT_EQ(seenTarget, QByteArray("old\r\n"));
    EXPECT_EQ(seenTemporary, QByteArray("new\r\n"));
    EXPECT_FALSE(secondWriterOpened);
    EXPECT_EQ(ReadFile(file), QByteArray("new\r\n"));
    EXPECT_EQ(writer.LinesWritten(), 1);
}

// Without the pause, the write processes no events: the timer stays pending until processEvents
// runs it.
TEST_F(FileConventions, AnUnpausedReplaceRunsNoEvents) {
    const QString file = dir + "/accounts.txt";
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    ASSERT_TRUE(WriteLinesToFile(file, {"a", "b"}, TempFileReplace(kLineEndCRLF)));
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

TEST_F(FileConventions, AnAbandonedWriterLeavesTheOldFile) {
    const QString file = dir + "/accounts.txt";
    WriteFile(file, "old\n");
    {
        LineFileWriter writer;
        ASSERT_TRUE(writer.Open(file, TempFileReplace(kLineEndLF)));
        ASSERT_TRUE(writer.WriteLine(QStringView(u"half")));
    }
    EXPECT_EQ(ReadFile(file), QByteArray("old\n"));
    // Dropping the writer removes its ".tmp" file.
    EXPECT_FALSE(QFileInfo::exists(file + ".tmp"));
    // The file is free again for the next writer.
    EXPECT_TRUE(WriteLinesToFile(file, {"whole"}, TempFileReplace(kLineEndLF)));
    EXPECT_EQ(ReadFile(file), QByteArray("whole\n"));
}

TEST_F(FileConventions, TemporaryFilesAreDeletedQuietly) {
    test::ReportedMessages boxes; // code below the windows shows no plain notice either
    DeleteTempFiles();            // neither present
    WriteFile(TempFile2, "x");
    DeleteTempFiles(); // only the second
    EXPECT_FALSE(QFileInfo::exists(TempFile2));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(FileConventions, EachWindowHasCopiesOfItsOwn) {
    // The paths are copied out so they can be checked after the windows' objects are destroyed.
    QString kept1;
    QString kept2;
    {
        WindowTempFiles first;
        WindowTempFiles second;
        const QStringList paths = {first.File1(), first.File2(), second.File1(), second.File2(), TempFile1, TempFile2};
        // All six paths must differ, so no window shares a file with another window or with the
        // shared pair.
        EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), 6);
        for (const QString& path : paths) EXPECT_TRUE(path.startsWith(privateDir)) << path.toStdString();
        WriteFile(first.File1(), "first window");
        WriteFile(second.File1(), "second window");
        WriteFile(TempFile1, "shared");
        // The shared pair's deletion leaves the windows' copies alone, and each window its neighbour's.
        DeleteTempFiles();
        // Deleting the second window's files must leave the first window's files alone.
        second.Delete();
        EXPECT_EQ(ReadFile(first.File1()), QByteArray("first window"));
        EXPECT_FALSE(QFileInfo::exists(second.File1()));
        kept1 = first.File1();
        kept2 = first.File2();
        WriteFile(kept2, "x");
    }
    EXPECT_FALSE(QFileInfo::exists(kept1));
    EXPECT_FALSE(QFileInfo::exists(kept2));
}

// Lines gathered in a batch reach the file whole and in order, also across
// the megabyte at which the batch hands them over, with the writer's line
// end and the count of lines written.
TEST_F(FileConventions, LinesGatheredInABatchAreWrittenWhole) {
    const QString file = dir + "/monster2.txt";
    LineFileWriter writer;
    ASSERT_TRUE(writer.Open(file, TempFileReplace(kLineEndCRLF)));
    // The batch gathers lines and hands them to writer.
    LineBatch batch(writer);
    QByteArray expected;
    // Odd lines go in through Add; even lines are built in place in batch.Line() and closed with
    // End, so both routes are interleaved. Each line is its number, ",NAME_" and 0 to 39 'x'
    // bytes.
    for (int i = 0; i < 40000; ++i) {
        const QByteArray line = QByteArray::number(i) + ",NAME_" + QByteArray(i % 40, 'x');
        if (i % 2) {
            ASSERT_TRUE(batch.Add(line));
        } else {
            AppendRaw(batch.Line(), line);
            ASSERT_TRUE(batch.End());
        }
        expected += line + "\r\n";
    }
    // Proves the expected output exceeds 1 << 20 bytes, so the batch has crossed the megabyte
    // hand-over at least once.
    ASSERT_GT(expected.size(), 1 << 20);
    ASSERT_TRUE(batch.Done());
    // A second Done with nothing pending must still succeed.
    ASSERT_TRUE(batch.Done()); // nothing left: nothing more
    ASSERT_TRUE(writer.Commit());
    // LinesWritten counts the lines from both routes.
    EXPECT_EQ(writer.LinesWritten(), 40000);
    EXPECT_EQ(ReadFile(file), expected);
}

} // namespace
} // namespace velkor
