#pragma once
// Private-profile INI files: "[section]" lines and "key=value" lines, section
// and key names compared without regard to letter case, values kept as
// written. A missing file, section or key reads as the caller's default.

#include <QString>

namespace velkor {

// The value of key in section, or def. Blanks around the value are not part
// of it, and one pair of double quotes around it is removed.
QString GetProfileString(const QString& section, const QString& key, const QString& def, const QString& file);

// Sets key in section to value, creating the file (mode 0600), the section or
// the key as needed; the file is replaced as a whole, never edited in place.
// False, with error set, when the file could not be written or the text
// cannot be stored on one line.
bool WriteProfileString(const QString& section, const QString& key, const QString& value, const QString& file,
                        QString* error = nullptr);

} // namespace velkor
