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
#include "core/large_blocks.h"

#include <cstdint>
#include <memory>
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
bool BreaksAccountText(QChar ch);
// A user name or password that accounts.txt can hold as typed: not empty,
// none of the characters above.
bool IsStorableAccountText(const QString& text);

// Adds the user names an account takes: its user name, and for a disabled
// account (both fields marked) also the name that enabling it gives back,
// cut before the last "|" as the Account Editor cuts it.
void AddTakenUserNames(QSet<QByteArray>* names, QByteArrayView userName, QByteArrayView password);

// The user names (field 1, as AddTakenUserNames takes them) of the lines a
// user-name look-up reads: lines of 6 characters or more. False, with the
// names so far, when such a line has no TAB.
inline constexpr qsizetype kMinUserNameLookupLineLength = 6;
bool CollectAccountUserNames(QByteArrayView bytes, QSet<QByteArray>* names);

// What a load carries to the save besides the rows' records, by row key.
class AccountTable;

class AccountsCarry {
public:
    void Clear();
    // The table a load read: what the rows shown from it do not hold.
    const std::shared_ptr<const AccountTable>& Table() const { return table_; }
    void SetTable(std::shared_ptr<const AccountTable> table) { table_ = std::move(table); }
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
    std::shared_ptr<const AccountTable> table_;
};

// The rows of account IDs as the file writes them: IDs compared as their
// bytes, kept as numbers in one flat table where the text is a plain decimal
// number (nearly always), so that a look-up costs no string hash and no
// visit to the file's bytes. The table's check for repeated IDs and the
// Character Editor's look-up of a character's account are the same table.
// The key an ID has in that table: its number plus one for a plain
// decimal ID ("0", or digits without a leading zero, at most 18 of them);
// 0 for any other ID. Two plain IDs have one key exactly when their texts
// are the same.
std::uint64_t PlainIdKey(QByteArrayView id);

class AccountIdMap {
public:
    void Reserve(qsizetype count);
    // Adds the row under the ID unless the ID is there: then the row
    // already there is returned; -1 when row was added.
    int Insert(QByteArrayView id, int row);
    // The row under the ID, or -1.
    int Find(QByteArrayView id) const;
    // The same for an ID whose key (PlainIdKey) is known; id is looked up
    // by its bytes when the key is 0.
    int Find(std::uint64_t key, QByteArrayView id) const;
    void Clear();

private:
    struct Slot {
        std::uint64_t key = 0; // the number plus one; 0 marks an empty slot
        int row = -1;
    };
    std::vector<Slot, LargeAllocator<Slot>> slots_;
    qsizetype used_ = 0;
    QHash<QByteArray, int> others_;
    int InsertNumber(std::uint64_t key, int row);
};

// accounts.txt held once: the file's bytes and, per account line, where its
// first six fields end. Rows are the account lines in file order, from 0;
// nothing is copied out of the bytes until someone asks for a field.
class AccountTable {
public:
    // What a read keeps of the IDs: the index FindId looks in, or (for a
    // reader that looks up no ID) only whether and where an ID repeats.
    enum class Ids { kIndexed, kRepeatsOnly };
    // Takes the file's bytes; lines shorter than minLineLength are passed
    // over (and kept for the save). A line with fewer than six fields stops
    // the read: it becomes no row, and FailedFields() holds its fields.
    void Read(QByteArray bytes, qsizetype minLineLength = kMinAccountLineLength, Ids ids = Ids::kIndexed);
    void Clear();

    int Count() const { return static_cast<int>(rows_.size()); }
    // n from 0 to 5: found in the row's line when asked (a line is short, and
    // six ends per row would hold nearly as much as the file again).
    QByteArrayView Field(int row, int n) const;
    QString FieldText(int row, int n) const { return FromBytes(Field(row, n)); }
    // The AccountRecord of a row (ACCOUNTIDOLD = ACCOUNTID).
    QString Record(int row) const;
    // Whether fields 1 and 2 both carry the disabled mark.
    bool Disabled(int row) const;
    // The bytes of the file (a row's line or a field are pieces of them).
    QByteArrayView Bytes() const { return bytes_; }

    bool RepeatedId() const { return firstRepeatedRow_ >= 0; }
    // The first row whose ID an earlier row has, or -1.
    int FirstRepeatedRow() const { return firstRepeatedRow_; }
    // The first row with this ID, or -1; -1 for every ID once the index is dropped.
    int FindId(QByteArrayView id) const { return ids_.Find(id); }
    // The same for an ID whose PlainIdKey is known (0: looked up by its bytes).
    int FindId(std::uint64_t key, QByteArrayView id) const { return ids_.Find(key, id); }
    bool Failed() const { return failed_; }
    const QStringList& FailedFields() const { return failedFields_; }

    // A row of the file to write: row (-1 for an account created since) and,
    // for an account changed since or created, its record; a row without a
    // record is written as its line's bytes.
    struct Out {
        int row = -1;
        const QString* record = nullptr;
    };
    // The file for the rows in list order, each line ending with lineEnd.
    // Passed-over lines stay before the row that followed them, or the next
    // surviving one, or at the end; the fields after the sixth stay with
    // their row.
    QByteArray Serialize(const std::vector<Out>& rows, QByteArrayView lineEnd) const;

private:
    struct Row {
        qsizetype start = 0; // of the line
        quint32 length = 0;  // of the line without its line end
        quint8 eol = 0;      // the line end's length
    };
    static QString FromBytes(QByteArrayView bytes) { return QString::fromLatin1(bytes.data(), bytes.size()); }
    // The passed-over bytes before a row, and after the last.
    std::pair<qsizetype, qsizetype> GapBefore(int row) const;

    QByteArray bytes_;
    std::vector<Row, LargeAllocator<Row>> rows_;
    QStringList failedFields_;
    AccountIdMap ids_;
    int firstRepeatedRow_ = -1;
    bool failed_ = false;
};

} // namespace velkor
