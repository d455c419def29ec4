/*
 * Checks reading and rewriting "key: value" lines in a server config file. GetServerConfigValue
 * returns the rest of the first line that starts with the key and a colon, with one blank skipped,
 * or the default. SetServerConfigValue and SetServerConfigPath rewrite every such line through a
 * ".tmp" file beside it and report a status with a reason. Each test writes its own file in the
 * config directory made by SetUp and compares the bytes read back.
 */
#include "data/server_config.h"

#include "core/settings.h"
#include "support/test_env.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

// Gives the file's inode, or 0 when stat fails, to tell a file left in place from one replaced by
// a new file.
ino_t Inode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class ServerConfig : public test::ProgramTest {
protected:
    QString file;
    void SetUp() override {
        ProgramTest::SetUp();
        file = test::NewDirectory("config") + "/map-server-config.txt";
    }
};

TEST_F(ServerConfig, ReadsTheFirstLineOfTheKeyWithOrWithoutTheBlank) {
    struct Case {
        QByteArray bytes;
        QString expected;
    };
    // Only a line starting exactly with the key and a colon counts: comments, indents, other case
    // and longer keys do not. One blank after the colon is dropped, nothing is trimmed, and a CR
    // inside the value stays.
    const Case cases[] = {
        {"base_mult: 2\r\n", "2"},
        {"base_mult:2\n", "2"},
        {"base_mult:\n", ""},
        {"base_mult:  2 \n", " 2 "}, // one blank skipped, nothing trimmed
        {"base_mult: 2\r\nbase_mult: 3\r\n", "2"},
        {"# base_mult: 3\n base_mult: 3\nBase_mult: 3\nbase_multx: 3\n", "dflt"},
        {"job_mult: 3\nbase_mult: 4", "4"}, // a last line without a line end counts
        {"base_mult: a\rb\r\n", "a\rb"},
        {"base_mult: \xAC\xB1\n", QString::fromLatin1("\xAC\xB1")},
        {"", "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        WriteFile(file, c.bytes);
        EXPECT_EQ(GetServerConfigValue("base_mult", "dflt", file), c.expected);
    }
    // A missing file or a directory gives the default.
    EXPECT_EQ(GetServerConfigValue("base_mult", "dflt", file + ".missing"), "dflt");
    EXPECT_EQ(GetServerConfigValue("base_mult", "dflt", QFileInfo(file).absolutePath()), "dflt");
}

TEST_F(ServerConfig, RewritesOnlyTheLinesOfTheKey) {
    struct Case {
        const char* name;
        QByteArray before;
        QString value;
        bool noSpace;
        QByteArray after;
        int changed;
    };
    // Each matching line gets the value after ": ", or right after ":" when noSpace is set; the
    // other lines keep their bytes, but every line end becomes the given terminator, the bare LF
    // and the missing last one included.
    const Case cases[] = {
        {"both lines", "base_mult: 2\r\nbase_mult: 2\r\n", "5", false, "base_mult: 5\r\nbase_mult: 5\r\n", 2},
        {"gains the blank", "base_mult:2\r\n", "5", false, "base_mult: 5\r\n", 1},
        {"zero", "base_mult: 2\r\n", "0", false, "base_mult: 0\r\n", 1},
        {"no blank", "data: old.grf\r\n", "/game/data.grf", true, "data:/game/data.grf\r\n", 1},
        {"others untouched",
         "// comment \xAC\r\n# base_mult: 3\r\n base_mult: 3\r\nBase_mult: 3\r\n\r\na\rb\r\nbase_mult: 1\nlast", "7",
         false,
         "// comment \xAC\r\n# base_mult: 3\r\n base_mult: 3\r\nBase_mult: 3\r\n\r\na\rb\r\nbase_mult: 7\r\nlast\r\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = c.noSpace ? "data" : "base_mult";
        WriteFile(file, c.before);
        const ServerConfigResult result = SetServerConfigValue(key, c.value, file, c.noSpace, "\r\n");
        EXPECT_EQ(result.status, ServerConfigStatus::kWritten);
        EXPECT_EQ(result.linesChanged, c.changed);
        EXPECT_EQ(ReadFile(file), c.after);
        // The temporary file is gone after a successful write.
        EXPECT_FALSE(QFile::exists(file + ".tmp"));
    }
}

TEST_F(ServerConfig, APathWrittenWithoutTheBlankReadsBack) {
    // A value written without the blank reads back whole, since reading skips a blank only when
    // there is one; sdata is a different key from data.
    WriteFile(file, "data: C:\\old\\data.grf\r\nsdata: x\r\n");
    ASSERT_EQ(SetServerConfigValue("data", "/games/ro/data.grf", file, true).status, ServerConfigStatus::kWritten);
    EXPECT_EQ(GetServerConfigValue("data", "default", file), "/games/ro/data.grf");
    EXPECT_EQ(GetServerConfigValue("sdata", "default", file), "x");
}

// Paths go in the bytes the file system names them by; other values keep
// their byte per character.
TEST_F(ServerConfig, PathsAreWrittenAndReadInTheirFileSystemBytes) {
    // Here the path's bytes come out as UTF-8; GetServerConfigPath gives the same QString back,
    // and the default unchanged for an absent key.
    WriteFile(file, "data: old\r\nname: x\r\n");
    const QString path = QString::fromUtf8("/games/Donn\u00e9es/\u6570\u636e.grf");
    ASSERT_EQ(SetServerConfigPath("data", path, file, true, "\r\n").status, ServerConfigStatus::kWritten);
    ASSERT_EQ(SetServerConfigValue("name", QString::fromLatin1("Caf\xe9"), file, false, "\r\n").status,
              ServerConfigStatus::kWritten);
    EXPECT_EQ(ReadFile(file),
              "data:/games/Donn\xc3\xa9"
              "es/\xe6\x95\xb0\xe6\x8d\xae.grf\r\nname: Caf\xe9\r\n");
    EXPECT_EQ(GetServerConfigPath("data", "default", file), path);
    EXPECT_EQ(GetServerConfigPath("sdata", QString::fromLatin1("/d/\xc3\xa9"), file),
              QString::fromLatin1("/d/\xc3\xa9"));

    const QByteArray before = ReadFile(file);
    // A lone surrogate cannot be encoded, so the path is refused with a reason and the file left
    // as it was.
    const ServerConfigResult refused =
        SetServerConfigPath("data", QStringLiteral("/games/") + QChar(0xd800) + QStringLiteral(".grf"), file, true);
    EXPECT_EQ(refused.status, ServerConfigStatus::kValueRefused);
    EXPECT_FALSE(refused.reason.isEmpty());
    EXPECT_EQ(ReadFile(file), before);
}

TEST_F(ServerConfig, AnAbsentKeyLeavesTheFileUnrewritten) {
    const QByteArray before = "job_mult: 2\nbase_mult:2"; // mixed and missing line ends stay so
    WriteFile(file, before);
    // Same bytes and same inode show the file was neither rewritten nor replaced.
    const ino_t inode = Inode(file);
    EXPECT_EQ(GetServerConfigValue("drop_mult", "1", file), "1");
    const ServerConfigResult result = SetServerConfigValue("drop_mult", "5", file, false, "\r\n");
    EXPECT_EQ(result.status, ServerConfigStatus::kKeyAbsent);
    EXPECT_FALSE(result.Failed());
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(Inode(file), inode);
}

TEST_F(ServerConfig, LineEndsFollowTheTerminatorTheLastLineIncluded) {
    WriteFile(file, "a\r\nbase_mult: 1\r\nb\r\nc");
    // With no terminator argument the LineTerminator setting decides: every end becomes LF, and
    // the last line gains one.
    LineTerminator = "\n";
    ASSERT_EQ(SetServerConfigValue("base_mult", "2", file, false).status, ServerConfigStatus::kWritten);
    const QByteArray after = ReadFile(file);
    EXPECT_EQ(after, "a\nbase_mult: 2\nb\nc\n");
    EXPECT_FALSE(after.contains('\r'));
}

TEST_F(ServerConfig, ALongFileIsRewrittenWholeWithOtherLinesIntact) {
    QByteArray before;
    for (int i = 0; i < 5000; ++i) {
        if (i == 4321)
            before += "base_mult: 1\r\n";
        else
            before += "line " + QByteArray::number(i) + (i % 7 == 0 ? " \xAC" : "") + "\r\n";
    }
    WriteFile(file, before);
    ASSERT_EQ(SetServerConfigValue("base_mult", "3", file, false, "\r\n").linesChanged, 1);
    QByteArray expected = before;
    expected.replace("base_mult: 1\r\n", "base_mult: 3\r\n");
    EXPECT_EQ(ReadFile(file), expected);
}

TEST_F(ServerConfig, RefusedValuesAndUnreadableFilesWriteNothing) {
    const QByteArray before = "data: old\r\n";
    WriteFile(file, before);
    // Line ends, tabs, DEL and a character past Latin-1 are refused, as is an empty key, and the
    // file keeps its bytes.
    for (const QString& value :
         {QString("a\nb"), QString("a\rb"), QString("a\tb"), QString(QChar(0x7F)), QString("caf") + QChar(0x0107)}) {
        const ServerConfigResult result = SetServerConfigValue("data", value, file, true);
        EXPECT_EQ(result.status, ServerConfigStatus::kValueRefused);
        EXPECT_TRUE(result.Failed());
        EXPECT_FALSE(result.reason.isEmpty());
    }
    EXPECT_EQ(SetServerConfigValue("", "1", file, true).status, ServerConfigStatus::kValueRefused);
    EXPECT_EQ(ReadFile(file), before);

    // An unreadable path, missing or a directory, is reported as such and no file is created.
    const ServerConfigResult missing = SetServerConfigValue("data", "x", file + ".missing", true);
    EXPECT_EQ(missing.status, ServerConfigStatus::kFileUnreadable);
    EXPECT_FALSE(QFile::exists(file + ".missing"));
    EXPECT_EQ(SetServerConfigValue("data", "x", QFileInfo(file).absolutePath(), true).status,
              ServerConfigStatus::kFileUnreadable);
}

TEST_F(ServerConfig, AReplaceThatCannotHappenLeavesTheFileWhole) {
    const QByteArray before = "base_mult: 1\r\nother\r\n";
    WriteFile(file, before);
    // The replace fails there, so the reason names .tmp and the file keeps its bytes.
    WriteFile(file + ".tmp/keep", "x"); // a non-empty directory where the temporary file goes
    ::chmod(QFile::encodeName(file).constData(), 0640);
    const ServerConfigResult result = SetServerConfigValue("base_mult", "9", file, false);
    EXPECT_EQ(result.status, ServerConfigStatus::kReplaceFailed);
    EXPECT_TRUE(result.reason.contains(".tmp"));
    EXPECT_EQ(ReadFile(file), before);

    // Once the way is clear the write succeeds, and the new file keeps the 0640 mode set on the
    // old one.
    QDir(file + ".tmp").removeRecursively();
    ASSERT_EQ(SetServerConfigValue("base_mult", "9", file, false).status, ServerConfigStatus::kWritten);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u); // the old file's mode kept
}

} // namespace
} // namespace velkor
