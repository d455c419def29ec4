#include "remote/ftp_transfer.h"

#include "core/settings.h"
#include "net/ftp_client.h"
#include "remote/server_change.h"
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

// A connection that could not be made: the log gives the server's answer
// (a refused login, say) so that the administrator can mend it.
bool NotConnected() {
    FtpLogEvent(kFailure, QStringLiteral("Couldn't connect to the server. Reason: ") + FtpLastError);
    return false;
}

enum class Outcome { kDone, kFailed, kConnectionLost };

// A failure is logged, except the first one caused by the server having
// closed the connection: that one is answered by connecting again.
Outcome Failed(bool mayRetry, const QString& line) {
    if (mayRetry && FtpConnectionClosedByServer()) return Outcome::kConnectionLost;
    FtpLogEvent(kFailure, line + FtpLastError);
    return Outcome::kFailed;
}

Outcome ChangeToBaseDirectory(bool mayRetry) {
    FtpLogEvent(kStep, QStringLiteral("Changing directory to: ") + FtpDirectory);
    // A relative setting is taken from the login's home, not from wherever
    // the last change left us, so every transfer reaches the same place.
    if (!FtpChangeDirectory(FtpResolveDirectory(FtpDirectory)))
        return Failed(mayRetry, QStringLiteral("Couldn't change directory. Reason: "));
    FtpLogEvent(kStep, QStringLiteral("Directory changed."));
    return Outcome::kDone;
}

Outcome DownloadSteps(int kind, const QString& localPath, bool mayRetry) {
    const QString current = FtpGetDirectory();
    FtpLogEvent(kStep, QStringLiteral("Current directory is: ") + current);
    if (current != FtpResolveDirectory(FtpDirectory)) {
        const Outcome changed = ChangeToBaseDirectory(mayRetry);
        if (changed != Outcome::kDone) return changed;
    }
    if (!FtpDownloadFile(FtpRemoteName(kind), localPath, false))
        return Failed(mayRetry,
                      QStringLiteral("Couldn't download ") + FtpBareName(kind) + QStringLiteral(". Reason: "));
    FtpLogEvent(kStep, FtpBareName(kind) + QStringLiteral(" downloaded successfully."));
    return Outcome::kDone;
}

Outcome UploadSteps(int kind, const QString& localPath, bool mayRetry) {
    FtpLogEvent(kStep, QStringLiteral("Current directory is: ") + FtpGetDirectory());
    const Outcome changed = ChangeToBaseDirectory(mayRetry);
    if (changed != Outcome::kDone) return changed;
    if (!FtpUploadFile(localPath, FtpRemoteName(kind)))
        return Failed(mayRetry,
                      QStringLiteral("Couldn't uploaded ") + FtpBareName(kind) + QStringLiteral(". Reason: "));
    FtpLogEvent(kStep, FtpBareName(kind) + QStringLiteral(" uploaded successfully."));
    return Outcome::kDone;
}

// Servers hang up on a connection left idle for a few minutes: a transfer
// that finds its connection closed connects again once and starts over.
template <typename Steps>
bool WithOneReconnection(Steps steps) {
    Outcome outcome = steps(true);
    if (outcome == Outcome::kConnectionLost) {
        FtpLogEvent(kStep, QStringLiteral("The server closed the connection (") + FtpLastError +
                               QStringLiteral("); connecting again.."));
        if (!FtpConnect(QString(), QString(), QString())) {
            FtpLogEvent(kFailure, QStringLiteral("Couldn't connect again. Reason: ") + FtpLastError);
            return false;
        }
        FtpLogEvent(kStep, QStringLiteral("Connected again."));
        outcome = steps(false);
    }
    return outcome == Outcome::kDone;
}

} // namespace

bool DownloadServerFile(int kind, const QString& localPath) {
    if (!FtpEnabled || FtpRemoteName(kind).isEmpty()) return false;
    FtpExclusiveUse use;
    const bool wasConnected = FtpConnected;
    if (!BeginTransfer(kind, use)) return false;
    FtpLogEvent(kStep, QStringLiteral("Attempting to download: ") + FtpRemoteName(kind));
    if (!FtpConnected) return NotConnected();
    // A change that an earlier run or connection left unended is settled first.
    if (!wasConnected) RecoverServerChanges();
    return WithOneReconnection([&](bool mayRetry) { return DownloadSteps(kind, localPath, mayRetry); });
}

bool UploadServerFile(int kind, const QString& localPath) {
    if (!FtpEnabled || FtpRemoteName(kind).isEmpty()) return false;
    FtpExclusiveUse use;
    const bool wasConnected = FtpConnected;
    if (!BeginTransfer(kind, use)) return false;
    FtpLogEvent(kStep, QStringLiteral("Attempting to upload: ") + FtpRemoteName(kind));
    if (!FtpConnected) return NotConnected();
    // A change that an earlier run or connection left unended is settled first.
    if (!wasConnected) RecoverServerChanges();
    return WithOneReconnection([&](bool mayRetry) { return UploadSteps(kind, localPath, mayRetry); });
}

} // namespace velkor
