/*
 * Tests byte-level rewriting of character lines, where a line's owner is the text before the first
 * comma of its second TAB field. It covers finding owners, renumbering owners through a map,
 * dropping the lines of given owners, and counting lines. Each rewrite returns a PlayersRewrite
 * whose bytes, changed, ok and failedLine the tests compare. The in-place and streamed variants
 * are checked byte for byte against the copying ones. In the cases shown, rewrites drop empty
 * lines, keep lines too short to hold an owner, and end each kept line with the line end passed
 * in.
 */
#include "data/character_lines.h"

#include "support/qt_print.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Builds a renumbering map from literal pairs; QHash::insert replaces, so a repeated key keeps its
// later value.
QHash<QByteArray, QByteArray> Map(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    QHash<QByteArray, QByteArray> map;
    for (const auto& [from, to] : pairs) map.insert(from, to);
    return map;
}

// Owners compare as text: "2" matches only the field "2,0", not "20,0" or "02,0", so the owner set
// holds all three spellings. Renumbering with "\n" also rewrites the line ends of lines whose
// owner does not move.
TEST(CharacterLines, OwnerIsTheFirstPartOfField1ComparedAsText) {
    const QByteArray file = "1\t2,0\tA\tx\r\n2\t20,0\tB\tx\r\n3\t02,0\tC\tx\r\n";
    EXPECT_TRUE(HasCharacterOf(file, "2"));
    EXPECT_FALSE(HasCharacterOf("2\t20,0\tB\tx\r\n3\t02,0\tC\tx\r\n", "2"));
    EXPECT_EQ(CollectCharacterOwners(file), QSet<QByteArray>({"2", "20", "02"}));
    const PlayersRewrite renumbered = RenumberCharacterLines(file, Map({{"2", "9"}}), "\n");
    EXPECT_EQ(renumbered.bytes, QByteArray("1\t9,0\tA\tx\n2\t20,0\tB\tx\n3\t02,0\tC\tx\n"));
    const PlayersRewrite removed = RemoveCharacterLines(file, {"2"}, "\r\n");
    EXPECT_EQ(removed.bytes, QByteArray("2\t20,0\tB\tx\r\n3\t02,0\tC\tx\r\n"));
}

// Each owner is looked up once in the map, and the result is not looked up again. Trace: A's 5
// becomes 100001 and B's 100001 becomes 9, yet A1 and A2 end at 100001, not 9.
TEST(CharacterLines, RenumberingIsOnePassWithoutChains) {
    // A 5 -> 100001 and B 100001 -> 9: each character keeps its own account.
    const QByteArray file = "1\t5,0\tA1\t\r\n2\t100001,0\tB1\t\r\n3\t5,1\tA2\t\r\n";
    const PlayersRewrite result = RenumberCharacterLines(file, Map({{"5", "100001"}, {"100001", "9"}}), "\r\n");
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.bytes, QByteArray("1\t100001,0\tA1\t\r\n2\t9,0\tB1\t\r\n3\t100001,1\tA2\t\r\n"));
}

// Only the owner text changes; the slot, a third part of field 1, byte 0xAC in the name and the
// empty field all pass through.
TEST(CharacterLines, EveryOtherByteOfALineIsKept) {
    const QByteArray file =
        "150000\t5,2,extra\tN\xac"
        "me\t1,2,3\t\tx\t\r\n";
    const PlayersRewrite result = RenumberCharacterLines(file, Map({{"5", "9"}}), "\r\n");
    EXPECT_EQ(result.bytes, QByteArray("150000\t9,2,extra\tN\xac"
                                       "me\t1,2,3\t\tx\t\r\n"));
}

// The leading and middle empty lines go in both rewrites, while "//x", "abc" and the comment line
// stay; their CR LF and LF ends all become "\n".
TEST(CharacterLines, EmptyLinesGoShortLinesStay) {
    const QByteArray file = "\r\n//x\r\n1\t5,0\tA\t\r\n\r\nabc\n// a comment line\r\n";
    EXPECT_EQ(RenumberCharacterLines(file, Map({{"5", "6"}}), "\n").bytes,
              QByteArray("//x\n1\t6,0\tA\t\nabc\n// a comment line\n"));
    EXPECT_EQ(RemoveCharacterLines(file, {"5"}, "\n").bytes, QByteArray("//x\nabc\n// a comment line\n"));
}

TEST(CharacterLines, NothingChangesWhenNoIdMoves) {
    const QByteArray file = "1\t5,0\tA\t\r\n";
    // A map entry to itself and IDs that no line holds leave changed false.
    EXPECT_FALSE(RenumberCharacterLines(file, Map({{"5", "5"}, {"7", "8"}}), "\r\n").changed);
    EXPECT_FALSE(RemoveCharacterLines(file, {"7"}, "\r\n").changed);
}

TEST(CharacterLines, MovingLineWithoutSlotStopsTheRewrite) {
    // The second line's field "5" has no comma, and 5 is in the map, so the rewrite stops: ok is
    // false, failedLine holds the line without its CR LF, and no bytes come back, although the
    // first line was fine.
    const PlayersRewrite result = RenumberCharacterLines("1\t6,0\tB\t\r\n2\t5\tA\t\r\n", Map({{"5", "9"}}), "\r\n");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedLine, "2\t5\tA\t");
    EXPECT_TRUE(result.bytes.isEmpty());
    // The same line is harmless when it does not move.
    EXPECT_TRUE(RenumberCharacterLines("2\t5\tA\t\r\n", Map({{"6", "9"}}), "\r\n").ok);
}

// The rewrite in the file's own buffer moves runs of bytes towards the start
// and towards the end in one buffer; it must give what the copying one gives.
TEST(CharacterLines, InPlaceRewritesEqualTheCopyingOnes) {
    struct Case {
        QByteArray file;
        const char* lineEnd;
    };
    const QByteArray lines = "1\t5,0\tA\t\r\n2\t100001,0\tB\t\r\n3\t7,0\tC\t\r\n4\t5,1\tD\t\r\n";
    const Case cases[] = {
        {lines, "\r\n"},                                                     // lines longer and shorter
        {lines, "\n"},                                                       // every line shorter
        {QByteArray(lines).replace("\r\n", "\n"), "\r\n"},                   // every line longer
        {"\r\n\r\n1\t5,0\tA\t\r\nab\n\n2\t7,0\tB\t\n\r\n3\t5,2\tC", "\r\n"}, // empty lines, no last LF
        {"", "\r\n"},
        {"ab\r\n", "\r\n"},
    };
    // With CR LF kept, 5 grows by six bytes to 1000000, 100001 shrinks by five to 9, and 7 grows
    // by one, so runs of bytes move both ways in one buffer.
    const QHash<QByteArray, QByteArray> renumbering = Map({{"5", "1000000"}, {"100001", "9"}, {"7", "70"}});
    const QSet<QByteArray> removed = {"5"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const PlayersRewrite copied = RenumberCharacterLines(c.file, renumbering, c.lineEnd);
        // QByteArray(c.file) hands over a separate copy, so the in-place call can rewrite that
        // buffer while c.file stays for the copying call.
        const PlayersRewrite inPlace = RenumberCharacterLinesInPlace(QByteArray(c.file), renumbering, c.lineEnd);
        EXPECT_EQ(inPlace.bytes, copied.bytes);
        EXPECT_EQ(inPlace.changed, copied.changed);
        EXPECT_EQ(inPlace.ok, copied.ok);
        // Removal is compared on bytes and changed only.
        const PlayersRewrite kept = RemoveCharacterLines(c.file, removed, c.lineEnd);
        const PlayersRewrite keptInPlace = RemoveCharacterLinesInPlace(QByteArray(c.file), removed, c.lineEnd);
        EXPECT_EQ(keptInPlace.bytes, kept.bytes);
        EXPECT_EQ(keptInPlace.changed, kept.changed);
    }
    // A spot check of the first case by hand.
    EXPECT_EQ(RenumberCharacterLinesInPlace(QByteArray(lines), renumbering, "\r\n").bytes,
              QByteArray("1\t1000000,0\tA\t\r\n2\t9,0\tB\t\r\n3\t70,0\tC\t\r\n4\t1000000,1\tD\t\r\n"));
    // The in-place rewrite stops on the slotless moving line just as the copying one does, and
    // also returns no bytes.
    const PlayersRewrite stopped =
        RenumberCharacterLinesInPlace(QByteArray("1\t6,0\tB\t\r\n2\t5\tA\t\r\n"), renumbering, "\r\n");
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.failedLine, "2\t5\tA\t");
    EXPECT_TRUE(stopped.bytes.isEmpty());
}

// Many lines whose IDs grow and shrink by turns, so that runs move both ways.
TEST(CharacterLines, InPlaceRenumberingOfALargeFile) {
    QByteArray file;
    QHash<QByteArray, QByteArray> renumbering;
    // Builds 3000 lines with IDs 10 to 3009. IDs with i%5==0 grow to seven digits (i=0: "10"
    // becomes "1000000"), those with i%5==1 shrink to one digit (i=1: "11" becomes "1"), and the
    // rest stay. Tails of 0 to 96 'x' bytes and line ends that differ from line to line vary the
    // lengths.
    for (int i = 0; i < 3000; ++i) {
        const QByteArray id = QByteArray::number(10 + i);
        file += QByteArray::number(150000 + i) + "\t" + id + ",0\tName" + id + "\t1,2,3\t" + QByteArray(i % 97, 'x') +
                (i % 3 ? "\r\n" : "\n");
        if (i % 5 == 0) renumbering.insert(id, QByteArray::number(1000000 + i));
        if (i % 5 == 1) renumbering.insert(id, QByteArray::number(i % 9));
    }
    const PlayersRewrite copied = RenumberCharacterLines(file, renumbering, "\r\n");
    // Asserting changed keeps the comparison below from being one between two untouched copies.
    ASSERT_TRUE(copied.changed);
    EXPECT_EQ(RenumberCharacterLinesInPlace(QByteArray(file), renumbering, "\r\n").bytes, copied.bytes);
    EXPECT_EQ(RenumberCharacterLinesInPlace(QByteArray(file), renumbering, "\n").bytes,
              RenumberCharacterLines(file, renumbering, "\n").bytes);
}

TEST(CharacterLines, CountsEveryLine) {
    struct Case {
        QByteArray file;
        qsizetype lines;
    };
    // Lines are counted by LF: a last line without LF counts ("a\nb" is 2), and a final line end
    // adds no line ("a\r\n\r\n" is 2; "a\nb\nc\n\n" gives a, b, c and an empty line, 4).
    const Case cases[] = {{"", 0}, {"a\nb", 2}, {"a\r\n\r\n", 2}, {"a\nb\nc\n\n", 4}};
    for (const Case& c : cases) EXPECT_EQ(CountFileLines(c.file), c.lines);
}

TEST(CharacterLines, StreamedRenumberingGivesTheBytesOfTheInMemoryOne) {
    // Lines across many buffer fills, one longer than the buffer, mixed line
    // ends, empty lines and no final line end.
    QByteArray file;
    // 40000 lines are owned by i%50 with slot i%3. Every seventh line ends in LF, every thousandth
    // line is followed by an empty CR LF line, and at i=20000 comes a line owned by 7 holding
    // 3<<20 'x' bytes.
    for (int i = 0; i < 40000; ++i) {
        file += QByteArray::number(i) + "\t" + QByteArray::number(i % 50) + "," + QByteArray::number(i % 3) +
                "\tName\xac" + QByteArray::number(i) + "\t0,1,1\t";
        file += i % 7 == 0 ? "\n" : "\r\n";
        if (i % 1000 == 0) file += "\r\n";
        if (i == 20000) file += "9\t7,0\t" + QByteArray(3 << 20, 'x') + "\r\n";
    }
    file += "1\t7,1\tLast";
    // 7 moves to 700, 8 maps to itself and 49 moves to 4, so changed must be true.
    const QHash<QByteArray, QByteArray> map{{"7", "700"}, {"8", "8"}, {"49", "4"}};
    // Both line ends are tried, since the output must turn LF and CR LF input alike into the one
    // given.
    for (const QByteArray lineEnd : {QByteArray("\r\n"), QByteArray("\n")}) {
        const PlayersRewrite whole = RenumberCharacterLines(file, map, lineEnd);
        ASSERT_TRUE(whole.ok);
        QBuffer in(&file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray streamed;
        // The sink appends each piece it gets and returns true every time, so the whole output is
        // collected.
        const PlayersRewrite rewrite = RenumberCharacterLinesStreamed(in, map, lineEnd, [&](QByteArrayView bytes) {
            streamed.append(bytes.data(), bytes.size());
            return true;
        });
        ASSERT_TRUE(rewrite.ok);
        EXPECT_TRUE(rewrite.changed);
        EXPECT_TRUE(streamed == whole.bytes);
    }
    // A moving line without a slot stops it, wherever it stands.
    QByteArray bad = file + "\n2\t49\tNoSlot\n";
    QBuffer in(&bad);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The slotless line comes last, after every other line has streamed. ok is false while
    // ioFailed stays false, which tells a bad line apart from an I/O failure, and failedLine comes
    // without its LF.
    const PlayersRewrite stopped = RenumberCharacterLinesStreamed(in, map, "\n", [](QByteArrayView) { return true; });
    EXPECT_FALSE(stopped.ok);
    EXPECT_FALSE(stopped.ioFailed);
    EXPECT_EQ(stopped.failedLine, "2\t49\tNoSlot");
}

} // namespace
} // namespace velkor
