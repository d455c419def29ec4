/*
 * Converts monster lines between their comma form and a record of prefixed keys, in which the
 * fields after the value fields become drop slots under the DROPS key. MonsterParser keeps each
 * passed-over line pending until the next monster, which takes it, and counts repeated IDs. It
 * either builds records (AddLine) or appends cleaned bytes to a MonsterTable (AddLineTo).
 * MonsterFileReader streams lines from a file in blocks. WriteMonsterLines writes the carried
 * lines before each monster, then the trailing lines, and commits only at the end. The drop
 * helpers split a DROPS value into slots and rebuild it.
 */
#include "data/monster_file.h"

#include "core/numbers.h"
#include "core/record.h"
#include "platform/text_lines.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace velkor {
namespace {

// 1 << 20 is 1,048,576 bytes read per Fill.
constexpr qint64 kReadBlock = 1 << 20;

// Shared by every reader. At -1 it does nothing; at 0 or more, Next fails once that many lines
// have been read.
qint64& ReadFailureAfterLines() {
    static qint64 lines = -1;
    return lines;
}

// "ID=", then "<sep>NAME=" ... "<sep>DROPS=": what starts each element.
const QStringList& RecordPrefixes() {
    static const QStringList prefixes = ElementPrefixes(MonsterRecordKeys());
    return prefixes;
}

// Each byte becomes one QChar from 0 to 255 without decoding; the string is grown once and then
// filled.
void AppendLatin1(QString& out, QByteArrayView bytes) {
    const qsizetype at = out.size();
    out.resize(at + bytes.size());
    QChar* to = out.data() + at;
    for (const char c : bytes) *to++ = QChar(static_cast<uchar>(c));
}

// The line without CR and TAB bytes (the reader drops them); the line itself
// when it has none, which is the usual case.
QByteArrayView CleanLine(QByteArrayView line, QByteArray& scratch) {
    const auto has = [&](char c) { return std::memchr(line.data(), c, static_cast<size_t>(line.size())) != nullptr; };
    // With no CR or TAB, the input view is returned uncopied. Otherwise the result points into
    // scratch and is valid only while scratch lives unchanged.
    if (line.isEmpty() || (!has('\r') && !has('\t'))) return line;
    scratch.clear();
    scratch.reserve(line.size());
    for (const char c : line)
        if (c != '\r' && c != '\t') scratch.append(c);
    return QByteArrayView(scratch);
}

// Calls visit(field, index) for each ","-separated field of the line.
template <typename Visit>
int ForEachField(QByteArrayView line, Visit&& visit) {
    // Unlike the item reader, this visits every field without a cap. An empty line gives one empty
    // field, and the return value is the count.
    const char* data = line.data();
    const qsizetype size = line.size();
    qsizetype start = 0;
    int index = 0;
    for (;;) {
        const void* hit = start < size ? std::memchr(data + start, ',', static_cast<size_t>(size - start)) : nullptr;
        const qsizetype end = hit ? static_cast<const char*>(hit) - data : size;
        visit(QByteArrayView(data + start, end - start), index++);
        if (!hit) return index;
        start = end + 1;
    }
}

// The value fields each get their prefix. The field at kMonsterValueCount opens the DROPS prefix,
// and every field from there on is appended as a slot mark followed by its text. ID and NAME are
// captured during the same pass.
QString RecordFromLine(QByteArrayView line, QString* id, QString* name) {
    const QStringList& prefixes = RecordPrefixes();
    // At most the line and every key: the commas become separators and marks.
    static const qsizetype prefixesSize = [&prefixes] {
        qsizetype size = 0;
        for (const QString& prefix : prefixes) size += prefix.size();
        return size;
    }();
    QString record;
    record.reserve(line.size() + prefixesSize);
    int fields = ForEachField(line, [&](QByteArrayView field, int index) {
        if (index < kMonsterValueCount) {
            record.append(prefixes[index]);
            AppendLatin1(record, field);
            if (index == 0) *id = QString::fromLatin1(field.data(), field.size());
            if (index == 1) *name = QString::fromLatin1(field.data(), field.size());
            return;
        }
        if (index == kMonsterValueCount) record.append(prefixes[kMonsterValueCount]);
        record.append(kDropSlotMark);
        AppendLatin1(record, field);
    });
    // Short lines get the remaining prefixes, so every key, DROPS included, is present. Example: a
    // line of 3 fields adds the prefixes from index 3 through DROPS. A line with drops adds none.
    for (int index = fields; index <= kMonsterValueCount; ++index) record.append(prefixes[index]);
    return record;
}

} // namespace

const QStringList& MonsterValueKeys() {
    static const QStringList keys = {
        QStringLiteral("ID"),    QStringLiteral("NAME"),   QStringLiteral("JNAME"),   QStringLiteral("LV"),
        QStringLiteral("HP"),    QStringLiteral("EXP"),    QStringLiteral("JEXP"),    QStringLiteral("RANGE"),
        QStringLiteral("ATK1"),  QStringLiteral("ATK2"),   QStringLiteral("DEF1"),    QStringLiteral("DEF2"),
        QStringLiteral("MDEF1"), QStringLiteral("MDEF2"),  QStringLiteral("HIT"),     QStringLiteral("FLEE"),
        QStringLiteral("SCALE"), QStringLiteral("RACE"),   QStringLiteral("ELE"),     QStringLiteral("MODE"),
        QStringLiteral("SPEED"), QStringLiteral("ADELAY"), QStringLiteral("AMOTION"), QStringLiteral("DMOTION")};
    return keys;
}

const QStringList& MonsterRecordKeys() {
    // The record keys are the value keys followed by DROPS, so index kMonsterValueCount is the
    // DROPS key.
    static const QStringList keys = MonsterValueKeys() + QStringList{kDropsKey};
    return keys;
}

QString MakeMonsterRecord(const QStringList& fields) {
    const QStringList& prefixes = RecordPrefixes();
    QString record;
    // fields.value(i) gives an empty value for a missing field. The layout is the same as in
    // RecordFromLine.
    for (int i = 0; i < kMonsterValueCount; ++i) record += prefixes[i] + fields.value(i);
    record += prefixes[kMonsterValueCount];
    for (qsizetype i = kMonsterValueCount; i < fields.size(); ++i) record += kDropSlotMark + fields[i];
    return record;
}

namespace {

// The 25 values of a record in key order, however it was edited.
template <typename Visit>
void ForEachRecordValue(const QString& record, Visit&& visit) {
    QStringView values[kMonsterValueCount + 1];
    // The fast path yields views into record. The fallback copies each value into a local string
    // that lives only for that one visit call.
    if (ValuesInKeyOrder(record, RecordPrefixes(), values)) {
        for (int i = 0; i <= kMonsterValueCount; ++i) visit(values[i], i);
        return;
    }
    const QStringList& keys = MonsterRecordKeys();
    for (int i = 0; i <= kMonsterValueCount; ++i) {
        const QString value = GetField(record, keys[i], RecordSeparator, RecordMark);
        visit(QStringView(value), i);
    }
}

} // namespace

QString MonsterLine(const QString& record) {
    QByteArray bytes;
    AppendMonsterLine(bytes, record);
    return QString::fromLatin1(bytes);
}

void AppendMonsterLine(QByteArray& out, const QString& record) {
    ForEachRecordValue(record, [&out](QStringView value, int index) {
        // There is no comma before the first value, nor before the DROPS value, because each of
        // its slot marks becomes its own comma. Example: DROPS holding mark, "909:7000", mark,
        // "1202:100" writes ",909:7000,1202:100".
        if (index > 0 && index < kMonsterValueCount) out.append(',');
        if (index < kMonsterValueCount) {
            AppendFileBytes(out, value);
            return;
        }
        // Each slot mark opens a field of its own; every other character is
        // the slot's text, as AppendFileBytes writes it.
        for (const QChar c : value)
            out.append(c == kDropSlotMark ? ',' : c.unicode() > 0xff ? '?' : static_cast<char>(c.unicode()));
    });
}

bool IsPassedOverMonsterLine(QByteArrayView line) { return line.isEmpty() || line.front() == '/'; }

// Unlike RecordFromLine, this returns every field as text, with no cap.
QStringList MonsterLineFields(QByteArrayView line) {
    QByteArray scratch;
    QStringList fields;
    ForEachField(CleanLine(line, scratch), [&fields](QByteArrayView field, int) {
        fields.append(QString::fromLatin1(field.data(), field.size()));
    });
    return fields;
}

// ---- parsing ----

void MonsterParser::NoteRepeated(const QString& id, const QString& name) {
    ++repeated_;
    repeatedLines_ += QStringLiteral("|      ID: ") + id + QStringLiteral(", NAME: ") + name;
    // Lines before a left-out line stay before the next monster.
}

bool MonsterParser::Repeated(const QString& id, const QString& name) {
    // The first line with an ID is kept and later ones are counted and left out.
    if (!ids_.contains(id)) {
        ids_.insert(id);
        return false;
    }
    NoteRepeated(id, name);
    return true;
}

const ParsedMonster* MonsterParser::AddLine(QByteArrayView line) {
    if (IsPassedOverMonsterLine(line)) {
        // Passed-over lines are kept raw, CR and TAB included, since they are not cleaned.
        pending_.append(QString::fromLatin1(line.data(), line.size()));
        return nullptr;
    }
    QByteArray scratch;
    ParsedMonster monster;
    monster.record = RecordFromLine(CleanLine(line, scratch), &monster.id, &monster.name);
    // Checked before the pending lines are taken, so the held lines of a left-out line pass on to
    // the next monster.
    if (Repeated(monster.id, monster.name)) return nullptr;
    // linesBefore starts empty, so after the swap pending_ is empty.
    monster.linesBefore.swap(pending_);
    monsters_.push_back(std::move(monster));
    return &monsters_.back();
}

int MonsterParser::AddLineTo(MonsterTable& table, QByteArrayView line, QStringList* linesBefore) {
    if (IsPassedOverMonsterLine(line)) {
        pending_.append(QString::fromLatin1(line.data(), line.size()));
        return -1;
    }
    QByteArray scratch;
    const QByteArrayView clean = CleanLine(line, scratch);
    const qsizetype comma = clean.indexOf(',');
    // The ID is everything up to the first comma of the cleaned line, or the whole line when it
    // has no comma.
    const QByteArrayView id = comma < 0 ? clean : clean.first(comma);
    // The ID is looked for in the rows' own bytes: no text is made per line.
    const auto idOf = [&table](int row) { return table.Field(row, 0); };
    // Insert is given table.Count(), the row number that Append will give this line. A result of 0
    // or more is handled as an existing row with the same ID.
    if (tableIds_.Insert(id, table.Count(), idOf) >= 0) {
        const QByteArrayView rest = comma < 0 ? QByteArrayView() : clean.sliced(comma + 1);
        // NAME, the second field, is cut out only for the report.
        const qsizetype nameEnd = rest.indexOf(',');
        const QByteArrayView name = nameEnd < 0 ? rest : rest.first(nameEnd);
        NoteRepeated(QString::fromLatin1(id.data(), id.size()), QString::fromLatin1(name.data(), name.size()));
        return -1;
    }
    // Cleared before the swap so that pending_ ends empty whatever the caller passed in.
    linesBefore->clear();
    linesBefore->swap(pending_);
    table.Append(clean);
    return table.Count() - 1;
}

// Lines left pending after the last monster become trailingLines.
MonstersParse ParseMonsters(QByteArrayView bytes) {
    MonsterParser parser;
    ForEachLine(bytes, [&parser](QByteArrayView line, bool) { parser.AddLine(line); });
    MonstersParse parse;
    parse.monsters = std::move(parser.Monsters());
    parse.trailingLines = parser.PendingLines();
    parse.repeatedCount = parser.RepeatedCount();
    parse.repeatedLines = parser.RepeatedLines();
    return parse;
}

QString RepeatedMonstersText(int count, const QString& repeatedLines) {
    return QStringLiteral("There was ") + QString::number(count) +
           QStringLiteral(
               " duplicate monster entry/entries detected within your Monster database. They have been "
               "filtered and removed. For your information, here are the entries that were removed:|") +
           repeatedLines;
}

// ---- reading ----

struct MonsterFileReader::File {
    QFile file;
};

// Defaulted here, where File is a complete type, as std::unique_ptr needs for destroying it.
MonsterFileReader::MonsterFileReader() = default;
MonsterFileReader::~MonsterFileReader() = default;

void SetMonsterReadFailureAfterLines(qint64 lines) { ReadFailureAfterLines() = lines; }

// Returns false so that callers can write "return Fail(...)"; the file is closed at once.
bool MonsterFileReader::Fail(int number, const QString& detail) {
    failed_ = true;
    error_ = {number, ErrorDescription(number) +
                          (detail.isEmpty() ? QString() : QStringLiteral(" (") + detail + QStringLiteral(")"))};
    if (file_) file_->file.close();
    return false;
}

// Every piece of state is reset, so a reader can be opened again. A directory is refused before
// any open is tried.
bool MonsterFileReader::Open(const QString& path) {
    file_ = std::make_unique<File>();
    buffer_.clear();
    start_ = 0;
    linesRead_ = 0;
    atEnd_ = false;
    failed_ = false;
    error_ = {};
    if (QFileInfo(path).isDir()) return Fail(ErrorNumber::kPathFileAccess, path);
    file_->file.setFileName(path);
    if (!file_->file.open(QIODevice::ReadOnly)) {
        // An existing file that fails to open counts as an access error; otherwise it is not
        // found.
        const int number = file_->file.exists() ? ErrorNumber::kPathFileAccess : ErrorNumber::kFileNotFound;
        return Fail(number, file_->file.errorString());
    }
    return true;
}

// Bytes before start_ have been consumed and are dropped. A partial line stays and is completed by
// the new block. Both the shift and the resize can move buffer_, so a line view from Next holds
// only until the next call.
bool MonsterFileReader::Fill() {
    if (atEnd_ || failed_) return false;
    buffer_.remove(0, start_);
    start_ = 0;
    const qsizetype had = buffer_.size();
    buffer_.resize(had + kReadBlock);
    const qint64 n = file_->file.read(buffer_.data() + had, kReadBlock);
    if (n < 0) {
        buffer_.resize(had);
        return Fail(ErrorNumber::kDeviceIO, file_->file.errorString());
    }
    // The buffer is shrunk to what was actually read; zero bytes marks the end of the file.
    buffer_.resize(had + n);
    if (n == 0) atEnd_ = true;
    return n > 0;
}

bool MonsterFileReader::Next(QByteArrayView* line) {
    if (failed_ || !file_) return false;
    if (ReadFailureAfterLines() >= 0 && linesRead_ >= ReadFailureAfterLines())
        return Fail(ErrorNumber::kDeviceIO, QStringLiteral("read failed"));
    for (;;) {
        const char* data = buffer_.constData();
        const qsizetype size = buffer_.size();
        const void* hit =
            start_ < size ? std::memchr(data + start_, '\n', static_cast<size_t>(size - start_)) : nullptr;
        if (hit) {
            const qsizetype end = static_cast<const char*>(hit) - data;
            qsizetype lineEnd = end;
            // One CR just before the LF is removed; other CRs and TABs are left for CleanLine.
            if (lineEnd > start_ && data[lineEnd - 1] == '\r') --lineEnd;
            *line = QByteArrayView(data + start_, lineEnd - start_);
            start_ = end + 1;
            ++linesRead_;
            return true;
        }
        // With no LF in the buffer, another block is read and the search starts again.
        if (!Fill()) {
            if (failed_) return false;
            // The last line without LF counts too.
            if (start_ < buffer_.size()) {
                *line = QByteArrayView(buffer_.constData() + start_, buffer_.size() - start_);
                start_ = buffer_.size();
                ++linesRead_;
                return true;
            }
            // After the end, later calls return false again because Fill refuses once atEnd_ is
            // set.
            file_->file.close();
            return false;
        }
    }
}

// ---- writing ----

bool WriteMonsterFile(const QString& path, int count, const std::function<QString(int)>& recordOf,
                      const MonsterCarry& carry, const FileWriteOptions& options,
                      const std::function<void(int)>& progress, ErrorInfo* error) {
    // Adapts a record source to the line writer by turning each record into its file line.
    return WriteMonsterLines(
        path, count, [&recordOf](int i, QByteArray& out) { AppendMonsterLine(out, recordOf(i)); }, carry, options,
        progress, error);
}

// For each monster i, its carried lines come first when linesBefore has an entry for i, then its
// line. The trailing lines come last. Progress gets the number of monsters written so far. Any
// failure skips the remaining steps and takes its error from the writer.
bool WriteMonsterLines(const QString& path, int count, const std::function<void(int, QByteArray&)>& lineOf,
                       const MonsterCarry& carry, const FileWriteOptions& options,
                       const std::function<void(int)>& progress, ErrorInfo* error) {
    LineFileWriter writer;
    bool ok = writer.Open(path, options);
    LineBatch batch(writer);
    // A carried line is written as file bytes and ended on its own.
    const auto passed = [&](const QString& line) {
        AppendFileBytes(batch.Line(), line);
        return batch.End();
    };
    for (int i = 0; ok && i < count; ++i) {
        if (static_cast<size_t>(i) < carry.linesBefore.size())
            for (const QString& line : carry.linesBefore[static_cast<size_t>(i)])
                if (ok) ok = passed(line);
        if (!ok) break;
        lineOf(i, batch.Line());
        ok = batch.End();
        if (ok && progress) progress(i + 1);
    }
    for (qsizetype i = 0; ok && i < carry.trailingLines.size(); ++i) ok = passed(carry.trailingLines[i]);
    ok = ok && batch.Done();
    ok = ok && writer.Commit();
    if (!ok && error) *error = writer.Error();
    return ok;
}

// ---- the table ----

void MonsterTable::Reserve(qsizetype bytes) {
    // The whole reserved capacity is passed to AdviseLargePages.
    bytes_.reserve(bytes);
    AdviseLargePages(bytes_.data(), static_cast<std::size_t>(bytes_.capacity()));
}

// The row points at the line's copy in bytes_.
void MonsterTable::Append(QByteArrayView line) {
    Row row;
    row.start = bytes_.size();
    row.length = static_cast<quint32>(line.size());
    bytes_.append(line);
    // A line short of fields is saved with them added.
    qsizetype commas = 0;
    // The count stops at kMonsterValueCount - 1 commas, enough to know that every value field is
    // present. A shorter line would come back with empty fields added, so only a full line is
    // marked to be copied as bytes.
    for (qsizetype at = 0; commas < kMonsterValueCount - 1; ++commas) {
        const void* hit = std::memchr(line.data() + at, ',', static_cast<size_t>(line.size() - at));
        if (!hit) break;
        at = static_cast<const char*>(hit) - line.data() + 1;
    }
    row.asBytes = commas >= kMonsterValueCount - 1;
    rows_.push_back(row);
}

QByteArrayView MonsterTable::Line(int row) const {
    const Row& r = rows_[static_cast<size_t>(row)];
    return QByteArrayView(bytes_.constData() + r.start, r.length);
}

QByteArrayView MonsterTable::Field(int row, int n) const {
    // Drop fields are not reachable here, only value fields.
    if (n < 0 || n >= kMonsterValueCount) return {};
    const QByteArrayView line = Line(row);
    qsizetype start = 0;
    for (int index = 0; index < n; ++index) {
        const void* hit = std::memchr(line.data() + start, ',', static_cast<size_t>(line.size() - start));
        // A line with too few commas has no field n, so the result is empty.
        if (!hit) return {}; // the line has fewer fields
        start = static_cast<const char*>(hit) - line.data() + 1;
    }
    const void* hit = std::memchr(line.data() + start, ',', static_cast<size_t>(line.size() - start));
    const qsizetype end = hit ? static_cast<const char*>(hit) - line.data() : line.size();
    return line.sliced(start, end - start);
}

QString MonsterTable::FieldText(int row, int n) const {
    const QByteArrayView field = Field(row, n);
    return QString::fromLatin1(field.data(), field.size());
}

QString MonsterTable::Record(int row) const {
    QString id;
    QString name;
    // ID and NAME are collected by RecordFromLine but not needed here.
    return RecordFromLine(Line(row), &id, &name);
}

void MonsterTable::AppendFileLine(QByteArray& out, int row) const {
    if (rows_[static_cast<size_t>(row)].asBytes)
        AppendRaw(out, Line(row));
    else
        AppendMonsterLine(out, Record(row));
}

// ---- drop entries ----

std::vector<DropSlot> DropSlotsOf(const QString& drops) {
    // A ";" counts as ":". The text before the first slot mark is skipped, and for a DROPS value
    // that text is empty. Example: "909:7000;x" becomes "909:7000:x", giving the ID "909" and the
    // rate "7000"; whatever follows the second colon is dropped. A part with no colon keeps its
    // text, with no tag and no rate.
    std::vector<DropSlot> entries;
    QString value = drops;
    value.replace(u';', u':');
    const QStringList parts = value.split(kDropSlotMark);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const qsizetype colon = part.indexOf(u':');
        if (colon < 0) {
            entries.push_back({part, QString(), QString(), false});
            continue;
        }
        const QString id = part.left(colon);
        const qsizetype next = part.indexOf(u':', colon + 1);
        const QStringView rate = QStringView(part).mid(colon + 1, next < 0 ? -1 : next - colon - 1);
        entries.push_back({id, ShownDropRate(rate), id, true});
    }
    return entries;
}

QString ShownDropRate(QStringView storedRate) {
    const double rate = LeadingDecimal(storedRate);
    // Example: "7000" becomes 7000 / 100 = 70 followed by "%". A rate that is not positive, or
    // cannot be read, gives "0%".
    return rate > 0 ? Format15(rate / 100) + u'%' : QStringLiteral("0%");
}

QString StoredDropRate(QStringView shownRate) {
    QString text = shownRate.toString();
    text.remove(u'%');
    const double rate = LeadingDecimal(text);
    // The reverse conversion: "70%" loses its "%" and gives 70 * 100 = 7000. A rate that is not
    // positive gives "0".
    return rate > 0 ? Format15(rate * 100) : QStringLiteral("0");
}

QString RebuildDropList(const std::vector<DropSlot>& entries) {
    QString list;
    for (const DropSlot& slot : entries) {
        list += kDropSlotMark;
        // An empty slot keeps only its mark, so the number of slots survives a rebuild.
        if (slot.text.isEmpty()) continue;
        if (slot.tag.isEmpty()) {
            // An entry that was never "id:rate" goes back as it was.
            list += slot.text;
            continue;
        }
        // The tag is the ID, and the shown rate is turned back into the stored form.
        list += slot.tag + u':' + StoredDropRate(slot.rate);
    }
    return list;
}

} // namespace velkor
