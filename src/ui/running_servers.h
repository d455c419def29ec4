#pragma once
// The running-servers check: a Durnap login, char or map server that runs
// keeps its own accounts and characters in memory and writes them over
// whatever was changed or restored meanwhile. Asked before a database
// editor opens and before a backup is restored.

namespace velkor {

// True when at least one of the three Durnap servers runs on this machine.
bool AreServersRunning();

// What the administrator is about to do while servers run.
enum class ServersWarning {
    kEditing,   // an editor opens
    kRestoring, // a backup replaces the databases
};

// The warning that the change will be lost, unless the settings say not to
// show it. Only the box: the caller has run AreServersRunning.
void WarnServersRunning(ServersWarning what = ServersWarning::kEditing);

// Both: the box when a server runs.
void WarnIfServersRunning(ServersWarning what);

} // namespace velkor
