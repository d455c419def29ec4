#pragma once
// accounts.txt as text: one account per line, six TAB-separated fields (ID,
// user name, password, last login, gender, login count). The reader keeps
// everything it does not use (short lines, fields after the sixth) so that a
// save gives back every byte the editor did not change.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace velkor {

// Lines shorter than this are no accounts for the Account Editor's loader.
inline constexpr qsizetype kMinAccountLineLength = 11;
inline constexpr int kAccountFieldCount = 6;

// What a line held besides the record.
struct AccountExtras {
    QStringList linesBefore; // passed-over lines right before this account
    QString fieldsAfter;     // the fields after the sixth, each with its TAB
};

struct ParsedAccount {
    QStringList fields; // fields 0 to 5; fewer only on the failing line
    QString record;     // the AccountRecord (when the line was whole)
    AccountExtras extras;
};

struct AccountsParse {
    std::vector<ParsedAccount> accounts; // the failing line last, when failed
    QStringList trailingLines;           // passed-over lines after the last account
    bool repeatedId = false;             // some ID stands on two lines
    bool failed = false;                 // a line had fewer than six fields
};

// Reads the file's accounts as the Account Editor's loader takes them.
AccountsParse ParseAccounts(QByteArrayView bytes, qsizetype minLineLength = kMinAccountLineLength);

// The AccountRecord of fields 0 to 5 (ACCOUNTIDOLD = ACCOUNTID).
QString MakeAccountRecord(const QStringList& fields);
// The record of a new account, keys in their fixed order.
QString MakeAccountRecord(const QString& id, const QString& oldId, const QString& userName, const QString& password,
                          const QString& loginDate, const QString& gender, const QString& loginTotal);

// The six fields of a record joined by TAB, without line end.
QString AccountLine(const QString& record);

// Whether fields 1 and 2 both carry the disabled mark "|".
bool IsDisabledAccount(const QString& userName, const QString& password);

// Characters a user name or password cannot hold: TAB, CR and LF would
// shift the fields of the line, the record separator would split the
// record, and accounts.txt's single bytes hold nothing beyond Latin-1.
bool BreaksAccountLine(QChar ch);
// A user name or password that accounts.txt can hold as typed: not empty,
// none of the characters above.
bool IsStorableAccountText(const QString& text);

// The user names (field 1) of the lines a user-name look-up reads: lines of
// 6 characters or more. False, with the names so far, when such a line has
// no TAB.
inline constexpr qsizetype kMinUserNameLookupLineLength = 6;
bool CollectAccountUserNames(QByteArrayView bytes, QSet<QByteArray>* names);

// What a load carries to the save besides the rows' records, by row key.
class AccountsCarry {
public:
    void Clear();
    void Add(const QString& key, AccountExtras extras);
    void SetTrailingLines(QStringList lines) { trailing_ = std::move(lines); }

    struct Row {
        QString key; // "" for accounts created in the window
        QString record;
    };
    // The file for the rows in list order. A passed-over line stays before
    // the row that followed it, or the next surviving one, or at the end.
    QByteArray Serialize(const std::vector<Row>& rows, const QString& lineEnd) const;

private:
    std::vector<QString> order_;
    QHash<QString, AccountExtras> byKey_;
    QStringList trailing_;
};

} // namespace velkor
