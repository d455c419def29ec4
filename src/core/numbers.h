#pragma once
// Numbers read from text the way settings and database fields are read: the
// leading decimal number, 0 when there is none.

#include <QStringView>

#include <cstdint>

namespace velkor {

// Skips leading blanks, takes an optional sign and the digits that follow;
// saturates at the limits of 64 bits instead of overflowing.
std::int64_t LeadingNumber(QStringView text);

// The same, clamped to 32 bits.
std::int32_t LeadingNumber32(QStringView text);

// The text of n + 1, where n is the leading number of text; never overflows.
QString IncrementedCounter(QStringView text);

// The leading decimal number of text: blanks, an optional sign, digits, then
// an optional "." and digits. No exponent and no hex, so "1e5" reads 1 and
// "0x10" reads 0. 0 when there is no number; saturates at the largest double.
double LeadingDecimal(QStringView text);

// The leading decimal number of a text, as LeadingDecimal reads it, written
// as its shortest decimal text and read exactly (no digit lost to a double):
// "07" gives "7", "1.50" "1.5", "-0" "0"; "0" when the text holds no number.
QString NumberText(QStringView text);

// Rounds half to even (2.5 gives 2, 3.5 gives 4), saturating at the limits of
// 64 bits; NaN gives 0.
std::int64_t RoundHalfEven(double value);

// The leading decimal of text rounded half to even, clamped to 32 bits.
std::int32_t RoundedLeadingNumber32(QStringView text);

// Fixed notation with at most 15 significant digits and no trailing zeros,
// never an exponent: 0.07 * 100 gives "7", 5e-7 gives "0.0000005". The
// decimal separator is always ".". NaN and infinities give "0".
QString Format15(double value);

// The "#,##0" format with a literal "," whatever the locale: 1234567 gives
// "1,234,567".
QString FormatThousands(std::int64_t value);

} // namespace velkor
