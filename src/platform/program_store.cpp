/*
 * Reads and writes string settings in a QSettings store that is opened afresh on every call. The
 * store is a .conf file in the directory set by SetProgramStoreDirectory when one is set, and
 * otherwise the user-scope native store. Keys are "section/key".
 */
#include "platform/program_store.h"

#include "platform/program_dir.h"

#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace velkor {
namespace {

QString& StoreDirectory() {
    static QString directory;
    return directory;
}

// The store lives under the program's file name without its extension.
std::unique_ptr<QSettings> OpenStore() {
    const QString name = QFileInfo(ProgramFileName()).completeBaseName();
    if (!StoreDirectory().isEmpty())
        return std::make_unique<QSettings>(StoreDirectory() + u'/' + name + QStringLiteral(".conf"),
                                           QSettings::NativeFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velkor"), name);
}

QString StoreKey(const QString& section, const QString& key) { return section + u'/' + key; }

} // namespace

QString ReadProgramStore(const QString& section, const QString& key, const QString& defaultValue) {
    return OpenStore()->value(StoreKey(section, key), defaultValue).toString();
}

bool WriteProgramStore(const QString& section, const QString& key, const QString& value) {
    auto store = OpenStore();
    store->setValue(StoreKey(section, key), value);
    // sync writes the change out now and sets the status that decides the result.
    store->sync();
    return store->status() == QSettings::NoError;
}

void SetProgramStoreDirectory(const QString& directory) { StoreDirectory() = directory; }

} // namespace velkor
