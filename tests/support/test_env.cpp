/*
 * Gives each test fresh directories under one run root and puts the program's globals back to
 * their start values. ProgramTest::SetUp runs the optional set-up hook, resets this state, records
 * the program and private directories and copies the data tables into place. TearDown runs the
 * tear-down hook and then handles pending events.
 */
#include "support/test_env.h"

#include "core/settings.h"
#include "core/settings_load.h"
#include "data/items.h"
#include "data/mapinfo.h"
#include "net/ftp_client.h"
#include "platform/local_addresses.h"
#include "platform/private_dir.h"
#include "platform/program_dir.h"
#include "platform/program_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velkor::test {
namespace {
// Set once by SetRunRoot; the counter keeps every NewDirectory name unique within the run, e.g.
// "program" gives root/program-1 and then "private" gives root/private-2.
QString runRoot;
int counter = 0;
} // namespace

void SetRunRoot(const QString& root) { runRoot = root; }

QString NewDirectory(const QString& stem) {
    const QString path = runRoot + QStringLiteral("/%1-%2").arg(stem).arg(++counter);
    QDir().mkpath(path);
    return path;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A file that cannot be opened becomes a test failure, and nothing is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as an empty array, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

void WriteOrRemoveFile(const QString& path, const QByteArray& bytes) {
    // Removing first means a null array leaves no file, while an empty but non-null array writes
    // an empty file.
    QFile::remove(path);
    if (!bytes.isNull()) WriteFile(path, bytes);
}

void ResetProgramState() {
    SetProgramDirectoryOverride(NewDirectory(QStringLiteral("program")));
    SetPrivateDirectoryOverride(NewDirectory(QStringLiteral("private")));
    SetProgramStoreDirectory(NewDirectory(QStringLiteral("store")));
    SetLocalAddressSource({});
    ResetSettingsGlobals();
    ResetFtpModule({5, 10, 10});
    ResetMapInfoTable();
    ResetItemTable();
    DeclareVars();
}

void CopyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    const QDir source(from);
    // Recurses into subdirectories; hidden entries are not listed, and QFile::copy does not
    // overwrite a file already at the target.
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            CopyTree(entry.filePath(), to + u'/' + entry.fileName());
        else
            QFile::copy(entry.filePath(), to + u'/' + entry.fileName());
    }
}

namespace {
ProgramTestHook& SetUpHook() {
    static ProgramTestHook hook;
    return hook;
}
ProgramTestHook& TearDownHook() {
    static ProgramTestHook hook;
    return hook;
}
} // namespace

void SetProgramTestHooks(ProgramTestHook setUp, ProgramTestHook tearDown) {
    SetUpHook() = std::move(setUp);
    TearDownHook() = std::move(tearDown);
}

void ProgramTest::SetUp() {
    // The hook runs before the reset, so the reset still applies after anything the hook sets.
    if (SetUpHook()) SetUpHook()();
    ResetProgramState();
    // Both paths end in a separator, so "Data" is appended directly.
    programDir = AppDirectory;
    privateDir = PrivateDirectory();
    // The program's own tables sit beside it, as the build lays them out.
    CopyTree(QStringLiteral(VELKOR_SOURCE_DIR "/resources/Data"), programDir + QStringLiteral("Data"));
}

void ProgramTest::TearDown() {
    if (TearDownHook()) TearDownHook()();
    QCoreApplication::processEvents();
}

} // namespace velkor::test
