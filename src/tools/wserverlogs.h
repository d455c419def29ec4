#pragma once
// The Server Logs window of the server-control panel.

namespace velkor {

// Unloads the window for good when it is loaded.
void UnloadServerLogsWindow();

} // namespace velkor
