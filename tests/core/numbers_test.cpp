/*
 * Tests for the number helpers in core/numbers.h. The readers take a leading number from text and
 * saturate at the ends of their range. RoundHalfEven and RoundedLeadingNumber32 round ties to the
 * even neighbour. Format15 and FormatThousands write text that does not depend on the locale.
 * NumberText gives the shortest exact decimal text of a leading number. Each test runs a table of
 * input and expected pairs and streams the input into the failure message.
 */
#include "core/numbers.h"

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace velkor {
namespace {

TEST(Numbers, LeadingDecimalReads) {
    struct Case {
        const char* text;
        double value;
    };
    // Only a plain decimal is read: "1e5" stops at the "e", "0x10" stops after the "0", "1,5"
    // stops at the comma, and "- 4" reads 0 because a space after the sign ends the number.
    // Leading whitespace and a sign before the digits are accepted.
    const Case cases[] = {
        {"", 0},        {"abc", 0},        {"+3", 3},  {"150.7", 150.7}, {"  -2.25kg", -2.25}, {"\t7", 7},  {".5", 0.5},
        {"-.5", -0.5},  {"5.", 5},         {".", 0},   {"-", 0},         {"1e5", 1},           {"0x10", 0}, {"1,5", 1},
        {"3.4.5", 3.4}, {"0.00005", 5e-5}, {"- 4", 0}, {"007.50", 7.5},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(LeadingDecimal(QString::fromLatin1(c.text)), c.value) << c.text;
    // Four hundred nines overflow a double, and the result is expected to be the largest finite
    // double, not infinity.
    EXPECT_EQ(LeadingDecimal(QString(400, u'9')), std::numeric_limits<double>::max());
    // A digit four hundred places after the point is below the smallest double, so the value reads
    // as exactly zero.
    EXPECT_EQ(LeadingDecimal(QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1")), 0.0);
}

// Both ends of 64 bits: the lowest value is one further from 0 than the
// highest, and a text beyond either end reads as that end.
TEST(Numbers, LeadingNumberSaturatesAtBothLimits) {
    struct Case {
        const char* text;
        std::int64_t value;
    };
    const Case cases[] = {
        {"9223372036854775807", INT64_MAX},    {"9223372036854775808", INT64_MAX},
        {"+99999999999999999999", INT64_MAX},  {"-9223372036854775807", INT64_MIN + 1},
        {"-9223372036854775808", INT64_MIN},   {"-9223372036854775809", INT64_MIN},
        {"-99999999999999999999x", INT64_MIN}, {" -0", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(LeadingNumber(QString::fromLatin1(c.text)), c.value) << c.text;
    // The 32-bit reader clamps to its own limit, so text that is the 64-bit minimum still gives
    // INT32_MIN.
    EXPECT_EQ(LeadingNumber32(u"-9223372036854775808"), INT32_MIN);
}

TEST(Numbers, RoundHalfEvenAndRoundedLeadingNumber) {
    struct Case {
        double value;
        std::int64_t rounded;
    };
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, and the same holds with the sign
    // flipped. Magnitudes past 64 bits saturate; 9223372036854775808.0 is 2^63, one past
    // INT64_MAX. NaN gives 0 and infinity gives INT64_MAX.
    const Case cases[] = {{2.5, 2},
                          {3.5, 4},
                          {-2.5, -2},
                          {-3.5, -4},
                          {0.5, 0},
                          {1.5, 2},
                          {2.4, 2},
                          {2.6, 3},
                          {-0.4, 0},
                          {0, 0},
                          {1e30, INT64_MAX},
                          {-1e30, INT64_MIN},
                          {9223372036854775808.0, INT64_MAX},
                          {std::nan(""), 0},
                          {std::numeric_limits<double>::infinity(), INT64_MAX}};
    for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;

    struct TextCase {
        const char* text;
        std::int32_t value;
    };
    // The text is read as a decimal and then rounded half-even, so "150.7" gives 151 and "-1.5"
    // gives -2. Out-of-range values clamp to the 32-bit limits.
    const TextCase texts[] = {{"150.7", 151},
                              {"2.5", 2},
                              {"3.5", 4},
                              {"", 0},
                              {"x", 0},
                              {"-1.5", -2},
                              {"99999999999", INT32_MAX},
                              {"-99999999999.9", INT32_MIN}};
    for (const TextCase& c : texts) EXPECT_EQ(RoundedLeadingNumber32(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(Numbers, Format15) {
    struct Case {
        double value;
        const char* text;
    };
    // Values are rounded to 15 significant digits and never written with an exponent. 0.07*100 and
    // 0.1+0.2 lose their binary noise, and 123456789012345678 becomes 123456789012346000. Both
    // -0.0 and NaN are written as "0".
    const Case cases[] = {
        {0.07 * 100, "7"},
        {0.00005 / 100, "0.0000005"},
        {5e-7, "0.0000005"},
        {0.1 + 0.2, "0.3"},
        {150.7, "150.7"},
        {-2.5, "-2.5"},
        {0, "0"},
        {-0.0, "0"},
        {100, "100"},
        {1e20, "100000000000000000000"},
        {123456789012345678.0, "123456789012346000"},
        {1.0 / 3, "0.333333333333333"},
        {0.000123456789012345678, "0.000123456789012346"},
        {99.99999999999999, "100"},
        {std::nan(""), "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Format15(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(Numbers, FormatThousandsUsesALiteralComma) {
    const QLocale previous;
    // German uses "." for grouping and "," for decimals, so the expected commas and "2.5" show
    // that the formatters ignore the default locale.
    QLocale::setDefault(QLocale(QLocale::German));
    struct Case {
        std::int64_t value;
        const char* text;
    };
    const Case cases[] = {{0, "0"},
                          {999, "999"},
                          {1000, "1,000"},
                          {-1234567, "-1,234,567"},
                          {100000, "100,000"},
                          {INT64_MAX, "9,223,372,036,854,775,807"},
                          {INT64_MIN, "-9,223,372,036,854,775,808"}};
    for (const Case& c : cases) EXPECT_EQ(FormatThousands(c.value), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(Format15(2.5), "2.5");
    QLocale::setDefault(previous);
}

TEST(Numbers, NumberTextsAreExactAndShortest) {
    // The number is copied digit by digit. Leading zeros, trailing fractional zeros and a bare
    // trailing point are dropped, "-0" becomes "0", and text with no digits gives "0".
    const struct {
        const char* text;
        const char* number;
    } cases[] = {
        {"", "0"},
        {"+", "0"},
        {"abc", "0"},
        {"07", "7"},
        {"0", "0"},
        {"-0", "0"},
        {" 12x", "12"},
        {"+5", "5"},
        {"-3", "-3"},
        {"1.50", "1.5"},
        {"2.", "2"},
        {".5", "0.5"},
        {"000.000", "0"},
        {"4001", "4001"},
        {"123456789012345678901234", "123456789012345678901234"}, // no digit lost to a double
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText(QString::fromLatin1(c.text)), c.number) << c.text;
}

} // namespace
} // namespace velkor
