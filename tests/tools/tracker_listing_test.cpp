/*
 * Tests the tracker listing helpers of tools/tracker_listing.h. CheckListingAddress sorts an
 * address into empty, invalid, unreachable or accepted. MakeListingKey makes a key of two
 * seven-digit groups joined by a dash. ListingAddress appends MODE and then every field of a
 * ListingDetails to a base address, each value put through PercentEncodeBytes.
 */
#include "tools/tracker_listing.h"

#include "core/url_encoding.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(TrackerListing, WhichAddressesMayBeListed) {
    const struct {
        const char* address;
        ListingAddressCheck expected;
    } cases[] = {
        {"", ListingAddressCheck::kEmpty},
        {"localhost", ListingAddressCheck::kInvalid},
        {"1.2.3.256", ListingAddressCheck::kInvalid},
        {"1.2.3", ListingAddressCheck::kInvalid},
        {"1.2..4", ListingAddressCheck::kInvalid},
        {"192.168.1.10", ListingAddressCheck::kUnreachable},
        {"127.0.0.1", ListingAddressCheck::kUnreachable},
        {"10.0.0.1", ListingAddressCheck::kUnreachable},
        {"172.20.1.1", ListingAddressCheck::kUnreachable},
        {"169.254.1.1", ListingAddressCheck::kUnreachable},
        {"100.64.0.1", ListingAddressCheck::kUnreachable},
        {"0.1.2.3", ListingAddressCheck::kUnreachable},
        {"224.0.0.1", ListingAddressCheck::kUnreachable},
        {"172.217.1.1", ListingAddressCheck::kAccepted},
        {"168.1.2.3", ListingAddressCheck::kAccepted},
        {"169.1.2.3", ListingAddressCheck::kAccepted},
        {"100.1.2.3", ListingAddressCheck::kAccepted},
        {"172.32.0.1", ListingAddressCheck::kAccepted},
        {"10.example.org", ListingAddressCheck::kAccepted},
        {"192games.example.org", ListingAddressCheck::kAccepted},
    };
    // The streamed address names the failing case in the test output.
    for (const auto& c : cases) EXPECT_EQ(CheckListingAddress(QString::fromLatin1(c.address)), c.expected) << c.address;
}

TEST(TrackerListing, KeysHaveTheirFormAndDiffer) {
    static const QRegularExpression form(QStringLiteral("^[0-9]{7}-[0-9]{7}$"));
    const QString first = MakeListingKey();
    const QString second = MakeListingKey();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(form.match(second).hasMatch()) << second.toStdString();
    // Two keys made one right after the other must differ, so a key is not a fixed value.
    EXPECT_NE(first, second);
}

TEST(TrackerListing, AddressHoldsEveryFieldInOrderEncodedByteByByte) {
    // NAME holds "&MODE=Remove". Once encoded, it cannot add a second MODE field to the query.
    ListingDetails d{QStringLiteral("A&MODE=Remove"),
                     QStringLiteral("d"),
                     QStringLiteral("dl"),
                     QStringLiteral("x,y"),
                     QStringLiteral("7"),
                     QStringLiteral("1.2.3.4"),
                     QStringLiteral("6900"),
                     QStringLiteral("1"),
                     QStringLiteral("http://w"),
                     QStringLiteral("e@x"),
                     QString(QChar(0xAC)) + QStringLiteral(" +%"),
                     QStringLiteral("1234567-7654321")};
    // Mode 0 gives MODE=Add. The fields follow in the order NAME, DESC, DESCLONG, ADMIN, PLAYERS,
    // ADDRESS, PORT, LANGTYPE, REGWEB, EMAIL, LOCATION, KEYCODE, and VERSION ends the address. The
    // character 0xAC becomes the single byte %AC, so a character below 256 is encoded as one byte
    // and not as UTF-8.
    EXPECT_EQ(ListingAddress(QStringLiteral("http://t/l.php?"), 0, d),
              "http://t/l.php?MODE=Add&NAME=A%26MODE%3DRemove&DESC=d&DESCLONG=dl&ADMIN=x%2Cy&PLAYERS=7"
              "&ADDRESS=1.2.3.4&PORT=6900&LANGTYPE=1&REGWEB=http%3A%2F%2Fw&EMAIL=e%40x&LOCATION=%AC%20%2B%25"
              "&KEYCODE=1234567-7654321&VERSION=0700230");
    // Mode 1 gives MODE=Remove, still followed by NAME.
    EXPECT_TRUE(ListingAddress(QStringLiteral("b?"), 1, d).startsWith("b?MODE=Remove&NAME="));
    // Letters, digits and the unreserved marks - . _ ~ pass through unchanged.
    EXPECT_EQ(PercentEncodeBytes(QStringLiteral("az-._~09")), "az-._~09");
    // A character of 0xC9 gives one escaped byte, not a two-byte UTF-8 sequence.
    EXPECT_EQ(PercentEncodeBytes(QString(QChar(0xC9))), "%C9");
}

} // namespace
} // namespace velkor
