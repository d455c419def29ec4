#pragma once
// Where the separators of a database line stand, 64 bytes at a time: bit i
// of a mask is set when byte i is that separator. Large files are scanned
// this way once at their load instead of a search call per field, so that
// reading a table costs about what finding its separators costs.

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define VELKOR_SEPARATOR_SSE2 1
#endif

namespace velkor {

inline constexpr int kSeparatorBlock = 64;

struct SeparatorMasks {
    std::uint64_t breaks = 0; // TAB or LF
    std::uint64_t commas = 0;
};

namespace separators_detail {
#if defined(VELKOR_SEPARATOR_SSE2)
inline std::uint64_t Mask16(__m128i bytes, __m128i a, __m128i b) {
    return static_cast<std::uint16_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, a), _mm_cmpeq_epi8(bytes, b))));
}
inline std::uint64_t Mask16(__m128i bytes, __m128i a) {
    return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, a)));
}
#endif
} // namespace separators_detail

// The masks of the 64 bytes at data (all readable); commas only when asked.
inline SeparatorMasks MasksOf(const char* data, bool withCommas) {
    SeparatorMasks masks;
#if defined(VELKOR_SEPARATOR_SSE2)
    using separators_detail::Mask16;
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i comma = _mm_set1_epi8(',');
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + part * 16));
        masks.breaks |= Mask16(bytes, tab, lf) << (part * 16);
        if (withCommas) masks.commas |= Mask16(bytes, comma) << (part * 16);
    }
#else
    for (int i = 0; i < kSeparatorBlock; ++i) {
        const char c = data[i];
        if (c == '\t' || c == '\n') masks.breaks |= std::uint64_t(1) << i;
        if (withCommas && c == ',') masks.commas |= std::uint64_t(1) << i;
    }
#endif
    return masks;
}

// The same for the last bytes of a buffer (fewer than 64): the missing
// bytes count as no separator.
inline SeparatorMasks MasksOfTail(const char* data, int size, bool withCommas) {
    char block[kSeparatorBlock] = {};
    std::memcpy(block, data, static_cast<size_t>(size));
    return MasksOf(block, withCommas);
}

inline int LowestBit(std::uint64_t mask) { return std::countr_zero(mask); }
// Counted in place: without a popcount instruction in the target, the
// library call std::popcount makes costs more than the count.
inline int BitCount(std::uint64_t mask) {
#if defined(__POPCNT__)
    return std::popcount(mask);
#else
    mask -= (mask >> 1) & 0x5555555555555555ULL;
    mask = (mask & 0x3333333333333333ULL) + ((mask >> 2) & 0x3333333333333333ULL);
    mask = (mask + (mask >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<int>((mask * 0x0101010101010101ULL) >> 56);
#endif
}
// The bits below bit n (n from 0 to 64).
inline std::uint64_t BitsBelow(int n) { return n >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1; }

} // namespace velkor
