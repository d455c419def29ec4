#pragma once
// Byte-exact text: every file byte maps to one QChar through Latin-1, and all
// readers split lines the same way.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstring>

namespace velkor {

inline QString FromFileBytes(QByteArrayView bytes) { return QString::fromLatin1(bytes.data(), bytes.size()); }
inline QByteArray ToFileBytes(const QString& text) { return text.toLatin1(); }
// Appends text as ToFileBytes gives it (a character beyond Latin-1 becomes "?"),
// without a copy of its own.
inline void AppendFileBytes(QByteArray& out, QStringView text) {
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char* to = out.data() + at;
    for (const QChar c : text) *to++ = c.unicode() > 0xff ? '?' : static_cast<char>(c.unicode());
}

// Calls visit(line, terminated) for each line: split at LF, one CR before the
// LF dropped; a last line without LF counts (terminated false); "" has no lines.
template <typename Visit>
void ForEachLine(QByteArrayView bytes, Visit&& visit) {
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    while (start < size) {
        const void* hit = std::memchr(data + start, '\n', static_cast<size_t>(size - start));
        if (!hit) {
            visit(QByteArrayView(data + start, size - start), false);
            return;
        }
        const qsizetype end = static_cast<const char*>(hit) - data;
        qsizetype lineEnd = end;
        if (lineEnd > start && data[lineEnd - 1] == '\r') --lineEnd;
        visit(QByteArrayView(data + start, lineEnd - start), true);
        start = end + 1;
    }
}

// Copies text to out, which has room for it, and returns the place after
// it: for texts written at their exact size.
inline QChar* PutText(QChar* out, QStringView text) {
    if (text.isEmpty()) return out;
    std::memcpy(out, text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
    return out + text.size();
}

// The number of LF bytes: one less than the lines at most.
inline qsizetype CountLineEnds(QByteArrayView bytes) {
    qsizetype count = 0;
    const char* at = bytes.data();
    const char* end = at + bytes.size();
    while (at < end) {
        const void* hit = std::memchr(at, '\n', static_cast<size_t>(end - at));
        if (!hit) break;
        ++count;
        at = static_cast<const char*>(hit) + 1;
    }
    return count;
}

// The lines of a text, split as above.
QStringList SplitLines(QByteArrayView bytes);

// Reads a whole file. False when it is missing, a directory or unreadable.
bool ReadWholeFile(const QString& path, QByteArray* bytes, QString* error = nullptr);

} // namespace velkor
