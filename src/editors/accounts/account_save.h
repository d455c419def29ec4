#pragma once
// Save Changes of the Account Editor as one change of two files: the
// characters in players.txt follow each loaded account's current ID and
// accounts.txt gets the rows; both new files are written before either
// replaces its old one, so a failure anywhere changes neither.

#include "data/account_file.h"

#include <QHash>
#include <QString>

#include <functional>

namespace velkor {

class ListItem;
class ListView;

// The account's fields as a row holds them.
QString AccountField(const ListItem* row, const QString& key);
// Whether the row was read from the file (created rows have no key and no
// characters).
bool IsLoadedAccountRow(const ListItem* row);

// Loaded ID (ACCOUNTIDOLD) to current ID for every loaded row in list order;
// the first row that carries a loaded ID decides where its characters go, so
// no character moves twice. afterRow(n) is called after row n.
QHash<QString, QString> AccountRenumbering(const ListView& list, const std::function<void(int)>& afterRow = {});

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
AccountsCommit CommitAccountFiles(const ListView& list, const AccountsCarry& carry,
                                  const QHash<QString, QString>& renumbering, const QString& accountsFile,
                                  const QString& playersFile);

} // namespace velkor
