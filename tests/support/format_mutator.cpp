/*
 * Builds damaged variants of text files for format tests, plus helpers to split, join and print
 * bytes. Mutate applies Below(4) + 1 edits through MutateOnce. MutateOnce picks among inserting,
 * deleting or overwriting a byte drawn from Piece, doubling or cutting a line, dropping the last
 * line end, and inserting a long run of one character. WrittenCharacterLine pads a character line
 * to its field count and gives field 15 a trailing space.
 */
#include "support/format_mutator.h"

#include "data/character_file.h"
#include "platform/text_lines.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace velkor::test {
namespace {

// Each line with its line end: where it starts and how long it is.
std::vector<std::pair<qsizetype, qsizetype>> LinesOf(const QByteArray& file) {
    std::vector<std::pair<qsizetype, qsizetype>> lines;
    for (qsizetype start = 0; start < file.size();) {
        qsizetype end = file.indexOf('\n', start);
        // A last line without LF runs to the end of the file, so every byte falls in exactly one
        // line.
        end = end < 0 ? file.size() : end + 1;
        lines.emplace_back(start, end - start);
        start = end;
    }
    return lines;
}

} // namespace

QByteArray FormatMutator::Mutate(QByteArray file) {
    for (int n = Below(4) + 1; n > 0; --n) MutateOnce(file);
    return file;
}

char FormatMutator::Piece() {
    // The braces list 12 explicit entries, a NUL byte among them, and sizeof covers all of them.
    static const char kPieces[] = {'\t', '\n', '\r', ',', '`', ':', '|', '-', '/', '=', ' ', '\0'};
    switch (Below(4)) {
        case 0:
            return static_cast<char>('0' + Below(10));
        case 1:
            // Bytes from 0x80 up, which are never plain ASCII.
            return static_cast<char>(0x80 + Below(0x80));
        default:
            return kPieces[Below(sizeof kPieces)];
    }
}

void FormatMutator::MutateOnce(QByteArray& file) {
    // An empty file gets position 0, so only the inserting cases change it.
    const qsizetype at = file.isEmpty() ? 0 : Below(static_cast<int>(file.size()));
    // Cases 0–1 and 3–4 share their actions, weighting inserts and overwrites twice.
    switch (Below(9)) {
        case 0:
        case 1:
            file.insert(at, Piece());
            break;
        case 2:
            if (!file.isEmpty()) file.remove(at, 1);
            break;
        case 3:
        case 4:
            if (!file.isEmpty()) file[at] = Piece();
            break;
        case 5: { // a line twice
            const auto lines = LinesOf(file);
            if (lines.empty()) break;
            const auto [start, length] = lines[static_cast<size_t>(Below(static_cast<int>(lines.size())))];
            QByteArray line = file.mid(start, length);
            // A last line without LF gets CRLF, so its copy stays a line of its own.
            if (!line.endsWith('\n')) line += "\r\n";
            file.insert(start, line);
            break;
        }
        case 6: { // a line cut out, or cut short
            const auto lines = LinesOf(file);
            if (lines.empty()) break;
            const auto [start, length] = lines[static_cast<size_t>(Below(static_cast<int>(lines.size())))];
            if (Below(2))
                file.remove(start, length);
            else
                file.remove(start + length / 2, length - length / 2);
            break;
        }
        case 7: // no last line end
            while (file.endsWith('\n') || file.endsWith('\r')) file.chop(1);
            break;
        case 8: // a very long field
            // One time in eight a 70000-byte run, otherwise 300 to 599 bytes of '7' or 'x'.
            file.insert(at, QByteArray(Below(8) == 0 ? 70000 : 300 + Below(300), Below(2) ? '7' : 'x'));
            break;
    }
}

QList<QByteArray> SplitLines(QByteArrayView file) {
    QList<QByteArray> lines;
    ForEachLine(file, [&](QByteArrayView line, bool) { lines.append(line.toByteArray()); });
    return lines;
}

// Every line, the last included, is followed by lineEnd; an empty list gives an empty result.
QByteArray Joined(const QList<QByteArray>& lines, QByteArrayView lineEnd) {
    QByteArray out;
    for (const QByteArray& line : lines) {
        out += line;
        out += lineEnd;
    }
    return out;
}

QByteArray WrittenCharacterLine(const QByteArray& line) {
    if (line.isEmpty()) return line;
    QList<QByteArray> fields = line.split('\t');
    // A line with kCharacterFieldCount fields or fewer is padded to that count plus one empty
    // field; longer lines keep their fields.
    if (fields.size() <= kCharacterFieldCount) {
        while (fields.size() < kCharacterFieldCount) fields.append(QByteArray());
        fields.append(QByteArray());
    }
    // A non-empty field 15 ends in a space: "abc" becomes "abc ".
    if (!fields[15].isEmpty() && !fields[15].endsWith(' ')) fields[15] += ' ';
    return fields.join('\t');
}

std::string Shown(QByteArrayView bytes) {
    std::string out;
    // Only the first 400 bytes are shown.
    for (const char c : bytes.first(std::min<qsizetype>(bytes.size(), 400))) {
        const auto u = static_cast<unsigned char>(c);
        // A backslash is doubled so it can't be mistaken for an escape; byte 0x0a prints as \x0a.
        if (u == '\\') {
            out += "\\\\";
        } else if (u >= 0x20 && u < 0x7f) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        }
    }
    return out;
}

} // namespace velkor::test
