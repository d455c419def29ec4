/*
 * Checks the three Durnap server executables and, when any of them runs, shows one warning box.
 * The box's middle sentence depends on whether the user is editing settings or restoring a backup.
 * The SuppressRunningMsg setting turns the box off, and WarnIfServersRunning chains the check and
 * the box.
 */
#include "ui/running_servers.h"

#include "core/settings.h"
#include "platform/server_probe.h"
#include "ui/msgbox.h"

namespace velkor {

bool AreServersRunning() {
    // All three are looked for, each by its full path.
    const bool charServer = IsServerRunning(CharServerExe);
    const bool loginServer = IsServerRunning(LoginServerExe);
    const bool mapServer = IsServerRunning(MapServerExe);
    // One server is enough: with only the map server up, this still returns true.
    return charServer || loginServer || mapServer;
}

void WarnServersRunning(ServersWarning what) {
    if (SuppressRunningMsg) return;
    const QString detected =
        QStringLiteral("Velkor has detected that at least one of the Durnap servers are currently running. ");
    const QString consequence =
        what == ServersWarning::kRestoring
            ? QStringLiteral("Please note that a running server keeps its own copy of the accounts and characters "
                             "and will write it over the restored files. Please stop the servers before restoring "
                             "a backup, and then start them again.")
            : QStringLiteral("Please note that editing any server settings while the servers are running will "
                             "result in the changes being lost. Please stop the servers before making any changes, "
                             "and then start them again.");
    // A warning icon and one Okay button, with no auto-close and position 0. The box stays on top
    // and its text area scrolls.
    MsgBoxEx(detected + consequence +
                 QStringLiteral("\r\n\r\nIf you are aware of this and would like to prevent this message being "
                                "displayed in the future, then use the Settings window to disable it."),
             kIconWarning, kButtonsOkay, QStringLiteral("Durnap Servers are running.."), 0, 0, true, true);
}

void WarnIfServersRunning(ServersWarning what) {
    if (AreServersRunning()) WarnServersRunning(what);
}

} // namespace velkor
