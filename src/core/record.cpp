/*
 * Reads and rewrites the keyed elements of a record text. Elements are split by a separator, and
 * each holds a key, a mark and a value. ForEachElement walks the elements as views with their
 * offsets, and GetField and SetField search them. ElementPrefixes and ValuesInKeyOrder give a
 * faster path for records whose keys come in a known order. The rest convert separators for files
 * and strip characters that would break a database line.
 */
#include "core/record.h"

#include <QStringView>

#include <cstring>

namespace velkor {
namespace {

// Walks the elements of a non-empty record without copying it; visit returns
// true to stop.
template <typename Visit>
void ForEachElement(QStringView record, QStringView separator, Visit&& visit) {
    if (separator.isEmpty()) {
        // An empty separator makes the whole record one element at offset 0.
        visit(record, 0);
        return;
    }
    qsizetype start = 0;
    while (true) {
        const qsizetype hit = record.indexOf(separator, start);
        const qsizetype end = hit < 0 ? record.size() : hit;
        // The offset passed is where the element starts in the record, which SetField uses to
        // splice. A trailing separator yields a last, empty element.
        if (visit(record.sliced(start, end - start), start)) return;
        if (hit < 0) return;
        start = hit + separator.size();
    }
}

} // namespace

QStringList SplitFields(const QString& text, const QString& separator) {
    // An empty separator gives the text as a single field.
    if (separator.isEmpty()) return QStringList{text};
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString GetField(const QString& record, const QString& key, const QString& separator, const QString& mark) {
    if (record.isEmpty()) return QString();
    QString result;
    bool first = true;
    ForEachElement(record, separator, [&](QStringView element, qsizetype) {
        const qsizetype at = element.indexOf(mark);
        // If the first element has no mark, the record is taken as not keyed and "" is returned.
        // Later elements without a mark compare as the empty key.
        if (first && at < 0) return true; // not a record
        first = false;
        const QStringView keyPart = at < 0 ? QStringView() : element.first(at);
        if (keyPart != key) return false;
        // The first element whose key matches ends the walk, so a later duplicate key is never
        // read.
        if (at >= 0) result = element.sliced(at + mark.size()).toString();
        return true;
    });
    return result;
}

QString SetField(const QString& record, const QString& key, const QString& value, const QString& separator,
                 const QString& mark) {
    if (record.isEmpty()) return QString();
    qsizetype valueStart = -1;
    qsizetype valueEnd = -1;
    ForEachElement(record, separator, [&](QStringView element, qsizetype offset) {
        const qsizetype at = element.indexOf(mark);
        // Unlike GetField, this skips elements without a mark and does not require the first
        // element to have one.
        if (at < 0 || element.first(at) != key) return false;
        valueStart = offset + at + mark.size();
        valueEnd = offset + element.size();
        return true;
    });
    // An absent key leaves the record unchanged, and no element is added.
    if (valueStart < 0) return record;

    QString safeValue = value;
    // Separators are removed from the value so it cannot split into extra elements: with separator
    // "|", the value "a|b" is stored as "ab".
    if (!separator.isEmpty()) safeValue.remove(separator);
    QString result;
    result.reserve(record.size() - (valueEnd - valueStart) + safeValue.size());
    result.append(QStringView(record).first(valueStart));
    result.append(safeValue);
    result.append(QStringView(record).sliced(valueEnd));
    return result;
}

QStringList ElementPrefixes(const QStringList& keys) {
    QStringList prefixes;
    prefixes.reserve(keys.size());
    for (const QString& key : keys)
        prefixes.append((prefixes.isEmpty() ? QString() : RecordSeparator) + key + RecordMark);
    return prefixes;
}

bool ValuesInKeyOrder(QStringView record, const QStringList& prefixes, QStringView* values) {
    // The scan below looks for a single QChar, so a longer separator gives false and nothing is
    // filled.
    if (RecordSeparator.size() != 1) return false;
    const QChar separator = RecordSeparator.front();
    const QChar* text = record.data();
    const qsizetype size = record.size();
    qsizetype at = 0;
    for (qsizetype i = 0; i < prefixes.size(); ++i) {
        const QString& prefix = prefixes[i];
        // Each prefix must sit exactly at the current position, so the record must hold the keys
        // in the same order with nothing between them. A mismatch gives false, and values already
        // filled for earlier keys stay.
        if (size - at < prefix.size() ||
            std::memcmp(text + at, prefix.constData(), static_cast<size_t>(prefix.size()) * sizeof(QChar)) != 0)
            return false;
        const qsizetype start = at + prefix.size();
        at = start;
        while (at < size && text[at] != separator) ++at;
        // Each value is a view into record, valid only while the record's text lives. values must
        // have room for prefixes.size() views.
        values[i] = QStringView(text + start, at - start);
    }
    return true;
}

QString RecordForFile(const QString& record) {
    QString text = record;
    // Every in-memory separator is replaced by the file one.
    text.replace(RecordSeparator, FileRecordSeparator);
    return text;
}

bool BreaksDatabaseLine(QChar ch, QChar fieldSeparator) {
    // True for the field separator, tab, CR, LF, the record separator and any character above one
    // byte.
    return ch == fieldSeparator || ch == u'\t' || ch == u'\r' || ch == u'\n' || ch == RecordSeparator.at(0) ||
           ch.unicode() > 0xFF;
}

QString WithoutLineBreakers(const QString& text, QChar fieldSeparator) {
    QString clean;
    clean.reserve(text.size());
    for (QChar ch : text)
        if (!BreaksDatabaseLine(ch, fieldSeparator)) clean.append(ch);
    return clean;
}

} // namespace velkor
