/*
 * Reads and writes the character database, with one character per line of TAB-separated fields,
 * several of them comma lists. Each line is split into views, and its values become a flat keyed
 * record built with the prefixes derived from CharacterRecordKeys. What the record lacks (extra
 * comma parts, fields 14 and 16, fields after the last, the final TAB, blank lines) is kept as
 * CharacterExtras, so that AppendCharacterLine can write the line back. ParseCharacters does this
 * eagerly for a whole file. CharacterTable keeps the bytes plus a compact Row per line, found by a
 * 64-byte block scan, and rebuilds records and extras on demand, while CharactersCarry keeps
 * extras by key for writing new records.
 */
#include "data/character_file.h"

#include "core/record.h"
#include "data/account_file.h"
#include "data/separator_masks.h"
#include "platform/text_lines.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

namespace velkor {
namespace {

// Keys per field in write order; fields 14 and 16 get none, as their text lives in
// CharacterExtras. Counting the lists gives 45 keys without v110 and 43 with it, both under
// kMaxRecordKeys.
std::array<QStringList, kCharacterFieldCount> BuildKeys(bool v110) {
    std::array<QStringList, kCharacterFieldCount> keys;
    keys[0] = {QStringLiteral("CHARID")};
    keys[1] = {QStringLiteral("ACCOUNTID"), QStringLiteral("CHARSLOT")};
    keys[2] = {QStringLiteral("NAME")};
    keys[3] = {QStringLiteral("JOB"), QStringLiteral("LEVEL"), QStringLiteral("JOBLEVEL")};
    keys[4] = {QStringLiteral("EXP"), QStringLiteral("JOBEXP"), QStringLiteral("ZENY")};
    keys[5] = {QStringLiteral("HP"), QStringLiteral("MAXHP"), QStringLiteral("SP"), QStringLiteral("MAXSP")};
    keys[6] = {QStringLiteral("STR"), QStringLiteral("AGI"), QStringLiteral("VIT"),
               QStringLiteral("INT"), QStringLiteral("DEX"), QStringLiteral("LUK")};
    keys[7] = {QStringLiteral("STATPOINTS"), QStringLiteral("SKILLPOINTS")};
    // v110 drops the two leading parts of field 8, so OPTION moves from part 2 to part 0.
    keys[8] = v110 ? QStringList{QStringLiteral("OPTION"), QStringLiteral("KARMA"), QStringLiteral("MANNER")}
                   : QStringList{QStringLiteral("UNK1"), QStringLiteral("UNK2"), QStringLiteral("OPTION"),
                                 QStringLiteral("KARMA"), QStringLiteral("MANNER")};
    keys[9] = {QStringLiteral("PARTYID"), QStringLiteral("GUILDID")};
    keys[10] = {QStringLiteral("HAIRTYPE"), QStringLiteral("HAIRCOLOR"), QStringLiteral("CLOTHESCOLOR")};
    keys[11] = {QStringLiteral("WEAPON"), QStringLiteral("SHIELD"), QStringLiteral("HEADTOP"),
                QStringLiteral("HEADMIDDLE"), QStringLiteral("HEADBOTTOM")};
    keys[12] = {QStringLiteral("CURRENTMAP"), QStringLiteral("CURRENTMAPX"), QStringLiteral("CURRENTMAPY")};
    keys[13] = {QStringLiteral("SAVEMAP"), QStringLiteral("SAVEMAPX"), QStringLiteral("SAVEMAPY")};
    keys[15] = {QStringLiteral("EQUIPMENT")};
    keys[17] = {QStringLiteral("SKILLS")};
    return keys;
}

// Fields 1 and 3 to 13 are made of comma parts; 0 and 2 are single texts.
bool HasParts(int field) { return field == 1 || (field >= 3 && field <= 13); }

QString FieldValue(const QString& record, const QString& key) {
    return GetField(record, key, RecordSeparator, RecordMark);
}

// Upper bounds of a record's elements, for fixed-size tables.
constexpr int kMaxRecordKeys = 48;
constexpr int kMaxLineFields = kCharacterFieldCount + 1;

// Computed once per layout; BuildRecord and AppendCharacterLine both index these in flat key
// order, the same order as the values arrays.
const QStringList& Prefixes(bool v110) {
    static const QStringList v110Prefixes = ElementPrefixes(CharacterRecordKeys(true));
    static const QStringList cvsPrefixes = ElementPrefixes(CharacterRecordKeys(false));
    return v110 ? v110Prefixes : cvsPrefixes;
}

// The record of the values in key order, written at its exact size. The
// values are pieces of raw; wide is raw as text.
QString BuildRecord(const QStringList& prefixes, QByteArrayView raw, QStringView wide, const QByteArrayView* values) {
    // Sizes are summed first, so the string is allocated once at exactly what the loop writes.
    qsizetype size = 0;
    for (qsizetype i = 0; i < prefixes.size(); ++i) size += prefixes[i].size() + values[i].size();
    QString record(size, Qt::Uninitialized);
    QChar* out = record.data();
    for (qsizetype i = 0; i < prefixes.size(); ++i) {
        out = PutText(out, prefixes[i]);
        // A value's offset in raw is also its offset in wide, because RecordOf widens raw as
        // Latin-1, one QChar per byte.
        if (!values[i].isEmpty()) out = PutText(out, wide.sliced(values[i].data() - raw.data(), values[i].size()));
    }
    return record;
}

const QStringList& FlatKeys(bool v110) {
    static const QStringList v110Keys = CharacterRecordKeys(true);
    static const QStringList cvsKeys = CharacterRecordKeys(false);
    return v110 ? v110Keys : cvsKeys;
}

void AppendCharacterLine(QString& line, const QString& record, const CharacterExtras* extras, bool v110) {
    const auto& keys = CharacterFieldKeys(v110);
    QStringView values[kMaxRecordKeys];
    std::vector<QString> looked; // values found key by key, for any other record
    const QStringList& prefixes = Prefixes(v110);
    // ValuesInKeyOrder fills values from the record using the prefixes; when it fails, each key is
    // looked up with GetField instead.
    if (!ValuesInKeyOrder(record, prefixes, values)) {
        const QStringList& all = FlatKeys(v110);
        // Reserved to the key count, so emplace_back never reallocates while values already views
        // earlier strings.
        looked.reserve(static_cast<size_t>(all.size()));
        for (qsizetype i = 0; i < all.size(); ++i) values[i] = looked.emplace_back(FieldValue(record, all[i]));
    }
    QStringView moreParts[kCharacterFieldCount];
    // An upper bound on the line: separator slack per field and per key, plus every value and
    // extra. The line grows once, is written through a raw pointer, then is cut to what was
    // written.
    qsizetype room = 2 * kCharacterFieldCount + kMaxRecordKeys;
    for (qsizetype i = 0; i < prefixes.size(); ++i) room += values[i].size();
    if (extras) {
        for (const auto& [field, parts] : extras->moreParts) {
            // Only the first part list per field is written and out-of-range fields are skipped,
            // yet room counts every list, so it stays an upper bound.
            if (field >= 0 && field < kCharacterFieldCount && moreParts[field].isEmpty()) moreParts[field] = parts;
            room += parts.size();
        }
        room += extras->field14.size() + extras->field16.size() + extras->fieldsAfter.size();
    }

    const qsizetype at = line.size();
    line.resize(at + room);
    QChar* const begin = line.data() + at;
    QChar* out = begin;
    const auto put = [&out](QStringView text) { out = PutText(out, text); };
    int value = 0;
    for (int f = 0; f < kCharacterFieldCount; ++f) {
        if (f) *out++ = QChar(u'\t');
        // Fields 14 and 16 come only from extras, so a line without extras has them empty.
        if (f == 14 || f == 16) {
            if (extras) put(f == 14 ? extras->field14 : extras->field16);
            continue;
        }
        for (qsizetype p = 0; p < keys[f].size(); ++p, ++value) {
            if (p) *out++ = QChar(u',');
            put(values[value]);
        }
        // A non-empty EQUIPMENT gets a blank unless it already ends in one. out[-1] is at least
        // the TAB before field 15, and TakeLine's asItStands test mirrors this rule.
        if (f == 15 && out[-1] != u'\t' && out[-1] != u' ') *out++ = QChar(u' ');
        // Each extra part list starts with its own ',' and follows the last listed part directly.
        put(moreParts[f]);
    }
    if (extras) put(extras->fieldsAfter);
    // A line without extras always ends in TAB; a loaded line keeps whether it had one.
    if (!extras || extras->hasTrailingTab) *out++ = QChar(u'\t');
    line.resize(at + (out - begin));
}

} // namespace

const std::array<QStringList, kCharacterFieldCount>& CharacterFieldKeys(bool v110) {
    static const auto v110Keys = BuildKeys(true);
    static const auto cvsKeys = BuildKeys(false);
    return v110 ? v110Keys : cvsKeys;
}

// All field lists joined in field order, so a key's index here is its index in values and
// prefixes: ACCOUNTID is 1 and CHARSLOT 2.
QStringList CharacterRecordKeys(bool v110) {
    QStringList all;
    for (const QStringList& keys : CharacterFieldKeys(v110)) all += keys;
    return all;
}

namespace {

// One character line cut into its fields and the record's values, as pieces
// of the line; nothing copied.
struct LineSplit {
    QByteArrayView fields[kMaxLineFields];
    qsizetype fieldCount = 0;
    qsizetype afterStart = -1; // the TAB that ends field 17
    qsizetype lastTab = -1;
    QByteArrayView values[kMaxRecordKeys];
    std::pair<int, QByteArrayView> moreParts[kCharacterFieldCount]; // each from its ","
    int morePartCount = 0;
};

// False for a line with too few fields or parts.
bool SplitLine(QByteArrayView raw, const std::array<QStringList, kCharacterFieldCount>& keys, LineSplit& s) {
    // The split is reused across lines, so its counters are reset; views past fieldCount are
    // blanked further down.
    s.fieldCount = 0;
    s.afterStart = s.lastTab = -1;
    s.morePartCount = 0;
    for (qsizetype start = 0;;) {
        const void* hit = std::memchr(raw.data() + start, '\t', static_cast<size_t>(raw.size() - start));
        const qsizetype end = hit ? static_cast<const char*>(hit) - raw.data() : raw.size();
        // Only the first kCharacterFieldCount fields become views; later ones are only counted.
        if (s.fieldCount < kCharacterFieldCount) s.fields[s.fieldCount] = raw.sliced(start, end - start);
        ++s.fieldCount;
        if (s.fieldCount == kCharacterFieldCount && hit) s.afterStart = end;
        if (!hit) break;
        s.lastTab = end;
        start = end + 1;
        if (s.afterStart >= 0) {
            // Only count the rest: its bytes are kept as they stand.
            while (const void* more = std::memchr(raw.data() + start, '\t', static_cast<size_t>(raw.size() - start))) {
                s.lastTab = static_cast<const char*>(more) - raw.data();
                ++s.fieldCount;
                start = s.lastTab + 1;
            }
            // The piece after the final TAB counts as a field even when empty.
            ++s.fieldCount;
            break;
        }
    }
    // Lines of at least kMinCharacterFields fields are accepted; the fields they lack become empty
    // views.
    if (s.fieldCount < kMinCharacterFields) return false;
    for (qsizetype f = s.fieldCount; f < kCharacterFieldCount; ++f) s.fields[f] = QByteArrayView();
    int value = 0;
    for (int f = 0; f < kCharacterFieldCount; ++f) {
        if (keys[f].isEmpty()) continue;
        // A line without a SKILLS field gets an empty value for it.
        if (f == 17 && s.fieldCount <= 17) {
            s.values[value++] = QByteArrayView();
            continue;
        }
        const QByteArrayView field = s.fields[f];
        if (!HasParts(f)) {
            s.values[value++] = field;
            continue;
        }
        qsizetype at = 0;
        const qsizetype listed = keys[f].size();
        // Each listed part ends at the next comma and the last at the field end. For field 1,
        // "5,2" gives "5" and "2", while "5,2,9" also keeps ",9" as an extra part. Fewer commas
        // than listed parts minus one fail the line.
        for (qsizetype p = 0; p < listed; ++p) {
            const void* hit = std::memchr(field.data() + at, ',', static_cast<size_t>(field.size() - at));
            if (!hit) {
                if (p < listed - 1) return false;
                s.values[value++] = field.sliced(at);
                break;
            }
            const qsizetype comma = static_cast<const char*>(hit) - field.data() - at;
            s.values[value++] = field.sliced(at, comma);
            at += comma + 1;
            if (p == listed - 1) s.moreParts[s.morePartCount++] = {f, field.sliced(at - 1)};
        }
    }
    return true;
}

// What the line holds besides the record.
CharacterExtras ExtrasOf(QByteArrayView raw, const LineSplit& s) {
    CharacterExtras extras;
    for (int i = 0; i < s.morePartCount; ++i)
        extras.moreParts.emplace_back(s.moreParts[i].first, FromFileBytes(s.moreParts[i].second));
    extras.field14 = FromFileBytes(s.fields[14]);
    // Field 16 is present only when the line has more than 16 fields.
    if (s.fieldCount > 16) extras.field16 = FromFileBytes(s.fields[16]);
    if (s.fieldCount > kCharacterFieldCount) {
        // The piece after the last TAB of a written line is empty; anything else is kept.
        if (s.lastTab == raw.size() - 1) {
            extras.fieldsAfter = FromFileBytes(raw.sliced(s.afterStart, s.lastTab - s.afterStart));
        } else {
            extras.fieldsAfter = FromFileBytes(raw.sliced(s.afterStart));
            extras.hasTrailingTab = false;
        }
    }
    return extras;
}

QString RecordOf(QByteArrayView raw, const LineSplit& s, bool v110, QString& wide) {
    // resize(0) keeps wide's buffer for reuse across lines.
    wide.resize(0);
    wide.append(QLatin1StringView(raw));
    return BuildRecord(Prefixes(v110), raw, wide, s.values);
}

} // namespace

CharactersParse ParseCharacters(QByteArrayView bytes, bool v110) {
    const auto& keys = CharacterFieldKeys(v110);
    CharactersParse result;
    // One slot per line end, plus one for an unterminated last line.
    result.characters.reserve(static_cast<size_t>(CountLineEnds(bytes) + 1));
    QStringList passedOver;
    QString wide; // the line as text, in one buffer for all lines
    LineSplit split;
    ForEachLine(bytes, [&](QByteArrayView raw, bool) {
        // The first bad line ends parsing, and later lines are ignored.
        if (result.failed) return;
        // Empty lines become linesBefore of the next character, or trailingLines when none
        // follows.
        if (raw.isEmpty()) {
            passedOver.append(QString());
            return;
        }
        if (!SplitLine(raw, keys, split)) {
            result.failed = true;
            result.failedLine = FromFileBytes(raw);
            return;
        }
        ParsedCharacter character;
        character.record = RecordOf(raw, split, v110, wide);
        character.extras = ExtrasOf(raw, split);
        // values[1] and values[2] are ACCOUNTID and CHARSLOT in flat key order; the name is the
        // whole of field 2.
        character.accountId = FromFileBytes(split.values[1]);
        character.slot = FromFileBytes(split.values[2]);
        character.name = FromFileBytes(split.fields[2]);
        character.extras.linesBefore = std::move(passedOver);
        passedOver.clear();
        result.characters.push_back(std::move(character));
    });
    result.trailingLines = std::move(passedOver);
    return result;
}

// ---- CharacterTable ----

void CharacterTable::Clear() {
    // Assigning fresh objects releases the memory, which rows_.clear() would keep.
    bytes_ = QByteArray();
    rows_ = decltype(rows_)();
    failedLine_.clear();
    trailingEmpty_ = 0;
    failed_ = false;
}

// What Read knows of the line it is in: where it began, the TABs so far
// (the first kCharacterFieldCount of them), the commas in each of the first
// fields and where the first two of field 1 stand.
struct CharacterTable::LineScan {
    static constexpr int kCommaFields = 14; // fields 0 to 13
    qsizetype start = 0;
    int tabs = 0;
    qsizetype tabAt[kCharacterFieldCount] = {};
    int commas[kCommaFields] = {};
    qsizetype idComma = -1;
    // Absolute positions of the first and second commas of field 1, or -1.
    qsizetype slotComma = -1;
    // tabAt is read only below tabs: it is left as it is.
    void Begin(qsizetype at) {
        start = at;
        tabs = 0;
        std::fill(std::begin(commas), std::end(commas), 0);
        idComma = slotComma = -1;
    }
    // Commas are counted only in fields 0 to 13; after that the masks are asked not to find them.
    bool WantsCommas() const { return tabs < kCommaFields; }
};

bool CharacterTable::TakeLine(const LineScan& scan, qsizetype end, bool terminated, quint32& empty) {
    const char* const data = bytes_.constData();
    qsizetype lineEnd = end;
    // A CR is dropped only before an LF, so an unterminated last line keeps its CR.
    if (terminated && lineEnd > scan.start && data[lineEnd - 1] == '\r') --lineEnd;
    const QByteArrayView raw(data + scan.start, lineEnd - scan.start);
    if (raw.isEmpty()) {
        ++empty;
        return true;
    }
    const auto& keys = CharacterFieldKeys(v110_);
    // A line needs at least kMinCharacterFields fields and enough commas in every comma field
    // below 14; field 1 "5" fails, because CHARSLOT needs one comma.
    bool whole = scan.tabs + 1 >= kMinCharacterFields;
    for (int f = 0; whole && f < LineScan::kCommaFields; ++f)
        if (HasParts(f) && scan.commas[f] < keys[f].size() - 1) whole = false;
    if (!whole) {
        failed_ = true;
        failedLine_ = FromFileBytes(raw);
        // The blank lines seen so far become trailingEmpty_, and Read stops here.
        trailingEmpty_ = empty;
        return false;
    }
    // A field ends at its TAB, or at the line end when no TAB follows it.
    const auto fieldEnd = [&](int f) { return f < scan.tabs ? scan.tabAt[f] : lineEnd; };
    const auto offset = [&](qsizetype at) { return static_cast<quint32>(at - scan.start); };
    Row row;
    row.start = scan.start;
    row.length = static_cast<quint32>(raw.size());
    // Offsets are relative to the line start. The id runs from after the first TAB to field 1's
    // first comma.
    row.idStart = offset(scan.tabAt[0] + 1);
    row.idLength = static_cast<quint32>(scan.idComma - (scan.tabAt[0] + 1));
    // The slot ends at field 1's second comma if there is one, otherwise at the field's end.
    row.slotEnd = offset(scan.slotComma >= 0 ? scan.slotComma : fieldEnd(1));
    row.nameStart = offset(scan.tabAt[1] + 1);
    row.nameLength = static_cast<quint32>(fieldEnd(2) - (scan.tabAt[1] + 1));
    row.emptyBefore = empty;
    // The writer adds fields and the final TAB to a line of fewer fields,
    // and a blank after a non-empty EQUIPMENT.
    if (scan.tabs >= kCharacterFieldCount) {
        const qsizetype equipmentStart = scan.tabAt[14] + 1;
        // Only a line with every TAB qualifies, and only if EQUIPMENT is empty or ends in a blank;
        // Write copies such a row's bytes unchanged when it is given no new record.
        row.asItStands = scan.tabAt[15] == equipmentStart || data[scan.tabAt[15] - 1] == ' ';
    }
    // The slot text begins right after the id's comma.
    row.idKey = PlainIdKey(QByteArrayView(data + scan.start + row.idStart, row.idLength));
    row.slotKey = PlainIdKey(QByteArrayView(data + scan.start + row.idStart + row.idLength + 1,
                                            row.slotEnd - row.idStart - row.idLength - 1));
    // The pending blank lines now belong to this row, so the count starts over.
    empty = 0;
    rows_.push_back(row);
    return true;
}

void CharacterTable::Read(QByteArray bytes, bool v110) {
    Clear();
    v110_ = v110;
    // bytes_ owns the data that every Row offset points into, so it is replaced only here and in
    // Clear.
    bytes_ = std::move(bytes);
    const char* const data = bytes_.constData();
    const qsizetype size = bytes_.size();
    // Room for lines of a few hundred bytes; memory not written to is not
    // held, and more lines only grow the table.
    rows_.reserve(static_cast<size_t>(size / 256 + 16));
    quint32 empty = 0;
    LineScan scan;
    // The separators are found 64 bytes at a time; a new line starts a new
    // block, and once a line's eighteenth TAB is found only its end matters.
    qsizetype at = 0;
    while (at < size) {
        const bool commasWanted = scan.WantsCommas();
        const SeparatorMasks masks = size - at >= kSeparatorBlock
                                         ? MasksOf(data + at, commasWanted)
                                         : MasksOfTail(data + at, static_cast<int>(size - at), commasWanted);
        // Breaks are handled lowest bit first, and any break that is not '\n' is treated as a TAB.
        std::uint64_t breaks = masks.breaks;
        std::uint64_t commas = masks.commas;
        qsizetype next = at + kSeparatorBlock;
        for (;;) {
            const int bit = breaks ? LowestBit(breaks) : kSeparatorBlock;
            if (commas && scan.WantsCommas()) {
                // Commas below the break belong to the current field; removing them keeps the next
                // field from counting them again.
                std::uint64_t mine = commas & BitsBelow(bit);
                commas &= ~mine;
                if (mine) {
                    // In field 1, the first comma becomes idComma and the second slotComma; the
                    // loop stops once both are set.
                    if (scan.tabs == 1) {
                        for (std::uint64_t left = mine; left && scan.slotComma < 0; left &= left - 1) {
                            const qsizetype comma = at + LowestBit(left);
                            (scan.idComma < 0 ? scan.idComma : scan.slotComma) = comma;
                        }
                    }
                    scan.commas[scan.tabs] += BitCount(mine);
                }
            }
            // No break left in this block, so the next 64 bytes are scanned with the same line
            // state.
            if (bit == kSeparatorBlock) break;
            breaks &= breaks - 1;
            const qsizetype pos = at + bit;
            if (data[pos] == '\n') {
                if (!TakeLine(scan, pos, true, empty)) return;
                scan.Begin(pos + 1);
                // Scanning restarts at the new line's first byte, so masks made for the old line
                // are never reused.
                next = pos + 1;
                break;
            }
            // tabs stays below kCharacterFieldCount here, because reaching it jumps to the line
            // end below.
            scan.tabAt[scan.tabs++] = pos;
            if (scan.tabs == kCharacterFieldCount) {
                // Once every field's TAB is seen, one memchr skips to the LF; without an LF, the
                // line runs to the end of the data.
                const void* lf = std::memchr(data + pos + 1, '\n', static_cast<size_t>(size - pos - 1));
                if (!lf) {
                    next = size;
                    break;
                }
                const qsizetype end = static_cast<const char*>(lf) - data;
                if (!TakeLine(scan, end, true, empty)) return;
                scan.Begin(end + 1);
                next = end + 1;
                break;
            }
        }
        at = next;
    }
    // An unterminated last line is taken as it is; data ending in LF leaves scan.start at size and
    // nothing to take.
    if (scan.start < size && !TakeLine(scan, size, false, empty)) return;
    trailingEmpty_ = empty;
}

QByteArrayView CharacterTable::Line(int row) const {
    // Out-of-range rows give an empty view, which Record and Extras turn into empty results.
    if (row < 0 || row >= Count()) return QByteArrayView();
    const Row& r = rows_[static_cast<size_t>(row)];
    return QByteArrayView(bytes_.constData() + r.start, r.length);
}

QString CharacterTable::Record(int row) const {
    const QByteArrayView line = Line(row);
    LineSplit split;
    // The stored line is split again on every call, since rows keep only offsets.
    if (line.isEmpty() || !SplitLine(line, CharacterFieldKeys(v110_), split)) return QString();
    QString wide;
    return RecordOf(line, split, v110_, wide);
}

CharacterExtras CharacterTable::Extras(int row) const {
    const QByteArrayView line = Line(row);
    LineSplit split;
    if (line.isEmpty() || !SplitLine(line, CharacterFieldKeys(v110_), split)) return CharacterExtras();
    return ExtrasOf(line, split);
}

bool CharacterTable::Write(const std::vector<Out>& rows, const std::function<bool(QByteArrayView)>& write) const {
    // Empty lines before a row that goes pass on to the next surviving one.
    std::vector<char> surviving(rows_.size(), 0);
    for (const Out& out : rows)
        if (out.row >= 0 && out.row < Count()) surviving[static_cast<size_t>(out.row)] = 1;
    // With emptyBefore 0, 2 and 1 and row 1 dropped, row 2 gets 3 blank lines; the passing follows
    // file order, not output order.
    std::vector<quint32> before(rows_.size(), 0);
    quint32 pending = 0;
    for (size_t r = 0; r < rows_.size(); ++r) {
        pending += rows_[r].emptyBefore;
        if (surviving[r]) {
            before[r] = pending;
            pending = 0;
        }
    }
    // Every written line ends in CRLF, whatever the input used.
    static const QByteArrayView kLineEnd("\r\n");
    const auto putEmpty = [&](quint32 count) {
        for (quint32 i = 0; i < count; ++i)
            if (!write(kLineEnd)) return false;
        return true;
    };
    QString line;
    QByteArray bytes;
    for (const Out& out : rows) {
        const bool loaded = out.row >= 0 && out.row < Count();
        // Rows not from the file get no blank lines and no extras.
        if (loaded && !putEmpty(before[static_cast<size_t>(out.row)])) return false;
        if (loaded && !out.record && rows_[static_cast<size_t>(out.row)].asItStands) {
            if (!write(Line(out.row)) || !write(kLineEnd)) return false;
            continue;
        }
        const CharacterExtras extras = loaded ? Extras(out.row) : CharacterExtras();
        line.resize(0); // keeps its buffer for the next line
        AppendCharacterLine(line, out.record ? *out.record : Record(out.row), loaded ? &extras : nullptr, v110_);
        bytes.resize(0);
        AppendFileBytes(bytes, line);
        bytes.append(kLineEnd.data(), kLineEnd.size());
        if (!write(bytes)) return false;
    }
    // Blank lines of dropped rows after the last survivor come first, then those at the file's
    // end.
    return putEmpty(pending + trailingEmpty_);
}

QByteArray CharacterTable::Serialize(const std::vector<Out>& rows) const {
    QByteArray out;
    // The input size plus a CRLF per row; this write callback never fails.
    out.reserve(bytes_.size() + static_cast<qsizetype>(rows.size()) * 2 + 64);
    Write(rows, [&out](QByteArrayView bytes) {
        out.append(bytes.data(), bytes.size());
        return true;
    });
    return out;
}

QString CharacterLine(const QString& record, const CharacterExtras* extras, bool v110) {
    QString line;
    line.reserve(record.size() + 64);
    AppendCharacterLine(line, record, extras, v110);
    return line;
}

void CharactersCarry::Clear() {
    table_.reset();
    order_.clear();
    byKey_.clear();
    trailing_.clear();
}

// order_ keeps load order for passing blank lines on, and byKey_ holds the extras per key.
void CharactersCarry::Add(const QString& key, CharacterExtras extras) {
    order_.push_back(key);
    byKey_.insert(key, std::move(extras));
}

QByteArray CharactersCarry::Serialize(const std::vector<Row>& rows, bool v110) const {
    QSet<QString> surviving;
    surviving.reserve(static_cast<qsizetype>(rows.size()));
    for (const Row& row : rows) surviving.insert(row.key);
    QHash<QString, QStringList> before;
    QStringList pending;
    // In load order, lines before dropped characters move to the next surviving one; those after
    // the last survivor stay in pending and are written before trailing_.
    for (const QString& key : order_) {
        const QStringList& lines = byKey_.find(key)->linesBefore;
        if (surviving.contains(key)) {
            QStringList all = pending + lines;
            if (all.isEmpty())
                before.remove(key);
            else
                before.insert(key, std::move(all));
            pending.clear();
        } else {
            pending += lines;
        }
    }
    // Room for every line at once: a line is never longer than its record
    // and what the load carried beside it.
    qsizetype room = 64;
    for (const Row& row : rows) {
        room += row.record.size() + 64;
        if (const auto extras = byKey_.constFind(row.key); extras != byKey_.constEnd())
            room += extras->field14.size() + extras->field16.size() + extras->fieldsAfter.size() +
                    static_cast<qsizetype>(extras->moreParts.size()) * 16;
    }
    QByteArray out;
    out.reserve(room);
    const QStringView lineEnd = u"\r\n";
    const auto put = [&](QStringView text) {
        AppendFileBytes(out, text);
        AppendFileBytes(out, lineEnd);
    };
    QString line;
    for (const Row& row : rows) {
        const auto extras = byKey_.constFind(row.key);
        const bool carried = extras != byKey_.constEnd();
        // A row whose key was not carried gets no lines before it and is written without extras.
        if (carried)
            if (const auto lines = before.constFind(row.key); lines != before.constEnd())
                for (const QString& text : *lines) put(text);
        line.resize(0); // keeps its buffer for the next line
        AppendCharacterLine(line, row.record, carried ? &*extras : nullptr, v110);
        put(line);
    }
    for (const QString& text : pending + trailing_) put(text);
    return out;
}

} // namespace velkor
