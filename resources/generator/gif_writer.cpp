/*
 * Turns a picture of palette indices into GIF89a bytes and writes bytes to a file. EncodeGif
 * checks the picture and sizes a global colour table to the next power of two at or above the
 * palette. It writes the header, the table and one full-size image descriptor, then wraps the LZW
 * code stream from LzwCompress in sub-blocks of at most 255 bytes, each led by its length.
 * LzwCompress keeps its dictionary in a flat lookup table and hands each code to a BitPacker,
 * which joins codes of 3 to 12 bits into bytes.
 */
#include "gif_writer.h"

#include <cstdio>
#include <stdexcept>

namespace velkor::pictures {
namespace {

constexpr int kMaxCodes = 4096; // 12-bit codes

// Packs codes of varying width into bytes, least significant bit first.
class BitPacker {
public:
    // The packer keeps a reference to out, so out must outlive it; a byte reaches out as soon as
    // its eight bits are complete.
    explicit BitPacker(std::vector<std::uint8_t>& out) : out_(out) {}
    void Put(int code, int width) {
        // bits_ stays below 8 between calls, so a code of up to 12 bits never needs more than 19
        // bits of buffer_.
        buffer_ |= static_cast<std::uint32_t>(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(buffer_ & 0xFF));
            buffer_ >>= 8;
            bits_ -= 8;
        }
    }
    void Finish() {
        // A last partial byte goes out with its unused high bits zero.
        if (bits_ > 0) out_.push_back(static_cast<std::uint8_t>(buffer_ & 0xFF));
        buffer_ = 0;
        bits_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint32_t buffer_ = 0;
    int bits_ = 0;
};

void PutWord(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

} // namespace

std::vector<std::uint8_t> LzwCompress(const std::vector<std::uint8_t>& indices, int minCodeSize) {
    std::vector<std::uint8_t> out;
    BitPacker packer(out);
    // With minCodeSize 2 the clear code is 4, the end code 5, the first free code 6, and codes
    // start 3 bits wide.
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    const int firstFree = clearCode + 2;
    // next[prefix * 256 + symbol]: the code of prefix followed by symbol, 0 for none.
    std::vector<std::uint16_t> next(static_cast<size_t>(kMaxCodes) * 256, 0);
    int freeCode = firstFree;
    int width = minCodeSize + 1;
    const auto reset = [&] {
        std::fill(next.begin(), next.end(), 0);
        freeCode = firstFree;
        width = minCodeSize + 1;
    };

    packer.Put(clearCode, width);
    if (indices.empty()) {
        packer.Put(endCode, width);
        packer.Finish();
        return out;
    }
    int prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const int symbol = indices[i];
        const size_t slot = static_cast<size_t>(prefix) * 256 + static_cast<size_t>(symbol);
        // If prefix followed by symbol is already a code, the string grows; otherwise prefix is
        // emitted, the new string gets the next free code, and a new string starts from symbol.
        if (next[slot] != 0) {
            prefix = next[slot];
            continue;
        }
        packer.Put(prefix, width);
        // For example, with minCodeSize 2 and width 3 the codes added are 6, 7, then 8; 8 equals 1
        // << 3, so every code after it goes out in 4 bits.
        const int added = freeCode++;
        next[slot] = static_cast<std::uint16_t>(added);
        // The reader adds this code one step later, so it widens once the code
        // just added reaches the current width's limit.
        if (added == (1 << width) && width < 12) ++width;
        // A full table is announced with a clear code at the current width, so the reader resets
        // too; the string in progress continues from symbol in the fresh table.
        if (freeCode == kMaxCodes) {
            packer.Put(clearCode, width);
            reset();
        }
        prefix = symbol;
    }
    packer.Put(prefix, width);
    // The reader adds one more code on reading the final prefix, so the end code widens under the
    // same rule; freeCode == firstFree, with nothing added since the start or a clear, skips the
    // widening.
    if (freeCode != firstFree && freeCode == (1 << width) && width < 12) ++width;
    packer.Put(endCode, width);
    packer.Finish();
    return out;
}

std::vector<std::uint8_t> EncodeGif(const IndexedImage& image) {
    // Width and height are stored as 16-bit little-endian words, hence the 65535 limit.
    if (image.width <= 0 || image.height <= 0 || image.width > 65535 || image.height > 65535)
        throw std::invalid_argument("picture size out of range");
    if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        throw std::invalid_argument("pixel count does not match the size");
    if (image.palette.empty() || image.palette.size() > 256) throw std::invalid_argument("palette size out of range");
    for (std::uint8_t index : image.pixels)
        if (index >= image.palette.size()) throw std::invalid_argument("pixel index outside the palette");

    int tableBits = 1; // the colour table holds 2^tableBits entries
    while ((1u << tableBits) < image.palette.size()) ++tableBits;
    const int minCodeSize = tableBits < 2 ? 2 : tableBits;

    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(out, image.width);
    PutWord(out, image.height);
    // Global-table flag, then the colour resolution and the table size, both written as tableBits
    // − 1.
    out.push_back(static_cast<std::uint8_t>(0x80 | ((tableBits - 1) << 4) | (tableBits - 1)));
    out.push_back(0); // background colour
    out.push_back(0); // no aspect ratio
    for (int i = 0; i < (1 << tableBits); ++i) {
        // Table entries past the palette are padded with black.
        const Rgb colour = i < static_cast<int>(image.palette.size()) ? image.palette[i] : Rgb{};
        out.push_back(colour.r);
        out.push_back(colour.g);
        out.push_back(colour.b);
    }
    out.push_back(0x2C); // image descriptor
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, image.width);
    PutWord(out, image.height);
    out.push_back(0); // no local table, not interlaced
    out.push_back(static_cast<std::uint8_t>(minCodeSize));
    const std::vector<std::uint8_t> codes = LzwCompress(image.pixels, minCodeSize);
    // For example, 600 code bytes become blocks of 255, 255 and 90, each after its length byte.
    for (size_t at = 0; at < codes.size(); at += 255) {
        const size_t length = codes.size() - at < 255 ? codes.size() - at : 255;
        out.push_back(static_cast<std::uint8_t>(length));
        out.insert(out.end(), codes.begin() + static_cast<std::ptrdiff_t>(at),
                   codes.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    out.push_back(0);    // end of the image data
    out.push_back(0x3B); // trailer
    return out;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs before written is checked, so the file is closed even after a short write, and a
    // failed close also gives false.
    return std::fclose(file) == 0 && written;
}

} // namespace velkor::pictures
