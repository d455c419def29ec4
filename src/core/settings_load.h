#pragma once
// Filling the settings and path globals: their start values, and Velkor.ini
// read into them.

#include <cstdint>

namespace velkor {

// A TCP port. A registration port outside them is not read: the setting then
// holds 0, which the download refuses before connecting.
inline constexpr bool IsTcpPort(std::int64_t number) { return number >= 1 && number <= 65535; }

// Every global at its start value: the fixed paths beside the program, the
// tracker fields and the dialogs' exchange values.
void DeclareVars();

// Reads Velkor.ini into the settings and path globals. A value that cannot be
// read ends the reading there, after the report; false then. The program's
// InitSettings (src/app) runs this and then the steps that need the FTP
// module, the log window and the item table.
bool ReadSettings();

} // namespace velkor
