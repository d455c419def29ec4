#include "editors/accounts/account_save.h"

#include "core/record.h"
#include "data/character_maintenance.h"
#include "editors/accounts/account_list.h"
#include "platform/safe_replace.h"
#include "ui/controls/listview.h"

#include <vector>

namespace velkor {

QString AccountField(const ListItem* row, const QString& key) {
    return row ? GetField(row->Tag(), key, RecordSeparator, RecordMark) : QString();
}

bool IsLoadedAccountRow(const ListItem* row) { return row && !row->Key().isEmpty(); }

QHash<QString, QString> AccountRenumbering(const ListView& list, const std::function<void(int)>& afterRow) {
    QHash<QString, QString> renumbering;
    renumbering.reserve(list.Count());
    for (int n = 1; n <= list.Count(); ++n) {
        const ListItem* row = list.Item(n);
        if (IsLoadedAccountRow(row)) {
            const QString oldId = AccountField(row, QStringLiteral("ACCOUNTIDOLD"));
            if (!renumbering.contains(oldId)) renumbering.insert(oldId, AccountField(row, QStringLiteral("ACCOUNTID")));
        }
        if (afterRow) afterRow(n);
    }
    return renumbering;
}

AccountsCommit CommitAccountFiles(const ListView& list, const AccountsCarry& carry,
                                  const QHash<QString, QString>& renumbering, const QString& accountsFile,
                                  const QString& playersFile) {
    AccountsCommit commit;
    const std::optional<RenumberedPlayers> players = RenumberPlayers(renumbering, playersFile);
    if (!players) {
        commit.result = AccountsCommitResult::kPlayersUnreadable;
        return commit;
    }
    std::vector<FileReplacement> files;
    if (players->changed) files.push_back({playersFile, players->bytes});
    files.push_back({accountsFile, AccountsFileBytes(list, carry)});
    if (!SafeReplaceFiles(files, &commit.detail)) {
        commit.result = AccountsCommitResult::kReplaceFailed;
        return commit;
    }
    commit.playersChanged = players->changed;
    return commit;
}

} // namespace velkor
