#pragma once
// Small routines every window shares: file tests and deletes, path helpers,
// a random number in a range and the password mask.

#include <QString>

#include <cstdint>

namespace velkor {

// The larger of the two.
std::int32_t MaxLong(std::int32_t a, std::int32_t b);

// A random whole number from lo to hi inclusive, from std::rand() (the main
// window seeds it with std::srand).
std::int32_t RandomRange(std::int32_t lo, std::int32_t hi);

// 1 for true, 0 for false; sets check boxes from flags.
inline int BoolToInt(bool flag) { return flag ? 1 : 0; }

// How many characters of the text equal the one-character text (exact case);
// 0 when character is not exactly one character long.
int CountChar(const QString& character, const QString& text);

// True when the file's length can be read: false for a directory, a missing
// file or one we may not look at.
bool FileExists(const QString& path);

// Deletes the file; every error is ignored.
void DeleteFileQuiet(const QString& path);

// Appends the path separator when the text does not end in one (so "" becomes
// the separator alone); the caller's text changes too, and is returned.
QString& AddTrailingBackslash(QString& path);

// Adds the trailing separator to the caller's text, then deletes every plain
// file the directory lists. Hidden files (dotfiles) and sub-directories are
// not listed and stay; a missing directory deletes nothing. Throws VelkorError
// when a delete fails (the files before it are gone) and refuses, with a
// VelkorError and nothing deleted, an empty path and the root directory.
void EmptyFolder(QString& directory);

// "" for an empty text; otherwise "*" repeated length times, a length of -1
// meaning the text's own length (other negative lengths give "").
QString MaskText(const QString& text, int length = -1);

// There is no 8.3 form here: the absolute path of an existing file or
// directory, "" when nothing exists at the path.
QString GetShortPath(const QString& path);

} // namespace velkor
