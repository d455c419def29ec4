/*
 * Loads accounts.txt into the Account Editor's list and turns that list back into save rows and
 * file bytes. It also checks whether a user name is taken and asks about repeated account IDs.
 * LoadAccounts reads the file into a shared AccountTable and hands it to the list through
 * AccountListSource, so the columns are made from the table's bytes only when the view asks. The
 * same table is kept in the carry. On the save side, AccountTableOf finds each row's table: rows
 * shown from it and not edited go out as table rows, and every other row goes out as its record
 * and key.
 */
#include "editors/accounts/account_list.h"

#include "core/error_report.h"
#include "core/general.h"
#include "core/record.h"
#include "data/file_conventions.h"
#include "platform/safe_replace.h"
#include "platform/text_lines.h"
#include "ui/controls/listview.h"
#include "ui/controls/pages.h"
#include "ui/msgbox.h"
#include "ui/shell.h"

#include <QFileInfo>

namespace velkor {
namespace {

// Files smaller than this many bytes take the empty-file path of LoadAccounts, which shows no
// message box.
constexpr qint64 kEmptyAccountsFileSize = 20;
// Lines shorter than this are skipped by DoesAccountExistByUsername without being checked for a
// tab.
constexpr qsizetype kMinLookupLineLength = 6;

// Shared failure path of the load: it locks the editor with creating disabled, clears
// LoadingControls (which the successful path sets only around its first selection) and shows the
// file name with the error's description.
void LoadFailed(AccountListHost& host, const QString& accountsFile, const ErrorInfo& error) {
    host.LockAccountEditor(false);
    host.SetAccountEditorStatus(QStringLiteral("Cannot find accounts.txt!"));
    LoadingControls = false;
    MsgBoxEx(QStringLiteral("There was an error while trying to load in the accounts information from the following "
                            "file: ") +
                 accountsFile + QStringLiteral("\r\n\r\nIf you have ran ") + ProgramName +
                 QStringLiteral(" for the first time, please go into the Settings window and set the paths to the "
                                "specified sections.||The returned error was: ") +
                 error.description,
             kIconWarning, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
}

// Pairs an error number with its standard description for the reports below.
ErrorInfo Error(int number) { return {number, ErrorDescription(number)}; }

// Sub-items 1 to 4 show fields 1, 2, 4 and 5; the login date has no column.
constexpr int kShownField[] = {0, 1, 2, 4, 5};
constexpr int kSubItems = 4;

// Serves the list's columns for one load's rows straight from the shared table, so no per-row
// strings exist until the view asks; row is the table row and firstKey_ is the list's row count
// before the load.
class AccountListSource : public ListSource {
public:
    AccountListSource(std::shared_ptr<const AccountTable> table, bool masked, int firstKey)
        : table_(std::move(table)), masked_(masked), firstKey_(firstKey) {}
    // Keys continue after the rows already in the list: loaded into a list holding 3 rows, table
    // row 0 gets the key "_account_3".
    QString Key(int row) const override { return QStringLiteral("_account_") + QString::number(firstKey_ + row); }
    QString Text(int row) const override { return table_->FieldText(row, 0); }
    QString SubItem(int row, int n) const override {
        if (n < 1 || n > kSubItems) return QString();
        // Sub-item 2 is the password column; when masking is on, it shows the masked field instead
        // of the text.
        if (n == 2 && masked_) return MaskText(table_->FieldText(row, 2), -1);
        return table_->FieldText(row, kShownField[n]);
    }
    int SubItemCount(int) const override { return kSubItems; }
    // The tag is the table row's whole record; an edited row carries its own tag instead, which
    // AccountSaveRows and AccountField detect through HasOwnTag.
    QString Tag(int row) const override { return table_->Record(row); }
    const AccountTable& Table() const { return *table_; }

private:
    std::shared_ptr<const AccountTable> table_;
    bool masked_;
    int firstKey_;
};

} // namespace

// Null for a null row, for a row not shown from a source (SourceRow below 0) and for a row whose
// source is of another kind; the dynamic_cast is what tells account rows apart.
const AccountTable* AccountTableOf(const ListItem* row) {
    if (!row || row->SourceRow() < 0) return nullptr;
    const auto* source = dynamic_cast<const AccountListSource*>(row->Source());
    return source ? &source->Table() : nullptr;
}

// Scans in list order from item 1 and returns the first table found, so rows without a table that
// come before it are passed over.
const AccountTable* ShownAccountTable(const ListView& list) {
    for (int n = 1; n <= list.Count(); ++n)
        if (const AccountTable* table = AccountTableOf(list.Item(n))) return table;
    return nullptr;
}

std::vector<AccountSaveRow> AccountSaveRows(const ListView& list, const AccountTable* table) {
    // One entry per list row; list item n fills entry n - 1.
    std::vector<AccountSaveRow> rows(static_cast<size_t>(list.Count()));
    for (int n = 1; n <= list.Count(); ++n) {
        const ListItem* item = list.Item(n);
        AccountSaveRow& row = rows[static_cast<size_t>(n - 1)];
        row.loaded = item->HasKey();
        // A row counts as shown only from the given table; rows of another table, or with none,
        // are written from their tag and key like created rows.
        const bool shown = table && AccountTableOf(item) == table;
        if (shown) row.tableRow = item->SourceRow();
        // Only edited and created rows make a record; an unchanged row stays
        // its line of the table.
        if (!shown || item->HasOwnTag()) {
            row.record = item->Tag();
            row.key = item->Key();
        }
    }
    return rows;
}

bool LoadAccounts(AccountListHost& host, AccountsCarry& carry, const QString& accountsFile) {
    // Cleared first, so a failed load leaves no table from an earlier load in the carry.
    carry.Clear();
    // Called on both files before the existence check, so the check and the read see the files as
    // RecoverInterruptedSave leaves them.
    RecoverInterruptedSave({accountsFile, PlayersFile});
    if (!FileExists(accountsFile)) {
        LoadFailed(host, accountsFile, Error(ErrorNumber::kFileNotFound));
        return false;
    }
    // Below the size limit the load stops without a message: the editor is locked with creating
    // enabled, and LoadingControls is not touched on this path.
    if (QFileInfo(accountsFile).size() < kEmptyAccountsFileSize) {
        host.LockAccountEditor(true);
        host.SetAccountEditorStatus(QStringLiteral("Accounts.txt file empty.."));
        return false;
    }
    QByteArray bytes;
    QString readError;
    if (!ReadWholeFile(accountsFile, &bytes, &readError)) {
        LoadFailed(host, accountsFile, {ErrorNumber::kPathFileAccess, readError});
        return false;
    }

    auto table = std::make_shared<AccountTable>();
    // The window keeps its own count of the IDs; the table only tells
    // whether one repeats.
    table->Read(std::move(bytes), kMinAccountLineLength, AccountTable::Ids::kRepeatsOnly);
    // Only turns masking off; when MaskPasswords is set, the box keeps whatever mask state it
    // already had.
    if (!MaskPasswords) host.SetPasswordBoxMasked(false);
    ListView* list = host.AccountList();
    // The list's row count before the load; table row r becomes list item first + r + 1, because
    // list items are numbered from 1.
    const int first = list->Count();
    list->AddSourceRows(std::make_shared<AccountListSource>(table, MaskPasswords, first), table->Count());
    // Every column after the first is a sub-item, so the colour is applied across the whole row.
    const int subItems = list->ColumnCount() - 1;
    for (int r = 0; r < table->Count(); ++r) {
        ListItem* row = list->Item(first + r + 1);
        // Disabled accounts are red and unchecked; enabled ones are black and checked.
        const bool disabled = table->Disabled(r);
        row->SetForeColors(disabled ? kAccountDisabledColour : kAccountEnabledColour, subItems);
        row->SetChecked(!disabled);
    }
    // The carry gets the table before the failure check, so it holds the table even when the read
    // stopped early.
    carry.SetTable(table);
    if (table->Failed()) {
        // The line that stopped the load shows what it held.
        const QStringList& f = table->FailedFields();
        ListItem* row = list->Add(QStringLiteral("_account_") + QString::number(list->Count()), f.value(0));
        // Fills only the fields the failed line had: with 3 fields, sub-items 1 and 2 get fields 1
        // and 2, and sub-item 3 would need field 4, so the loop stops there.
        for (int n = 1; n <= kSubItems && kShownField[n] < f.size(); ++n) {
            const QString& value = f[kShownField[n]];
            row->SetSubItem(n, n == 2 && MaskPasswords ? MaskText(value, -1) : value);
        }
        LoadFailed(host, accountsFile, Error(ErrorNumber::kSubscriptOutOfRange));
        return false;
    }
    // A file past the size limit can still yield no rows; that is reported with the same subscript
    // error.
    if (list->Count() == 0) {
        LoadFailed(host, accountsFile, Error(ErrorNumber::kSubscriptOutOfRange));
        return false;
    }
    // The first list row is drawn in the server-account colour.
    SetListItemColour(list, 1, kServerAccountColour);

    // LoadingControls stays true around the first selection and the duplicate-ID question, and is
    // cleared before returning.
    LoadingControls = true;
    // With two or more rows, the first is deselected and the second is selected and clicked; with
    // one row, that row is clicked.
    if (list->Count() >= 2) {
        list->Item(1)->SetSelected(false);
        list->Item(2)->SetSelected(true);
        host.lvwAccounts_ItemClick(list->Item(2));
    } else {
        host.lvwAccounts_ItemClick(list->Item(1));
    }
    // Asked with the Account Editor's wording, so Yes opens only the players file.
    if (table->RepeatedId()) ReportDuplicateAccountIDs(true);
    LoadingControls = false;
    return true;
}

QByteArray AccountsFileBytes(const ListView& list, const AccountsCarry& carry, const QString& lineEnd) {
    // Uses the carry's table, not ShownAccountTable, to decide which rows are unedited table rows.
    return AccountsFileBytes(AccountSaveRows(list, carry.Table().get()), carry, lineEnd);
}

void ShowSaveAccountsError(const ErrorInfo& error) {
    MsgBoxEx(QStringLiteral("There was an error while saving your Accounts.txt file! Due to this error, your previous "
                            "accounts data has been restored."),
             kIconWarning, kButtonsOkay, QStringLiteral("SaveAccounts() Error: ") + error.description, 0, 0, false,
             false);
}

bool SaveAccounts(const ListView& list, const AccountsCarry& carry, const QString& accountsFile) {
    QString detail;
    // The whole file is built in memory before SafeReplaceFile runs; on failure, its detail text
    // goes into the message.
    if (SafeReplaceFile(accountsFile, AccountsFileBytes(list, carry), QStringLiteral(".tmp"), &detail)) return true;
    ShowSaveAccountsError({ErrorNumber::kPathFileAccess, detail});
    return false;
}

bool DoesAccountExistByUsername(const QString& userName, const QString& accountsFile) {
    RecoverInterruptedSave({accountsFile});
    QByteArray bytes;
    // When the path is not a file or cannot be read, CountLinesInFile is called and the name
    // counts as taken.
    if (!QFileInfo(accountsFile).isFile() || !ReadWholeFile(accountsFile, &bytes)) {
        CountLinesInFile(accountsFile, false);
        return true;
    }
    // Compared as Latin-1 bytes against the raw bytes of the field.
    const QByteArray name = userName.toLatin1();
    bool found = false;
    bool failed = false;
    ForEachLine(bytes, [&](QByteArrayView line, bool) {
        // After a match or a failure, the remaining lines are skipped.
        if (found || failed || line.size() < kMinLookupLineLength) return;
        const qsizetype start = line.indexOf('\t') + 1;
        // A line of six or more characters with no tab ends the scan as a failure.
        if (start == 0) {
            failed = true;
            return;
        }
        qsizetype end = line.sliced(start).indexOf('\t');
        end = end < 0 ? line.size() : start + end;
        found = line.sliced(start, end - start) == name;
    });
    if (failed) {
        ReportError(QStringLiteral("There was an error while trying to found out if the specified username already "
                                   "exists in the Accounts.txt file."),
                    accountsFile, QStringLiteral("DoesAccountExistByUsername()"), QString(), QString(),
                    Error(ErrorNumber::kSubscriptOutOfRange));
        // A failed scan also answers true, so the name is treated as taken.
        return true;
    }
    return found;
}

void ReportDuplicateAccountIDs(bool fromAccountEditor) {
    const QString opening = QStringLiteral(
        "Velkor has detected that your Accounts.txt file has more than one account with the exact same account ID "
        "number. You should never have two or more accounts that share the same ID, as this can cause internal "
        "problems within Durnap.||");
    const QString ending =
        fromAccountEditor
            ? QStringLiteral(
                  "It is strongly recommended that you use the Account Editor to change any of the duplicate IDs "
                  "(first column in the list) to unique values. You will have to manually edit the Players.txt file "
                  "yourself to 'point' any of the players to their new account ID as Velkor does not know this "
                  "information.||Would you like Velkor to display the Players.txt file so you can edit it after you "
                  "have finished changing the account IDs in the Account Editor?")
            : QStringLiteral(
                  "Velkor will not permit you to modify this file from within Velkor itself, as it can cause more "
                  "problems. It is strongly recommended that you yourself manually edit the Accounts.txt file and "
                  "re-assign the players in the Players.txt file to the newly modified account. The reason being "
                  "that Velkor can not tell which player belongs to which account.||Would you like Velkor to display "
                  "the Accounts.txt and Players.txt files for you so you can edit them?");
    // Anything but Yes returns at once; Yes opens the players file, and also the accounts file
    // when the question comes from outside the Account Editor.
    if (MsgBoxExResult(opening + ending, kIconWarning, kButtonsYesNo,
                       QStringLiteral("Duplicate Account IDs Detected.."), 0, 0, false, true) != kResultYes)
        return;
    ShellExe(PlayersFile, QString(), nullptr, 1, QString());
    if (!fromAccountEditor) ShellExe(AccountsFile, QString(), nullptr, 1, QString());
}

} // namespace velkor
