#pragma once
// players.txt as text: one character per line, TAB-separated fields, most of
// them made of comma parts. Two layouts differ in field 8 only. The reader
// keeps what the record does not hold (fields 14 and 16, parts beyond those
// listed, fields after 17, empty lines) so that a save gives back every byte
// the editor did not change.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include "core/large_blocks.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace velkor {

inline constexpr int kCharacterFieldCount = 18; // written fields, then one more TAB
inline constexpr int kMinCharacterFields = 16;  // a line needs fields 0 to 15

// The keys of each field, in record order, for one layout.
const std::array<QStringList, kCharacterFieldCount>& CharacterFieldKeys(bool v110);
// All keys of a CharacterRecord in order.
QStringList CharacterRecordKeys(bool v110);

struct CharacterExtras {
    QStringList linesBefore; // empty lines passed over right before this character
    QString field14;
    QString field16;
    // Parts beyond the listed ones, each with its ",", by field; only the
    // fields that have such parts, in field order.
    std::vector<std::pair<int, QString>> moreParts;
    QString fieldsAfter;        // the fields after 17, each with its TAB
    bool hasTrailingTab = true; // a written line always ends in TAB
};

struct ParsedCharacter {
    QString record;
    QString accountId;
    QString slot;
    QString name;
    CharacterExtras extras;
};

struct CharactersParse {
    std::vector<ParsedCharacter> characters;
    QStringList trailingLines;
    bool failed = false; // a line with too few fields or parts
    QString failedLine;
};

// Reads the file's characters in the given layout; stops at the first bad line.
CharactersParse ParseCharacters(QByteArrayView bytes, bool v110);

// The line of a record, without line end. extras may be null (nothing carried).
QString CharacterLine(const QString& record, const CharacterExtras* extras, bool v110);

// players.txt held once: the file's bytes and, per character line, where
// the pieces the tree shows stand (owner, slot, name). Rows are the character
// lines in file order, from 0; a row's record and the rest of its fields are
// cut from its line only when asked for. Edits live with the caller (the
// tree's nodes) and come back to Write as records.
class CharacterTable {
public:
    // Takes the file's bytes. Empty lines are passed over (and kept for the
    // save); a line with too few fields or parts stops the read: it becomes
    // no row, and FailedLine() holds it.
    void Read(QByteArray bytes, bool v110);
    void Clear();

    int Count() const { return static_cast<int>(rows_.size()); }
    bool V110() const { return v110_; }
    bool Failed() const { return failed_; }
    const QString& FailedLine() const { return failedLine_; }

    QByteArrayView Line(int row) const; // without its line end
    // Inline: the tree's fill looks up every row's owner and key through them.
    QByteArrayView AccountId(int row) const { // part 0 of field 1
        if (row < 0 || row >= Count()) return QByteArrayView();
        const Row& r = rows_[static_cast<size_t>(row)];
        return QByteArrayView(bytes_.constData() + r.start + r.idStart, r.idLength);
    }
    QByteArrayView AccountAndSlot(int row) const { // parts 0 and 1 of field 1 with the "," between
        if (row < 0 || row >= Count()) return QByteArrayView();
        const Row& r = rows_[static_cast<size_t>(row)];
        return QByteArrayView(bytes_.constData() + r.start + r.idStart, r.slotEnd - r.idStart);
    }
    // The PlainIdKey of the owner's ID and of the slot (0 where either is
    // no plain decimal number): found at the read, so that the tree's fill
    // finds owners and clashing slots without going back to the lines.
    std::uint64_t AccountIdKey(int row) const {
        return row < 0 || row >= Count() ? 0 : rows_[static_cast<size_t>(row)].idKey;
    }
    std::uint64_t SlotKey(int row) const {
        return row < 0 || row >= Count() ? 0 : rows_[static_cast<size_t>(row)].slotKey;
    }
    QByteArrayView Slot(int row) const { // part 1 of field 1
        const QByteArrayView both = AccountAndSlot(row);
        return both.isEmpty() ? both : both.sliced(AccountId(row).size() + 1);
    }
    QByteArrayView Name(int row) const { // field 2
        if (row < 0 || row >= Count()) return QByteArrayView();
        const Row& r = rows_[static_cast<size_t>(row)];
        return QByteArrayView(bytes_.constData() + r.start + r.nameStart, r.nameLength);
    }
    QString Record(int row) const;
    CharacterExtras Extras(int row) const; // linesBefore aside
    QByteArrayView Bytes() const { return bytes_; }

    // A character to write: its row (-1 for one the file did not hold) and,
    // when it changed or is new, its record. A row without a record is
    // written as its line's bytes.
    struct Out {
        int row = -1;
        const QString* record = nullptr;
    };
    // The file for the rows in order, in pieces given to write as they come;
    // lines end with CR LF. The empty lines before a row stay before it, or
    // the next surviving row, or at the end. False as soon as write is.
    bool Write(const std::vector<Out>& rows, const std::function<bool(QByteArrayView)>& write) const;
    QByteArray Serialize(const std::vector<Out>& rows) const;

private:
    struct Row {
        std::uint64_t idKey = 0;
        std::uint64_t slotKey = 0;
        qsizetype start = 0; // of the line
        quint32 length = 0;  // without its line end
        quint32 idStart = 0; // field 1, from start
        quint32 idLength = 0;
        quint32 slotEnd = 0; // the end of part 1 of field 1, from start
        quint32 nameStart = 0;
        quint32 nameLength = 0;
        quint32 emptyBefore = 0; // empty lines right before the line
        bool asItStands = false; // the writer gives the line back byte for byte
    };

    // Ends the line from start to end (its line end excluded) that Read
    // scanned; false when it is no character line.
    struct LineScan;
    bool TakeLine(const LineScan& scan, qsizetype end, bool terminated, quint32& empty);

    QByteArray bytes_;
    std::vector<Row, LargeAllocator<Row>> rows_;
    QString failedLine_;
    quint32 trailingEmpty_ = 0;
    bool v110_ = true;
    bool failed_ = false;
};

// What a load carries to the save besides the records, by node key.
class CharactersCarry {
public:
    void Clear();
    // The table a load read: the characters the tree shows from it.
    const std::shared_ptr<const CharacterTable>& Table() const { return table_; }
    void SetTable(std::shared_ptr<const CharacterTable> table) { table_ = std::move(table); }
    void Add(const QString& key, CharacterExtras extras);
    void SetTrailingLines(QStringList lines) { trailing_ = std::move(lines); }

    struct Row {
        QString key;
        QString record;
    };
    // The file for the rows in order; lines end with CR LF.
    QByteArray Serialize(const std::vector<Row>& rows, bool v110) const;

private:
    std::vector<QString> order_;
    QHash<QString, CharacterExtras> byKey_;
    QStringList trailing_;
    std::shared_ptr<const CharacterTable> table_;
};

} // namespace velkor
