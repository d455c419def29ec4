#pragma once
// The accounts.txt and players.txt that one opening of an account or
// character editor works on: the configured files, or in FTP mode copies of
// the server's files that belong to that window alone (both downloaded, or
// neither used). While the copies are used the path globals name them; they
// name the configured files again when given back.

#include "data/temp_files.h"

#include <QString>

#include <memory>

namespace velkor {

class AccountDatabaseCopies {
public:
    AccountDatabaseCopies() = default;
    ~AccountDatabaseCopies();
    AccountDatabaseCopies(const AccountDatabaseCopies&) = delete;
    AccountDatabaseCopies& operator=(const AccountDatabaseCopies&) = delete;

    // Takes the configured files; in FTP mode first downloads both into
    // copies of the window's own (window events run meanwhile).
    void Fetch();

    // Whether both copies came from the server.
    bool FromServer() const { return fromServer_; }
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
    std::unique_ptr<WindowTempFiles> copies_;
    QString accounts_;
    QString players_;
    QString configuredAccounts_;
    QString configuredPlayers_;
    bool fromServer_ = false;
    bool pathsChanged_ = false;
};

} // namespace velkor
