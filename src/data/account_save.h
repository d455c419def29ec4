#pragma once
// The account save as one change of two files: the characters in
// players.txt follow each loaded account's current ID and accounts.txt gets
// the rows; both new files are written before either replaces its old one,
// so a failure anywhere changes neither. The rows come as plain values in
// list order, so the file code knows nothing of the list that shows them.

#include "core/settings.h"
#include "data/account_file.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace velkor {

// One account row to save. A row nobody edited carries no record: it is
// read and written as its line of the load's table, byte for byte.
struct AccountSaveRow {
    int tableRow = -1;             // the row of the load's AccountTable it shows; -1 for none
    bool loaded = false;           // read from the file: players.txt holds its characters
    std::optional<QString> record; // its own AccountRecord (edited, created or from no table)
    QString key;                   // its list key, set with record (the carry's extras without a table)
};

// Loaded ID (ACCOUNTIDOLD) to current ID for every loaded row in list order;
// the first row that carries a loaded ID decides where its characters go, so
// no character moves twice. table is the load's table the rows show (may be
// null); afterRow(n) is called after row n, counted from 1.
QHash<QString, QString> AccountRenumbering(const AccountTable* table, const std::vector<AccountSaveRow>& rows,
                                           const std::function<void(int)>& afterRow = {});

// The file for the rows in list order; the rows show carry.Table().
QByteArray AccountsFileBytes(const std::vector<AccountSaveRow>& rows, const AccountsCarry& carry,
                             const QString& lineEnd = LineTerminator);

enum class AccountsCommitResult {
    kSaved,
    kPlayersUnreadable, // players.txt could not be read or renumbered (reported)
    kReplaceFailed,     // the new files could not be put in place
};

struct AccountsCommit {
    AccountsCommitResult result = AccountsCommitResult::kSaved;
    QString detail; // why the replace failed
    bool playersChanged = false;
};

// Renumbers players.txt and writes accounts.txt as one change.
AccountsCommit CommitAccountFiles(const std::vector<AccountSaveRow>& rows, const AccountsCarry& carry,
                                  const QHash<QString, QString>& renumbering, const QString& accountsFile,
                                  const QString& playersFile);

} // namespace velkor
