/*
 * Gives one editor window its pair of database paths: either the configured files or, in FTP mode,
 * both server files downloaded into the window's own temporary files. Fetch first resets the paths
 * and the failure report, then downloads accounts before players, asking stopWanted in between.
 * Only when both files arrive does it point the path globals at the copies and set pathsChanged_.
 * GiveBackPaths, which the destructor also runs, undoes that once.
 */
#include "editors/accounts/database_copies.h"

#include "core/settings.h"
#include "net/ftp_client.h"
#include "platform/private_dir.h"
#include "remote/ftp_transfer.h"

#include <QFile>

namespace velkor {

AccountDatabaseCopies::~AccountDatabaseCopies() { GiveBackPaths(); }

bool DownloadServerCopy(int kind, const QString& path, QString* reason) {
    // A download refused because another transfer holds the connection
    // leaves FtpLastError as the last one made it.
    const bool refused = FtpInUse();
    if (DownloadServerFile(kind, path)) return true;
    *reason = refused ? QStringLiteral("another FTP transfer is under way") : FtpLastError.trimmed();
    // A blank server reason still leaves the status line a reason to show.
    if (reason->isEmpty()) *reason = QStringLiteral("the FTP Log says why");
    return false;
}

bool AccountDatabaseCopies::Download(int kind, const QString& path, const CopyDownloadSteps& steps) {
    if (steps.starting) steps.starting(kind);
    if (DownloadServerCopy(kind, path, &failureReason_)) return true;
    failedFile_ = FtpBareName(kind);
    return false;
}

void AccountDatabaseCopies::Fetch(const CopyDownloadSteps& steps) {
    configuredAccounts_ = AccountsFile;
    configuredPlayers_ = PlayersFile;
    accounts_ = AccountsFile;
    players_ = PlayersFile;
    failedFile_.clear();
    failureReason_.clear();
    if (!FtpEnabled) return;
    copies_ = std::make_unique<WindowTempFiles>();
    // The && chain stops at the first failed download or at a wanted stop. A stop leaves
    // failedFile_ empty but fromServer_ false, so the accounts copy is deleted with the rest.
    fromServer_ = Download(kFtpAccounts, copies_->File1(), steps) && !(steps.stopWanted && steps.stopWanted()) &&
                  Download(kFtpPlayers, copies_->File2(), steps);
    if (!fromServer_) {
        // A lone accounts copy is not used: the two files belong together.
        copies_->Delete();
        return;
    }
    accounts_ = copies_->File1();
    players_ = copies_->File2();
    AccountsFile = accounts_;
    PlayersFile = players_;
    pathsChanged_ = true;
}

void AccountDatabaseCopies::Delete() {
    if (copies_) copies_->Delete();
}

QString AccountDatabaseCopies::Keep(int kind, const QString& stem) {
    if (!copies_) return QString();
    const QString kept = NewPrivateFileName(stem);
    return QFile::rename(kind == kFtpAccounts ? copies_->File1() : copies_->File2(), kept) ? kept : QString();
}

void AccountDatabaseCopies::GiveBackPaths() {
    if (!pathsChanged_) return;
    pathsChanged_ = false;
    // Each global is restored only while it still names the copy, so a path that settings read
    // meanwhile have set survives.
    if (AccountsFile == accounts_) AccountsFile = configuredAccounts_;
    if (PlayersFile == players_) PlayersFile = configuredPlayers_;
}

} // namespace velkor
