#pragma once
// The database files that travel over FTP and their names on the server.

#include <QString>

namespace velkor {

// The files that travel: the remote name follows the configured server
// layout, relative to FtpDirectory.
enum FtpFileKind { kFtpAccounts = 0, kFtpPlayers = 1, kFtpMonsters = 2 };

// "etc/accounts.txt" or "data/accounts.txt"..., "" for an unknown kind.
QString FtpRemoteName(int kind);
// "accounts.txt", "players.txt", "monster2.txt".
QString FtpBareName(int kind);

} // namespace velkor
