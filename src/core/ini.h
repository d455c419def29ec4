#pragma once
// The only access to INI files.

#include <QString>

namespace velkor {

QString ReadINI(const QString& section, const QString& key, const QString& defaultValue, const QString& file);

// True when the value was stored. A text with a character the file cannot
// hold (beyond one byte, a line break) is not: it is never stored as "?".
bool WriteINI(const QString& section, const QString& key, const QString& value, const QString& file);

// Why the text cannot be a value of an INI file ("" when it can): the file
// keeps one byte per character, and a value ends at its line's end.
QString INIValueRefusal(const QString& value);

// A path setting, stored in the bytes the file system names it by, so that
// the name read back is the one written. A value older versions stored one
// byte per character reads as it did then. The default is a path as it stands.
QString ReadINIPath(const QString& section, const QString& key, const QString& defaultPath, const QString& file);
// True when the path was stored; false, with why set when asked, when it
// cannot be (no bytes name it, a line break) or the file was not written.
bool WriteINIPath(const QString& section, const QString& key, const QString& path, const QString& file,
                  QString* why = nullptr);

} // namespace velkor
