/*
 * Reads account fields from the Account Editor's rows and adapts the list for the data layer's
 * renumbering and two-file commit. Fields of unedited rows come from the shared AccountTable by
 * field index; other rows read them from their record tag. Both list overloads turn the rows into
 * AccountSaveRows and call the data-layer overloads of the same names.
 */
#include "editors/accounts/account_save.h"

#include "core/record.h"
#include "editors/accounts/account_list.h"
#include "ui/controls/listview.h"

namespace velkor {

namespace {

// The file's field that holds a record key; -1 for no such key.
int FieldOfKey(const QString& key) {
    static const QString keys[] = {QStringLiteral("ACCOUNTID"), QStringLiteral("USERNAME"),
                                   QStringLiteral("PASSWORD"),  QStringLiteral("LOGINDATE"),
                                   QStringLiteral("GENDER"),    QStringLiteral("LOGINTOTAL")};
    // ACCOUNTIDOLD reads the same field as ACCOUNTID, field 0.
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
        // An unknown key gives an empty string.
        return field < 0 ? QString() : table->FieldText(row->SourceRow(), field);
    }
    return GetField(row->Tag(), key, RecordSeparator, RecordMark);
}

bool IsLoadedAccountRow(const ListItem* row) { return row && row->HasKey(); }

QHash<QString, QString> AccountRenumbering(const ListView& list, const std::function<void(int)>& afterRow) {
    const AccountTable* table = ShownAccountTable(list);
    // The renumbering takes its table from the first shown row, while the commit takes it from the
    // carry.
    return AccountRenumbering(table, AccountSaveRows(list, table), afterRow);
}

AccountsCommit CommitAccountFiles(const ListView& list, const AccountsCarry& carry,
                                  const QHash<QString, QString>& renumbering, const QString& accountsFile,
                                  const QString& playersFile) {
    return CommitAccountFiles(AccountSaveRows(list, carry.Table().get()), carry, renumbering, accountsFile,
                              playersFile);
}

} // namespace velkor
