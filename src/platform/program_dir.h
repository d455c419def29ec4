#pragma once
// Where the program itself lives: its settings file, Data/ and the manual sit
// beside the executable.

#include <QString>

namespace velkor {

// The executable's directory, without a trailing separator.
QString ProgramDirectory();

// Tests point the program at a directory of their own.
void SetProgramDirectoryOverride(const QString& directory);

// The executable's file name without extension ("velkor").
QString ProgramFileName();

} // namespace velkor
