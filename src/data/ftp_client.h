#pragma once
// The FTP connection of the whole program.

#include <QString>

namespace velkor {

// Stores the login for later connections; connects nothing.
void FtpSetLogin(const QString& host, const QString& user, const QString& password);

// One line in the FTP Log window (icon 1 to 4); nothing when it is not loaded.
void FtpLogEvent(int icon, const QString& text);

} // namespace velkor
