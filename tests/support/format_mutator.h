#pragma once
// Mangles small database files from a fixed seed, for the fuzz tests of the
// load-and-save identity: bytes put in, taken out or replaced (separators,
// line ends, digits, high bytes, NUL), lines repeated or cut, the last line
// end dropped, very long fields; and the forms the writers give lines back in.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstdint>
#include <random>
#include <string>

namespace velkor::test {

class FormatMutator {
public:
    explicit FormatMutator(std::uint32_t seed) : random_(seed) {}

    // One to four mutations of file.
    QByteArray Mutate(QByteArray file);

private:
    int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
    char Piece();
    void MutateOnce(QByteArray& file);

    std::mt19937 random_;
};

// The lines as every reader splits them (at LF, one CR before it dropped).
QList<QByteArray> SplitLines(QByteArrayView file);
// The lines, each followed by lineEnd.
QByteArray Joined(const QList<QByteArray>& lines, QByteArrayView lineEnd);
// A players.txt line as the character writer gives it back unedited: a line
// short of fields gets them and the final TAB, a non-empty EQUIPMENT its
// closing blank; an empty line stays empty.
QByteArray WrittenCharacterLine(const QByteArray& line);
// The first bytes of a file as readable text, for failure messages.
std::string Shown(QByteArrayView bytes);

} // namespace velkor::test
