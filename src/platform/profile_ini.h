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
// A value with blanks or quotes at either end is stored inside double quotes,
// so that GetProfileString gives back exactly what was written. False, with
// error set, when the file could not be written or GetProfileString could not
// find or give back what would be written: text that cannot stay on one line,
// a key with "=" or beginning with "[", a section with "]", names with blanks
// at either end, values over 59999 characters.
bool WriteProfileString(const QString& section, const QString& key, const QString& value, const QString& file,
                        QString* error = nullptr);

} // namespace velkor
