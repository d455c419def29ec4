/*
 * Checks ParseRegistrationFile, which turns registration lines into records, and the steps that
 * decide which requests may become accounts: CollectAccountUserNames gathers taken names from an
 * account file and JudgeRegistrations gives one verdict per request.
 */
#include "data/registration_file.h"

#include "core/record.h"
#include "data/account_file.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(RegistrationFile, LinesRecordsAndTheMarker) {
    // The literal is split after "\xAC" because a hex escape would otherwise take the following E
    // as one more hex digit.
    const QByteArray file =
        "QZDL=1\xACREALNAME=Ann\xACUSERNAME=ann\xACPASSWORD=p\xE9\xACMESSAGE=a%CRLF%b\r\n"
        "abc\r\n"
        "\r\n"
        "QZDL=1\xACUSERNAME=bob\xAC"
        "EXTRA=kept\n"
        "QZDL=2\xACUSERNAME=bad\r\n"
        "QZDL=1\xACUSERNAME=after\r\n";
    const RegistrationParse parse = ParseRegistrationFile(file);
    EXPECT_FALSE(parse.valid);
    // Records stop at the QZDL=2 line, so the QZDL=1 line after it is not read and the file is not
    // valid; "abc" and the empty line make no record.
    ASSERT_EQ(parse.records.size(), 2);
    EXPECT_EQ(RegistrationField(parse.records[0], kRegistrationPassword), QString::fromLatin1("p\xE9"));
    EXPECT_EQ(RegistrationField(parse.records[0], kRegistrationMessage), "a%CRLF%b");
    EXPECT_EQ(parse.records[1],
              QStringLiteral("QZDL=1") + RecordSeparator + "USERNAME=bob" + RecordSeparator + "EXTRA=kept");
    EXPECT_TRUE(ParseRegistrationFile("QZDL=1\xACUSERNAME=x").valid);
    EXPECT_TRUE(ParseRegistrationFile("").records.isEmpty());
    EXPECT_FALSE(ParseRegistrationFile("<html>404</html>").valid);

    EXPECT_EQ(RegistrationMessageColumn(""), "[none]");
    // Each %CRLF% becomes one blank, and an empty message shows as [none].
    EXPECT_EQ(RegistrationMessageColumn("a%CRLF%b%CRLF%"), "a b ");
}

TEST(RegistrationFile, VerdictsOfABatch) {
    QSet<QByteArray> existing;
    ASSERT_TRUE(CollectAccountUserNames("1\tserver\tsp\t-\tS\t0\r\n2\tann\tpw\t-\tF\t3\r\nshort\r\n3\tk\xE9m\tx\r\n",
                                        &existing));
    // Names are the second tab field of a line, kept as bytes.
    EXPECT_EQ(existing, QSet<QByteArray>({"server", "ann", "k\xE9m"}));
    QSet<QByteArray> partial;
    EXPECT_FALSE(CollectAccountUserNames("1\tserver\tsp\t-\tS\t0\r\nno tab here\r\n", &partial));

    // A disabled account (both fields marked) gets its bare name back when it
    // is enabled again, so that name is taken too; the mark is the last "|".
    QSet<QByteArray> withDisabled;
    ASSERT_TRUE(
        CollectAccountUserNames("2\tbob|12345\t12345|67890\t-\tM\t1\r\n3\ta|b|11111\tx|22222\r\n"
                                "4\tcid|33333\tplain\t-\tM\t1\r\n5\tdee\tp|44444\t-\tF\t0\r\n",
                                &withDisabled));
    // a|b|11111 gives a|b, cut at the last "|"; cid and dee have only one field marked, so they
    // give no second name.
    EXPECT_EQ(withDisabled, QSet<QByteArray>({"bob|12345", "bob", "a|b|11111", "a|b", "cid|33333", "dee"}));

    const std::vector<RequestToJudge> requests = {
        {"new", "pw"},
        {"ann", "pw"},
        {"Ann", "pw"},
        {"new", "pw2"},
        {QString::fromLatin1("k\xE9m"), "pw"},
        {"a\tb", "pw"},
        {"a", ""},
        {"", "pw"},
        {"a", "p\rw"},
        {QStringLiteral("\u4e2d"), "pw"},
        {QStringLiteral("x") + RecordSeparator, "pw"},
    };
    using V = RequestVerdict;
    // Names match by exact bytes, so Ann is free while the Latin-1 name is taken, and the second
    // request for new is a duplicate within the batch. Tabs, CR, empty fields, characters outside
    // Latin-1 and the record separator are refused.
    const std::vector<V> expected = {V::kChosen,  V::kExisting, V::kChosen,  V::kDuplicate, V::kExisting, V::kRefused,
                                     V::kRefused, V::kRefused,  V::kRefused, V::kRefused,   V::kRefused};
    EXPECT_EQ(JudgeRegistrations(requests, existing), expected);
}

} // namespace
} // namespace velkor
