#pragma once
// Private-profile INI files: "[section]" lines and "key=value" lines, section
// and key names compared without regard to letter case, values kept as
// written. A missing file, section or key reads as the caller's default.

#include <QString>

#include <optional>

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

// Paths in the settings and the server's configuration files are stored in
// the bytes the file system names them by (UTF-8 here, as QFile::encodeName
// gives them), while the rest of such a file keeps its byte per character.
// In the text of a file, read byte per character (FromFileBytes), a stored
// path is the text whose bytes are the path's file-system bytes.
//
// That text for the path; nullopt when no bytes name exactly this path (a
// lone surrogate, say), so that a different path is never stored.
std::optional<QString> PathToFileText(const QString& path);
// The path whose file-system bytes the text holds. Text that is no name in
// the file system's encoding, such as a value older versions wrote one byte
// per character ("Donn\xE9es"), is taken as it reads, as it was then.
QString PathFromFileText(const QString& text);

// Why the path cannot be stored by WriteProfilePath ("" when it can): no
// bytes name it, or it holds a line break or NUL, which would end its line.
QString PathStorageRefusal(const QString& path);

// Why a path a file or folder browser gave cannot be taken ("" when it
// can): it names no existing entry. A name holding bytes that no character
// stands for comes back from the browser as another name, which would be
// stored in its place.
QString ChosenPathRefusal(const QString& path);

// GetProfileString for a path (PathFromFileText of the stored text); the
// default is a path as it stands.
QString GetProfilePath(const QString& section, const QString& key, const QString& def, const QString& file);
// WriteProfileString of a path in its file-system bytes; false, with error
// set, when it cannot be stored (PathStorageRefusal) or written.
bool WriteProfilePath(const QString& section, const QString& key, const QString& path, const QString& file,
                      QString* error = nullptr);

} // namespace velkor
