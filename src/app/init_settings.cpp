/*
 * Applies the settings in a fixed order: ReadSettings first, then the FTP login when FTP is on;
 * only when ReadSettings returns true does it go on to the FTP Log window, the item file check and
 * LoadItems.
 */
#include "app/init_settings.h"

#include "core/general.h"
#include "core/settings.h"
#include "core/settings_load.h"
#include "data/items.h"
#include "net/ftp_client.h"
#include "remote/wftplog.h"
#include "ui/plain_message.h"

namespace velkor {

void InitSettings() {
    const bool complete = ReadSettings();
    if (FtpEnabled) FtpSetLogin(FtpHost, FtpUsername, FtpPassword);
    if (!complete) return;

    if (FtpEnabled) {
        ShowFtpLogWindow();
        FtpLogEvent(1, QStringLiteral("FTP Display Log enabled; showing window."));
        // In FTP mode the item file is always the local item_db2.txt in AppDirectory; the warning
        // only informs, and LoadItems still runs afterwards.
        ItemFile = AppDirectory + QStringLiteral("item_db2.txt");
        if (!FileExists(ItemFile)) {
            ShowPlainMessage(
                PlainIcon::Warning,
                QStringLiteral("FTP mode is enabled.\r\n\r\n"
                               "To speed things up, you will need to copy the ITEM_DB2.TXT file from\r\n"
                               "the FTP server to Velkor's directory. Not doing this will result in errors\r\n"
                               "during Velkor's usage."));
        }
    }
    LoadItems();
}

} // namespace velkor
