#pragma once
// Loading the settings as the program does at start-up and after the
// Settings window saves: the globals from Velkor.ini, the FTP login, the FTP
// Log window in FTP mode, then the item table.

namespace velkor {

void InitSettings();

} // namespace velkor
