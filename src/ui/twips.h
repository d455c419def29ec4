#pragma once
// Window places are given in twips (1/1440 inch); at 96 dpi 15 twips make a pixel.

namespace velkor {

constexpr int Twips(int twips) { return twips / 15; }

} // namespace velkor
