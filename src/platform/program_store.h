#pragma once
// The per-program settings store of the platform (QSettings in its native
// format), kept apart from Velkor.ini: values that outlive the settings file.

#include <QString>

namespace velkor {

QString ReadProgramStore(const QString& section, const QString& key, const QString& defaultValue);
// False when the store could not be written.
bool WriteProgramStore(const QString& section, const QString& key, const QString& value);

// Tests keep the store in a directory of their own; "" is the user's real one.
void SetProgramStoreDirectory(const QString& directory);

} // namespace velkor
