/*
 * Tests the private-profile file reader and writer and the path helpers built on them.
 * GetProfileString falls back to its default for a missing file, section or key.
 * WriteProfileString edits the file in place: it keeps unrelated lines and the existing spelling
 * of names, and it refuses any name or value the reader could not return unchanged. GetProfilePath
 * and WriteProfilePath also store a path in the bytes the file system uses for it. Most tests
 * check both the value read back and the exact bytes on disk.
 */
#include "platform/profile_ini.h"

#include "support/test_env.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace velkor {
namespace {

class ProfileIniTest : public ::testing::Test {
protected:
    QString file = test::NewDirectory(QStringLiteral("ini")) + QStringLiteral("/Velkor.ini");
};

TEST_F(ProfileIniTest, MissingFileSectionOrKeyGivesTheDefault) {
    EXPECT_EQ(GetProfileString("Settings", "Mask Passwords", "1", file), "1");
    test::WriteFile(file, "[Settings]\r\nA=1\r\n");
    EXPECT_EQ(GetProfileString("Paths", "A", "def", file), "def");
    EXPECT_EQ(GetProfileString("Settings", "B", "def", file), "def");
    EXPECT_EQ(GetProfileString("Settings", "A", "def", file), "1");
}

TEST_F(ProfileIniTest, SectionsAndKeysIgnoreLetterCase) {
    test::WriteFile(file, "[SETTINGS]\r\nmask passwords=0\r\n");
    EXPECT_EQ(GetProfileString("Settings", "Mask Passwords", "1", file), "0");
    ASSERT_TRUE(WriteProfileString("settings", "MASK PASSWORDS", "1", file));
    EXPECT_EQ(test::ReadFile(file), QByteArray("[SETTINGS]\r\nmask passwords=1\r\n"));
}

TEST_F(ProfileIniTest, ValuesAreKeptVerbatim) {
    struct Case {
        QString key;
        QString value;
    };
    const Case cases[] = {
        {"Durnap Directory", "C:\\Durnap\\server\\"},
        {"High Bytes", QString::fromLatin1("\xb2\xe1\xac\xff")},
        {"Equals", "a=b=c"},
        {"Inner Blanks", "one  two"},
        {"Empty", ""},
    };
    for (const Case& c : cases) ASSERT_TRUE(WriteProfileString("Paths", c.key, c.value, file)) << c.key.toStdString();
    for (const Case& c : cases) EXPECT_EQ(GetProfileString("Paths", c.key, "x", file), c.value) << c.key.toStdString();
    // A value is written one byte per character, not as UTF-8.
    EXPECT_TRUE(test::ReadFile(file).contains(QByteArray("High Bytes=\xb2\xe1\xac\xff\r\n")));
}

TEST_F(ProfileIniTest, BlanksAroundValuesAndOnePairOfQuotesAreNotPartOfTheValue) {
    // Lines ending in a bare LF are read too, and a tab counts as a blank when trimming.
    test::WriteFile(file, "[S]\n  Key One  =  spaced value \t\nQuoted=\"in quotes\"\nHalf=\"open\n");
    EXPECT_EQ(GetProfileString("S", "Key One", "", file), "spaced value");
    EXPECT_EQ(GetProfileString("S", "Quoted", "", file), "in quotes");
    // Only a matched pair of quotes is removed, so a lone opening quote stays part of the value.
    EXPECT_EQ(GetProfileString("S", "Half", "", file), "\"open");
}

TEST_F(ProfileIniTest, WritingCreatesSectionsAndKeysAndKeepsOtherLines) {
    test::WriteFile(file, "; our note\r\n[Paths]\r\nDurnap Directory=/srv\r\n\r\n[Settings]\r\nA=1\r\n");
    ASSERT_TRUE(WriteProfileString("Paths", "Ragnarok Directory", "/game", file));
    ASSERT_TRUE(WriteProfileString("Statistics", "Velkor Launch Total", "1", file));
    ASSERT_TRUE(WriteProfileString("Settings", "A", "2", file));
    // A new key goes after the last key of its section and before the blank line. A missing
    // section is added at the end, after a blank line. The comment line stays.
    EXPECT_EQ(test::ReadFile(file),
              QByteArray("; our note\r\n[Paths]\r\nDurnap Directory=/srv\r\nRagnarok Directory=/game\r\n\r\n"
                         "[Settings]\r\nA=2\r\n\r\n[Statistics]\r\nVelkor Launch Total=1\r\n"));
}

TEST_F(ProfileIniTest, NewFileIsPrivateToTheUser) {
    ASSERT_TRUE(WriteProfileString("Settings", "FTP - Password", "secret", file));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // Only the permission bits are compared: 0600 means read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ProfileIniTest, TextThatCannotStayOnOneLineIsRefused) {
    ASSERT_TRUE(WriteProfileString("S", "K", "old", file));
    QString error;
    EXPECT_FALSE(WriteProfileString("S", "K", "two\r\nlines", file, &error));
    // An "=" in a key would split the line in a different place when read back, so the key is
    // refused.
    EXPECT_FALSE(WriteProfileString("S", "K=", "v", file));
    EXPECT_FALSE(error.isEmpty());
    // The refused writes left the earlier value in place.
    EXPECT_EQ(GetProfileString("S", "K", "", file), "old");
}

TEST_F(ProfileIniTest, FailedWriteLeavesTheFileAndReportsIt) {
    const QString dir = test::NewDirectory();
    // A missing parent directory is not created, so the write fails.
    EXPECT_FALSE(WriteProfileString("S", "K", "v", dir + "/missing/Velkor.ini"));
    // A directory where the file should be cannot be replaced.
    EXPECT_FALSE(WriteProfileString("S", "K", "v", dir));
    EXPECT_TRUE(QFileInfo(dir).isDir());
}

// What the reader would give back differently is stored so that it comes
// back exactly, in a form the private-profile rules read the same way.
TEST_F(ProfileIniTest, ValuesWithBlanksOrQuotesAtTheirEndsComeBackExactly) {
    const QString values[] = {" lead",
                              "trail ",
                              "\ttab\t",
                              "  ",
                              "\"quoted\"",
                              "\"",
                              "\"\"",
                              "end\"",
                              "\"start",
                              "'single'",
                              QString::fromLatin1("\x22pass\x22"),
                              "  \"both\"  "};
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        ASSERT_TRUE(WriteProfileString("S", "K", value, file)); // a new key, then the same key replaced
        EXPECT_EQ(GetProfileString("S", "K", "default", file), value);
        ASSERT_TRUE(WriteProfileString("S", "K", value, file));
        EXPECT_EQ(GetProfileString("S", "K", "default", file), value);
    }
    // Values that read back as they are stay as they are.
    ASSERT_TRUE(WriteProfileString("S", "Plain", "in side \"quotes\" here", file));
    // No quoting is added when the reader would return the value as it stands.
    EXPECT_TRUE(test::ReadFile(file).contains("Plain=in side \"quotes\" here\r\n"));
}

TEST_F(ProfileIniTest, NamesTheReaderCouldNotFindAreRefused) {
    ASSERT_TRUE(WriteProfileString("S", "K", "v", file));
    const QByteArray before = test::ReadFile(file);
    const struct {
        QString section;
        QString key;
        QString value;
    } refused[] = {
        {"S", "[Key", "v"},
        {"S", " Key", "v"},
        {"S", "Key ", "v"},
        {"S", "\tKey", "v"},
        {" S", "Key", "v"},
        {"S ", "Key", "v"},
        {"S", "Key", QString(59999 + 1, u'x')},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE((c.section + "/" + c.key).toStdString());
        QString error;
        EXPECT_FALSE(WriteProfileString(c.section, c.key, c.value, file, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // None of the refused writes changed a byte of the file.
    EXPECT_EQ(test::ReadFile(file), before);
    // A "[" or blank inside a name is no obstacle.
    ASSERT_TRUE(WriteProfileString("Window Metrics", "a[b] c", "v", file));
    // The lookup ignores case here too.
    EXPECT_EQ(GetProfileString("window metrics", "A[B] C", "", file), "v");
}

// A path is stored in the bytes the file system names it by; the rest of
// the file keeps one byte per character.
TEST_F(ProfileIniTest, PathsAreStoredInTheirFileSystemBytes) {
    const struct {
        QString path;
        QByteArray stored;
    } cases[] = {
        {QStringLiteral("/srv/durnap/"), "/srv/durnap/"},
        {QString::fromUtf8("/srv/Donn\u00e9es/"),
         "/srv/Donn\xc3\xa9"
         "es/"},
        {QString::fromUtf8("/home/\u0420\u0435\u0437\u0435\u0440\u0432 \u5907\u4efd/"),
         "/home/\xd0\xa0\xd0\xb5\xd0\xb7\xd0\xb5\xd1\x80\xd0\xb2 \xe5\xa4\x87\xe4\xbb\xbd/"},
        {QString(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // The path's bytes, for example UTF-8 for non-ASCII letters, are held one per character.
        // PathFromFileText turns them back, and an empty path maps to empty text.
        EXPECT_EQ(PathToFileText(c.path), QString::fromLatin1(c.stored));
        EXPECT_EQ(PathFromFileText(QString::fromLatin1(c.stored)), c.path);
        // An empty refusal means the path can be stored.
        EXPECT_EQ(PathStorageRefusal(c.path), "");
        ASSERT_TRUE(WriteProfilePath("Settings", "Backup Location", c.path, file));
        // The CRLF on both sides makes sure the whole line matches, not just part of it.
        EXPECT_TRUE(test::ReadFile(file).contains("\r\nBackup Location=" + c.stored + "\r\n"));
        EXPECT_EQ(GetProfilePath("Settings", "Backup Location", "def", file), c.path);
    }
    // Other values keep their byte per character beside a path.
    ASSERT_TRUE(WriteProfileString("Settings", "FTP - Host", QString::fromLatin1("h\xe9te"), file));
    EXPECT_TRUE(test::ReadFile(file).contains("\r\nFTP - Host=h\xe9te\r\n"));

    // A value an older version wrote one byte per character is no UTF-8: it reads as it did.
    test::WriteFile(file,
                    "[Settings]\r\nBackup Location=/srv/Donn\xe9"
                    "es/\r\n");
    // Stored bytes that are not valid UTF-8 fall back to one character per byte, so the old single
    // high byte still reads as the same letter.
    EXPECT_EQ(GetProfilePath("Settings", "Backup Location", "def", file), QString::fromUtf8("/srv/Donn\u00e9es/"));
    // The default is a path as it stands, not file text.
    EXPECT_EQ(GetProfilePath("Settings", "Missing", QString::fromLatin1("/x/\xc3\xa9"), file),
              QString::fromLatin1("/x/\xc3\xa9"));

    // A path no bytes name, or one that would end its line, is refused and nothing changes.
    const QByteArray before = test::ReadFile(file);
    // A lone surrogate such as 0xd800 has no UTF-8 bytes, and a newline would end the line early.
    for (const QString& path :
         {QStringLiteral("/srv/") + QChar(0xd800) + QStringLiteral("x/"), QStringLiteral("/srv/two\nlines/")}) {
        // A refused path either fails to convert or has a non-empty refusal.
        EXPECT_FALSE(PathToFileText(path).has_value() && PathStorageRefusal(path).isEmpty());
        QString error;
        EXPECT_FALSE(WriteProfilePath("Settings", "Backup Location", path, file, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(test::ReadFile(file), before);
}

TEST_F(ProfileIniTest, LongValuesAreCutAt59999Characters) {
    test::WriteFile(file, "[S]\r\nK=" + QByteArray(70000, 'x') + "\r\n");
    // The reader returns at most 59999 characters, the same limit the writer enforces.
    EXPECT_EQ(GetProfileString("S", "K", "", file).size(), 59999);
}

} // namespace
} // namespace velkor
