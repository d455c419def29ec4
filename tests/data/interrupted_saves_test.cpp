// Every save of the program killed before each of its file operations, then
// a fresh start and a load: the files are as they were or as the save made
// them, nothing the save made is left beside them, and the next save works;
// the same for a copy of the installation moved elsewhere after the kill,
// which is put right where it is without touching the original.

#include "core/ini.h"
#include "core/record.h"
#include "core/settings.h"
#include "data/account_save.h"
#include "data/backups.h"
#include "data/character_file.h"
#include "data/character_maintenance.h"
#include "data/file_conventions.h"
#include "data/monster_file.h"
#include "data/server_config.h"
#include "platform/safe_replace.h"
#include "platform/text_lines.h"
#include "support/kill_harness.h"
#include "support/test_env.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velkor {
namespace {

const QByteArray kAccounts = "1\tserver\tsrv\t-\tS\t0\r\n5\tann\tpa\t-\tF\t4\r\n9\tbob\tpb\t-\tM\t1\r\n";
const QByteArray kPlayers =
    "150000\t5,0\tAnn\t4,12,8\t1200,300,5000\t180,200,40,50\t9,8,7,6,5,4\t0,2\t7,8,0,0,0\t0,0\t3,1,0\t"
    "1201,2101,0,0,0\tharbor_town.gat,150,160\tharbor_town.gat,151,161\t0\t0,501,3,0,0,0,0,0,0,0,0 \tx16\t1,1 \t\r\n"
    "150001\t9,1\tBob\t0,1,1\t0,0,0\t40,40,11,11\t5,5,5,5,5,5\t48,0\t7,8,0,0,0\t0,0\t1,0,0\t0,0,0,0,0\t"
    "novice_camp.gat,50,50\tnovice_camp.gat,50,50\t0\t\t0\t\t\r\n";
const QByteArray kMonsters = "//monsters\r\n1002,PORING,Poring,1,50\r\n1031,POPORING,Poporing,14,344,`909:7000\r\n";
const QByteArray kItems = "//items\r\n501,Red_Potion,Red Potion,0,50\r\n909,Jellopy,Jellopy,3,6\r\n";
const QByteArray kLoginConfig = "// login\r\nallow_new_accounts: 1\r\nlogin_port: 6900\r\n";
const QByteArray kMapConfig = "base_mult: 1\r\njob_mult: 1\r\n";
const QByteArray kIni = "[Settings]\r\nDurnap Directory=/srv/durnap/\r\n";

// An installation's data directory: every file the program saves, and the
// administrator's own files beside them under names a careless clean-up
// might take.
void FillInstallation(const QString& dir) {
    const std::pair<const char*, QByteArray> files[] = {
        {"accounts.txt", kAccounts},
        {"players.txt", kPlayers},
        {"monster2.txt", kMonsters},
        {"item_db2.txt", kItems},
        {"login-server-config.txt", kLoginConfig},
        {"map-server-config.txt", kMapConfig},
        {"Velkor.ini", kIni},
        {"accounts.txt.old", "their accounts copy"},
        {"players.txt.bak", "their players copy"},
        {"monster2.txt.orig", "their monsters copy"},
        {"item_db2.txt.old", "their items copy"},
        {"notes.txt", "their notes"},
    };
    for (const auto& [name, bytes] : files) test::WriteFile(dir + u'/' + QString::fromLatin1(name), bytes);
}

// The path globals of a program whose settings name dir.
void PointAt(const QString& dir) {
    const QString base = dir + u'/';
    AccountsFile = base + "accounts.txt";
    PlayersFile = base + "players.txt";
    MonsterFile = base + "monster2.txt";
    ItemFile = base + "item_db2.txt";
    LoginServerConfigFile = base + "login-server-config.txt";
    MapServerConfigFile = base + "map-server-config.txt";
    GrfFilesFile = base + "grf-files.txt";
    IniFile = base + "Velkor.ini";
    SoftDateFile = base + "SoftDate.ini";
}

AccountSaveRow Unchanged(int tableRow) { return {tableRow, true, std::nullopt, QString()}; }

// The Account Editor's Save Changes: account 5 became a GM account (its
// characters follow it), another account was created.
bool SaveAccountEditor(const QString& dir, bool changeAnId) {
    QByteArray bytes;
    if (!ReadWholeFile(dir + "/accounts.txt", &bytes)) return false;
    auto table = std::make_shared<AccountTable>();
    table->Read(bytes);
    AccountsCarry carry;
    carry.SetTable(table);
    std::vector<AccountSaveRow> rows = {Unchanged(0), Unchanged(1), Unchanged(2)};
    if (changeAnId)
        rows[1] = {1, true, SetField(table->Record(1), "ACCOUNTID", "100001", RecordSeparator, RecordMark),
                   "_account_1"};
    rows.push_back({-1, false, MakeAccountRecord("7", "7", "User 4", "4242", "-", "M", "1"), QString()});
    const AccountsCommit commit = CommitAccountFiles(rows, carry, AccountRenumbering(table.get(), rows),
                                                     dir + "/accounts.txt", dir + "/players.txt");
    return commit.result == AccountsCommitResult::kSaved;
}

// The Character Editor's Save Changes after Bob was removed: players.txt
// streamed from the load's table into its replacement.
bool SaveCharacterEditor(const QString& dir) {
    QByteArray bytes;
    if (!ReadWholeFile(dir + "/players.txt", &bytes)) return false;
    CharacterTable table;
    table.Read(bytes, true);
    SafeFileWriter out;
    return out.Open(dir + "/players.txt", ".tmp") && table.Write({{0, nullptr}}, [&out](QByteArrayView piece) {
        return out.Write(piece.data(), piece.size());
    }) && out.Commit();
}

// The Monster Editor's Save Changes after Poring's HP changed.
bool SaveMonsterEditor(const QString& dir) {
    QByteArray bytes;
    if (!ReadWholeFile(dir + "/monster2.txt", &bytes)) return false;
    const MonstersParse parse = ParseMonsters(bytes);
    MonsterCarry carry;
    for (const ParsedMonster& monster : parse.monsters) carry.linesBefore.push_back(monster.linesBefore);
    carry.trailingLines = parse.trailingLines;
    ErrorInfo error;
    return WriteMonsterFile(
        dir + "/monster2.txt", static_cast<int>(parse.monsters.size()),
        [&parse](int i) {
            const QString& record = parse.monsters[static_cast<size_t>(i)].record;
            return i == 0 ? SetField(record, "HP", "99", RecordSeparator, RecordMark) : record;
        },
        carry, PausedTempFileReplace(".tmp"), {}, &error);
}

// The Item Editor's Save Changes: the rows through "item_db2.txt.new".
bool SaveItemEditor(const QString& dir) {
    return WriteLinesToFile(dir + "/item_db2.txt", {"//items", "501,Red_Potion,Red Potion,0,45", "909,Jellopy"},
                            PausedTempFileReplace(".new"));
}

// Restore Backup of both databases from a backup folder beside the data.
bool RestoreBackup(const QString& dir) {
    const QString backup = QFileInfo(dir).path() + "/backups/2026-01-01 - Manual Backup";
    return RestoreBackupFiles(
        {{backup + "/accounts.txt", dir + "/accounts.txt"}, {backup + "/players.txt", dir + "/players.txt"}});
}

void MakeBackup(const QString& dir) {
    const QString backup = QFileInfo(dir).path() + "/backups/2026-01-01 - Manual Backup";
    test::WriteFile(backup + "/accounts.txt", "1\tserver\tsrv\t-\tS\t0\r\n3\tcid\tpc\t-\tM\t9\r\n");
    test::WriteFile(backup + "/players.txt", "");
}

struct SaveKind {
    const char* name;
    std::function<bool(const QString& dir)> save;
    QStringList loaded; // the files the next load of them reads
};

void PrintTo(const SaveKind& kind, std::ostream* out) { *out << kind.name; }

const std::vector<SaveKind>& Kinds() {
    static const std::vector<SaveKind> kinds = {
        {"AccountEditorPair",
         [](const QString& dir) { return SaveAccountEditor(dir, true); },
         {"accounts.txt", "players.txt"}},
        {"AccountEditorAccountsAlone",
         [](const QString& dir) { return SaveAccountEditor(dir, false); },
         {"accounts.txt", "players.txt"}},
        {"AccountDeletion",
         [](const QString& dir) { return DeleteAccountFromPlayers("9", dir + "/players.txt"); },
         {"accounts.txt", "players.txt"}},
        {"CharacterEditor", SaveCharacterEditor, {"accounts.txt", "players.txt"}},
        {"MonsterEditor", SaveMonsterEditor, {"monster2.txt"}},
        {"ItemEditor", SaveItemEditor, {"item_db2.txt"}},
        {"BackupRestore", RestoreBackup, {"accounts.txt", "players.txt"}},
        {"ServerSetup",
         [](const QString& dir) {
             return SetServerConfigValue("allow_new_accounts", "0", dir + "/login-server-config.txt", false, "\r\n")
                        .status == ServerConfigStatus::kWritten;
         },
         {"login-server-config.txt"}},
        {"SettingsFile",
         [](const QString& dir) {
             return WriteINI("Settings", "Durnap Directory", "/srv/moved/", dir + "/Velkor.ini");
         },
         {"Velkor.ini"}},
    };
    return kinds;
}

const SaveKind* KindNamed(const QString& name) {
    for (const SaveKind& kind : Kinds())
        if (name == QString::fromLatin1(kind.name)) return &kind;
    return nullptr;
}

// A fresh installation under a directory of its own: <root>/data.
QString NewInstallation() {
    const QString root = test::NewDirectory("installation");
    const QString dir = root + "/data";
    FillInstallation(dir);
    MakeBackup(dir);
    return dir;
}

// Run by the tests below in a process of its own: makes one save in the
// installation it is given, killed before the given file operation.
TEST(InterruptedSaveChild, Run) {
    const SaveKind* kind = KindNamed(test::ChildValue("KIND"));
    if (!kind) return;
    const QString dir = test::ChildValue("DIR");
    PointAt(dir);
    test::ArmStepFromEnvironment();
    EXPECT_TRUE(kind->save(dir));
}

class InterruptedSave : public test::ProgramTest, public ::testing::WithParamInterface<SaveKind> {
protected:
    // A start of the program on the installation, then the load of the files the save wrote.
    static void StartAndLoad(const QString& dir, const SaveKind& kind) {
        PointAt(dir);
        RecoverInterruptedSave(SavedFiles());
        QStringList loaded;
        for (const QString& name : kind.loaded) loaded.append(dir + u'/' + name);
        RecoverInterruptedSave(loaded);
        for (const QString& file : loaded) {
            QByteArray bytes;
            EXPECT_TRUE(ReadWholeFile(file, &bytes)) << file.toStdString();
        }
    }
};

TEST_P(InterruptedSave, KilledAtEveryFileOperationTheFilesAreOldOrNewAndTheNextSaveWorks) {
    const SaveKind& kind = GetParam();
    // What the save makes when nothing stops it.
    const QString clean = NewInstallation();
    const test::DirectoryState before = test::StateOf(clean);
    PointAt(clean);
    ASSERT_TRUE(kind.save(clean));
    const test::DirectoryState after = test::StateOf(clean);
    ASSERT_NE(after, before);

    const auto expectOldOrNew = [&](const QString& dir) {
        const test::DirectoryState state = test::StateOf(dir);
        EXPECT_TRUE(state == before || state == after) << test::NamesOf(state);
    };
    int killed = 0;
    for (int step = 0; step < 200; ++step) {
        SCOPED_TRACE(step);
        const QString dir = NewInstallation();
        if (!test::RunKilledChild("InterruptedSaveChild.Run", step, {{"KIND", kind.name}, {"DIR", dir}})) {
            EXPECT_EQ(test::StateOf(dir), after);
            break;
        }
        ++killed;
        const test::DirectoryState left = test::StateOf(dir);

        // A copy kept with its links, moved elsewhere, is put right where it is...
        const QString copy = test::NewDirectory("copy") + "/data";
        test::CopyKeepingLinks(dir, copy);
        MakeBackup(copy);
        const QString moved = copy + "-moved";
        ASSERT_TRUE(QDir().rename(copy, moved));
        StartAndLoad(moved, kind);
        expectOldOrNew(moved);
        EXPECT_EQ(test::StateOf(dir), left) << "the original was touched";

        // ...and so is the installation itself.
        StartAndLoad(dir, kind);
        expectOldOrNew(dir);
        for (const QString& place : {dir, moved}) {
            PointAt(place);
            EXPECT_TRUE(kind.save(place)) << place.toStdString();
            EXPECT_EQ(test::StateOf(place), after) << place.toStdString();
        }
    }
    EXPECT_GT(killed, 3);
}

// A record cut short by a kill (empty, or a piece of its first line) beside
// the databases blocks no save: every save works without a load before it.
TEST_P(InterruptedSave, ARecordCutShortBlocksNoSave) {
    const SaveKind& kind = GetParam();
    const QString clean = NewInstallation();
    PointAt(clean);
    ASSERT_TRUE(kind.save(clean));
    const test::DirectoryState after = test::StateOf(clean);

    const QString dir = NewInstallation();
    test::WriteFile(dir + "/players.txt.velkor-commit", "");
    test::WriteFile(dir + "/accounts.txt.velkor-commit", "Velkor replace rec");
    PointAt(dir);
    EXPECT_TRUE(kind.save(dir));
    test::DirectoryState state = test::StateOf(dir);
    // Saves of other files leave the records to the next load of theirs.
    state.erase("players.txt.velkor-commit");
    state.erase("accounts.txt.velkor-commit");
    EXPECT_EQ(state, after) << test::NamesOf(state);
    StartAndLoad(dir, kind);
    EXPECT_EQ(test::StateOf(dir), after);
}

INSTANTIATE_TEST_SUITE_P(EverySave, InterruptedSave, ::testing::ValuesIn(Kinds()),
                         [](const ::testing::TestParamInfo<SaveKind>& info) { return std::string(info.param.name); });

} // namespace
} // namespace velkor
