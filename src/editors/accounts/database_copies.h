#pragma once
// The accounts.txt and players.txt that one opening of an account or
// character editor works on: the configured files, or in FTP mode copies of
// the server's files that belong to that window alone (both downloaded, or
// neither used). While the copies are used the path globals name them; they
// name the configured files again when given back.

#include "data/temp_files.h"

#include <QString>

#include <functional>
#include <memory>

namespace velkor {

// Downloads the server's file of kind (kFtpAccounts...) into path, as
// DownloadServerFile does. After a failure *reason says why for a status
// line: the server's reason, that another transfer holds the connection, or
// that the FTP Log says why.
bool DownloadServerCopy(int kind, const QString& path, QString* reason);

// What a window hears of the downloads while the copies come.
struct CopyDownloadSteps {
    // Before each file's download, with its kind (kFtpAccounts, kFtpPlayers).
    std::function<void(int kind)> starting;
    // Asked before the second download: true stops there (a window that is
    // to close needs no players.txt).
    std::function<bool()> stopWanted;
};

class AccountDatabaseCopies {
public:
    AccountDatabaseCopies() = default;
    ~AccountDatabaseCopies();
    AccountDatabaseCopies(const AccountDatabaseCopies&) = delete;
    AccountDatabaseCopies& operator=(const AccountDatabaseCopies&) = delete;

    // Takes the configured files; in FTP mode first downloads both into
    // copies of the window's own (window events run meanwhile).
    void Fetch(const CopyDownloadSteps& steps = {});

    // Whether both copies came from the server.
    bool FromServer() const { return fromServer_; }
    // After a download that failed: the bare name of the server's file that
    // did not come, and why (DownloadServerCopy).
    const QString& FailedFile() const { return failedFile_; }
    const QString& FailureReason() const { return failureReason_; }
    const QString& Accounts() const { return accounts_; }
    const QString& Players() const { return players_; }

    // Deletes the copies (nothing when there are none).
    void Delete();
    // Moves the copy of accounts.txt (kind kFtpAccounts) or players.txt to a
    // new private name with the stem, which no window deletes; that name, or
    // "" when it could not be moved.
    QString Keep(int kind, const QString& stem);
    // The path globals name the configured files again, unless settings
    // read meanwhile have named others.
    void GiveBackPaths();

private:
    bool Download(int kind, const QString& path, const CopyDownloadSteps& steps);

    std::unique_ptr<WindowTempFiles> copies_;
    QString accounts_;
    QString players_;
    QString configuredAccounts_;
    QString configuredPlayers_;
    QString failedFile_;
    QString failureReason_;
    bool fromServer_ = false;
    bool pathsChanged_ = false;
};

} // namespace velkor
