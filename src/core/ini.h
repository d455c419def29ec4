#pragma once
// The only access to INI files.

#include <QString>

namespace velkor {

QString ReadINI(const QString& section, const QString& key, const QString& defaultValue, const QString& file);

// True when the value was stored.
bool WriteINI(const QString& section, const QString& key, const QString& value, const QString& file);

} // namespace velkor
