#pragma once
// The FTP Log window, where every FTP step is listed.

namespace velkor {

// Shows the window (modeless), loading it first when it is not loaded.
void ShowFtpLogWindow();
// Unloads the window when it is loaded.
void UnloadFtpLogWindow();

} // namespace velkor
