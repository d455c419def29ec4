/*
 * Tests for backup folders and their file operations. They check how backup folders are named,
 * which names are refused, and which directory entries are listed. The file operations create
 * private directories, copy files whole, remove a backup folder without following links, and
 * restore files only after every backup file has been checked. POSIX lstat and symlink let the
 * tests read a link's own mode and plant links at targets.
 */
#include "data/backups.h"

#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

// lstat reports on the link itself rather than its target. Only the permission bits are kept, and
// a missing path gives 0.
unsigned ModeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

bool Link(const QString& target, const QString& link) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

TEST(BackupNames, FolderNamesAndWhatIsListed) {
    // Folders are named "YYYY-MM-DD - name". A name must follow " - ", and the date must have
    // four, two and two digits.
    EXPECT_EQ(BackupFolderName(QDate(2003, 10, 8), QStringLiteral("Manual Backup")), "2003-10-08 - Manual Backup");
    const struct {
        const char* entry;
        bool backup;
    } cases[] = {
        {"2003-10-08 - Manual Backup", true},
        {"2003-10-08 - old-data", true},
        {"2003-10-08 - x", true},
        {"2003-10-08 - ", false},
        {"2003-10-08 -x", false},
        {"2003-10-08-x", false},
        {"2003-1a-08 - x", false},
        {"03-10-08 - x", false},
        {"holiday", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(IsBackupFolderName(QString::fromLatin1(c.entry)), c.backup);
    }
    // Name and date are split at " - ", and an entry that is not a backup folder gives an empty
    // name.
    EXPECT_EQ(BackupNameOf("2003-10-08 - old-data"), "old-data");
    EXPECT_EQ(BackupDateOf("2003-10-08 - old-data"), "2003-10-08");
    EXPECT_EQ(BackupNameOf("holiday"), "");
}

TEST(BackupNames, NamesThatCannotBeAFolderHere) {
    const struct {
        QString name;
        bool acceptable;
    } cases[] = {
        {"Manual Backup", true},
        {"old-data", true},
        {"...", true},
        {"a.b", true},
        {"Ünïcode", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../x", false},
        {"a/b", false},
        {"a\\b", false},
        {"a\nb", false},
        {"a\rb", false},
        {"a\tb", false},
        {QString(QChar(0x7F)), false},
        {QString(QChar(0x85)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(IsAcceptableBackupName(c.name), c.acceptable);
    }
}

class BackupFiles : public test::ProgramTest {
protected:
    void SetUp() override {
        test::ProgramTest::SetUp();
        // Each test gets a fresh directory. The trailing slash lets paths be built by appending
        // names.
        root = test::NewDirectory(QStringLiteral("backups")) + u'/';
    }
    QString root;
};

TEST_F(BackupFiles, ListingIsSortedAndTakesDirectoriesAndLinksToThem) {
    for (const char* name : {"2003-10-08 - b", "2003-01-02 - a", "2004-01-01 - c", "plain"})
        QDir().mkpath(root + QString::fromLatin1(name));
    WriteFile(root + QStringLiteral("2003-05-05 - file"), "x");
    const QString elsewhere = test::NewDirectory(QStringLiteral("elsewhere"));
    ASSERT_TRUE(Link(elsewhere, root + QStringLiteral("2003-06-06 - link")));
    ASSERT_TRUE(Link(root + QStringLiteral("missing"), root + QStringLiteral("2003-07-07 - dangling")));
    // Only directories and links to directories with backup names are listed, in sorted order. The
    // plain file, the dangling link and "plain" are left out.
    EXPECT_EQ(ListBackupFolders(root),
              QStringList({"2003-01-02 - a", "2003-06-06 - link", "2003-10-08 - b", "2004-01-01 - c"}));
    EXPECT_TRUE(ListBackupFolders(root + QStringLiteral("nothing/")).isEmpty());
    EXPECT_TRUE(ListBackupFolders(QString()).isEmpty());
}

TEST_F(BackupFiles, PrivateDirectoriesAreMadeWithTheirParents) {
    const QString deep = root + QStringLiteral("a/b/c/");
    ASSERT_TRUE(MakePrivateDirectory(deep));
    // The parent "a" and the leaf "a/b/c" are both created with mode 0700.
    EXPECT_EQ(ModeOf(root + QStringLiteral("a")), 0700u);
    EXPECT_EQ(ModeOf(root + QStringLiteral("a/b/c")), 0700u);
    EXPECT_TRUE(MakePrivateDirectory(deep)); // there already
    WriteFile(root + QStringLiteral("file"), "x");
    ErrorInfo error;
    // A regular file in the path makes the call fail with a nonzero error number.
    EXPECT_FALSE(MakePrivateDirectory(root + QStringLiteral("file/sub"), &error));
    EXPECT_NE(error.number, 0);
}

TEST_F(BackupFiles, CopiesAreWholeOrAbsent) {
    // The byte pattern i*31 and a size that is not a whole number of mebibytes would show a
    // dropped or repeated chunk in the copy.
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    for (int i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31);
    WriteFile(root + QStringLiteral("from"), big);
    ASSERT_TRUE(CopyFileSafely(root + QStringLiteral("from"), root + QStringLiteral("to"), 0600));
    EXPECT_EQ(ReadFile(root + QStringLiteral("to")), big);
    EXPECT_EQ(ModeOf(root + QStringLiteral("to")), 0600u);

    ErrorInfo error;
    // A missing source reports kFileNotFound and leaves no target behind.
    EXPECT_FALSE(CopyFileSafely(root + QStringLiteral("missing"), root + QStringLiteral("to2"), 0600, &error));
    EXPECT_EQ(error.number, ErrorNumber::kFileNotFound);
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("to2")));
    // A link at the target is not written through.
    WriteFile(root + QStringLiteral("victim"), "keep");
    ASSERT_TRUE(Link(root + QStringLiteral("victim"), root + QStringLiteral("linked")));
    EXPECT_FALSE(CopyFileSafely(root + QStringLiteral("from"), root + QStringLiteral("linked"), 0600));
    EXPECT_EQ(ReadFile(root + QStringLiteral("victim")), "keep");
    // No entry whose name contains ".tmp" is left in the directory after the failed copies.
    EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden).filter(".tmp"), QStringList());
}

TEST_F(BackupFiles, RemovalDeletesLinksAsLinksAndLeavesLinkedFolders) {
    const QString live = test::NewDirectory(QStringLiteral("live")) + u'/';
    WriteFile(live + QStringLiteral("accounts.txt"), "live");
    const QString folder = root + QStringLiteral("2003-10-08 - x/");
    // The folder holds a hidden file and links to a file and a directory outside it, and all of
    // these must go without their targets being touched.
    WriteFile(folder + QStringLiteral("accounts.txt"), "copy");
    WriteFile(folder + QStringLiteral(".hidden"), "h");
    ASSERT_TRUE(Link(live + QStringLiteral("accounts.txt"), folder + QStringLiteral("to-file")));
    ASSERT_TRUE(Link(live, folder + QStringLiteral("to-dir")));
    EXPECT_EQ(RemoveBackupFolder(folder), FolderRemoval::kDone);
    EXPECT_FALSE(PathExists(folder));
    EXPECT_EQ(ReadFile(live + QStringLiteral("accounts.txt")), "live");

    const QString linked = root + QStringLiteral("2003-10-09 - y");
    ASSERT_TRUE(Link(live, linked));
    // A backup entry that is itself a link is refused by both remove and empty, and the link
    // stays.
    EXPECT_EQ(RemoveBackupFolder(linked + u'/'), FolderRemoval::kIsLink);
    EXPECT_EQ(EmptyBackupFolder(linked), FolderRemoval::kIsLink);
    EXPECT_TRUE(IsSymbolicLink(linked));
    EXPECT_EQ(ReadFile(live + QStringLiteral("accounts.txt")), "live");

    const QString nested = root + QStringLiteral("2003-10-10 - z/");
    QDir().mkpath(nested + QStringLiteral("inner"));
    ErrorInfo error;
    // A subdirectory inside the folder is not removed, so the call reports kFailed and "inner"
    // survives.
    EXPECT_EQ(RemoveBackupFolder(nested, &error), FolderRemoval::kFailed);
    EXPECT_NE(error.number, 0);
    EXPECT_TRUE(PathExists(nested + QStringLiteral("inner")));
}

TEST_F(BackupFiles, RestoreChecksEveryFileBeforeChangingAny) {
    const QString live = test::NewDirectory(QStringLiteral("live")) + u'/';
    WriteFile(live + QStringLiteral("accounts.txt"), "live accounts");
    WriteFile(live + QStringLiteral("players.txt"), "live players");
    WriteFile(root + QStringLiteral("accounts.txt"), "old accounts");
    const std::vector<RestoredFile> both = {
        {root + QStringLiteral("accounts.txt"), live + QStringLiteral("accounts.txt")},
        {root + QStringLiteral("players.txt"), live + QStringLiteral("players.txt")}};
    ErrorInfo error;
    // players.txt has no backup, so the call fails with kFileNotFound. accounts.txt comes first in
    // the list and is still not replaced.
    EXPECT_FALSE(RestoreBackupFiles(both, &error));
    EXPECT_EQ(error.number, ErrorNumber::kFileNotFound);
    EXPECT_EQ(ReadFile(live + QStringLiteral("accounts.txt")), "live accounts");

    // A backup file that is a link is not followed.
    ASSERT_TRUE(Link(live + QStringLiteral("players.txt"), root + QStringLiteral("players.txt")));
    // A backup file that is a link makes the whole restore fail before anything changes.
    EXPECT_FALSE(RestoreBackupFiles(both));
    EXPECT_EQ(ReadFile(live + QStringLiteral("accounts.txt")), "live accounts");

    QFile::remove(root + QStringLiteral("players.txt"));
    WriteFile(root + QStringLiteral("players.txt"), "old players");
    ASSERT_TRUE(RestoreBackupFiles(both));
    EXPECT_EQ(ReadFile(live + QStringLiteral("accounts.txt")), "old accounts");
    EXPECT_EQ(ReadFile(live + QStringLiteral("players.txt")), "old players");
    // Only the two restored files remain in the live directory, hidden entries included.
    EXPECT_EQ(QDir(live).entryList(QDir::Files | QDir::Hidden), QStringList({"accounts.txt", "players.txt"}));
}

} // namespace
} // namespace velkor
