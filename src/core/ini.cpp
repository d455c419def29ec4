#include "core/ini.h"

#include "platform/profile_ini.h"

namespace velkor {

QString ReadINI(const QString& section, const QString& key, const QString& defaultValue, const QString& file) {
    return GetProfileString(section, key, defaultValue, file);
}

bool WriteINI(const QString& section, const QString& key, const QString& value, const QString& file) {
    return WriteProfileString(section, key, value, file);
}

} // namespace velkor
