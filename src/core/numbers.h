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

} // namespace velkor
