/*
 * Reads the leading number of a text without a locale, and writes numbers back in fixed forms.
 * LeadingNumber gathers digits into an unsigned magnitude and saturates, and the 32-bit and
 * counter forms build on it. ScanDecimal splits a decimal into a sign plus whole and fraction
 * views; LeadingDecimal passes these to from_chars, and NumberText trims them as text.
 * RoundHalfEven and the formatters work on values already read.
 */
#include "core/numbers.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace velkor {

std::int64_t LeadingNumber(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    // Only spaces and tabs are skipped, and the sign must be followed directly by the digits.
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The magnitude is gathered unsigned: the lowest value, -2^63, has no
    // positive counterpart.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const unsigned digit = text[i].unicode() - u'0';
        // This test keeps value * 10 + digit at or below the limit. Once value exceeds (limit -
        // digit) / 10, the next step would pass the limit, so the value saturates and the
        // remaining digits are ignored.
        if (value > (limit - digit) / 10) {
            value = limit;
            break;
        }
        value = value * 10 + digit;
    }
    if (!negative) return static_cast<std::int64_t>(value);
    // For a negative text the limit is 2^63, the negated int64 minimum, which cannot be negated in
    // signed arithmetic. So "-9223372036854775808" gives the minimum exactly.
    return value == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(value);
}

std::int32_t LeadingNumber32(QStringView text) {
    const std::int64_t value = LeadingNumber(text);
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

QString IncrementedCounter(QStringView text) {
    std::int64_t value = LeadingNumber(text);
    // At the maximum the value stays put: "99999999999999999999" saturates and gives the int64
    // maximum back rather than wrapping.
    if (value < std::numeric_limits<std::int64_t>::max()) ++value;
    return QString::number(value);
}

namespace {

// The pieces of the leading decimal number: blanks, an optional sign, digits,
// then "." and digits (the "." only after digits or before one).
struct DecimalSpan {
    bool negative = false;
    QStringView whole;
    QStringView fraction;
};

DecimalSpan ScanDecimal(QStringView text) {
    DecimalSpan span;
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        span.negative = text[i] == u'-';
        ++i;
    }
    auto isDigit = [&](qsizetype at) { return at < text.size() && text[at] >= u'0' && text[at] <= u'9'; };
    const qsizetype wholeStart = i;
    while (isDigit(i)) ++i;
    span.whole = text.sliced(wholeStart, i - wholeStart);
    // A lone "." needs a digit on one side. "5." gives whole "5" and an empty fraction, ".5" gives
    // an empty whole and fraction "5", and "." gives neither.
    if (i < text.size() && text[i] == u'.' && (isDigit(i + 1) || !span.whole.isEmpty())) {
        const qsizetype fractionStart = ++i;
        while (isDigit(i)) ++i;
        span.fraction = text.sliced(fractionStart, i - fractionStart);
    }
    return span;
}

void AppendDigits(std::string& to, QStringView digits) {
    // Each character is an ASCII digit matched by ScanDecimal, so narrowing it to char keeps it.
    for (const QChar c : digits) to += static_cast<char>(c.unicode());
}

} // namespace

double LeadingDecimal(QStringView text) {
    const DecimalSpan span = ScanDecimal(text);
    if (span.whole.isEmpty() && span.fraction.isEmpty()) return 0.0;
    // The matched digits go to from_chars, which reads them the same way
    // whatever the locale.
    std::string digits = span.whole.isEmpty() ? std::string("0") : std::string();
    AppendDigits(digits, span.whole);
    if (!span.fraction.isEmpty()) {
        digits += '.';
        AppendDigits(digits, span.fraction);
    }
    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Example: a whole part of 400 digits overflows and gives the largest double, while "0."
    // followed by 400 zeros and a 1 underflows to 0.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large saturates; too small (a long run of zeros) is nothing.
        const bool large = std::any_of(span.whole.begin(), span.whole.end(), [](QChar c) { return c != u'0'; });
        value = large ? std::numeric_limits<double>::max() : 0.0;
    }
    return span.negative ? -value : value;
}

QString NumberText(QStringView text) {
    const DecimalSpan span = ScanDecimal(text);
    QStringView whole = span.whole;
    QStringView fraction = span.fraction;
    while (whole.size() > 1 && whole.front() == u'0') whole = whole.sliced(1);
    while (!fraction.isEmpty() && fraction.back() == u'0') fraction.chop(1);
    // The trimming loop keeps one digit, so "000" leaves "0", and an empty whole as in ".5" is
    // given "0" here. "-0.00" trims to "0" with no fraction, so the minus is dropped below.
    if (whole.isEmpty()) whole = u"0";
    QString result;
    if (span.negative && (whole != u"0" || !fraction.isEmpty())) result.append(u'-');
    result.append(whole);
    if (!fraction.isEmpty()) {
        result.append(u'.');
        result.append(fraction);
    }
    return result;
}

std::int64_t RoundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exact as a double; anything at or past it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    // Values at or past plus or minus 2^63 saturate before floor, since the result could not be
    // converted to 64 bits.
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (value < -kLimit) return std::numeric_limits<std::int64_t>::min();
    double whole = std::floor(value);
    const double fraction = value - whole;
    // Example: 2.5 has whole 2, which is even, so it stays 2. 3.5 has whole 3, which is odd, so it
    // becomes 4. -2.5 has floor -3 and fraction 0.5, and -3 is odd, so it becomes -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    if (whole >= kLimit) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(whole);
}

std::int32_t RoundedLeadingNumber32(QStringView text) {
    // Example: "2.5" gives 2 and "-1.5" gives -2; the clamp then keeps the result in 32 bits.
    const std::int64_t value = RoundHalfEven(LeadingDecimal(text));
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

QString Format15(double value) {
    // Zero is tested first, so -0.0 gives "0" with no sign.
    if (!std::isfinite(value) || value == 0.0) return QStringLiteral("0");
    // Fifteen significant digits in scientific form give the digits and the
    // exponent; the fixed text is laid out from them.
    char buffer[64];
    // A precision of 14 after the point yields 15 significant digits, and that rounding removes
    // the binary error: 0.07 * 100 is written 7.00000000000000e+00.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string scientific(buffer, result.ptr);
    const bool negative = scientific.front() == '-';
    const std::size_t ePos = scientific.find('e');
    std::string digits;
    for (std::size_t k = negative ? 1 : 0; k < ePos; ++k)
        if (scientific[k] != '.') digits += scientific[k];
    // The exponent is read from after the 'e'. Trailing zeros are trimmed next, so 7 keeps the
    // digits "7" with exponent 0.
    const int exponent = std::stoi(scientific.substr(ePos + 1));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string text;
    if (exponent < 0) {
        // Example: 5e-7 has the digits "5" and exponent -7, giving "0." then six zeros then "5".
        text = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        const std::size_t wholeDigits = static_cast<std::size_t>(exponent) + 1;
        // Example: 1234.5 has the digits "12345" and exponent 3, so four whole digits give
        // "1234.5". 1.2e20 instead pads "12" with zeros to 21 digits.
        if (digits.size() <= wholeDigits) {
            text = digits + std::string(wholeDigits - digits.size(), '0');
        } else {
            text = digits.substr(0, wholeDigits) + "." + digits.substr(wholeDigits);
        }
    }
    if (negative) text.insert(text.begin(), '-');
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString FormatThousands(std::int64_t value) {
    // Through the unsigned magnitude so that the smallest value has one too.
    std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string reversed;
    int count = 0;
    do {
        // Digits are written backward with a comma after every third: 1234567 builds "765,432,1",
        // and reversing it gives "1,234,567".
        if (count > 0 && count % 3 == 0) reversed += ',';
        reversed += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++count;
    } while (magnitude != 0);
    if (value < 0) reversed += '-';
    return QString::fromLatin1(std::string(reversed.rbegin(), reversed.rend()));
}

} // namespace velkor
