#pragma once
// Small routines every window shares: file tests and deletes, path helpers.

#include <QString>

namespace velkor {

// True when the file's length can be read: false for a directory, a missing
// file or one we may not look at.
bool FileExists(const QString& path);

// Deletes the file; every error is ignored.
void DeleteFileQuiet(const QString& path);

// Appends the path separator when the text does not end in one; the caller's
// text changes too.
QString& AddTrailingBackslash(QString& path);

} // namespace velkor
