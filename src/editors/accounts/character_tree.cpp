#include "editors/accounts/character_tree.h"

#include "core/error_report.h"
#include "core/errors.h"
#include "core/general.h"
#include "core/record.h"
#include "data/account_file.h"
#include "data/file_conventions.h"
#include "editors/accounts/account_list.h"
#include "platform/safe_replace.h"
#include "platform/text_lines.h"
#include "ui/controls/treeview.h"
#include "ui/msgbox.h"

#include <QFileInfo>

namespace velkor {
namespace {

constexpr qsizetype kMinAccountLookupLength = 6;
const QString kRootKey = QStringLiteral("_accounts");

void ReportLoadError(CharacterTreeHost& host, const QString& file, const ErrorInfo& error) {
    host.DisableSaveChanges();
    ReportError(QStringLiteral("There was an error while trying to load the Player Accounts database. See the error "
                               "information below - if you get an error about a key, then it is likely you have a "
                               "duplicate account/player in your Players.txt file."),
                file, QStringLiteral("LoadAccountsIntoPlayerEditor()"), QString(), QString(), error);
}

void ReportKeyClash(CharacterTreeHost& host) {
    host.DisableSaveChanges();
    ReportDuplicateAccountIDs(false);
}

ErrorInfo Error(int number) { return {number, ErrorDescription(number)}; }

bool AllDigits(QStringView text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Adds one node; false when the tree refused it for a repeated key.
enum class Added { Ok, KeyClash, NoRelative };
Added AddNode(TreeView& tree, const QString& relative, const QString& key, const QString& text, const QString& tag,
              TreeNode** node = nullptr) {
    try {
        TreeNode* added = tree.Add(relative, TreeRelation::Child, key, text);
        added->SetTag(tag);
        if (node) *node = added;
        return Added::Ok;
    } catch (const VelkorError& error) {
        return error.Info().number == ErrorNumber::kKeyNotUnique ? Added::KeyClash : Added::NoRelative;
    }
}

} // namespace

QString AccountNodeKey(QStringView accountId) {
    // Decimal IDs keep the plain key; any other ID is marked with a character
    // no file byte decodes to, so that no ID makes the root's key ("_account"
    // and "s") or another ID's key.
    QString key = QStringLiteral("_account");
    if (!AllDigits(accountId)) key += QChar(0xE001);
    key += accountId;
    return key;
}

void ReportOrphanCharacter(CharacterTreeHost& host, const QString& accountID) {
    const int answer = MsgBoxExResult(
        QStringLiteral("Your Players.txt file contains a player that points to an account in your Accounts.txt file "
                       "that does not exist. This can happen if you manually edit the Accounts.txt file to remove an "
                       "account, but forget to remove that account's player(s) from the Players.txt file.||The "
                       "account ID of the player in the Players.txt file is: ") +
            accountID +
            QStringLiteral("||Would you like Velkor to remove this player from your Players.txt file? Answering NO "
                           "will stop Velkor from allowing you to Save Changes in the Character Editor."),
        kIconWarning, kButtonsYesNo, QStringLiteral("Message"), 0, 0, false, true);
    if (answer == kResultNo) host.DisableSaveChanges();
}

void LoadAccountsIntoPlayerEditor(CharacterTreeHost& host, CharactersCarry& carry, const QString& accountsFile,
                                  const QString& playersFile) {
    carry.Clear();
    RecoverInterruptedSave({accountsFile, playersFile});
    TreeView& tree = *host.AccountTree();
    if (!FileExists(accountsFile)) {
        ReportError(QStringLiteral("The Accounts database file doesn't appear to exist. Please use the Settings window "
                                   "to set the correct path to your Durnap directory."),
                    accountsFile, QStringLiteral("LoadAccountsIntoPlayerEditor()"), QString(), QString(),
                    Error(ErrorNumber::kFileNotFound));
        return;
    }
    TreeNode* root = tree.Add(kRootKey, QStringLiteral("Accounts"));

    QByteArray bytes;
    QString readError;
    if (!ReadWholeFile(accountsFile, &bytes, &readError)) {
        ReportLoadError(host, accountsFile, {ErrorNumber::kPathFileAccess, readError});
        return;
    }
    AccountsParse accounts = ParseAccounts(bytes, kMinAccountLookupLength);
    for (ParsedAccount& account : accounts.accounts) {
        if (account.fields.size() < kAccountFieldCount) break;
        if (AddNode(tree, kRootKey, AccountNodeKey(account.fields[0]), account.fields[1], account.record) ==
            Added::KeyClash) {
            ReportKeyClash(host);
            return;
        }
        account = ParsedAccount(); // what the node does not share goes now
    }
    if (accounts.failed) {
        ReportLoadError(host, accountsFile, Error(ErrorNumber::kSubscriptOutOfRange));
        return;
    }
    root->SetExpanded(true);

    if (!QFileInfo::exists(playersFile)) return;
    if (!ReadWholeFile(playersFile, &bytes, &readError)) {
        ReportLoadError(host, playersFile, {ErrorNumber::kPathFileAccess, readError});
        return;
    }
    CharactersParse characters = ParseCharacters(bytes, IsDurnapV110);
    bytes = QByteArray(); // the records hold what the tree needs
    int orphans = 0;
    for (ParsedCharacter& character : characters.characters) {
        const QString key = QStringLiteral("_player") + character.accountId + u',' + character.slot;
        switch (AddNode(tree, AccountNodeKey(character.accountId), key, character.name, character.record)) {
            case Added::Ok:
                carry.Add(key, std::move(character.extras));
                break;
            case Added::KeyClash:
                ReportKeyClash(host);
                return;
            case Added::NoRelative:
                ReportOrphanCharacter(host, character.accountId);
                // The line leaves the file at the next save; what stood before it passes on.
                carry.Add(QStringLiteral("\x01orphan%1").arg(++orphans), std::move(character.extras));
                break;
        }
        // What the node does not share goes now, so that the next nodes take its room.
        character = ParsedCharacter();
    }
    if (characters.failed) {
        ReportLoadError(host, playersFile, Error(ErrorNumber::kSubscriptOutOfRange));
        return;
    }
    carry.SetTrailingLines(std::move(characters.trailingLines));
}

QByteArray CharacterFileBytes(const TreeView& tree, const CharactersCarry& carry, bool v110) {
    const TreeNode* root = tree.Find(kRootKey);
    std::vector<CharactersCarry::Row> rows;
    rows.reserve(tree.Count());
    for (int i = 2; i <= tree.Count(); ++i) {
        const TreeNode* node = tree.Item(i);
        if (node->Parent() == root || node->Tag().isEmpty()) continue;
        rows.push_back({node->Key(), node->Tag()});
    }
    return carry.Serialize(rows, v110);
}

bool SaveCharacterData(const TreeView& tree, const CharactersCarry& carry, const QString& playersFile) {
    QString detail;
    if (SafeReplaceFile(playersFile, CharacterFileBytes(tree, carry), QStringLiteral(".tmp"), &detail)) return true;
    ReportError(QStringLiteral("There was an error while trying to save the character data."), playersFile,
                QStringLiteral("SaveCharacterData()"), QString(), QString(), {ErrorNumber::kPathFileAccess, detail});
    return false;
}

bool ExportCharacter(CharacterTreeHost& host, const QString& path, const QString& record) {
    QString detail;
    // The user names the file: its temporary name is one nothing else has.
    if (!SafeReplaceFile(path, ToFileBytes(RecordForFile(record) + QStringLiteral("\r\n")), kOwnTemporaryName,
                         &detail)) {
        MsgBoxEx(QStringLiteral("The character could not be exported to the following file: ") + path +
                     QStringLiteral("||The returned error was: ") + detail,
                 kIconWarning, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
        return false;
    }
    host.SetCharacterEditorStatus(QStringLiteral("Character exported successfully."));
    return true;
}

} // namespace velkor
