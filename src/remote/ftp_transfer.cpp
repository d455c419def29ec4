#include "remote/ftp_transfer.h"

#include "core/settings.h"
#include "net/ftp_client.h"
#include "remote/wftplog.h"

namespace velkor {
namespace {

constexpr int kStep = 1;
constexpr int kFailure = 3;

// Steps 1 to 3 of both transfers: the window, the connection and the claim
// on it. False when the transfer must not go on.
bool BeginTransfer(int kind, FtpExclusiveUse& use) {
    if (!FtpLogLoaded) ShowFtpLogWindow();
    if (!use.Acquired()) {
        FtpLogEvent(kFailure, QStringLiteral("Another FTP transfer is under way; ") + FtpBareName(kind) +
                                  QStringLiteral(" was not transferred."));
        return false;
    }
    if (FtpConnected) {
        FtpLogEvent(kStep, QStringLiteral("Already connected to server."));
    } else {
        FtpLogEvent(kStep, QStringLiteral("Not connected; attempting connection.."));
        FtpConnect(QString(), QString(), QString());
    }
    return true;
}

bool ChangeToBaseDirectory() {
    FtpLogEvent(kStep, QStringLiteral("Changing directory to: ") + FtpDirectory);
    if (!FtpChangeDirectory(FtpDirectory)) {
        FtpLogEvent(kFailure, QStringLiteral("Couldn't change directory. Reason: ") + FtpLastError);
        return false;
    }
    FtpLogEvent(kStep, QStringLiteral("Directory changed."));
    return true;
}

} // namespace

QString FtpRemoteName(int kind) {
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

bool DownloadServerFile(int kind, const QString& localPath) {
    if (!FtpEnabled || FtpRemoteName(kind).isEmpty()) return false;
    FtpExclusiveUse use;
    if (!BeginTransfer(kind, use)) return false;
    const QString remote = FtpRemoteName(kind);
    FtpLogEvent(kStep, QStringLiteral("Attempting to download: ") + remote);
    if (!FtpConnected) return false;
    const QString current = FtpGetDirectory();
    FtpLogEvent(kStep, QStringLiteral("Current directory is: ") + current);
    if (current != FtpDirectory && !ChangeToBaseDirectory()) return false;
    if (FtpDownloadFile(remote, localPath, false)) {
        FtpLogEvent(kStep, FtpBareName(kind) + QStringLiteral(" downloaded successfully."));
        return true;
    }
    FtpLogEvent(kFailure,
                QStringLiteral("Couldn't download ") + FtpBareName(kind) + QStringLiteral(". Reason: ") + FtpLastError);
    return false;
}

bool UploadServerFile(int kind, const QString& localPath) {
    if (!FtpEnabled || FtpRemoteName(kind).isEmpty()) return false;
    FtpExclusiveUse use;
    if (!BeginTransfer(kind, use)) return false;
    const QString remote = FtpRemoteName(kind);
    FtpLogEvent(kStep, QStringLiteral("Attempting to upload: ") + remote);
    if (!FtpConnected) return false;
    FtpLogEvent(kStep, QStringLiteral("Current directory is: ") + FtpGetDirectory());
    if (!ChangeToBaseDirectory()) return false;
    if (FtpUploadFile(localPath, remote)) {
        FtpLogEvent(kStep, FtpBareName(kind) + QStringLiteral(" uploaded successfully."));
        return true;
    }
    FtpLogEvent(kFailure,
                QStringLiteral("Couldn't uploaded ") + FtpBareName(kind) + QStringLiteral(". Reason: ") + FtpLastError);
    return false;
}

} // namespace velkor
