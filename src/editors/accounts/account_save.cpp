#include "editors/accounts/account_save.h"

#include "core/record.h"
#include "data/character_maintenance.h"
#include "editors/accounts/account_list.h"
#include "platform/safe_replace.h"
#include "ui/controls/listview.h"

#include <QFileInfo>

#include <memory>
#include <vector>

namespace velkor {

namespace {

// The file's field that holds a record key; -1 for no such key.
int FieldOfKey(const QString& key) {
    static const QString keys[] = {QStringLiteral("ACCOUNTID"), QStringLiteral("USERNAME"),
                                   QStringLiteral("PASSWORD"),  QStringLiteral("LOGINDATE"),
                                   QStringLiteral("GENDER"),    QStringLiteral("LOGINTOTAL")};
    if (key == u"ACCOUNTIDOLD") return 0;
    for (int n = 0; n < 6; ++n)
        if (key == keys[n]) return n;
    return -1;
}

} // namespace

QString AccountField(const ListItem* row, const QString& key) {
    if (!row) return QString();
    // A row nobody edited reads its field straight from the file's bytes.
    if (const AccountTable* table = AccountTableOf(row); table && !row->HasOwnTag()) {
        const int field = FieldOfKey(key);
        return field < 0 ? QString() : table->FieldText(row->SourceRow(), field);
    }
    return GetField(row->Tag(), key, RecordSeparator, RecordMark);
}

bool IsLoadedAccountRow(const ListItem* row) { return row && row->HasKey(); }

QHash<QString, QString> AccountRenumbering(const ListView& list, const std::function<void(int)>& afterRow) {
    // Only edited rows can carry a new ID; the first row (in list order) that
    // carries a loaded ID decides where its characters go.
    struct Claim {
        QString newId;
        int position;
    };
    QHash<QString, Claim> claims;
    for (int n = 1; n <= list.Count(); ++n) {
        const ListItem* row = list.Item(n);
        if (IsLoadedAccountRow(row) && (row->HasOwnTag() || !AccountTableOf(row))) {
            const QString oldId = AccountField(row, QStringLiteral("ACCOUNTIDOLD"));
            if (!claims.contains(oldId)) claims.insert(oldId, {AccountField(row, QStringLiteral("ACCOUNTID")), n});
        }
        if (afterRow) afterRow(n);
    }
    QHash<QString, QString> renumbering;
    for (auto it = claims.constBegin(); it != claims.constEnd(); ++it)
        if (it.key() != it->newId) renumbering.insert(it.key(), it->newId);
    if (renumbering.isEmpty()) return renumbering;
    // An unchanged row ahead of the edited one keeps the characters; that
    // needs an ID the file holds twice.
    bool repeated = false;
    for (int n = 1; n <= list.Count() && !repeated; ++n)
        if (const AccountTable* table = AccountTableOf(list.Item(n))) repeated = table->RepeatedId();
    if (!repeated) return renumbering;
    for (int n = 1; n <= list.Count(); ++n) {
        const ListItem* row = list.Item(n);
        const AccountTable* table = AccountTableOf(row);
        if (!table || row->HasOwnTag()) continue;
        const QString id = table->FieldText(row->SourceRow(), 0);
        const auto found = claims.constFind(id);
        if (found != claims.constEnd() && found->position > n) renumbering.remove(id);
    }
    return renumbering;
}

AccountsCommit CommitAccountFiles(const ListView& list, const AccountsCarry& carry,
                                  const QHash<QString, QString>& renumbering, const QString& accountsFile,
                                  const QString& playersFile) {
    AccountsCommit commit;
    std::vector<std::unique_ptr<SafeFileWriter>> writers;
    // players.txt streams from the old file into its replacement; it takes
    // part in the change only when some character moved.
    auto players = std::make_unique<SafeFileWriter>();
    bool playersChanged = false;
    if (!renumbering.isEmpty() && QFileInfo::exists(playersFile)) {
        if (!players->Open(playersFile, QStringLiteral(".tmp"))) {
            commit.result = AccountsCommitResult::kReplaceFailed;
            commit.detail = players->Error();
            return commit;
        }
        const std::optional<bool> moved = StreamRenumberedPlayers(renumbering, *players, playersFile);
        if (!moved) {
            commit.result = AccountsCommitResult::kPlayersUnreadable;
            return commit;
        }
        playersChanged = *moved;
        if (playersChanged) {
            if (!players->Prepare()) {
                commit.result = AccountsCommitResult::kReplaceFailed;
                commit.detail = players->Error();
                return commit;
            }
            writers.push_back(std::move(players));
        } else {
            players->Abort();
        }
    }
    auto accounts = std::make_unique<SafeFileWriter>();
    if (!accounts->Open(accountsFile, QStringLiteral(".tmp")) || !accounts->Write(AccountsFileBytes(list, carry)) ||
        !accounts->Prepare()) {
        commit.result = AccountsCommitResult::kReplaceFailed;
        commit.detail = accounts->Error();
        return commit;
    }
    writers.push_back(std::move(accounts));
    if (!ReplacePreparedFiles(writers, &commit.detail)) {
        commit.result = AccountsCommitResult::kReplaceFailed;
        return commit;
    }
    commit.playersChanged = playersChanged;
    return commit;
}

} // namespace velkor
