#pragma once
// The transfer of one database file between the local disk and the FTP
// server, with its steps listed in the FTP Log window.

#include "remote/ftp_names.h"

#include <QString>

namespace velkor {


// True when the remote file of kind was copied to localPath. A failed
// download leaves localPath as it was. False at once, with nothing logged
// or shown, when FTP mode is off; a transfer asked for while another one is
// under way is refused.
bool DownloadServerFile(int kind, const QString& localPath);
// True when localPath was copied to the remote file of kind.
bool UploadServerFile(int kind, const QString& localPath);

} // namespace velkor
