#pragma once
// A small GIF89a writer: one image, one global colour table, LZW-compressed
// palette indices. Plain C++, so the pictures it makes are the same bytes on
// every machine.

#include <cstdint>
#include <string>
#include <vector>

namespace velkor::pictures {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

// A picture of palette indices, row by row from the top left.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> palette;         // 1 to 256 colours
    std::vector<std::uint8_t> pixels; // width * height indices into palette
};

// The GIF file's bytes. Throws std::invalid_argument for a picture it cannot
// write (no pixels, sizes beyond 65535, an index outside the palette).
std::vector<std::uint8_t> EncodeGif(const IndexedImage& image);

// The LZW code stream of the indices alone (without sub-blocks), with the
// given minimum code size; for the tests of the coder.
std::vector<std::uint8_t> LzwCompress(const std::vector<std::uint8_t>& indices, int minCodeSize);

// Writes bytes to a file, replacing it; false on any failure.
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace velkor::pictures
