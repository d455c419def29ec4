#include "editors/accounts/database_copies.h"

#include "core/settings.h"
#include "platform/private_dir.h"
#include "remote/ftp_transfer.h"

#include <QFile>

namespace velkor {

AccountDatabaseCopies::~AccountDatabaseCopies() { GiveBackPaths(); }

void AccountDatabaseCopies::Fetch() {
    configuredAccounts_ = AccountsFile;
    configuredPlayers_ = PlayersFile;
    accounts_ = AccountsFile;
    players_ = PlayersFile;
    if (!FtpEnabled) return;
    copies_ = std::make_unique<WindowTempFiles>();
    fromServer_ =
        DownloadServerFile(kFtpAccounts, copies_->File1()) && DownloadServerFile(kFtpPlayers, copies_->File2());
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
    if (AccountsFile == accounts_) AccountsFile = configuredAccounts_;
    if (PlayersFile == players_) PlayersFile = configuredPlayers_;
}

} // namespace velkor
