/*
 * Checks the small helpers of general.h: number and text utilities, a bounded random draw, path
 * suffixing, and file operations run in fresh directories from the ProgramTest fixture. The file
 * tests pin which paths count as files and which deletions pass silently or raise VelkorError.
 * They also pin the guard that keeps EmptyFolder off empty and root paths.
 */
#include "core/general.h"

#include "core/errors.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace velkor {
namespace {

TEST(GeneralHelpers, SmallValueHelpers) {
    EXPECT_EQ(MaxLong(3, -7), 3);
    EXPECT_EQ(MaxLong(INT32_MIN, INT32_MAX), INT32_MAX);
    EXPECT_EQ(BoolToInt(true), 1);
    EXPECT_EQ(BoolToInt(false), 0);
    // CountChar counts a one-character needle case-sensitively. An empty or longer needle yields 0
    // rather than counting substrings.
    EXPECT_EQ(CountChar("-", "2024-01-02 - Manual"), 3);
    EXPECT_EQ(CountChar("a", "AaAa"), 2);
    EXPECT_EQ(CountChar("", "abc"), 0);
    EXPECT_EQ(CountChar("ab", "abab"), 0);
}

TEST(GeneralHelpers, MaskText) {
    // A length of -1 gives one star per character of the text, and other positive lengths give
    // that many stars. Empty text, zero or any other negative length gives an empty string.
    EXPECT_EQ(MaskText("abcdef", -1), "******");
    EXPECT_EQ(MaskText("abc"), "***");
    EXPECT_EQ(MaskText("", 8), "");
    EXPECT_EQ(MaskText("x", 8), "********");
    EXPECT_EQ(MaskText("x", 0), "");
    EXPECT_EQ(MaskText("x", -3), "");
}

TEST(GeneralHelpers, RandomRangeStaysWithinItsBounds) {
    // Seeding std::rand keeps the run repeatable if RandomRange draws from it.
    std::srand(12345);
    bool sawLo = false, sawHi = false;
    // Both bounds are inclusive: over 20000 draws from 0 to 3, each end must turn up at least
    // once.
    for (int i = 0; i < 20000; ++i) {
        const int n = RandomRange(100, 999);
        ASSERT_GE(n, 100);
        ASSERT_LE(n, 999);
        const int small = RandomRange(0, 3);
        ASSERT_GE(small, 0);
        ASSERT_LE(small, 3);
        sawLo = sawLo || small == 0;
        sawHi = sawHi || small == 3;
    }
    EXPECT_TRUE(sawLo);
    EXPECT_TRUE(sawHi);
    EXPECT_EQ(RandomRange(7, 7), 7);
    // The full 32-bit range is drawn only to see that the call copes with it; no bound is checked
    // on those results.
    for (int i = 0; i < 1000; ++i) {
        const int wide = RandomRange(INT32_MIN, INT32_MAX); // hi - lo + 1 overflows 32 bits
        (void)wide;
        const int top = RandomRange(INT32_MAX - 1, INT32_MAX);
        ASSERT_GE(top, INT32_MAX - 1);
    }
}

TEST(GeneralHelpers, AddTrailingBackslashChangesTheCallersText) {
    QString path = "/srv/durnap";
    // Despite its name, the helper appends a forward slash, edits the argument in place and
    // returns that same object.
    QString& result = AddTrailingBackslash(path);
    EXPECT_EQ(&result, &path);
    EXPECT_EQ(path, "/srv/durnap/");
    EXPECT_EQ(AddTrailingBackslash(path), "/srv/durnap/"); // not doubled
    QString empty;
    EXPECT_EQ(AddTrailingBackslash(empty), "/");
}

class GeneralFiles : public test::ProgramTest {};

TEST_F(GeneralFiles, FileExistsOnlyForReadableFiles) {
    const QString dir = test::NewDirectory();
    test::WriteFile(dir + "/a.txt", "x");
    test::WriteFile(dir + "/empty.txt", "");
    // A file counts even when it is empty; a directory, with or without a trailing slash, does
    // not.
    EXPECT_TRUE(FileExists(dir + "/a.txt"));
    EXPECT_TRUE(FileExists(dir + "/empty.txt"));
    EXPECT_FALSE(FileExists(dir));
    EXPECT_FALSE(FileExists(dir + "/"));
    EXPECT_FALSE(FileExists(dir + "/missing.txt"));
    EXPECT_FALSE(FileExists(""));
}

TEST_F(GeneralFiles, DeleteFileQuietIgnoresEveryError) {
    const QString dir = test::NewDirectory();
    test::WriteFile(dir + "/a.txt", "x");
    DeleteFileQuiet(dir + "/a.txt");
    EXPECT_FALSE(QFileInfo::exists(dir + "/a.txt"));
    DeleteFileQuiet(dir + "/a.txt");
    DeleteFileQuiet(dir); // a directory is left alone
    DeleteFileQuiet("");
    EXPECT_TRUE(QFileInfo(dir).isDir());
}

TEST_F(GeneralFiles, EmptyFolderDeletesPlainFilesOnly) {
    // EmptyFolder appends a slash to the caller's path and removes only the non-dot files at its
    // top level. The dot file and the subdirectory's file remain, and a missing folder is no
    // error.
    const QString dir = test::NewDirectory("backup");
    test::WriteFile(dir + "/accounts.txt", "1");
    test::WriteFile(dir + "/players.txt", "2");
    test::WriteFile(dir + "/.keep", "3");
    test::WriteFile(dir + "/sub/inner.txt", "4");
    QString path = dir;
    EmptyFolder(path);
    EXPECT_EQ(path, dir + "/");
    EXPECT_FALSE(QFileInfo::exists(dir + "/accounts.txt"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/players.txt"));
    EXPECT_TRUE(QFileInfo::exists(dir + "/.keep"));
    EXPECT_TRUE(QFileInfo::exists(dir + "/sub/inner.txt"));

    QString missing = dir + "/nothing-here";
    EXPECT_NO_THROW(EmptyFolder(missing));
}

TEST_F(GeneralFiles, EmptyFolderRefusesEmptyAndRootPaths) {
    QString empty;
    // An empty path throws and is left unchanged. Paths that resolve to the root throw too,
    // whether through .., a doubled slash or a symbolic link.
    EXPECT_THROW(EmptyFolder(empty), VelkorError);
    EXPECT_EQ(empty, "");
    for (QString root : {QString("/"), QString("/tmp/.."), QString("//")}) {
        EXPECT_THROW(EmptyFolder(root), VelkorError) << root.toStdString();
    }
    const QString dir = test::NewDirectory();
    const QString link = dir + "/to-root";
    ASSERT_TRUE(QFile::link("/", link));
    QString viaLink = link;
    EXPECT_THROW(EmptyFolder(viaLink), VelkorError);
}

TEST_F(GeneralFiles, EmptyFolderPassesAFailingDeleteToTheCaller) {
    // The tests run as root, so permissions stop no delete; the files of
    // /proc/self are plain files that nobody can delete.
    if (!QFileInfo(QStringLiteral("/proc/self/status")).isFile()) GTEST_SKIP() << "no /proc here";
    // /proc/self holds plain files that cannot be deleted, so the failing delete must reach the
    // caller as VelkorError and the file must remain.
    QString path = QStringLiteral("/proc/self");
    EXPECT_THROW(EmptyFolder(path), VelkorError);
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/proc/self/status")));
}

TEST_F(GeneralFiles, GetShortPathIsTheAbsolutePathOfWhatExists) {
    const QString dir = test::NewDirectory();
    test::WriteFile(dir + "/data.grf", "g");
    // GetShortPath returns the cleaned absolute path of an existing file, and an empty string for
    // a missing file or an empty path.
    EXPECT_EQ(GetShortPath(dir + "/./data.grf"), QDir::cleanPath(dir + "/data.grf"));
    EXPECT_EQ(GetShortPath(dir + "/sdata.grf"), "");
    EXPECT_EQ(GetShortPath(""), "");
}

} // namespace
} // namespace velkor
