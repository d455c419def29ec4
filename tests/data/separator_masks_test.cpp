/*
 * Checks MasksOf and MasksOfTail, which set bit i for byte i of a block: breaks for tabs and LF,
 * with CR not counted, and commas only when asked. Also checks the bit helpers BitCount, LowestBit
 * and BitsBelow.
 */
#include "data/separator_masks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace velkor {
namespace {

// The masks of blocks full of separators, none, and a mix, whole and cut
// short, against a look at each byte; the bit helpers against the library's.
TEST(SeparatorMasks, MasksMarkEveryTabLineEndAndCommaAndNothingElse) {
    // A linear congruential generator with a fixed seed; round 0 is all tabs and round 1 holds no
    // separator, while later rounds mix eight kinds of byte.
    std::uint32_t random = 7;
    for (int round = 0; round < 300; ++round) {
        char block[kSeparatorBlock];
        for (char& c : block) {
            random = random * 1103515245u + 12345u;
            const char pick[] = {'\t', '\n', ',', '\r', 'a', '\0', static_cast<char>(0xAC), ' '};
            c = round == 0 ? '\t' : round == 1 ? 'x' : pick[(random >> 16) % 8];
        }
        // Whole blocks go to MasksOf and shorter lengths, zero included, to MasksOfTail; bytes
        // past the length must set no bit.
        for (const int size : {kSeparatorBlock, 63, 17, 1, 0}) {
            SCOPED_TRACE(std::to_string(round) + " " + std::to_string(size));
            std::uint64_t breaks = 0;
            std::uint64_t commas = 0;
            for (int i = 0; i < size; ++i) {
                if (block[i] == '\t' || block[i] == '\n') breaks |= std::uint64_t(1) << i;
                if (block[i] == ',') commas |= std::uint64_t(1) << i;
            }
            const SeparatorMasks masks =
                size == kSeparatorBlock ? MasksOf(block, true) : MasksOfTail(block, size, true);
            EXPECT_EQ(masks.breaks, breaks);
            EXPECT_EQ(masks.commas, commas);
            EXPECT_EQ((size == kSeparatorBlock ? MasksOf(block, false) : MasksOfTail(block, size, false)).commas, 0u);
        }
    }
    for (std::uint64_t value :
         {std::uint64_t(0), ~std::uint64_t(0), std::uint64_t(1) << 63, std::uint64_t(0x8000000000000001),
          std::uint64_t(0x0123456789abcdef), std::uint64_t(0xf0f0f0f0f0f0f0f0)}) {
        EXPECT_EQ(BitCount(value), std::popcount(value)) << value;
        if (value) EXPECT_EQ(LowestBit(value), std::countr_zero(value)) << value;
    }
    // x = 3x + 1 runs 1, 4, 13, 40 and on up to 2^40.
    for (std::uint64_t x = 1; x < (std::uint64_t(1) << 40); x = x * 3 + 1) EXPECT_EQ(BitCount(x), std::popcount(x));
    EXPECT_EQ(BitsBelow(0), 0u);
    // BitsBelow(n) sets the n low bits: 5 gives 31, and 64 gives all ones.
    EXPECT_EQ(BitsBelow(5), 31u);
    EXPECT_EQ(BitsBelow(64), ~std::uint64_t(0));
}

} // namespace
} // namespace velkor
