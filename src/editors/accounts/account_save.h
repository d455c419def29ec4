#pragma once
// Save Changes of the Account Editor: the list's rows as the data layer's
// two-file save takes them (data/account_save.h), and the account fields as
// a row holds them.

#include "data/account_save.h"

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

// The data layer's routines on the list itself, each adapting the rows once;
// a save that makes both calls adapts them once for the two (AccountSaveRows).
QHash<QString, QString> AccountRenumbering(const ListView& list, const std::function<void(int)>& afterRow = {});
AccountsCommit CommitAccountFiles(const ListView& list, const AccountsCarry& carry,
                                  const QHash<QString, QString>& renumbering, const QString& accountsFile,
                                  const QString& playersFile);

} // namespace velkor
