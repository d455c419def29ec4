/*
 * Maps each FtpFileKind to its file name on the server, with or without the directory that
 * IsDurnapV110 selects; any other kind gives an empty string, which the transfer functions take as
 * no such file.
 */
#include "remote/ftp_names.h"

#include "core/settings.h"

namespace velkor {

QString FtpRemoteName(int kind) {
    // Under either layout accounts and players share one directory and monsters have another, so
    // the three files sit in at most two directories.
    const QString data = IsDurnapV110 ? QStringLiteral("data/") : QStringLiteral("etc/");
    const QString config = IsDurnapV110 ? QStringLiteral("config/") : QStringLiteral("cfg/");
    switch (kind) {
        case kFtpAccounts:
            return data + QStringLiteral("accounts.txt");
        case kFtpPlayers:
            return data + QStringLiteral("players.txt");
        case kFtpMonsters:
            return config + QStringLiteral("monster2.txt");
        default:
            return QString();
    }
}

QString FtpBareName(int kind) {
    switch (kind) {
        case kFtpAccounts:
            return QStringLiteral("accounts.txt");
        case kFtpPlayers:
            return QStringLiteral("players.txt");
        case kFtpMonsters:
            return QStringLiteral("monster2.txt");
        default:
            return QString();
    }
}

} // namespace velkor
