#include "core/ini.h"

#include "platform/profile_ini.h"

namespace velkor {

QString ReadINI(const QString& section, const QString& key, const QString& defaultValue, const QString& file) {
    return GetProfileString(section, key, defaultValue, file);
}

bool WriteINI(const QString& section, const QString& key, const QString& value, const QString& file) {
    return WriteProfileString(section, key, value, file);
}

QString ReadINIPath(const QString& section, const QString& key, const QString& defaultPath, const QString& file) {
    return GetProfilePath(section, key, defaultPath, file);
}

bool WriteINIPath(const QString& section, const QString& key, const QString& path, const QString& file, QString* why) {
    return WriteProfilePath(section, key, path, file, why);
}

} // namespace velkor
