#pragma once
// item_db2.txt as text: one item per line, fields separated by "," with no
// quoting. Two readers take it differently:
// - the item table (ParseItemTable) skips empty lines and lines that begin
//   with "//", keeps TAB-free fields by position and has fixed caps;
// - the Item Editor's reader (ParseItemsForEditor) skips empty lines and
//   lines that begin with "/", builds each item's ItemRecord of 37 keys and
//   keeps everything it passes over (those lines, fields after the 37th) so
//   that a save gives them back.

#include "core/errors.h"
#include "core/large_blocks.h"
#include "data/row_index.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace velkor {

// The fields of an item line, and keys of its ItemRecord.
inline constexpr int kItemFieldCount = 37;
// What the item table holds at most: item lines, and fields of one line.
inline constexpr int kItemTableMaxRows = 4097;
inline constexpr int kItemTableMaxFields = 38;

// The 37 ItemRecord keys in field order (ID, NAME, JNAME, TYPE ... SKILLID).
const QStringList& ItemRecordKeys();

// The integer an item field stands for: its leading decimal number rounded
// half to even. False when that does not fit 32 bits.
bool ItemFieldNumber(QStringView field, std::int32_t* value);

// The loaded rows of the item table: the kept lines' text once, with the
// bounds of each row's fields, and the first row of each ID (by row number:
// the index holds no view into the text, which is squeezed once read).
class ItemRows {
public:
    int Count() const { return static_cast<int>(rows_.size()); }
    // The number of fields of row (0-based) as the line had them.
    int FieldCount(int row) const { return rows_[static_cast<size_t>(row)].count; }
    // Field n of row; empty beyond the line's fields.
    QStringView Field(int row, int n) const;
    // The first row whose ID field equals id exactly; -1 when none.
    int FindId(QStringView id) const;

private:
    friend struct ItemTableParser;
    struct Row {
        qsizetype first = 0; // into bounds_: the field starts, then the line's end
        int count = 0;
    };
    QString text_;
    std::vector<qsizetype> bounds_;
    std::vector<Row, LargeAllocator<Row>> rows_;
    RowIndex firstById_;
};

struct ItemTableParse {
    ItemRows rows;
    std::vector<std::int32_t> types; // one per row
    bool failed = false;
    ErrorInfo error;
    QString failedLine; // the line being handled when the load failed
};

// Reads the item table from the file's bytes. On a failure the rows before
// the failing line are kept.
ItemTableParse ParseItemTable(QByteArrayView bytes);

// ---- The Item Editor's reader and writer ----

struct EditorItem {
    QStringList fields;  // the line's fields up to the 37th; fewer when it is short
    QString record;      // its ItemRecord, all 37 keys
    QString heldLines;   // the passed-over lines right before it, each followed by "\n"
    QString extraFields; // the fields after the 37th, each with its ","
};

struct ItemsEditorParse {
    std::vector<EditorItem> items;
    QString headLines; // passed-over lines before the first item, as heldLines
    QString tailLines; // passed-over lines after the last item
};

// Reads every item line: CR and TAB removed, split at ",".
ItemsEditorParse ParseItemsForEditor(QByteArrayView bytes);

// item_db2.txt as the Item Editor holds it: the item lines' bytes once (CR
// and TAB removed) with, per line, where its first 37 fields end, and the
// passed-over lines right before it; those before the first and after the
// last item apart. Rows are the item lines in file order, from 0; nothing is
// copied out of the bytes until someone asks.
class ItemEditorTable {
public:
    // Reads every item line the way ParseItemsForEditor does. The table
    // keeps the bytes given, cleaned where they stand: the file is never
    // held twice.
    static ItemEditorTable Parse(QByteArray bytes);

    int Count() const { return static_cast<int>(rows_.size()); }
    // The number of fields the row's line has up to the 37th.
    int FieldCount(int row) const;
    // Field n (0 to 36) of a row; empty where the line has fewer fields.
    QByteArrayView Field(int row, int n) const;
    QString FieldText(int row, int n) const;
    // The row's ItemRecord.
    QString Record(int row) const;
    // The fields after the 37th, each with its ",".
    QString ExtraFields(int row) const;
    // The passed-over lines right before the row, each followed by "\n".
    QByteArrayView HeldLines(int row) const;
    QByteArrayView HeadLines() const { return head_; }
    QByteArrayView TailLines() const { return tail_; }
    // Appends the row's file line, without line end: what ItemLine makes of
    // its record and extra fields, copied from the line's bytes where they
    // are that.
    void AppendFileLine(QByteArray& out, int row) const;

private:
    // A row's fields are found in its line when asked: a line is short, and
    // a table of 37 ends per row would hold as much again as the file.
    struct Row {
        qsizetype start = 0; // of the line in bytes_; its held lines end there
        quint32 length = 0;
        quint32 heldLength = 0;
        quint8 fields = 0;    // up to 37
        bool asBytes = false; // the line is what its record gives back
    };
    QByteArrayView Line(int row) const;
    void AddRow(qsizetype start, qsizetype length, qsizetype heldLength);

    QByteArray bytes_;
    QByteArray head_;
    QByteArray tail_;
    std::vector<Row, LargeAllocator<Row>> rows_;
};

// The ItemRecord of an item line's fields; a missing field gives an empty value.
QString MakeItemRecord(const QStringList& fields);

// The item line of a record: the values of the 37 keys joined by "," ("" for
// a key the record lacks), then the extra fields as they were kept.
QString ItemLine(QStringView record, QStringView extraFields = {});

namespace detail {
template <typename View, typename Newline, typename Visit>
void ForEachLineOfBlock(View block, Newline newline, Visit&& visit) {
    qsizetype start = 0;
    while (start < block.size()) {
        qsizetype end = block.indexOf(newline, start);
        if (end < 0) end = block.size();
        visit(block.sliced(start, end - start));
        start = end + 1;
    }
}
} // namespace detail

// Calls visit(line) for each line of a block of held lines.
template <typename Visit>
void ForEachHeldLine(QStringView block, Visit&& visit) {
    detail::ForEachLineOfBlock(block, u'\n', visit);
}
template <typename Visit>
void ForEachHeldLine(QByteArrayView block, Visit&& visit) {
    detail::ForEachLineOfBlock(block, '\n', visit);
}

} // namespace velkor
