/*
 * Reads and writes the accounts file, whose lines hold six TAB-separated fields, and converts
 * between those lines and seven-key account records. ParseAccounts turns bytes into records and
 * keeps the skipped short lines and any fields after the sixth; AccountsCarry stores those per
 * account key, so its Serialize can put them back around the surviving rows. AccountTable instead
 * keeps the file bytes, holds each row as an offset and finds fields only when asked. AccountIdMap
 * spots repeated IDs for it, and its Serialize copies unchanged rows byte for byte while
 * rebuilding changed ones. Helpers check which text a line can hold and collect the user names
 * already taken.
 */
#include "data/account_file.h"

#include "core/record.h"
#include "data/separator_masks.h"
#include "platform/text_lines.h"

#include <QSet>

#include <algorithm>
#include <cstring>

namespace velkor {
namespace {

// The keys of an AccountRecord in their order; the line leaves out ACCOUNTIDOLD.
constexpr int kRecordElements = 7;
// ACCOUNTIDOLD is second in a record but has no column in the file; MakeAccountRecord(fields)
// fills it with the ID.
const QString kRecordKeys[kRecordElements] = {QStringLiteral("ACCOUNTID"), QStringLiteral("ACCOUNTIDOLD"),
                                              QStringLiteral("USERNAME"),  QStringLiteral("PASSWORD"),
                                              QStringLiteral("LOGINDATE"), QStringLiteral("GENDER"),
                                              QStringLiteral("LOGINTOTAL")};
// For each of the six columns, this gives the index of its key in kRecordKeys: column 1 is
// USERNAME (2) and column 5 is LOGINTOTAL (6).
constexpr int kLineElements[kAccountFieldCount] = {0, 2, 3, 4, 5, 6};

// The six fields of a record, TAB-separated, appended to line. A record built
// by this module holds its keys in their order, so one walk finds every
// value; any other record is read key by key.
void AppendAccountLine(QString& line, const QString& record) {
    // Built once, on the first call: "ACCOUNTID=" first, then the separator plus "KEY=" for each
    // further key.
    static const QStringList prefixes = ElementPrefixes(QStringList(std::begin(kRecordKeys), std::end(kRecordKeys)));
    QStringView values[kRecordElements];
    QString looked[kAccountFieldCount];
    // When the one-walk read fails, only the six needed keys are looked up. looked[] owns those
    // texts, so the views in values[] stay valid until the line is written.
    const bool inOrder = ValuesInKeyOrder(record, prefixes, values);
    qsizetype room = kAccountFieldCount;
    for (int i = 0; i < kAccountFieldCount; ++i) {
        const int e = kLineElements[i];
        if (!inOrder) values[e] = looked[i] = GetField(record, kRecordKeys[e], RecordSeparator, RecordMark);
        // room starts at six separators, one more than the five TABs written; the final resize
        // cuts off that surplus.
        room += values[e].size();
    }
    const qsizetype at = line.size();
    // The line is grown once to the bound and filled through a pointer, each PutText returning the
    // position after what it wrote.
    line.resize(at + room);
    QChar* const begin = line.data() + at;
    QChar* out = begin;
    for (int i = 0; i < kAccountFieldCount; ++i) {
        if (i) *out++ = QChar(u'\t');
        out = PutText(out, values[kLineElements[i]]);
    }
    line.resize(at + (out - begin));
}

// Gives equal short values one shared text, so that a column in which a few
// values repeat (the gender) holds them once.
class ValueCache {
public:
    // This scans at most eight texts. A match returns the stored text, so equal values share one
    // buffer.
    QString Get(QByteArrayView bytes) {
        for (const QString& value : values_)
            if (value == QLatin1StringView(bytes)) return value;
        QString value = FromFileBytes(bytes);
        // Once eight distinct values are held, new ones are returned but not remembered, so a
        // varied column costs at most eight comparisons per line.
        if (values_.size() < kLimit) values_.push_back(value);
        return value;
    }

private:
    static constexpr size_t kLimit = 8;
    std::vector<QString> values_;
};

} // namespace

// The exact size is summed first: each element is its key, the mark and the value, with a
// separator before all but the first.
QString MakeAccountRecord(const QString& id, const QString& oldId, const QString& userName, const QString& password,
                          const QString& loginDate, const QString& gender, const QString& loginTotal) {
    const QString* values[] = {&id, &oldId, &userName, &password, &loginDate, &gender, &loginTotal};
    qsizetype size = 0;
    for (int i = 0; i < kRecordElements; ++i)
        size += (i ? RecordSeparator.size() : 0) + kRecordKeys[i].size() + RecordMark.size() + values[i]->size();
    // Written in place: one allocation of the exact size.
    QString record(size, Qt::Uninitialized);
    QChar* out = record.data();
    for (int i = 0; i < kRecordElements; ++i) {
        if (i) out = PutText(out, RecordSeparator);
        out = PutText(out, kRecordKeys[i]);
        out = PutText(out, RecordMark);
        out = PutText(out, *values[i]);
    }
    return record;
}

QString MakeAccountRecord(const QStringList& f) {
    // The ID fills both ACCOUNTID and ACCOUNTIDOLD. f.value gives "" for a missing field, so a
    // short list still makes a full record.
    return MakeAccountRecord(f.value(0), f.value(0), f.value(1), f.value(2), f.value(3), f.value(4), f.value(5));
}

QString AccountLine(const QString& record) {
    QString line;
    AppendAccountLine(line, record);
    return line;
}

bool IsDisabledAccount(const QString& userName, const QString& password) {
    // An account counts as disabled only when both the user name and the password hold a '|'; one
    // alone is not enough.
    return userName.contains(u'|') && password.contains(u'|');
}

AccountsParse ParseAccounts(QByteArrayView bytes, qsizetype minLineLength) {
    AccountsParse result;
    // The number of line ends plus one bounds the line count; it is used only to reserve room.
    const qsizetype lines = CountLineEnds(bytes) + 1;
    result.accounts.reserve(static_cast<size_t>(lines));
    QSet<QString> ids;
    ids.reserve(lines);
    ValueCache genders;
    QStringList passedOver;
    ForEachLine(bytes, [&](QByteArrayView raw, bool) {
        // After a line with too few fields, every later line is ignored. The failing line's fields
        // stay as the last account, with no record.
        if (result.failed) return;
        // Lines shorter than minLineLength are not accounts. They are kept in order and go before
        // the next account, or to trailingLines at the end.
        if (raw.size() < minLineLength) {
            passedOver.append(FromFileBytes(raw));
            return;
        }
        ParsedAccount account;
        account.extras.linesBefore = std::move(passedOver);
        passedOver.clear();
        // Where each of the first six fields ends; the sixth TAB starts the fields after.
        qsizetype ends[kAccountFieldCount];
        int found = 0;
        qsizetype at = 0;
        // The search stops at the sixth TAB. For example, "1\tu\tp\td\tM\t3\tx" gives the ends of
        // the first six fields, and "\tx", from the sixth TAB on, is kept as fieldsAfter.
        while (found < kAccountFieldCount) {
            const void* tab = std::memchr(raw.data() + at, '\t', static_cast<size_t>(raw.size() - at));
            if (!tab) break;
            ends[found] = static_cast<const char*>(tab) - raw.data();
            at = ends[found++] + 1;
        }
        // Fewer than five TABs means fewer than six fields, which the reader treats as a failure.
        if (found < kAccountFieldCount - 1) {
            account.fields = FromFileBytes(raw).split(u'\t');
            result.accounts.push_back(std::move(account));
            result.failed = true;
            return;
        }
        // With exactly five TABs, the sixth field runs to the end of the line.
        if (found == kAccountFieldCount)
            account.extras.fieldsAfter = FromFileBytes(raw.sliced(ends[found - 1]));
        else
            ends[found] = raw.size();
        QStringList& fields = account.fields;
        fields.reserve(kAccountFieldCount);
        qsizetype start = 0;
        for (int i = 0; i < kAccountFieldCount; ++i) {
            const QByteArrayView value = raw.sliced(start, ends[i] - start);
            // Field 4 is the gender column, whose few values share text through the cache.
            fields.append(i == 4 ? genders.Get(value) : FromFileBytes(value));
            start = ends[i] + 1;
        }
        // Only the first repeat is detected; after it the set is neither checked nor filled.
        if (!result.repeatedId) {
            if (ids.contains(fields[0]))
                result.repeatedId = true;
            else
                ids.insert(fields[0]);
        }
        account.record = MakeAccountRecord(fields);
        result.accounts.push_back(std::move(account));
    });
    // passedOver is cleared after each move, so it holds only the short lines after the last
    // account.
    result.trailingLines = std::move(passedOver);
    return result;
}

void AccountsCarry::Clear() {
    table_.reset();
    order_.clear();
    byKey_.clear();
    trailing_.clear();
}

void AccountsCarry::Add(const QString& key, AccountExtras extras) {
    // order_ gets every key in file order, even keys with no extras, so Serialize can tell which
    // deleted rows had lines before them.
    order_.push_back(key);
    // Most accounts carry nothing; only those that do take room here.
    if (!extras.linesBefore.isEmpty() || !extras.fieldsAfter.isEmpty())
        byKey_.insert(key, std::move(extras));
    else
        byKey_.remove(key);
}

QByteArray AccountsCarry::Serialize(const std::vector<Row>& rows, const QString& lineEnd) const {
    // Rows with an empty key are new; they take no carried lines or fields.
    QSet<QString> surviving;
    surviving.reserve(static_cast<qsizetype>(rows.size()));
    for (const Row& row : rows)
        if (!row.key.isEmpty()) surviving.insert(row.key);

    // Lines that stood before a deleted row move on to the next surviving one.
    QHash<QString, QStringList> before;
    QStringList pending;
    // Take order A, B, C where B was deleted and had lines L before it. L waits in pending and is
    // written before C's own lines. If C was deleted too, L moves on to the next survivor, or to
    // the end of the file.
    for (const QString& key : order_) {
        const auto extras = byKey_.constFind(key);
        const bool carried = extras != byKey_.constEnd();
        if (surviving.contains(key)) {
            QStringList lines = carried ? pending + extras->linesBefore : pending;
            if (lines.isEmpty())
                before.remove(key);
            else
                before.insert(key, std::move(lines));
            pending.clear();
        } else if (carried) {
            pending += extras->linesBefore;
        }
    }

    QByteArray out;
    out.reserve(static_cast<qsizetype>(rows.size()) * 64);
    QString line;
    const auto put = [&](QStringView text) {
        AppendFileBytes(out, text);
        AppendFileBytes(out, lineEnd);
    };
    for (const Row& row : rows) {
        line.resize(0); // keeps its buffer for the next line
        AppendAccountLine(line, row.record);
        if (!row.key.isEmpty()) {
            if (const auto lines = before.constFind(row.key); lines != before.constEnd())
                for (const QString& text : *lines) put(text);
            // fieldsAfter starts with its own TAB, so it is appended directly after the sixth
            // field.
            if (const auto extras = byKey_.constFind(row.key); extras != byKey_.constEnd()) line += extras->fieldsAfter;
        }
        put(line);
    }
    // Lines of deleted rows with no later survivor come just before the file's trailing lines.
    for (const QString& text : pending + trailing_) put(text);
    return out;
}

// A TAB, CR or LF would split a field or a line, the record separator would split the record, and
// characters above 0xFF have no byte in the file.
bool BreaksAccountText(QChar ch) {
    return ch == u'\t' || ch == u'\r' || ch == u'\n' || ch == RecordSeparator.at(0) || ch.unicode() > 0xFF;
}

bool IsStorableAccountText(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar ch : text)
        if (BreaksAccountText(ch)) return false;
    return true;
}

void AddTakenUserNames(QSet<QByteArray>* names, QByteArrayView userName, QByteArrayView password) {
    names->insert(userName.toByteArray());
    // For a disabled account, the name up to its last '|' is taken too: "bob|x" with a marked
    // password reserves both "bob|x" and "bob".
    if (userName.contains('|') && password.contains('|'))
        names->insert(userName.first(userName.lastIndexOf('|')).toByteArray());
}

bool CollectAccountUserNames(QByteArrayView bytes, QSet<QByteArray>* names) {
    bool failed = false;
    // The field from start to its TAB, or to the end of the line.
    const auto fieldAt = [](QByteArrayView line, qsizetype start) {
        // A start past the line's end gives an empty field.
        if (start > line.size()) return QByteArrayView();
        const qsizetype tab = line.sliced(start).indexOf('\t');
        return line.sliced(start, tab < 0 ? line.size() - start : tab);
    };
    ForEachLine(bytes, [&](QByteArrayView line, bool) {
        // Short lines are skipped. A line without any TAB sets failed, and every later line is
        // then ignored.
        if (failed || line.size() < kMinUserNameLookupLineLength) return;
        const qsizetype start = line.indexOf('\t') + 1;
        if (start == 0) {
            failed = true;
            return;
        }
        const QByteArrayView userName = fieldAt(line, start);
        // The password is the field after the name's TAB.
        AddTakenUserNames(names, userName, fieldAt(line, start + userName.size() + 1));
    });
    return !failed;
}

// ---- AccountIdMap ----

// Plus one, so that 0 marks an empty slot of the table.
std::uint64_t PlainIdKey(QByteArrayView id) {
    // Only canonical decimal IDs get a number key: no leading zero except "0" itself, and at most
    // 18 digits, so the value stays well inside 64 bits. "007", "" or "12a" give 0 and go to the
    // text map.
    if (id.isEmpty() || id.size() > 18 || (id.size() > 1 && id[0] == '0')) return 0;
    std::uint64_t value = 0;
    for (const char c : id) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // For example, "0" gives key 1 and "2000000" gives 2000001.
    return value + 1;
}

namespace {

// Shifts and a multiply by an odd constant spread the bits, so consecutive IDs do not land in
// consecutive slots.
std::uint64_t Mix(std::uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return key;
}

} // namespace

void AccountIdMap::Reserve(qsizetype count) {
    // The capacity is the smallest power of two, from 16 up, that is at least twice count; 100
    // gives 256. That keeps the table at most half full and lets a mask replace the modulo.
    size_t capacity = 16;
    while (capacity < static_cast<size_t>(count) * 2) capacity *= 2;
    // The table never shrinks. On growth every key is inserted again, because a key's slot depends
    // on the table's size.
    if (capacity <= slots_.size()) return;
    auto old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    used_ = 0;
    for (const Slot& slot : old)
        if (slot.key) InsertNumber(slot.key, slot.row);
}

void AccountIdMap::Clear() {
    // Assigning a fresh vector releases the memory, which clear would keep.
    slots_ = decltype(slots_)();
    used_ = 0;
    others_.clear();
}

int AccountIdMap::InsertNumber(std::uint64_t key, int row) {
    // The table grows before it would be more than half full: with 16 slots and 8 used, the ninth
    // key grows it to 32.
    if (static_cast<size_t>(used_ + 1) * 2 > slots_.size()) Reserve(used_ + 1);
    const size_t mask = slots_.size() - 1;
    // This is linear probing, wrapping at the end. The table is never more than half full, so a
    // free slot always ends the loop.
    for (size_t at = Mix(key) & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        // An existing key keeps its first row, and returning that row tells the caller the ID
        // repeats; -1 means the key was newly added.
        if (slot.key == key) return slot.row;
        if (slot.key == 0) {
            slot = {key, row};
            ++used_;
            return -1;
        }
    }
}

int AccountIdMap::Insert(QByteArrayView id, int row) {
    // IDs without a number key fall back to a hash by text, under the same first-row rule.
    if (const std::uint64_t key = PlainIdKey(id)) return InsertNumber(key, row);
    const QByteArray text = id.toByteArray();
    const auto found = others_.constFind(text);
    if (found != others_.constEnd()) return *found;
    others_.insert(text, row);
    return -1;
}

int AccountIdMap::Find(QByteArrayView id) const { return Find(PlainIdKey(id), id); }

int AccountIdMap::Find(std::uint64_t key, QByteArrayView id) const {
    if (!key) {
        if (others_.isEmpty()) return -1;
        // fromRawData avoids copying the id just for the lookup.
        return others_.value(QByteArray::fromRawData(id.data(), id.size()), -1);
    }
    // A table that was never reserved has no slots, so the mask cannot be formed.
    if (slots_.empty()) return -1;
    const size_t mask = slots_.size() - 1;
    for (size_t at = Mix(key) & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.key == key) return slot.row;
        if (slot.key == 0) return -1;
    }
}

// ---- AccountTable ----

void AccountTable::Clear() {
    bytes_ = QByteArray();
    rows_ = decltype(rows_)();
    failedFields_.clear();
    ids_.Clear();
    firstRepeatedRow_ = -1;
    failed_ = false;
}

namespace {

// Plain decimal IDs below a bound, as one bit each: what a read that only
// asks whether an ID repeats sees of nearly every ID, without a hash table.
class SeenNumbers {
public:
    // That is 2^24 bits: IDs 0 to 16777215 use the bit table, larger ones use the index.
    static constexpr std::uint64_t kLimit = std::uint64_t(1) << 24; // a table of 2 MB at most
    // Whether the number was seen before; it is seen from now on.
    bool TestAndSet(std::uint64_t number) {
        const size_t word = static_cast<size_t>(number >> 6);
        // The table grows to at least twice its size, so rising IDs cause few reallocations; new
        // words start at zero.
        if (word >= bits_.size()) bits_.resize(std::max(word + 1, bits_.size() * 2), 0);
        const std::uint64_t bit = std::uint64_t(1) << (number & 63);
        const bool seen = bits_[word] & bit;
        bits_[word] |= bit;
        return seen;
    }

private:
    std::vector<std::uint64_t> bits_;
};

} // namespace

void AccountTable::Read(QByteArray bytes, qsizetype minLineLength, Ids ids) {
    Clear();
    bytes_ = std::move(bytes);
    const char* const data = bytes_.constData();
    rows_.reserve(static_cast<size_t>(CountLineEnds(bytes_) + 1));
    const bool indexed = ids == Ids::kIndexed;
    // kIndexed keeps the full index for later Find calls. Otherwise the index only catches repeats
    // the bit table cannot hold, and it is cleared at the end.
    if (indexed) ids_.Reserve(static_cast<qsizetype>(rows_.capacity()));
    SeenNumbers seen;
    // Whether an earlier row has this ID: plain ones below the bound by
    // their bit, every other one through the index (then dropped).
    const auto repeated = [&](QByteArrayView id) {
        if (!indexed) {
            const std::uint64_t key = PlainIdKey(id);
            // key - 1 undoes the plus one of PlainIdKey.
            if (key != 0 && key - 1 < SeenNumbers::kLimit) return seen.TestAndSet(key - 1);
        }
        // Count() is the index the row about to be pushed will get. Insert returns the earlier row
        // for a known ID.
        return ids_.Insert(id, Count()) >= 0;
    };
    // The TABs and LFs are found 64 bytes at a time, in one pass; a line is
    // taken at its LF (one CR before it dropped), the last one also without.
    const qsizetype size = bytes_.size();
    qsizetype lineStart = 0;
    qsizetype idEnd = 0;
    int tabs = 0;
    const auto take = [&](qsizetype end, bool terminated) {
        qsizetype rawEnd = end;
        // Only one CR before the LF is dropped: "a\r\r\n" keeps one CR in its line.
        if (terminated && rawEnd > lineStart && data[rawEnd - 1] == '\r') --rawEnd;
        const QByteArrayView raw(data + lineStart, rawEnd - lineStart);
        // Short lines are neither rows nor failures. They stay in the bytes and come back as the
        // gap before the next row.
        if (raw.size() < minLineLength) return;
        // Five TABs make the six fields; the line's fields are found again
        // when asked.
        if (tabs < kAccountFieldCount - 1) {
            // Both loops test failed_, so the scan stops at this line.
            failedFields_ = FromBytes(raw).split(u'\t');
            failed_ = true;
            return;
        }
        Row row;
        row.start = lineStart;
        row.length = static_cast<quint32>(raw.size());
        // eol is 2 for CRLF, 1 for LF and 0 for an unterminated last line; GapBefore uses it to
        // find where the next gap starts.
        if (terminated) row.eol = rawEnd < end ? 2 : 1;
        // The ID is the text up to the first TAB, noted during the scan. Only the first repeated
        // row is recorded.
        if (repeated(raw.first(idEnd - lineStart)) && firstRepeatedRow_ < 0) firstRepeatedRow_ = Count();
        rows_.push_back(row);
    };
    for (qsizetype at = 0; at < size && !failed_; at += kSeparatorBlock) {
        // The final partial block goes through MasksOfTail. The breaks mask has one bit for each
        // TAB or LF in the block.
        const SeparatorMasks masks = size - at >= kSeparatorBlock
                                         ? MasksOf(data + at, false)
                                         : MasksOfTail(data + at, static_cast<int>(size - at), false);
        // breaks &= breaks - 1 clears the lowest set bit, so the separators are visited in order.
        for (std::uint64_t breaks = masks.breaks; breaks && !failed_; breaks &= breaks - 1) {
            const qsizetype pos = at + LowestBit(breaks);
            if (data[pos] == '\t') {
                if (tabs++ == 0) idEnd = pos;
                continue;
            }
            take(pos, true);
            lineStart = pos + 1;
            tabs = 0;
        }
    }
    // A last line without an LF is taken too, unless the bytes end right after an LF.
    if (!failed_ && lineStart < size) take(size, false);
    if (!indexed) ids_.Clear();
}

QByteArrayView AccountTable::Field(int row, int n) const {
    // An out-of-range row or field gives an empty view.
    if (row < 0 || row >= Count() || n < 0 || n >= kAccountFieldCount) return QByteArrayView();
    const Row& r = rows_[static_cast<size_t>(row)];
    const char* const line = bytes_.constData() + r.start;
    const size_t length = r.length;
    // Field n begins after the n-th TAB and ends at the next one; the sixth
    // may end with the line. A row has at least five TABs.
    size_t from = 0;
    for (int i = 0; i < n; ++i)
        from = static_cast<size_t>(static_cast<const char*>(std::memchr(line + from, '\t', length - from)) - line) + 1;
    const void* tab = std::memchr(line + from, '\t', length - from);
    // A TAB after the sixth field ends it, which leaves any further fields out.
    const size_t to = tab ? static_cast<size_t>(static_cast<const char*>(tab) - line) : length;
    return QByteArrayView(line + from, static_cast<qsizetype>(to - from));
}

QString AccountTable::Record(int row) const {
    // As in ParseAccounts, the ID fills both the ID and the old ID.
    const QString id = FieldText(row, 0);
    return MakeAccountRecord(id, id, FieldText(row, 1), FieldText(row, 2), FieldText(row, 3), FieldText(row, 4),
                             FieldText(row, 5));
}

bool AccountTable::Disabled(int row) const {
    if (row < 0 || row >= Count()) return false;
    // One look at the line up to the end of field 2: the loader asks this of every row.
    const Row& r = rows_[static_cast<size_t>(row)];
    const char* const line = bytes_.constData() + r.start;
    int field = 0;
    // Slot 0 belongs to field 0 and is never read. Like IsDisabledAccount, this needs a '|' in
    // both field 1 and field 2.
    bool marked[3] = {};
    for (quint32 i = 0; i < r.length; ++i) {
        const char c = line[i];
        if (c == '\t') {
            if (++field > 2) break;
        } else if (c == '|') {
            marked[field] = true;
        }
    }
    return marked[1] && marked[2];
}

std::pair<qsizetype, qsizetype> AccountTable::GapBefore(int row) const {
    qsizetype from = 0;
    if (row > 0) {
        const Row& before = rows_[static_cast<size_t>(row - 1)];
        // A gap runs from the end of the previous row, its line end included, to this row's start,
        // and holds the short lines skipped while reading. Row 0's gap starts at 0; Count()'s gap
        // runs to the end of the bytes.
        from = before.start + before.length + before.eol;
    }
    const qsizetype to = row < Count() ? rows_[static_cast<size_t>(row)].start : bytes_.size();
    // max keeps the range from running backwards.
    return {from, std::max(from, to)};
}

QByteArray AccountTable::Serialize(const std::vector<Out>& rows, QByteArrayView lineEnd) const {
    using Range = std::pair<qsizetype, qsizetype>;
    // Rows missing from rows are deleted, but the lines in their gaps still have to be written.
    std::vector<char> surviving(rows_.size(), 0);
    for (const Out& out : rows)
        if (out.row >= 0 && out.row < Count()) surviving[static_cast<size_t>(out.row)] = 1;
    // Lines that stood before a deleted row move on to the next surviving one.
    std::vector<int> movedOf(rows_.size(), -1);
    std::vector<std::vector<Range>> moved;
    std::vector<Range> pending;
    // pending collects the gaps of deleted rows until a surviving row takes them; gaps still
    // pending at the end are written after all rows.
    for (int r = 0; r < Count(); ++r) {
        const Range gap = GapBefore(r);
        if (surviving[static_cast<size_t>(r)]) {
            if (pending.empty()) continue;
            movedOf[static_cast<size_t>(r)] = static_cast<int>(moved.size());
            moved.push_back(std::move(pending));
            pending.clear();
        } else if (gap.first < gap.second) {
            pending.push_back(gap);
        }
    }

    QByteArray out;
    out.reserve(bytes_.size() + static_cast<qsizetype>(rows.size()) * (lineEnd.size() + 1) + 64);
    const auto putLines = [&](const Range& range) {
        ForEachLine(QByteArrayView(bytes_.constData() + range.first, range.second - range.first),
                    [&](QByteArrayView line, bool) {
                        // Each gap line is written again with lineEnd, whatever its original
                        // ending was.
                        out.append(line.data(), line.size());
                        out.append(lineEnd.data(), lineEnd.size());
                    });
    };
    QString line;
    for (const Out& row : rows) {
        const bool loaded = row.row >= 0 && row.row < Count();
        if (loaded) {
            if (const int m = movedOf[static_cast<size_t>(row.row)]; m >= 0)
                for (const Range& range : moved[static_cast<size_t>(m)]) putLines(range);
            // The moved gaps of earlier deleted rows come before the row's own gap, which keeps
            // the file's order.
            putLines(GapBefore(row.row));
        }
        // A loaded row without a new record is copied as its original bytes; only changed or new
        // rows are built anew.
        if (loaded && !row.record) {
            const Row& r = rows_[static_cast<size_t>(row.row)];
            out.append(bytes_.constData() + r.start, r.length);
        } else {
            line.resize(0); // keeps its buffer for the next line
            // A new row without a record comes out as five TABs around empty fields.
            AppendAccountLine(line, row.record ? *row.record : QString());
            AppendFileBytes(out, line);
            if (loaded) {
                // The fields after the sixth, from the TAB that ends it.
                const Row& r = rows_[static_cast<size_t>(row.row)];
                const QByteArrayView last = Field(row.row, kAccountFieldCount - 1);
                const char* const end = bytes_.constData() + r.start + r.length;
                const char* const after = last.data() + last.size();
                // The original text after the sixth field, its TAB included, is kept after a
                // rebuilt line.
                out.append(after, end - after);
            }
        }
        out.append(lineEnd.data(), lineEnd.size());
    }
    for (const Range& range : pending) putLines(range);
    // The final gap, the lines after the last row, closes the file.
    putLines(GapBefore(Count()));
    return out;
}

} // namespace velkor
