#pragma once
// The per-user directory for the program's own scratch files (FTP copies,
// downloads, the single-copy lock): mode 0700, owned by the user, files 0600.

#include <QString>

namespace velkor {

// The directory with a trailing separator, created on first use; "" when no
// safe directory can be had.
QString PrivateDirectory();

// Tests give each run a directory of its own.
void SetPrivateDirectoryOverride(const QString& directory);

// A new file name in the private directory, unique within this run:
// "<stem>-<pid>-<n>.<extension>". The file itself is not created.
QString NewPrivateFileName(const QString& stem, const QString& extension = QStringLiteral("txt"));

} // namespace velkor
