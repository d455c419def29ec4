#include "data/account_save.h"

#include "core/record.h"
#include "data/character_maintenance.h"
#include "platform/safe_replace.h"
#include "platform/text_lines.h"

#include <QFileInfo>

#include <memory>

namespace velkor {

QHash<QString, QString> AccountRenumbering(const AccountTable* table, const std::vector<AccountSaveRow>& rows,
                                           const std::function<void(int)>& afterRow) {
    // Only rows with a record of their own can carry a new ID; the first row
    // (in list order) that carries a loaded ID decides where its characters go.
    struct Claim {
        QString newId;
        int position;
    };
    QHash<QString, Claim> claims;
    int n = 0;
    for (const AccountSaveRow& row : rows) {
        ++n;
        if (row.loaded && row.record) {
            const QString oldId = GetField(*row.record, QStringLiteral("ACCOUNTIDOLD"), RecordSeparator, RecordMark);
            if (!claims.contains(oldId))
                claims.insert(oldId,
                              {GetField(*row.record, QStringLiteral("ACCOUNTID"), RecordSeparator, RecordMark), n});
        }
        if (afterRow) afterRow(n);
    }
    QHash<QString, QString> renumbering;
    for (auto it = claims.constBegin(); it != claims.constEnd(); ++it)
        if (it.key() != it->newId) renumbering.insert(it.key(), it->newId);
    // An unchanged row ahead of the edited one keeps the characters; that
    // needs an ID the file holds twice.
    if (renumbering.isEmpty() || !table || !table->RepeatedId()) return renumbering;
    n = 0;
    for (const AccountSaveRow& row : rows) {
        ++n;
        if (row.record || row.tableRow < 0) continue;
        const QString id = table->FieldText(row.tableRow, 0);
        const auto found = claims.constFind(id);
        if (found != claims.constEnd() && found->position > n) renumbering.remove(id);
    }
    return renumbering;
}

QByteArray AccountsFileBytes(const std::vector<AccountSaveRow>& rows, const AccountsCarry& carry,
                             const QString& lineEnd) {
    const AccountTable* table = carry.Table().get();
    if (!table) {
        // Rows of their own only (no load ran): each written from its record.
        std::vector<AccountsCarry::Row> out;
        out.reserve(rows.size());
        for (const AccountSaveRow& row : rows) out.push_back({row.key, row.record.value_or(QString())});
        return carry.Serialize(out, lineEnd);
    }
    // Unchanged rows go out as their line's bytes; only edited and created
    // rows are made from their records.
    std::vector<AccountTable::Out> out(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        out[i].row = rows[i].tableRow;
        if (rows[i].record) out[i].record = &*rows[i].record;
    }
    return table->Serialize(out, ToFileBytes(lineEnd));
}

AccountsCommit CommitAccountFiles(const std::vector<AccountSaveRow>& rows, const AccountsCarry& carry,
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
    if (!accounts->Open(accountsFile, QStringLiteral(".tmp")) || !accounts->Write(AccountsFileBytes(rows, carry)) ||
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
