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

constexpr qint64 kEmptyAccountsFileSize = 20;
constexpr qsizetype kMinLookupLineLength = 6;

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

ErrorInfo Error(int number) { return {number, ErrorDescription(number)}; }

} // namespace

bool LoadAccounts(AccountListHost& host, AccountsCarry& carry, const QString& accountsFile) {
    carry.Clear();
    RecoverInterruptedSave({accountsFile, PlayersFile});
    if (!FileExists(accountsFile)) {
        LoadFailed(host, accountsFile, Error(ErrorNumber::kFileNotFound));
        return false;
    }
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

    AccountsParse parsed = ParseAccounts(bytes);
    if (!MaskPasswords) host.SetPasswordBoxMasked(false);
    ListView* list = host.AccountList();
    // Masks of equal length are one shared text.
    std::vector<QString> masks;
    const auto mask = [&masks](const QString& password) -> QString {
        const auto length = static_cast<size_t>(password.size());
        if (length >= masks.size()) masks.resize(length + 1);
        if (masks[length].isNull()) masks[length] = MaskText(password, -1);
        return masks[length];
    };
    for (ParsedAccount& account : parsed.accounts) {
        const QString key = QStringLiteral("_account_") + QString::number(list->Count());
        const QStringList& f = account.fields;
        ListItem* row = list->Add(key, f.value(0));
        // Sub-items 1 to 4 show fields 1, 2, 4 and 5; the login date has no column.
        static constexpr int kShownField[] = {0, 1, 2, 4, 5};
        for (int n = 1; n <= 4 && kShownField[n] < f.size(); ++n) {
            const QString& value = f[kShownField[n]];
            row->SetSubItem(n, n == 2 && MaskPasswords ? mask(value) : value);
        }
        if (f.size() < kAccountFieldCount) break;
        const bool disabled = IsDisabledAccount(f[1], f[2]);
        SetListItemColour(list, row->Index(), disabled ? kAccountDisabledColour : kAccountEnabledColour);
        row->SetChecked(!disabled);
        row->SetTag(account.record);
        carry.Add(key, std::move(account.extras));
        // What the row does not share goes now, so that the next rows take its room.
        account.fields = QStringList();
        account.record = QString();
    }
    if (parsed.failed) {
        LoadFailed(host, accountsFile, Error(ErrorNumber::kSubscriptOutOfRange));
        return false;
    }
    carry.SetTrailingLines(std::move(parsed.trailingLines));
    if (list->Count() == 0) {
        LoadFailed(host, accountsFile, Error(ErrorNumber::kSubscriptOutOfRange));
        return false;
    }
    SetListItemColour(list, 1, kServerAccountColour);

    LoadingControls = true;
    if (list->Count() >= 2) {
        list->Item(1)->SetSelected(false);
        list->Item(2)->SetSelected(true);
        host.lvwAccounts_ItemClick(list->Item(2));
    } else {
        host.lvwAccounts_ItemClick(list->Item(1));
    }
    if (parsed.repeatedId) ReportDuplicateAccountIDs(true);
    LoadingControls = false;
    return true;
}

QByteArray AccountsFileBytes(const ListView& list, const AccountsCarry& carry, const QString& lineEnd) {
    std::vector<AccountsCarry::Row> rows;
    rows.reserve(list.Count());
    for (int i = 1; i <= list.Count(); ++i) {
        const ListItem* row = list.Item(i);
        rows.push_back({row->Key(), row->Tag()});
    }
    return carry.Serialize(rows, lineEnd);
}

void ShowSaveAccountsError(const ErrorInfo& error) {
    MsgBoxEx(QStringLiteral("There was an error while saving your Accounts.txt file! Due to this error, your previous "
                            "accounts data has been restored."),
             kIconWarning, kButtonsOkay, QStringLiteral("SaveAccounts() Error: ") + error.description, 0, 0, false,
             false);
}

bool SaveAccounts(const ListView& list, const AccountsCarry& carry, const QString& accountsFile) {
    QString detail;
    if (SafeReplaceFile(accountsFile, AccountsFileBytes(list, carry), QStringLiteral(".tmp"), &detail)) return true;
    ShowSaveAccountsError({ErrorNumber::kPathFileAccess, detail});
    return false;
}

bool DoesAccountExistByUsername(const QString& userName, const QString& accountsFile) {
    RecoverInterruptedSave({accountsFile});
    QByteArray bytes;
    if (!QFileInfo(accountsFile).isFile() || !ReadWholeFile(accountsFile, &bytes)) {
        CountLinesInFile(accountsFile, false);
        return true;
    }
    const QByteArray name = userName.toLatin1();
    bool found = false;
    bool failed = false;
    ForEachLine(bytes, [&](QByteArrayView line, bool) {
        if (found || failed || line.size() < kMinLookupLineLength) return;
        const qsizetype start = line.indexOf('\t') + 1;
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
    if (MsgBoxExResult(opening + ending, kIconWarning, kButtonsYesNo,
                       QStringLiteral("Duplicate Account IDs Detected.."), 0, 0, false, true) != kResultYes)
        return;
    ShellExe(PlayersFile, QString(), nullptr, 1, QString());
    if (!fromAccountEditor) ShellExe(AccountsFile, QString(), nullptr, 1, QString());
}

} // namespace velkor
