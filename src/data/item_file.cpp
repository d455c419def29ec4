/*
 * Reads item lines two ways and writes them back. ItemTableParser copies each kept line once into
 * a single QString with TABs dropped, records every field's start in bounds_ plus one Row per
 * line, and then indexes row numbers by their ID bytes. ItemEditorTable::Parse compacts lines in
 * place inside the buffer it is given. It keeps passed-over lines next to the items and finds
 * fields by rescanning the line on each request. ParseItemsForEditor copies that table into
 * EditorItems through MakeItemRecord. ItemLine turns a record back into a comma line, and
 * AppendFileLine uses it only for rows whose bytes cannot be copied as they stand.
 */
#include "data/item_file.h"

#include "data/file_conventions.h"

#include "core/numbers.h"
#include "core/record.h"
#include "platform/text_lines.h"

#include <cstring>
#include <limits>

namespace velkor {

// Built once on first call and shared by every caller; index i is the key of field i, which
// MakeItemRecord and ItemLine both rely on.
const QStringList& ItemRecordKeys() {
    static const QStringList keys = {
        QStringLiteral("ID"),     QStringLiteral("NAME"), QStringLiteral("JNAME"),    QStringLiteral("TYPE"),
        QStringLiteral("PRICE"),  QStringLiteral("SELL"), QStringLiteral("WEIGHT"),   QStringLiteral("ATK"),
        QStringLiteral("MATK"),   QStringLiteral("DEF"),  QStringLiteral("MDEF"),     QStringLiteral("RANGE"),
        QStringLiteral("SLOT"),   QStringLiteral("STR"),  QStringLiteral("AGI"),      QStringLiteral("VIT"),
        QStringLiteral("INT"),    QStringLiteral("DEX"),  QStringLiteral("LUK"),      QStringLiteral("JOB"),
        QStringLiteral("GENDER"), QStringLiteral("LOC"),  QStringLiteral("WLV"),      QStringLiteral("ELV"),
        QStringLiteral("VIEW"),   QStringLiteral("ELE"),  QStringLiteral("EFF"),      QStringLiteral("HP1"),
        QStringLiteral("HP2"),    QStringLiteral("SP1"),  QStringLiteral("SP2"),      QStringLiteral("RARE"),
        QStringLiteral("BOX"),    QStringLiteral("HIT"),  QStringLiteral("CRITICAL"), QStringLiteral("FLEE"),
        QStringLiteral("SKILLID")};
    return keys;
}

bool ItemFieldNumber(QStringView field, std::int32_t* value) {
    // The 64-bit result is range-checked before narrowing. On false, *value is left as the caller
    // set it, so a caller's default survives.
    const std::int64_t rounded = RoundHalfEven(LeadingDecimal(field));
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
        return false;
    *value = static_cast<std::int32_t>(rounded);
    return true;
}

// bounds_ holds count + 1 entries per row: each field's start, then the line's end. Example: text
// "1,AB" gives bounds 0, 2, 4 and count 2. Field 0 runs from 0 to 2 - 1 = 1 and is "1". Field 1 is
// the last field, so it runs from 2 to 4 and is "AB".
QStringView ItemRows::Field(int row, int n) const {
    // row is not range-checked here, only n.
    const Row& r = rows_[static_cast<size_t>(row)];
    if (n < 0 || n >= r.count) return {};
    const qsizetype start = bounds_[static_cast<size_t>(r.first + n)];
    const qsizetype next = bounds_[static_cast<size_t>(r.first + n + 1)];
    // Every field but the last ends at the comma before the next one.
    const qsizetype end = n + 1 < r.count ? next - 1 : next;
    return QStringView(text_).mid(start, end - start);
}

namespace {
// A text's UTF-16 units as bytes: equal bytes are equal texts.
QByteArrayView UnitBytes(QStringView text) {
    // Each UTF-16 unit becomes two bytes, so the size is text.size() * 2.
    return QByteArrayView(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}
} // namespace

int ItemRows::FindId(QStringView id) const {
    // The index gets id as UTF-16 bytes, together with a way to fetch any row's ID the same way,
    // so matching is exact unit for unit: no trimming and no numeric reading.
    return firstById_.Find(UnitBytes(id), [this](int row) { return UnitBytes(Field(row, 0)); });
}

struct ItemTableParser {
    static ItemTableParse Parse(QByteArrayView bytes) {
        ItemTableParse parse;
        ItemRows& rows = parse.rows;
        // Reserves from the caps: the text never outgrows the file's bytes, because TABs are only
        // ever removed. Everything is trimmed once reading ends.
        rows.text_.reserve(bytes.size());
        rows.rows_.reserve(kItemTableMaxRows);
        rows.bounds_.reserve(static_cast<size_t>(kItemTableMaxRows) * (kItemFieldCount + 1));
        parse.types.reserve(kItemTableMaxRows);

        // Records only the first failure. The early return at the top of each line visit then
        // ignores every later line, so the rows before the failing line stay.
        const auto fail = [&](int number, const QString& why, QByteArrayView line) {
            parse.failed = true;
            parse.error = {number, ErrorDescription(number) + QStringLiteral(" (") + why + QStringLiteral(")")};
            parse.failedLine = FromFileBytes(line);
            parse.failedLine.remove(u'\t');
        };

        ForEachLine(bytes, [&](QByteArrayView line, bool) {
            if (parse.failed) return;
            // Empty and "//" lines are neither copied nor counted, so row numbers count item lines
            // only.
            if (line.isEmpty() || line.startsWith("//")) return;
            // Checked before the line is copied. The 4098th item line fails while 4097 rows stay,
            // and LoadItems relies on exactly that state.
            if (rows.Count() >= kItemTableMaxRows) {
                fail(ErrorNumber::kSubscriptOutOfRange,
                     QStringLiteral("the item table holds at most %1 items").arg(kItemTableMaxRows), line);
                return;
            }
            // Positions are saved so that the undo step can remove this line's text and bounds if
            // the line is rejected.
            const qsizetype textStart = rows.text_.size();
            const size_t boundsStart = rows.bounds_.size();
            int count = 1;
            rows.bounds_.push_back(textStart);
            // Each byte becomes one Latin-1 QChar. Every comma is kept in the text and opens a new
            // field right after it, so count ends as commas + 1, and a line with no comma has one
            // field.
            for (const char c : line) {
                if (c == '\t') continue;
                rows.text_.append(QChar(static_cast<uchar>(c)));
                if (c == ',') {
                    ++count;
                    rows.bounds_.push_back(rows.text_.size());
                }
            }
            // The closing bound is the line's end, which Field uses as the last field's end.
            rows.bounds_.push_back(rows.text_.size());
            const auto undo = [&] {
                rows.text_.truncate(textStart);
                rows.bounds_.resize(boundsStart);
            };
            // 38 fields are allowed; the 39th makes the load fail.
            if (count > kItemTableMaxFields) {
                undo();
                fail(ErrorNumber::kSubscriptOutOfRange,
                     QStringLiteral("an item line holds at most %1 fields").arg(kItemTableMaxFields), line);
                return;
            }
            // The row is pushed before the TYPE check because Field reads it through rows.Count()
            // - 1. It is popped again if the check fails.
            rows.rows_.push_back({static_cast<qsizetype>(boundsStart), count});
            // Lines of fewer than four fields get TYPE 3, so types stays one entry per row.
            std::int32_t type = 3;
            if (count >= 4 && !ItemFieldNumber(rows.Field(rows.Count() - 1, 3), &type)) {
                rows.rows_.pop_back();
                undo();
                fail(ErrorNumber::kOverflow, QStringLiteral("the item's TYPE does not fit a 32-bit integer"), line);
                return;
            }
            parse.types.push_back(type);
        });

        // Squeezing may move the text. That is why the ID index is built only after this point and
        // holds row numbers rather than views.
        rows.text_.squeeze();
        rows.bounds_.shrink_to_fit();
        rows.rows_.shrink_to_fit();
        parse.types.shrink_to_fit();
        // The index keeps row numbers and finds the IDs through Field, so it
        // never points into the text, whatever moved it.
        rows.firstById_.Reserve(rows.Count());
        const auto idOf = [&rows](int row) { return UnitBytes(rows.Field(row, 0)); };
        for (int row = 0; row < rows.Count(); ++row) rows.firstById_.Insert(idOf(row), row, idOf);
        return parse;
    }
};

ItemTableParse ParseItemTable(QByteArrayView bytes) { return ItemTableParser::Parse(bytes); }

// Works in two passes: first the exact length, then writing into an uninitialized string. Each key
// costs its name, "=", one separator unit except before the first key, and its field's length.
// Fields past the 37th are ignored. Example: fields {"501", "Red"} give "ID=501", sep, "NAME=Red",
// sep, "JNAME=", and so on through "SKILLID=".
QString MakeItemRecord(const QStringList& fields) {
    const QStringList& keys = ItemRecordKeys();
    qsizetype size = 0;
    for (int i = 0; i < kItemFieldCount; ++i) {
        size += keys[i].size() + 1 + (i > 0 ? 1 : 0);
        if (i < fields.size()) size += fields[i].size();
    }
    QString record(size, Qt::Uninitialized);
    QChar* out = record.data();
    // Only the separator's first character is written, matching the single unit counted per
    // separator in the sizing pass.
    const QChar separator = RecordSeparator.front();
    for (int i = 0; i < kItemFieldCount; ++i) {
        if (i > 0) *out++ = separator;
        out = PutText(out, keys[i]);
        *out++ = u'=';
        if (i < fields.size()) out = PutText(out, fields[i]);
    }
    return record;
}

ItemsEditorParse ParseItemsForEditor(QByteArrayView bytes) {
    // A copy is passed because Parse takes its buffer and rewrites it in place, while bytes is
    // only a view.
    const ItemEditorTable table = ItemEditorTable::Parse(bytes.toByteArray());
    ItemsEditorParse parse;
    parse.items.reserve(static_cast<size_t>(table.Count()));
    for (int row = 0; row < table.Count(); ++row) {
        EditorItem item;
        item.fields.reserve(table.FieldCount(row));
        for (int n = 0; n < table.FieldCount(row); ++n) item.fields.append(table.FieldText(row, n));
        item.record = MakeItemRecord(item.fields);
        // Held lines and head/tail are Latin-1 bytes turned into text by FromFileBytes; the rows'
        // own fields go through fromLatin1.
        item.heldLines = FromFileBytes(table.HeldLines(row));
        item.extraFields = table.ExtraFields(row);
        parse.items.push_back(std::move(item));
    }
    parse.headLines = FromFileBytes(table.HeadLines());
    parse.tailLines = FromFileBytes(table.TailLines());
    return parse;
}

// ---- the Item Editor's table ----

namespace {

// Calls visit(field, index) for each field of a line up to the 37th (what
// follows it are the extra fields); returns the number of fields visited.
// visit may return false to stop early.
template <typename Visit>
int ForEachItemField(QByteArrayView line, Visit&& visit) {
    // Stops after the 37th field, so that field ends at the next comma and the rest is left to
    // ExtraFields. Examples: "a,b" visits "a" (0) and "b" (1) and returns 2. "a," visits "a" and
    // "" and returns 2. An empty line visits one empty field and returns 1.
    const char* data = line.data();
    const qsizetype size = line.size();
    qsizetype start = 0;
    int index = 0;
    for (;;) {
        const void* hit = start < size ? std::memchr(data + start, ',', static_cast<size_t>(size - start)) : nullptr;
        const qsizetype end = hit ? static_cast<const char*>(hit) - data : size;
        // When visit stops the scan, the returned count includes the field it stopped on.
        if (!visit(QByteArrayView(data + start, end - start), index++)) return index;
        if (!hit || index == kItemFieldCount) return index;
        start = end + 1;
    }
}

} // namespace

ItemEditorTable ItemEditorTable::Parse(QByteArray bytes) {
    ItemEditorTable table;
    // One row per LF plus a final unterminated line is the most the file can hold.
    table.rows_.reserve(static_cast<size_t>(CountLineEnds(bytes) + 1));
    const qsizetype size = bytes.size();
    // A last line without LF is read as it stands; the byte after it is
    // room for the LF that a passed-over line is kept with.
    if (size > 0 && bytes.back() != '\n') bytes.append('\n');
    // The lines are cleaned into the same buffer: what is written never
    // passes what is still to be read.
    table.bytes_ = std::move(bytes);
    // size was taken before the LF was appended, so the loop never reads that added byte as a
    // line.
    char* const data = table.bytes_.data();
    qsizetype written = 0;
    qsizetype heldStart = 0; // where the passed-over lines since the last item begin
    for (qsizetype start = 0; start < size;) {
        const void* hit = std::memchr(data + start, '\n', static_cast<size_t>(size - start));
        const qsizetype next = hit ? static_cast<const char*>(hit) - data + 1 : size;
        qsizetype end = hit ? next - 1 : size;
        // Only one CR just before the LF is stripped here. Other CRs are dropped from item lines
        // by the copy below but stay in passed-over lines.
        if (hit && end > start && data[end - 1] == '\r') --end; // one CR before the LF
        // Passed-over lines are empty or start with "/". Each is moved down to the write position
        // and ends with one LF. memmove is used because source and destination can overlap.
        if (end == start || data[start] == '/') {
            std::memmove(data + written, data + start, static_cast<size_t>(end - start));
            written += end - start;
            data[written++] = '\n';
        } else {
            // Everything written before the first item becomes head_. Writing then restarts at 0,
            // so bytes_ ends up holding only item lines and the held lines between them.
            if (table.rows_.empty()) {
                // The lines before the first item are kept apart.
                table.head_ = QByteArray(data, written);
                written = heldStart = 0;
            }
            // Item lines are stored with no LF after them, so the next row's held lines follow
            // directly. Example: an item at 0..10 sets heldStart to 10. A following "//x" is
            // written at 10..14 with its LF, and the next item then gets heldLength 14 - 10 = 4.
            const qsizetype lineStart = written;
            for (qsizetype i = start; i < end; ++i)
                if (data[i] != '\r' && data[i] != '\t') data[written++] = data[i];
            table.AddRow(lineStart, written - lineStart, lineStart - heldStart);
            heldStart = written;
        }
        start = next;
    }
    // Without items, every kept line is head. Otherwise what follows the last item is tail_, and
    // the truncate below cuts it out of bytes_.
    if (table.rows_.empty())
        table.head_ = QByteArray(data, written);
    else
        table.tail_ = QByteArray(data + heldStart, written - heldStart);
    table.bytes_.truncate(table.rows_.empty() ? 0 : heldStart);
    // Squeezed only when much is spare: a squeeze copies, and for a moment
    // holds both.
    if (table.bytes_.capacity() > table.bytes_.size() + table.bytes_.size() / 8) table.bytes_.squeeze();
    if (table.rows_.capacity() > table.rows_.size() + table.rows_.size() / 8) table.rows_.shrink_to_fit();
    return table;
}

// fields counts at most 37, because ForEachItemField stops there, so it fits a quint8.
void ItemEditorTable::AddRow(qsizetype start, qsizetype length, qsizetype heldLength) {
    Row row;
    row.start = start;
    row.length = static_cast<quint32>(length);
    row.heldLength = static_cast<quint32>(heldLength);
    const QByteArrayView line(bytes_.constData() + start, length);
    // The visitor never stops the scan, so the result is the line's field count capped at 37.
    const int fields = ForEachItemField(line, [](QByteArrayView, int) { return true; });
    row.fields = static_cast<quint8>(fields);
    // A line short of fields is saved with them added; a value holding the
    // record's mark is left to the record's own reading.
    row.asBytes = fields == kItemFieldCount && !line.contains('=');
    rows_.push_back(row);
}

// The view points into bytes_ and stays valid only while the table is unchanged.
QByteArrayView ItemEditorTable::Line(int row) const {
    const Row& r = rows_[static_cast<size_t>(row)];
    return QByteArrayView(bytes_.constData() + r.start, r.length);
}

int ItemEditorTable::FieldCount(int row) const { return rows_[static_cast<size_t>(row)].fields; }

// Each call rescans the line from its start up to field n; Record gathers every field in one scan
// instead.
QByteArrayView ItemEditorTable::Field(int row, int n) const {
    const Row& r = rows_[static_cast<size_t>(row)];
    if (n < 0 || n >= r.fields) return {};
    QByteArrayView found;
    ForEachItemField(Line(row), [&](QByteArrayView field, int index) {
        if (index < n) return true;
        found = field;
        return false;
    });
    return found;
}

QString ItemEditorTable::FieldText(int row, int n) const {
    const QByteArrayView field = Field(row, n);
    // Each byte becomes one character without decoding.
    return QString::fromLatin1(field.data(), field.size());
}

QString ItemEditorTable::Record(int row) const {
    QStringList fields;
    fields.reserve(FieldCount(row));
    ForEachItemField(Line(row), [&fields](QByteArrayView field, int) {
        fields.append(QString::fromLatin1(field.data(), field.size()));
        return true;
    });
    // Missing fields are filled in by MakeItemRecord as empty values, so all 37 keys are present.
    return MakeItemRecord(fields);
}

// Lines with fewer than 37 fields have nothing after the 37th field, hence the empty result.
QString ItemEditorTable::ExtraFields(int row) const {
    if (FieldCount(row) < kItemFieldCount) return QString();
    const QByteArrayView last = Field(row, kItemFieldCount - 1);
    const QByteArrayView line = Line(row);
    // Field returns a view into the same line bytes, so the pointer difference is the 37th field's
    // end within the line. Example: for a line ending "...,SKILLID,x,y", the result is ",x,y".
    const qsizetype end = last.data() + last.size() - line.data();
    return QString::fromLatin1(line.data() + end, line.size() - end);
}

// The held lines are stored right before the row's start, so they are read backwards from it.
QByteArrayView ItemEditorTable::HeldLines(int row) const {
    const Row& r = rows_[static_cast<size_t>(row)];
    return QByteArrayView(bytes_.constData() + r.start - r.heldLength, r.heldLength);
}

void ItemEditorTable::AppendFileLine(QByteArray& out, int row) const {
    if (rows_[static_cast<size_t>(row)].asBytes) {
        AppendRaw(out, Line(row));
        return;
    }
    // Rows not marked asBytes are rebuilt: a short line comes back with its missing fields added
    // as empty ones.
    out.append(ItemLine(Record(row), ExtraFields(row)).toLatin1());
}

QString ItemLine(QStringView record, QStringView extraFields) {
    // Built once on first call, from the same key order as the fields.
    static const QStringList prefixes = ElementPrefixes(ItemRecordKeys());
    QStringView values[kItemFieldCount];
    std::vector<QString> looked;
    // The fast path fills values with views into record itself.
    if (!ValuesInKeyOrder(record, prefixes, values)) {
        // A record not in the usual order is read key by key.
        const QString whole = record.toString();
        // Reserved in advance so push_back never reallocates while earlier entries are already
        // referenced by values.
        looked.reserve(kItemFieldCount);
        for (int i = 0; i < kItemFieldCount; ++i) {
            looked.push_back(GetField(whole, ItemRecordKeys()[i], RecordSeparator, RecordMark));
            values[i] = looked.back();
        }
    }
    // 36 commas, plus every value, plus the extra fields as kept, each of which already begins
    // with its comma.
    qsizetype size = kItemFieldCount - 1 + extraFields.size();
    for (const QStringView value : values) size += value.size();
    QString line(size, Qt::Uninitialized);
    QChar* out = line.data();
    for (int i = 0; i < kItemFieldCount; ++i) {
        if (i > 0) *out++ = u',';
        out = PutText(out, values[i]);
    }
    PutText(out, extraFields);
    return line;
}

} // namespace velkor
