/*
 * Tests how a file is replaced without ever leaving it half written: new bytes go to a temporary
 * file named after the target plus a suffix (".tmp" unless another is given), and that file is
 * then renamed over the target. The tests cover one-call `SafeReplaceFile`, the `SafeFileWriter`
 * steps `Open`, `Write`, then `Commit` (or `Prepare` then `Finish`), and `SafeReplaceFiles` for
 * several files at once. They check that the file's mode is kept, that failures leave old bytes
 * and no temporary behind, and how links are handled. They also check `SplitLines` on line ends.
 */
#include "platform/safe_replace.h"

#include "platform/text_lines.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace velkor {
namespace {

mode_t ModeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits, so a regular file made 0640 compares equal to 0640u.
    return st.st_mode & 07777;
}

TEST(SafeReplace, ReplacesContentAndKeepsPermissions) {
    const QString file = test::NewDirectory() + "/accounts.txt";
    // The old content ends in CRLF and the new one in LF, so only a full replacement gives the
    // expected bytes, never a merge or an append.
    test::WriteFile(file, "old\r\n");
    ::chmod(QFile::encodeName(file).constData(), 0640);
    ASSERT_TRUE(SafeReplaceFile(file, "new\n"));
    EXPECT_EQ(test::ReadFile(file), QByteArray("new\n"));
    EXPECT_EQ(ModeOf(file), 0640u);
    // No suffix is passed, so the temporary sits at the target name plus ".tmp"; it must be gone
    // after the rename.
    EXPECT_FALSE(QFileInfo::exists(file + ".tmp"));
}

// Small pieces are gathered, large ones go out as they are: the file holds
// every piece in order either way.
TEST(SafeReplace, PiecesLargeAndSmallKeepTheirOrder) {
    const QString file = test::NewDirectory() + "/players.txt";
    // 3 MiB plus 17 bytes, so the size is not a round multiple of any buffer.
    QByteArray large(3 * 1024 * 1024 + 17, 'L');
    // Every 4096th byte gets a letter from its offset, so a piece written out of order or twice
    // changes the content: offset 0 gets 'a', offset 4096 gets 'o' (4096 % 26 = 14).
    for (qsizetype i = 0; i < large.size(); i += 4096) large[i] = static_cast<char>('a' + i % 26);
    // Tiny pieces sit between a piece one byte short of 1 MiB and the large buffer, which appears
    // twice; `expected` is their plain concatenation.
    const QByteArray pieces[] = {"head\r\n", large, "a", QByteArray(1024 * 1024 - 1, 'm'), "b", large, "tail"};
    SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(file));
    QByteArray expected;
    for (const QByteArray& piece : pieces) {
        ASSERT_TRUE(writer.Write(piece));
        expected += piece;
    }
    // `Commit` writes out what is left and renames in one step; the result is then read both
    // through the test helper and through `ReadWholeFile`, and both must match.
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(test::ReadFile(file), expected);
    QByteArray read;
    ASSERT_TRUE(ReadWholeFile(file, &read));
    EXPECT_EQ(read, expected);
}

TEST(SafeReplace, NewFileTakesTheRequestedMode) {
    const QString file = test::NewDirectory() + "/export.txt";
    // There is no old file to copy a mode from, so the mode argument decides it.
    ASSERT_TRUE(SafeReplaceFile(file, "x", ".tmp", nullptr, 0600));
    EXPECT_EQ(ModeOf(file), 0600u);
}

TEST(SafeReplace, FailureLeavesTheOldFileAndNoTemporary) {
    const QString dir = test::NewDirectory();
    QString error;
    // The parent directory is missing.
    EXPECT_FALSE(SafeReplaceFile(dir + "/missing/accounts.txt", "x", ".tmp", &error));
    // A failure must fill the optional error text.
    EXPECT_FALSE(error.isEmpty());
    // The target is a non-empty directory: the rename cannot happen.
    const QString target = dir + "/players.txt";
    // A non-empty directory stands at the target path, so the rename over it fails; the directory
    // and its contents must survive, and the temporary must be removed.
    QDir().mkpath(target + "/inside");
    EXPECT_FALSE(SafeReplaceFile(target, "x", ".tmp", &error));
    EXPECT_TRUE(QFileInfo(target + "/inside").isDir());
    EXPECT_FALSE(QFileInfo::exists(target + ".tmp"));
}

TEST(SafeReplace, RenameFailureKeepsOldBytes) {
    const QString dir = test::NewDirectory();
    const QString file = dir + "/accounts.txt";
    test::WriteFile(file, "keep me\r\n");
    // A directory standing where the temporary file must go makes the write fail.
    QDir().mkpath(file + ".tmp/blocker");
    EXPECT_FALSE(SafeReplaceFile(file, "lost?"));
    // The failed write never touched the target, so its CRLF bytes are still there.
    EXPECT_EQ(test::ReadFile(file), QByteArray("keep me\r\n"));
}

TEST(SafeReplace, PreparedFilesAreRenamedOnlyOnFinish) {
    const QString dir = test::NewDirectory();
    test::WriteFile(dir + "/a.txt", "a-old");
    SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(dir + "/a.txt"));
    ASSERT_TRUE(writer.Write("a-new"));
    // `Prepare` writes out the temporary but does not rename it; the target still holds its old
    // bytes until `Finish`.
    ASSERT_TRUE(writer.Prepare());
    EXPECT_EQ(test::ReadFile(dir + "/a.txt"), QByteArray("a-old"));
    ASSERT_TRUE(writer.Finish());
    EXPECT_EQ(test::ReadFile(dir + "/a.txt"), QByteArray("a-new"));
}

TEST(SafeReplace, WorkWhileTheFileGoesToDiskSeesItWholeAndTheOldFileInPlace) {
    const QString dir = test::NewDirectory();
    test::WriteFile(dir + "/a.txt", "a-old");
    SafeFileWriter writer;
    // With ".new" as the suffix, the temporary is "a.txt.new".
    ASSERT_TRUE(writer.Open(dir + "/a.txt", ".new"));
    ASSERT_TRUE(writer.Write("a-new"));
    int runs = 0;
    QByteArray seenTarget;
    QByteArray seenTemporary;
    // The callback runs once inside `Prepare`, while the temporary already holds all the new bytes
    // and the target still holds the old ones.
    ASSERT_TRUE(writer.Prepare([&] {
        ++runs;
        seenTarget = test::ReadFile(dir + "/a.txt");
        seenTemporary = test::ReadFile(dir + "/a.txt.new");
    }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seenTarget, QByteArray("a-old"));
    EXPECT_EQ(seenTemporary, QByteArray("a-new"));
    // Prepared once: a second call neither syncs nor runs the work again.
    EXPECT_TRUE(writer.Prepare([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(writer.Finish());
    EXPECT_EQ(test::ReadFile(dir + "/a.txt"), QByteArray("a-new"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/a.txt.new"));
}

TEST(SafeReplace, AbandonedWriterRemovesItsTemporary) {
    const QString dir = test::NewDirectory();
    test::WriteFile(dir + "/a.txt", "a-old");
    {
        SafeFileWriter writer;
        ASSERT_TRUE(writer.Open(dir + "/a.txt", ".new"));
        ASSERT_TRUE(writer.Write("half"));
    }
    EXPECT_FALSE(QFileInfo::exists(dir + "/a.txt.new"));
    EXPECT_EQ(test::ReadFile(dir + "/a.txt"), QByteArray("a-old"));
}

TEST(SafeReplace, SymbolicLinkIsReplacedAtItsTarget) {
    const QString dir = test::NewDirectory();
    test::WriteFile(dir + "/real.txt", "old");
    // The link points at real.txt, and the link itself is the path handed to the replacement.
    ASSERT_TRUE(QFile::link(dir + "/real.txt", dir + "/link.txt"));
    ASSERT_TRUE(SafeReplaceFile(dir + "/link.txt", "new"));
    // The link survives as a link, and the new bytes land in the file it points to.
    EXPECT_TRUE(QFileInfo(dir + "/link.txt").isSymLink());
    EXPECT_EQ(test::ReadFile(dir + "/real.txt"), QByteArray("new"));
}

TEST(TextLines, SplitsAtLfAndDropsOneCr) {
    struct Case {
        QByteArray bytes;
        QStringList lines;
    };
    // Only LF splits, and at most one CR before it is dropped: "a\r\r\nb\n" gives "a\r" and "b". A
    // final LF adds no empty line, and "" gives no lines at all. Bytes that are not UTF-8 come
    // back as Latin-1 characters.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\r\r\nb\n", {"a\r", "b"}},
        {"\xac\xff\n", {QString::fromLatin1("\xac\xff")}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitLines(c.bytes), c.lines) << c.bytes.toStdString();
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

TEST(SafeReplaceFiles, AllFilesChangeTogether) {
    const QString dir = test::NewDirectory();
    test::WriteFile(dir + "/accounts.txt", "a-old");
    // players.txt does not exist yet while accounts.txt does; both must hold their new bytes
    // afterwards, with no ".old" or ".tmp" file left.
    ASSERT_TRUE(SafeReplaceFiles({{dir + "/players.txt", "p-new"}, {dir + "/accounts.txt", "a-new"}}));
    EXPECT_EQ(test::ReadFile(dir + "/players.txt"), QByteArray("p-new"));
    EXPECT_EQ(test::ReadFile(dir + "/accounts.txt"), QByteArray("a-new"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/accounts.txt.old"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/players.txt.tmp"));
}

TEST(SafeReplaceFiles, OneFailureChangesNeither) {
    const QString dir = test::NewDirectory();
    test::WriteFile(dir + "/players.txt", "p-old");
    test::WriteFile(dir + "/accounts.txt", "a-old");
    // The directory at the accounts temporary makes the second file fail after the first may
    // already be written. players.txt must keep its old bytes, and its temporary must be gone.
    QDir().mkpath(dir + "/accounts.txt.tmp/blocker");
    QString error;
    EXPECT_FALSE(SafeReplaceFiles({{dir + "/players.txt", "p-new"}, {dir + "/accounts.txt", "a-new"}}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(test::ReadFile(dir + "/players.txt"), QByteArray("p-old"));
    EXPECT_EQ(test::ReadFile(dir + "/accounts.txt"), QByteArray("a-old"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/players.txt.tmp"));
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

TEST(SafeReplace, LinkAtTheTemporaryNameIsNotFollowed) {
    const QString dir = test::NewDirectory();
    test::WriteFile(dir + "/precious.txt", "keep");
    test::WriteFile(dir + "/accounts.txt", "old");
    // A symbolic link already sits at the temporary name and points at another file. Writing the
    // temporary must replace the link rather than write through it, so precious.txt keeps its
    // bytes.
    ASSERT_TRUE(QFile::link(dir + "/precious.txt", dir + "/accounts.txt.tmp"));
    ASSERT_TRUE(SafeReplaceFile(dir + "/accounts.txt", "new"));
    EXPECT_EQ(test::ReadFile(dir + "/precious.txt"), QByteArray("keep"));
    EXPECT_EQ(test::ReadFile(dir + "/accounts.txt"), QByteArray("new"));
}

} // namespace
} // namespace velkor
