/*
 * Tests for the record text helpers SplitFields, GetField, SetField and RecordForFile. Cases are
 * written with "¬" and R turns each one into the in-memory form before use. The lookup and replace
 * rules are pinned down: exact key, first match, the value running to the end of the element, and
 * no element ever added. Values are shown to stay data, so neither a 0xAC byte nor an embedded
 * separator can create or change another field.
 */
#include "core/record.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Records are written with "¬" in the cases and turned into the in-memory form.
QString R(const char* text) {
    // QChar(0xAC) is the "¬" character; every one of them becomes RecordSeparator.
    QString record = QString::fromUtf8(text);
    record.replace(QChar(0xAC), RecordSeparator);
    return record;
}

QString Get(const char* record, const char* key) { return GetField(R(record), key, RecordSeparator, RecordMark); }
QString Set(const char* record, const char* key, const QString& value) {
    return SetField(R(record), key, value, RecordSeparator, RecordMark);
}

TEST(RecordText, SplitFieldsKeepsEveryPiece) {
    struct Case {
        const char* text;
        const char* separator;
        QStringList pieces;
    };
    // Empty pieces are kept, an empty separator returns the whole text, and matches are found left
    // to right without overlap: "a::b:::c" yields "a", "b" and ":c".
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},        {"", ",", {""}}, {"abc", "", {"abc"}}, {",a,", ",", {"", "a", ""}},
        {"a::b:::c", "::", {"a", "b", ":c"}}, // no overlapping occurrences
        {"aXbxc", "x", {"aXb", "c"}},         // exact case
    };
    for (const Case& c : cases) EXPECT_EQ(SplitFields(c.text, c.separator), c.pieces) << c.text;
}

TEST(RecordText, GetFieldFindsTheFirstElementWithTheExactKey) {
    struct Case {
        const char* record;
        const char* key;
        const char* value;
    };
    // The key is the text before the first mark, so the value in "URL=a=b" is "a=b". The first
    // matching element wins, and "NAMEX" does not match "NAME".
    const Case cases[] = {
        {"ID=5¬NAME=Bob", "NAME", "Bob"},
        {"ID=5¬NAME=Bob", "name", ""},  // letter case counts
        {"ID=5¬URL=a=b", "URL", "a=b"}, // the value runs past further marks
        {"junk¬ID=5", "ID", ""},        // not a record
        {"junk¬ID=5", "junk", ""},
        {"", "ID", ""},
        {"ID=5¬NAME=", "NAME", ""},
        {"ID=5¬NAME=Bob¬NAME=Ann", "NAME", "Bob"},
        {"ID=5¬junk¬NAME=Bob", "NAME", "Bob"},
        {"ID=5¬NAME=Bob", "LV", ""},
        {"ID=5¬NAMEX=1¬NAME=2", "NAME", "2"}, // a key is not a prefix match
    };
    for (const Case& c : cases) EXPECT_EQ(Get(c.record, c.key), QString::fromUtf8(c.value)) << c.record << " " << c.key;
}

TEST(RecordText, SetFieldReplacesOneValueInPlace) {
    struct Case {
        const char* record;
        const char* key;
        QString value;
        const char* result;
    };
    // Only the first element with the exact key is changed. A missing key or a key in different
    // letter case leaves the record as it was.
    const Case cases[] = {
        {"ID=5¬NAME=Bob", "NAME", "Ann", "ID=5¬NAME=Ann"},
        {"ID=5¬NAME=Bob", "LV", "9", "ID=5¬NAME=Bob"}, // never adds an element
        {"", "NAME", "Ann", ""},
        {"ID=5¬junk¬NAME=Bob", "NAME", "X", "ID=5¬junk¬NAME=X"},
        {"ID=5¬NAME=Bob¬NAME=Joe", "NAME", "Ann", "ID=5¬NAME=Ann¬NAME=Joe"},
        {"ID=5¬URL=a=b¬LV=1", "URL", "c=d=e", "ID=5¬URL=c=d=e¬LV=1"},
        {"ID=5¬NAME=Bob", "name", "Ann", "ID=5¬NAME=Bob"},
        {"junk¬ID=5", "ID", "6", "junk¬ID=6"},
    };
    for (const Case& c : cases) EXPECT_EQ(Set(c.record, c.key, c.value), R(c.result)) << c.record << " " << c.key;
    // An empty value is allowed and leaves the key with its mark.
    EXPECT_EQ(Set("ID=5¬NAME=Bob", "ID", ""), R("ID=¬NAME=Bob"));
}

TEST(RecordText, ByteAcInAValueIsPlainData) {
    // 0xAC is common inside names read from the files; it is not the separator.
    const QString name = QString::fromLatin1("Kim\xAC\xACLee");
    // Three elements after the split show that the 0xAC characters in the name were not taken as
    // separators.
    const QString record = SetField(R("ID=5¬NAME=x¬LV=1"), "NAME", name, RecordSeparator, RecordMark);
    EXPECT_EQ(GetField(record, "NAME", RecordSeparator, RecordMark), name);
    EXPECT_EQ(GetField(record, "LV", RecordSeparator, RecordMark), "1");
    EXPECT_EQ(SplitFields(record, RecordSeparator).size(), 3);
}

TEST(RecordText, AValueCannotAddOrChangeAnotherField) {
    // The value carries two separators that would add an element and override LV if kept.
    const QString sneaky = "Ann" + RecordSeparator + "LV=99" + RecordSeparator + "NEW=1";
    const QString record = SetField(R("ID=5¬NAME=Bob¬LV=1"), "NAME", sneaky, RecordSeparator, RecordMark);
    EXPECT_EQ(SplitFields(record, RecordSeparator).size(), 3);
    EXPECT_EQ(GetField(record, "LV", RecordSeparator, RecordMark), "1");
    EXPECT_EQ(GetField(record, "NEW", RecordSeparator, RecordMark), "");
    // The separators are removed from the value and the rest of its characters stay, so the record
    // keeps its three elements.
    EXPECT_EQ(GetField(record, "NAME", RecordSeparator, RecordMark), "AnnLV=99NEW=1");
}

TEST(RecordText, RecordForFileWritesTheByteSeparator) {
    // In the file form each separator becomes the single byte 0xAC.
    EXPECT_EQ(RecordForFile(R("ID=5¬NAME=Bob")).toLatin1(), QByteArray("ID=5\xAC"
                                                                       "NAME=Bob"));
}

} // namespace
} // namespace velkor
