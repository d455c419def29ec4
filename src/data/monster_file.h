#pragma once
// monster2.txt as text: one monster per line, comma-separated, no quoting.
// Fields 0 to 23 are the monster's values (ID to DMOTION); every field from
// 24 on is one drop slot, empty or "itemID:rate" with the rate in hundredths
// of a percent. Empty lines and lines starting with "/" hold no monster; they
// are kept with the monster line that follows them (or at the end), so a save
// puts them back in their place.
//
// A MonsterRecord holds the 24 values and DROPS, the slots each behind the
// slot mark: "<mark>501:7000<mark>" is one filled slot and one free one. The
// mark in memory is a character that Latin-1 decoding never gives, so a
// back-quote or any other byte of a drop field stays text of its slot.

#include "core/errors.h"
#include "core/large_blocks.h"
#include "data/file_conventions.h"
#include "data/row_index.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

namespace velkor {

inline constexpr int kMonsterValueCount = 24;
inline constexpr QChar kDropSlotMark = QChar(0xE002);
inline const QString kDropsKey = QStringLiteral("DROPS");

// ID, NAME, JNAME, LV ... DMOTION: the keys of fields 0 to 23.
const QStringList& MonsterValueKeys();
// The 25 keys of a MonsterRecord, DROPS last.
const QStringList& MonsterRecordKeys();

// The record of one line's fields (the line already split at ","): values
// the line lacks are empty; the fields from 24 on become the DropList.
QString MakeMonsterRecord(const QStringList& fields);

// The file line of a record, without line end: the 24 values joined by ","
// ("" for a key the record lacks), then DROPS with every slot mark as ",".
QString MonsterLine(const QString& record);
// The same, appended to out as file bytes.
void AppendMonsterLine(QByteArray& out, const QString& record);

// Whether the line holds no monster: empty, or starting with "/".
bool IsPassedOverMonsterLine(QByteArrayView line);

// The line as the reader takes it apart: every CR and TAB removed, split at ",".
QStringList MonsterLineFields(QByteArrayView line);

// One monster read from the file.
struct ParsedMonster {
    QString id;
    QString name;
    QString record;
    QStringList linesBefore; // passed-over lines right before it
};

class MonsterTable;

// Reads monster2.txt line by line, the way the Monster Editor's loader does.
// Lines of an ID seen before are left out and listed.
class MonsterParser {
public:
    // Takes one line (without its line end). Returns the monster it added,
    // or null for a passed-over line or a repeated ID.
    const ParsedMonster* AddLine(QByteArrayView line);
    // The same, the monster kept as the table's next row instead: its row,
    // or -1 for a passed-over line or a repeated ID. linesBefore gets the
    // passed-over lines right before the monster.
    int AddLineTo(MonsterTable& table, QByteArrayView line, QStringList* linesBefore);
    // Room for the IDs of this many lines taken by AddLineTo.
    void Reserve(qsizetype lines) { tableIds_.Reserve(lines); }
    // The passed-over lines since the last monster: those after the last one
    // once the file has ended.
    const QStringList& PendingLines() const { return pending_; }

    std::vector<ParsedMonster>& Monsters() { return monsters_; }
    const std::vector<ParsedMonster>& Monsters() const { return monsters_; }
    int RepeatedCount() const { return repeated_; }
    // "|      ID: <id>, NAME: <name>" for each line left out.
    const QString& RepeatedLines() const { return repeatedLines_; }

private:
    bool Repeated(const QString& id, const QString& name);

    void NoteRepeated(const QString& id, const QString& name);

    std::vector<ParsedMonster> monsters_;
    QSet<QString> ids_; // of the monsters AddLine took
    RowIndex tableIds_; // of the table rows AddLineTo took, found in their bytes
    QStringList pending_;
    QString repeatedLines_;
    int repeated_ = 0;
};

// The whole file at once, for callers without a progress bar.
struct MonstersParse {
    std::vector<ParsedMonster> monsters;
    QStringList trailingLines;
    int repeatedCount = 0;
    QString repeatedLines;
};
MonstersParse ParseMonsters(QByteArrayView bytes);

// The text of the repeated-lines box.
QString RepeatedMonstersText(int count, const QString& repeatedLines);

// Reads a file line by line in blocks. Tests can make the reading fail
// after some lines (CI runs as root, so permissions cannot).
class MonsterFileReader {
public:
    MonsterFileReader();
    ~MonsterFileReader();
    MonsterFileReader(const MonsterFileReader&) = delete;
    MonsterFileReader& operator=(const MonsterFileReader&) = delete;

    bool Open(const QString& path);
    // The next line, without its line end; false at the end or on a failure
    // (Failed() tells which).
    bool Next(QByteArrayView* line);
    bool Failed() const { return failed_; }
    const ErrorInfo& Error() const { return error_; }

private:
    bool Fill();
    bool Fail(int number, const QString& detail);

    struct File;
    std::unique_ptr<File> file_;
    QByteArray buffer_;
    qsizetype start_ = 0;
    qint64 linesRead_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
    ErrorInfo error_;
};

// Tests: a reader fails once it has given this many lines; -1 never.
void SetMonsterReadFailureAfterLines(qint64 lines);

// monster2.txt's monster lines held once: their bytes (CR and TAB removed,
// as the reader takes them) and, per line, where its first 24 fields end.
// Rows are the lines in the order they came, from 0; nothing is copied out
// of the bytes until someone asks for a field or the record.
class MonsterTable {
public:
    void Reserve(qsizetype bytes);
    // Keeps the line (already without CR and TAB) as the next row.
    void Append(QByteArrayView line);

    int Count() const { return static_cast<int>(rows_.size()); }
    QByteArrayView Line(int row) const;
    // Field n (0 to 23) of a row; empty where the line has fewer fields.
    QByteArrayView Field(int row, int n) const;
    QString FieldText(int row, int n) const;
    // The MonsterRecord of a row.
    QString Record(int row) const;
    // Appends the file line of a row, without line end: what AppendMonsterLine
    // makes of its record, copied from the line's bytes where they are that.
    void AppendFileLine(QByteArray& out, int row) const;

private:
    // A row's fields are found in its line when asked: a line is short, and
    // a table of 24 ends per row would hold half as much again as the file.
    struct Row {
        qsizetype start = 0;
        quint32 length = 0;
        bool asBytes = false; // the line is what its record gives back
    };
    QByteArray bytes_;
    std::vector<Row, LargeAllocator<Row>> rows_;
};

// Where each row's passed-over lines go in a save.
struct MonsterCarry {
    // By row position, from 0; rows beyond the end have none.
    std::vector<QStringList> linesBefore;
    QStringList trailingLines;
    void Clear() {
        linesBefore.clear();
        trailingLines.clear();
    }
};

// Writes monster2.txt from the records (recordOf(0) to recordOf(count - 1))
// with the carried lines in their place, through LineFileWriter with the
// options given (the editor's: PausedTempFileReplace(".tmp")). progress is
// called after each record with the number written. False, with error set,
// when any step failed; the file is then untouched.
bool WriteMonsterFile(const QString& path, int count, const std::function<QString(int)>& recordOf,
                      const MonsterCarry& carry, const FileWriteOptions& options,
                      const std::function<void(int)>& progress, ErrorInfo* error);
// The same with each row's line appended by lineOf(row, out), without line end.
bool WriteMonsterLines(const QString& path, int count, const std::function<void(int, QByteArray&)>& lineOf,
                       const MonsterCarry& carry, const FileWriteOptions& options,
                       const std::function<void(int)>& progress, ErrorInfo* error);

// ---- Drop slots ----

// One row of the drops list: text (item ID or the whole entry), the item's
// name, the shown rate, and the Tag (the item ID; "" for an entry without ":").
struct DropSlot {
    QString text;
    QString rate;
    QString tag;
    bool isDrop = false; // the entry held ":" (a drop), empty or not
};

// The slots of a DROPS value as the drops list shows them, ";" read as ":".
// Names are left to the caller.
std::vector<DropSlot> DropSlotsOf(const QString& drops);

// A stored rate as the list shows it: 7000 gives "70%", 5 "0.05%", anything
// not above 0 "0%".
QString ShownDropRate(QStringView storedRate);
// A shown rate back in hundredths: "%" removed, times 100; "0" when not above 0.
QString StoredDropRate(QStringView shownRate);

// The DropList of the rows: a free slot for an empty text, the text itself for
// an entry without ":" (no Tag), else Tag ":" rate.
QString RebuildDropList(const std::vector<DropSlot>& entries);

} // namespace velkor
