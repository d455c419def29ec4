#include "editors/accounts/character_tree.h"

#include "core/error_report.h"
#include "core/errors.h"
#include "core/general.h"
#include "core/large_blocks.h"
#include "core/record.h"
#include "data/account_file.h"
#include "data/file_conventions.h"
#include "data/row_index.h"
#include "editors/accounts/account_list.h"
#include "platform/safe_replace.h"
#include "platform/text_lines.h"
#include "ui/controls/treeview.h"
#include "ui/msgbox.h"

#include <QFileInfo>

#include <cstdint>
#include <deque>
#include <memory>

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

namespace {

// The tree's rows: accounts from 0, then characters. Keys, texts and records
// are made from the tables' bytes when the tree asks for them; an account's
// key is found through the account table's ID index, a character's through
// an index made when first asked for.
class CharacterTreeSource : public TreeSource {
    struct CharacterKeyOf {
        const CharacterTable* table;
        QByteArrayView operator()(int row) const { return table->AccountAndSlot(row); }
    };

public:
    CharacterTreeSource(std::shared_ptr<const AccountTable> accounts, std::shared_ptr<const CharacterTable> characters)
        : accounts_(std::move(accounts)), characters_(std::move(characters)) {}

    int Accounts() const { return accounts_->Count(); }
    int Rows() const { return accounts_->Count() + characters_->Count(); }
    const CharacterTable& Characters() const { return *characters_; }
    const std::shared_ptr<const CharacterTable>& CharacterTablePtr() const { return characters_; }

    QString Key(int row) const override {
        if (row < Accounts()) return AccountNodeKey(accounts_->FieldText(row, 0));
        return QStringLiteral("_player") + QLatin1StringView(characters_->AccountAndSlot(row - Accounts()));
    }
    QString Text(int row) const override {
        if (row < Accounts()) return accounts_->FieldText(row, 1);
        return FromFileBytes(characters_->Name(row - Accounts()));
    }
    QString Tag(int row) const override {
        return row < Accounts() ? accounts_->Record(row) : characters_->Record(row - Accounts());
    }
    int FindRow(const QString& key) const override {
        static const QString kAccount = QStringLiteral("_account");
        static const QString kPlayer = QStringLiteral("_player");
        QByteArray bytes;
        if (key.startsWith(kPlayer)) {
            if (!ToBytes(QStringView(key).sliced(kPlayer.size()), bytes)) return -1;
            const int row = FindCharacter(bytes);
            return row < 0 ? -1 : Accounts() + row;
        }
        if (!key.startsWith(kAccount)) return -1;
        QStringView id = QStringView(key).sliced(kAccount.size());
        const bool marked = !id.isEmpty() && id.front() == QChar(0xE001);
        if (marked) id = id.sliced(1);
        if (marked == AllDigits(id) || !ToBytes(id, bytes)) return -1; // not a key AccountNodeKey makes
        return FindAccount(bytes);
    }

    int FindAccount(QByteArrayView id) const { return accounts_->FindId(id); }
    int FindAccount(std::uint64_t key, QByteArrayView id) const { return accounts_->FindId(key, id); }
    // The first character row with the owner and slot; a row the tree does
    // not show (an orphan, or one after a clash) has no node, so the tree
    // finds nothing for it.
    int FindCharacter(QByteArrayView accountAndSlot) const {
        if (characterIndex_.Count() == 0 && characters_->Count() > 0) {
            const CharacterKeyOf keyOf{characters_.get()};
            characterIndex_.Reserve(characters_->Count());
            for (int row = 0; row < characters_->Count(); ++row) characterIndex_.Insert(keyOf(row), row, keyOf);
        }
        return characterIndex_.Find(accountAndSlot, CharacterKeyOf{characters_.get()});
    }

private:
    static bool ToBytes(QStringView text, QByteArray& bytes) {
        bytes.resize(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].unicode() > 0xff) return false;
            bytes[i] = static_cast<char>(text[i].unicode());
        }
        return true;
    }

    std::shared_ptr<const AccountTable> accounts_;
    std::shared_ptr<const CharacterTable> characters_;
    mutable RowIndex characterIndex_;
};

} // namespace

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

    QByteArray bytes;
    QString readError;
    const bool accountsRead = ReadWholeFile(accountsFile, &bytes, &readError);
    auto accounts = std::make_shared<AccountTable>();
    if (accountsRead) accounts->Read(std::move(bytes), kMinAccountLookupLength);
    // players.txt is read before any node goes in, so that the tree is made
    // over both tables at once; what the file holds is reported in the same
    // order as before: accounts first.
    auto characters = std::make_shared<CharacterTable>();
    bool playersRead = true;
    QString playersError;
    const bool playersExist = accountsRead && !accounts->Failed() && QFileInfo::exists(playersFile);
    if (playersExist) {
        QByteArray players;
        playersRead = ReadWholeFile(playersFile, &players, &playersError);
        if (playersRead) characters->Read(std::move(players), IsDurnapV110);
    }
    auto source = std::make_shared<CharacterTreeSource>(accounts, characters);
    carry.SetTable(characters);
    tree.SetSource(source, source->Rows());
    TreeNode* root = tree.Add(kRootKey, QStringLiteral("Accounts"));
    if (!accountsRead) {
        ReportLoadError(host, accountsFile, {ErrorNumber::kPathFileAccess, readError});
        return;
    }
    // The accounts before the first repeated ID go in; the clash ends the load.
    const int shownAccounts = accounts->RepeatedId() ? accounts->FirstRepeatedRow() : accounts->Count();
    tree.AddSourceNodes({root}, std::vector<int>(static_cast<size_t>(shownAccounts), 0), 0);
    if (accounts->RepeatedId()) {
        ReportKeyClash(host);
        return;
    }
    if (accounts->Failed()) {
        ReportLoadError(host, accountsFile, Error(ErrorNumber::kSubscriptOutOfRange));
        return;
    }
    root->SetExpanded(true);

    if (!playersExist) return;
    if (!playersRead) {
        ReportLoadError(host, playersFile, {ErrorNumber::kPathFileAccess, playersError});
        return;
    }
    const int firstCharacter = accounts->Count();
    // Each character's account is found once, by the number the read kept;
    // what the fill needs of each row and each account stands in one block.
    struct CharacterRow {
        int owner = -1;         // the account row; -1 for none
        int before = -1;        // the sibling added before it
        std::uint32_t slot = 0; // the slot's number plus one; 0: compared by its bytes
    };
    struct AccountRow {
        int children = 0;
        int last = -1; // the last character added under it
    };
    const size_t count = static_cast<size_t>(characters->Count());
    std::vector<CharacterRow, LargeAllocator<CharacterRow>> rows(count);
    std::vector<AccountRow, LargeAllocator<AccountRow>> owners(static_cast<size_t>(accounts->Count()));
    for (size_t row = 0; row < count; ++row) {
        const int r = static_cast<int>(row);
        const int account = source->FindAccount(characters->AccountIdKey(r), characters->AccountId(r));
        rows[row].owner = account;
        const std::uint64_t slot = characters->SlotKey(r);
        rows[row].slot = slot <= UINT32_MAX ? static_cast<std::uint32_t>(slot) : 0;
        if (account >= 0) ++owners[static_cast<size_t>(account)].children;
    }
    // Two characters with one owner and slot clash (siblings share their
    // owner's ID text). An account's characters so far are chained, so that
    // a new one is compared with its few siblings only, by the slots'
    // numbers where both are plain; an account with many characters has an
    // index instead.
    constexpr int kChainedCharacters = 16;
    RowIndex crowded;
    const auto keyOf = [&characters](int row) { return characters->AccountAndSlot(row); };
    const auto clashes = [&](int row, AccountRow& owner) {
        if (owner.children > kChainedCharacters) return crowded.Insert(keyOf(row), row, keyOf) >= 0;
        CharacterRow& mine = rows[static_cast<size_t>(row)];
        for (int other = owner.last; other >= 0; other = rows[static_cast<size_t>(other)].before) {
            const std::uint32_t slot = rows[static_cast<size_t>(other)].slot;
            if (mine.slot || slot ? mine.slot == slot : characters->Slot(row) == characters->Slot(other)) return true;
        }
        mine.before = owner.last;
        owner.last = row;
        return false;
    };
    // The characters before a clash go in, in file order, all at once.
    std::vector<int, LargeAllocator<int>> parentOf(count, -1);
    bool clash = false;
    for (size_t row = 0; row < count && !clash; ++row) {
        const int account = rows[row].owner;
        if (account < 0) {
            // The line leaves the file at the next save; what stood before it passes on.
            ReportOrphanCharacter(host, FromFileBytes(characters->AccountId(static_cast<int>(row))));
            continue;
        }
        clash = clashes(static_cast<int>(row), owners[static_cast<size_t>(account)]);
        if (!clash) parentOf[row] = account;
    }
    std::vector<TreeNode*> accountNodes(static_cast<size_t>(accounts->Count()));
    for (int row = 0; row < accounts->Count(); ++row) accountNodes[static_cast<size_t>(row)] = tree.SourceNode(row);
    tree.AddSourceNodes(accountNodes, parentOf, firstCharacter);
    if (clash) {
        ReportKeyClash(host);
        return;
    }
    if (characters->Failed()) {
        ReportLoadError(host, playersFile, Error(ErrorNumber::kSubscriptOutOfRange));
        return;
    }
}

namespace {

// The characters of the tree in node order as the table writes them: rows
// shown from the table and not edited are copied as bytes.
template <typename Use>
bool WithCharacterRows(const TreeView& tree, const CharactersCarry& carry, Use&& use) {
    const TreeNode* root = tree.Find(kRootKey);
    const auto* source = dynamic_cast<const CharacterTreeSource*>(tree.Source());
    if (!source || source->CharacterTablePtr() != carry.Table()) return false;
    const int firstCharacter = source->Accounts();
    std::vector<CharacterTable::Out> rows;
    rows.reserve(static_cast<size_t>(tree.Count()));
    std::deque<QString> records; // of the edited and the new characters
    for (int i = 2; i <= tree.Count(); ++i) {
        const TreeNode* node = tree.Item(i);
        if (node->Parent() == root) continue;
        const int row = node->SourceRow() >= firstCharacter ? node->SourceRow() - firstCharacter : -1;
        if (row >= 0 && !node->HasOwnTag()) {
            rows.push_back({row, nullptr});
            continue;
        }
        QString tag = node->Tag();
        if (tag.isEmpty()) continue;
        rows.push_back({row, &records.emplace_back(std::move(tag))});
    }
    use(source->Characters(), rows);
    return true;
}

} // namespace

QByteArray CharacterFileBytes(const TreeView& tree, const CharactersCarry& carry, bool v110) {
    QByteArray bytes;
    if (WithCharacterRows(tree, carry, [&](const CharacterTable& table, const std::vector<CharacterTable::Out>& rows) {
            bytes = table.Serialize(rows);
        }))
        return bytes;
    const TreeNode* root = tree.Find(kRootKey);
    std::vector<CharactersCarry::Row> rows;
    rows.reserve(tree.Count());
    for (int i = 2; i <= tree.Count(); ++i) {
        const TreeNode* node = tree.Item(i);
        if (node->Parent() == root) continue;
        QString tag = node->Tag();
        if (tag.isEmpty()) continue;
        rows.push_back({node->Key(), std::move(tag)});
    }
    return carry.Serialize(rows, v110);
}

bool SaveCharacterData(const TreeView& tree, const CharactersCarry& carry, const QString& playersFile) {
    QString detail;
    bool saved = false;
    // Streamed from the table into the replacement: players.txt is never
    // held a second time.
    const bool streamed =
        WithCharacterRows(tree, carry, [&](const CharacterTable& table, const std::vector<CharacterTable::Out>& rows) {
            SafeFileWriter out;
            saved = out.Open(playersFile, QStringLiteral(".tmp")) &&
                    table.Write(rows, [&out](QByteArrayView bytes) { return out.Write(bytes.data(), bytes.size()); }) &&
                    out.Commit();
            if (!saved) {
                detail = out.Error();
                out.Abort();
            }
        });
    if (!streamed)
        saved = SafeReplaceFile(playersFile, CharacterFileBytes(tree, carry), QStringLiteral(".tmp"), &detail);
    if (saved) return true;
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
