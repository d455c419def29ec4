#pragma once
// The account database as the windows use it: the Account Editor's list
// filled from accounts.txt and written back, the user-name look-up of the
// sign-up check, and the question about repeated account IDs.

#include "core/errors.h"
#include "core/settings.h"
#include "data/account_file.h"
#include "data/account_save.h"

#include <QColor>
#include <QString>

namespace velkor {

class ListItem;
class ListView;

// The account list's rows as the table of a load shows them: the columns
// made from the file's fields when the view asks.
const AccountTable* AccountTableOf(const ListItem* row);
// The table the list's rows show (the first row shown from one); null when
// no row is.
const AccountTable* ShownAccountTable(const ListView& list);

// The list's rows in list order as the save takes them: a row shown from
// table and not edited carries only its table row; every other row carries
// its record and key.
std::vector<AccountSaveRow> AccountSaveRows(const ListView& list, const AccountTable* table);

// Row colours of the account list.
inline const QColor kAccountEnabledColour(0, 0, 0);
inline const QColor kAccountDisabledColour(255, 0, 0);
inline const QColor kServerAccountColour(160, 160, 160);

// What the loader needs of the Account Editor.
class AccountListHost {
public:
    virtual ~AccountListHost() = default;
    virtual ListView* AccountList() = 0;
    virtual void LockAccountEditor(bool createEnabled) = 0;
    virtual void lvwAccounts_ItemClick(ListItem* row) = 0;
    virtual void SetAccountEditorStatus(const QString& text) = 0;
    // The password box shows "*" for each character when masked.
    virtual void SetPasswordBoxMasked(bool masked) = 0;
};

// Fills the host's empty list from the file; what the rows do not hold goes
// into carry for the save. False when the load took its failure path (the
// window is then locked).
bool LoadAccounts(AccountListHost& host, AccountsCarry& carry, const QString& accountsFile = AccountsFile);

// The file for the list's rows in list order.
QByteArray AccountsFileBytes(const ListView& list, const AccountsCarry& carry, const QString& lineEnd = LineTerminator);

// Writes the rows to the file through a temporary file. False (after the
// message) when it failed; the old file is then unchanged.
bool SaveAccounts(const ListView& list, const AccountsCarry& carry, const QString& accountsFile = AccountsFile);
// The message of a failed accounts save.
void ShowSaveAccountsError(const ErrorInfo& error);

// Whether some account has exactly this user name. When the file cannot be
// read the answer is true after the report: a name that cannot be checked
// counts as taken.
bool DoesAccountExistByUsername(const QString& userName, const QString& accountsFile = AccountsFile);

// The question about repeated IDs; Yes opens the files to edit by hand.
void ReportDuplicateAccountIDs(bool fromAccountEditor);

} // namespace velkor
