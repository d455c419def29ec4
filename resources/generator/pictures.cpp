/*
 * Paints map previews and job pictures as grids of palette indices and writes them as GIF files
 * under a data directory. A preview is chosen by map name from a fixed theme table, and a hash of
 * the name seeds both the noise functions and a Dice, so the same name always gives the same
 * picture. MapPreview paints terrain by land kind, then roads, then any settlement, all on one
 * Canvas whose writes clip at the edges. JobPicture layers a figure from back to front and adds
 * the job's gear. WriteAllPictures encodes each picture with EncodeGif and writes the map previews
 * first, then two pictures per job.
 */
#include "pictures.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

namespace velkor::pictures {
namespace {

// ---- drawing on palette indices ----

struct Canvas {
    // Starts with w × h pixels of the fill colour, row by row from the top left.
    Canvas(int w, int h, std::uint8_t fill) : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}
    int width;
    int height;
    std::vector<std::uint8_t> pixels;

    // Get has no bounds check, unlike Set, so each caller keeps x and y inside the canvas.
    std::uint8_t Get(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    // Points outside the canvas are dropped, so every shape below may overhang the edges; the
    // colour is narrowed to a byte.
    void Set(int x, int y, int colour) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y * width + x)] = static_cast<std::uint8_t>(colour);
    }
    // A rectangle with x1 < x0 or y1 < y0 paints nothing.
    void FillRect(int x0, int y0, int x1, int y1, int colour) { // inclusive corners
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Set(x, y, colour);
    }
    // Outline only, one pixel wide; each corner is painted twice.
    void FrameRect(int x0, int y0, int x1, int y1, int colour) {
        for (int x = x0; x <= x1; ++x) Set(x, y0, colour), Set(x, y1, colour);
        for (int y = y0; y <= y1; ++y) Set(x0, y, colour), Set(x1, y, colour);
    }
    void FillEllipse(int cx, int cy, int rx, int ry, int colour) {
        // Each point of the bounding box is tested against x²·ry² + y²·rx² ≤ rx²·ry²; for example,
        // rx 22 and ry 4 cover at most 45 by 9 pixels. A zero or negative radius paints nothing.
        if (rx <= 0 || ry <= 0) return;
        for (int y = -ry; y <= ry; ++y)
            for (int x = -rx; x <= rx; ++x)
                if (x * x * ry * ry + y * y * rx * rx <= rx * rx * ry * ry) Set(cx + x, cy + y, colour);
    }
    void Disc(int cx, int cy, int r, int colour) { FillEllipse(cx, cy, r, r, colour); }
    // A line of square dots of the given size.
    void Line(int x0, int y0, int x1, int y1, int size, int colour) {
        // Bresenham's walk, with error = dx + dy and dy kept negative, steps x, y or both on each
        // turn and stamps a size × size square at every point. Size 6 covers x0 − 3 to x0 + 2, and
        // size 1 is a single pixel.
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int error = dx + dy;
        const int half = size / 2;
        for (;;) {
            FillRect(x0 - half, y0 - half, x0 - half + size - 1, y0 - half + size - 1, colour);
            if (x0 == x1 && y0 == y1) break;
            const int e2 = 2 * error;
            if (e2 >= dy) error += dy, x0 += sx;
            if (e2 <= dx) error += dx, y0 += sy;
        }
    }
    // A triangle, filled row by row between its edges.
    void FillTriangle(int ax, int ay, int bx, int by, int cx, int cy, int colour) {
        const int top = std::min({ay, by, cy}), bottom = std::max({ay, by, cy});
        const int xs[3] = {ax, bx, cx}, ys[3] = {ay, by, cy};
        for (int y = top; y <= bottom; ++y) {
            // Start far outside any canvas; each row ends with the leftmost and rightmost crossing
            // of the edges that span it, and the span between them is filled.
            int lo = 1 << 20, hi = -(1 << 20);
            for (int e = 0; e < 3; ++e) {
                const int x0 = xs[e], y0 = ys[e], x1 = xs[(e + 1) % 3], y1 = ys[(e + 1) % 3];
                // An edge that does not span this row is skipped, and a flat edge gives both of
                // its ends. Any other edge is crossed at x by linear interpolation, truncated
                // toward zero.
                if ((y < y0 && y < y1) || (y > y0 && y > y1)) continue;
                if (y0 == y1) {
                    lo = std::min({lo, x0, x1});
                    hi = std::max({hi, x0, x1});
                    continue;
                }
                const int x = x0 + (x1 - x0) * (y - y0) / (y1 - y0);
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
            for (int x = lo; x <= hi; ++x) Set(x, y, colour);
        }
    }
};

// ---- deterministic noise ----

std::uint32_t Hash(int x, int y, std::uint32_t seed) {
    // Mixes the coordinates and seed with multiply and xor-shift rounds, so neighbouring points
    // get unrelated values; callers use its low byte or a remainder.
    std::uint32_t h =
        seed ^ (static_cast<std::uint32_t>(x) * 0x27d4eb2du) ^ (static_cast<std::uint32_t>(y) * 0x165667b1u);
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// Smoothed value noise, 0 to 255, on a lattice of the given cell size.
int ValueNoise(int x, int y, int cell, std::uint32_t seed) {
    // For the non-negative coordinates used here, gx and gy pick the lattice cell, and tx and ty
    // give the place inside it scaled to 0..255; for example, cell 64 and x 96 give gx 1 and tx
    // 128.
    const int gx = x / cell, gy = y / cell;
    const int tx = (x % cell) * 256 / cell, ty = (y % cell) * 256 / cell;
    // Eases t from 0 to 256 with flat ends: smooth(0) = 0, smooth(128) = 128, smooth(256) = 256.
    const auto smooth = [](int t) { return t * t * (768 - 2 * t) / 65536; }; // 0..256
    const int sx = smooth(tx), sy = smooth(ty);
    const int a = static_cast<int>(Hash(gx, gy, seed) & 255), b = static_cast<int>(Hash(gx + 1, gy, seed) & 255);
    const int c = static_cast<int>(Hash(gx, gy + 1, seed) & 255),
              d = static_cast<int>(Hash(gx + 1, gy + 1, seed) & 255);
    // The corner values are 0..255 and the weights sum to 256 along each axis, so the >> 16 brings
    // the blend back to 0..255.
    const int top = a * (256 - sx) + b * sx, bottom = c * (256 - sx) + d * sx;
    return (top * (256 - sy) + bottom * sy) >> 16;
}

int Fractal(int x, int y, std::uint32_t seed) {
    // Four octaves, with cells of 64 down to 8, weighted 8, 4, 2 and 1. Dividing by their sum, 15,
    // keeps the result in 0..255, and the coarse shape dominates.
    const int sum = ValueNoise(x, y, 64, seed) * 8 + ValueNoise(x, y, 32, seed + 1) * 4 +
                    ValueNoise(x, y, 16, seed + 2) * 2 + ValueNoise(x, y, 8, seed + 3);
    return sum / 15;
}

// A small random generator for placing things.
class Dice {
public:
    // The seed is spread by a multiply plus one before the first step.
    explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    int Roll(int lo, int hi) { // lo to hi inclusive
        // A linear congruential step; the low eight bits, the weakest in such a generator, are
        // dropped before the remainder. For example, Roll(-12, 12) picks among 25 values.
        state_ = state_ * 1664525u + 1013904223u;
        return lo + static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
    }

private:
    std::uint32_t state_;
};

std::uint32_t NameSeed(const std::string& name) {
    // 32-bit FNV-1a over the name's bytes, so each map name gives a fixed seed.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

// ---- map previews ----

enum class Land { kMeadow, kForest, kDesert, kSnow, kCave, kHall, kRoof };
enum class Settlement { kNone, kTown, kRuins, kCamp, kCastle };
// kNoCoast marks a theme with no sea edge; the other four values name the sides of the square
// preview.
enum Edge { kNoCoast = -1, kLeft, kTop, kRight, kBottom };

// One row per listed map. The name is the lookup key, land picks the palette and the drawing,
// waterLevel and coast shape the outdoor terrain only, and roads counts the roads from the middle
// out to an edge.
struct MapTheme {
    const char* name;
    Land land;
    int waterLevel; // heights below it are water
    int coast;      // an edge where the land falls into the sea
    Settlement settlement;
    int roads;
};

// This order is the order of ListedMaps and so of writing. The zero water levels belong to the
// cave, hall and roof maps, whose drawing never reads them.
const MapTheme kThemes[] = {
    {"harbor_town.gat", Land::kMeadow, 70, kRight, Settlement::kTown, 2},
    {"harbor_field01.gat", Land::kMeadow, 72, kBottom, Settlement::kNone, 1},
    {"harbor_field02.gat", Land::kMeadow, 80, kLeft, Settlement::kNone, 2},
    {"pine_village.gat", Land::kForest, 60, kNoCoast, Settlement::kTown, 2},
    {"pine_forest01.gat", Land::kForest, 75, kNoCoast, Settlement::kNone, 1},
    {"pine_forest02.gat", Land::kForest, 95, kNoCoast, Settlement::kNone, 0},
    {"desert_city.gat", Land::kDesert, 50, kNoCoast, Settlement::kTown, 3},
    {"desert_dunes01.gat", Land::kDesert, 40, kNoCoast, Settlement::kNone, 0},
    {"desert_ruins.gat", Land::kDesert, 45, kNoCoast, Settlement::kRuins, 1},
    {"snow_keep.gat", Land::kSnow, 60, kNoCoast, Settlement::kCastle, 2},
    {"snow_pass01.gat", Land::kSnow, 70, kNoCoast, Settlement::kNone, 1},
    {"iron_mine01.gat", Land::kCave, 0, kNoCoast, Settlement::kNone, 0},
    {"iron_mine02.gat", Land::kCave, 0, kNoCoast, Settlement::kNone, 0},
    {"tower_base.gat", Land::kHall, 0, kNoCoast, Settlement::kNone, 0},
    {"tower_top.gat", Land::kRoof, 0, kNoCoast, Settlement::kNone, 0},
    {"novice_camp.gat", Land::kMeadow, 65, kNoCoast, Settlement::kCamp, 1},
};

// Palette places of a preview.
constexpr int kWater = 0;   // 16 shades, deep to shallow
constexpr int kSand = 16;   // 8
constexpr int kGround = 24; // 16, low to high
constexpr int kHigh = 40;   // 16: woods, ridges, rock, cave walls
constexpr int kPeak = 56;   // 8
constexpr int kRoad = 64;   // 4
constexpr int kWall = 68;   // 4
constexpr int kRoof = 72;   // 8 roof colours
constexpr int kOutline = 80;
constexpr int kCloth = 81; // 4 tent colours
constexpr int kFire = 85;
constexpr int kOre = 86;
// The blocks run 0–15 water, 16–23 sand, 24–39 ground, 40–55 high, 56–63 peak, 64–67 road, 68–71
// wall and 72–79 roof, then single entries 80 to 86. Index 87 stays black, and EncodeGif pads the
// table to 128 entries.
constexpr int kPaletteSize = 88;

// Entry i gets from + (to − from) · i / (count − 1), so both ends are reached; for example, four
// road reds from 150 to 186 give 150, 162, 174 and 186. With count 1 only from is written.
void Ramp(std::vector<Rgb>& palette, int at, int count, Rgb from, Rgb to) {
    for (int i = 0; i < count; ++i) {
        const int d = count > 1 ? count - 1 : 1;
        palette[static_cast<size_t>(at + i)] = {static_cast<std::uint8_t>(from.r + (to.r - from.r) * i / d),
                                                static_cast<std::uint8_t>(from.g + (to.g - from.g) * i / d),
                                                static_cast<std::uint8_t>(from.b + (to.b - from.b) * i / d)};
    }
}

// Water, sand, roads, walls, roofs and the single colours are the same for every land. Only the
// ground, high and peak ramps change, and halls and roofs use the peak ramp as sky.
std::vector<Rgb> PreviewPalette(Land land) {
    std::vector<Rgb> p(kPaletteSize);
    Ramp(p, kWater, 16, {18, 40, 96}, {70, 140, 200});
    Ramp(p, kSand, 8, {196, 180, 120}, {232, 220, 160});
    switch (land) {
        case Land::kMeadow:
            Ramp(p, kGround, 16, {84, 150, 60}, {150, 196, 92});
            Ramp(p, kHigh, 16, {40, 92, 40}, {80, 130, 60});
            Ramp(p, kPeak, 8, {120, 112, 100}, {180, 176, 168});
            break;
        case Land::kForest:
            Ramp(p, kGround, 16, {60, 120, 52}, {112, 160, 72});
            Ramp(p, kHigh, 16, {16, 60, 30}, {48, 100, 48});
            Ramp(p, kPeak, 8, {96, 96, 88}, {150, 150, 140});
            break;
        case Land::kDesert:
            Ramp(p, kGround, 16, {200, 160, 96}, {236, 204, 140});
            Ramp(p, kHigh, 16, {176, 128, 72}, {212, 170, 110});
            Ramp(p, kPeak, 8, {150, 100, 60}, {190, 140, 90});
            break;
        case Land::kSnow:
            Ramp(p, kGround, 16, {200, 210, 224}, {246, 248, 252});
            Ramp(p, kHigh, 16, {60, 90, 80}, {110, 130, 124});
            Ramp(p, kPeak, 8, {130, 130, 140}, {220, 224, 236});
            break;
        case Land::kCave:
            Ramp(p, kGround, 16, {110, 84, 60}, {150, 118, 86});
            Ramp(p, kHigh, 16, {24, 20, 18}, {72, 64, 58});
            Ramp(p, kPeak, 8, {40, 36, 34}, {90, 84, 80});
            break;
        case Land::kHall:
        case Land::kRoof:
            Ramp(p, kGround, 16, {110, 110, 116}, {168, 168, 176});
            Ramp(p, kHigh, 16, {40, 40, 48}, {80, 80, 90});
            Ramp(p, kPeak, 8, {120, 170, 220}, {220, 236, 250}); // sky
            break;
    }
    Ramp(p, kRoad, 4, {150, 126, 90}, {186, 160, 118});
    Ramp(p, kWall, 4, {170, 160, 144}, {226, 218, 200});
    const Rgb roofs[8] = {{170, 50, 40},  {60, 80, 150},  {140, 90, 40}, {80, 120, 70},
                          {150, 60, 110}, {190, 120, 40}, {90, 90, 100}, {120, 40, 40}};
    for (int i = 0; i < 8; ++i) p[static_cast<size_t>(kRoof + i)] = roofs[i];
    p[kOutline] = {30, 26, 24};
    const Rgb cloth[4] = {{220, 200, 150}, {200, 80, 60}, {70, 110, 180}, {230, 230, 220}};
    for (int i = 0; i < 4; ++i) p[static_cast<size_t>(kCloth + i)] = cloth[i];
    p[kFire] = {250, 160, 30};
    p[kOre] = {210, 190, 80};
    return p;
}

// Maps value, clamped to lo..hi, into count equal bands starting at base. For example, Shade(230,
// 206, 255, kPeak, 8) gives 24 · 8 / 50 = 3, so kPeak + 3.
int Shade(int value, int lo, int hi, int base, int count) {
    const int clamped = std::clamp(value, lo, hi);
    return base + std::min(count - 1, (clamped - lo) * count / std::max(1, hi - lo + 1));
}

void DrawOutdoor(Canvas& canvas, const MapTheme& theme, std::uint32_t seed) {
    // The width is used for both axes, so the canvas is taken to be square.
    const int n = canvas.width;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            int h = Fractal(x, y, seed);
            if (theme.coast != kNoCoast) {
                const int d = theme.coast == kLeft    ? x
                              : theme.coast == kRight ? n - 1 - x
                              : theme.coast == kTop   ? y
                                                      : n - 1 - y;
                // Near the coast edge the 2·d term is small and the 20 subtracted pulls the land
                // under water; inland that term reaches 255 and the height rises. The extra noise,
                // within about ±21, makes the shore ragged. For example, d = 0 and a noise height
                // of 100 give 300 / 4 − 20 = 55 before that wobble.
                h = (h * 3 + std::min(255, d * 2)) / 4 - 20 + (ValueNoise(x, y, 24, seed + 9) - 128) / 6;
            }
            // A per-pixel offset of −3..3 breaks up the banding between shades.
            const int jitter = static_cast<int>(Hash(x, y, seed + 5) % 7) - 3;
            int colour;
            // The tests run in order: water, then a shore of 8 heights of sand (none in deserts),
            // then peaks above 205, then woods or plain ground. With water level 70, a height of
            // 74 is shore sand, kSand + 4 before jitter.
            if (h < theme.waterLevel) {
                colour = Shade(h + jitter / 2, theme.waterLevel - 70, theme.waterLevel - 1, kWater, 16);
            } else if (h < theme.waterLevel + 8 && theme.land != Land::kDesert) {
                colour = Shade(h + jitter, theme.waterLevel, theme.waterLevel + 7, kSand, 8);
            } else if (h > 205) {
                colour = Shade(h + jitter, 206, 255, kPeak, 8);
            } else {
                // Woods come from their own noise, so they don't follow height. The land's
                // threshold sets how much is covered (forest 120, desert 210, the rest 170), and
                // no woods grow at height 190 or above.
                const int woods = ValueNoise(x, y, 20, seed + 7) + (ValueNoise(x, y, 5, seed + 8) - 128) / 3;
                const int threshold = theme.land == Land::kForest ? 120 : theme.land == Land::kDesert ? 210 : 170;
                if (woods > threshold && h < 190)
                    colour = Shade(woods + jitter * 3, threshold, 255, kHigh, 16);
                else
                    colour = Shade(h + jitter, theme.waterLevel + 8, 205, kGround, 16);
            }
            canvas.Set(x, y, colour);
        }
    }
}

// A winding road from the middle to an edge.
void DrawRoad(Canvas& canvas, Dice& dice, int edge) {
    const int n = canvas.width;
    int x = n / 2 + dice.Roll(-12, 12), y = n / 2 + dice.Roll(-12, 12);
    // The road ends on the chosen side, at a random point at least 40 pixels from either corner
    // along it.
    const int tx = edge == kLeft ? 0 : edge == kRight ? n - 1 : dice.Roll(40, n - 40);
    const int ty = edge == kTop ? 0 : edge == kBottom ? n - 1 : dice.Roll(40, n - 40);
    for (int step = 1; step <= 8; ++step) {
        // Each step covers 1 / (9 − step) of the distance left: step 1 goes an eighth of the way,
        // step 7 goes half, and step 8 lands exactly on the target. Steps 1 to 7 also wander by up
        // to ±10.
        int nx = x + (tx - x) / (9 - step) + (step < 8 ? dice.Roll(-10, 10) : 0);
        int ny = y + (ty - y) / (9 - step) + (step < 8 ? dice.Roll(-10, 10) : 0);
        if (step == 8) nx = tx, ny = ty;
        // A 6-pixel band in the darkest road shade, then a 3-pixel lighter centre over it.
        canvas.Line(x, y, nx, ny, 6, kRoad);
        canvas.Line(x, y, nx, ny, 3, kRoad + 2);
        x = nx;
        y = ny;
    }
}

// Wall colour fills the box, the upper part down to y + h/2 is painted over as roof, then the
// outline and a single door pixel near the bottom middle are added.
void DrawHouse(Canvas& canvas, int x, int y, int w, int h, int roof) {
    canvas.FillRect(x, y, x + w - 1, y + h - 1, kWall + 1);
    canvas.FillRect(x, y, x + w - 1, y + h / 2, roof);
    canvas.FrameRect(x, y, x + w - 1, y + h - 1, kOutline);
    canvas.Set(x + w / 2, y + h - 2, kOutline);
}

void DrawTown(Canvas& canvas, Dice& dice, bool walled) {
    const int c = canvas.width / 2;
    // A plaza in road colour with a small pool of water at its centre.
    canvas.Disc(c, c, 22, kRoad + 1);
    canvas.Disc(c, c, 5, kWater + 12);
    // There are 26 tries, not 26 houses, because a house is skipped when its top-left corner falls
    // on water.
    for (int i = 0; i < 26; ++i) {
        const int w = dice.Roll(10, 18), h = dice.Roll(10, 16);
        int x = c + dice.Roll(-80, 70), y = c + dice.Roll(-80, 70);
        // A house whose centre lies within 28 pixels of the plaza centre is pushed 50 pixels
        // right, which keeps the plaza clear.
        if (std::abs(x + w / 2 - c) < 28 && std::abs(y + h / 2 - c) < 28) x += 50;
        // Water indices are 0..15, all below kSand. The corner is clamped into 0..255 because Get
        // does not check bounds.
        if (canvas.Get(std::clamp(x, 0, 255), std::clamp(y, 0, 255)) < kSand) continue; // not in the sea
        DrawHouse(canvas, x, y, w, h, kRoof + dice.Roll(0, 7));
    }
    if (walled) {
        canvas.FrameRect(c - 96, c - 96, c + 96, c + 96, kOutline);
        for (int t = 0; t < 4; ++t) canvas.Line(c - 95 + t, c - 95 + t, c + 95 - t, c - 95 + t, 1, kWall);
    }
}

void DrawCastle(Canvas& canvas, Dice& dice) {
    const int c = canvas.width / 2;
    const int r = 70;
    // Six nested frames make a wall 6 pixels thick, outlined on its outer and inner rings.
    for (int t = 0; t < 6; ++t)
        canvas.FrameRect(c - r + t, c - r + t, c + r - t, c + r - t, t == 0 || t == 5 ? kOutline : kWall);
    const int corners[4][2] = {{-r, -r}, {r, -r}, {-r, r}, {r, r}};
    for (const auto& corner : corners) {
        // Round towers at the four corners, each with an outline, stone and a roof-coloured top.
        canvas.Disc(c + corner[0], c + corner[1], 12, kOutline);
        canvas.Disc(c + corner[0], c + corner[1], 10, kWall + 2);
        canvas.Disc(c + corner[0], c + corner[1], 4, kRoof + 1);
    }
    canvas.FillRect(c - 8, c + r - 6, c + 8, c + r + 2, kRoad + 1); // the gate
    // The keep: outline, walls and a roof block, inset by 2 and then 8 more pixels.
    canvas.FillRect(c - 26, c - 30, c + 26, c + 20, kOutline);
    canvas.FillRect(c - 24, c - 28, c + 24, c + 18, kWall + 3);
    canvas.FillRect(c - 16, c - 20, c + 16, c + 10, kRoof + 1);
    // Six small houses fall in a strip below the keep, 26 to 46 pixels below the centre.
    for (int i = 0; i < 6; ++i)
        DrawHouse(canvas, c - 60 + dice.Roll(0, 100), c + 26 + dice.Roll(0, 20), 12, 10, kRoof + dice.Roll(0, 7));
}

void DrawRuins(Canvas& canvas, Dice& dice) {
    // Fourteen broken rooms with corners in 40..190 and sides of 16..40. A side is dropped one
    // time in four, and a rubble dot lands somewhere within each room.
    for (int i = 0; i < 14; ++i) {
        const int x = dice.Roll(40, 190), y = dice.Roll(40, 190), w = dice.Roll(16, 40), h = dice.Roll(16, 40);
        for (int side = 0; side < 4; ++side) {
            if (dice.Roll(0, 3) == 0) continue; // a fallen wall
            const int x0 = side == 1 ? x + w : x, y0 = side == 3 ? y + h : y;
            const int x1 = side == 0 ? x : x + w, y1 = side == 2 ? y : y + h;
            canvas.Line(x0, y0, side % 2 ? x0 : x1, side % 2 ? y1 : y0, 3, kWall + dice.Roll(0, 1));
        }
        canvas.Disc(x + dice.Roll(0, w), y + dice.Roll(0, h), 2, kPeak + 2);
    }
}

void DrawCamp(Canvas& canvas, Dice& dice) {
    const int c = canvas.width / 2;
    // A clearing in road colour with an outlined fire at the centre.
    canvas.Disc(c, c, 30, kRoad + 1);
    canvas.Disc(c, c, 5, kOutline);
    canvas.Disc(c, c, 3, kFire);
    for (int i = 0; i < 7; ++i) {
        const int angle = i * 360 / 7;
        // A circle of tents without trigonometry: points on a rough octagon.
        const int dx[8] = {60, 42, 0, -42, -60, -42, 0, 42}, dy[8] = {0, 42, 60, 42, 0, -42, -60, -42};
        // For i = 0..6 the angles 0, 51, 102, 154, 205, 257 and 308 give octagon points 0 to 6, so
        // the eighth point stays empty.
        const int k = angle / 45 % 8;
        const int x = c + dx[k] + dice.Roll(-6, 6), y = c + dy[k] + dice.Roll(-6, 6);
        const int colour = kCloth + dice.Roll(0, 3);
        // A dark triangle first, a slightly smaller cloth triangle over it, then the pole down the
        // middle.
        canvas.FillTriangle(x - 10, y + 8, x + 10, y + 8, x, y - 10, kOutline);
        canvas.FillTriangle(x - 8, y + 7, x + 8, y + 7, x, y - 8, colour);
        canvas.Line(x, y - 8, x, y + 7, 1, kOutline);
    }
    canvas.FrameRect(c - 100, c - 100, c + 100, c + 100, kRoad);
}

void DrawCave(Canvas& canvas, std::uint32_t seed) {
    const int n = canvas.width;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int a = Fractal(x, y, seed), b = ValueNoise(x, y, 40, seed + 11);
            // Floor is where the fractal height lies within 16 of the midpoint, which gives
            // winding passages, or where a broad noise exceeds 190, which gives open chambers.
            const bool floor = std::abs(a - 128) < 16 || b > 190;
            const int jitter = static_cast<int>(Hash(x, y, seed) % 5);
            // Floor shades follow the height. Wall shades grow with distance from the passage
            // level, and about one wall pixel in 97, chosen by hash, becomes ore.
            if (floor)
                canvas.Set(x, y, Shade(a + jitter * 4, 100, 160, kGround, 16));
            else
                canvas.Set(
                    x, y,
                    Hash(x, y, seed + 3) % 97 == 0 ? kOre : Shade(std::abs(a - 128) + jitter * 3, 16, 128, kHigh, 16));
        }
    // Rails along the first floor row found in a few columns.
    Dice dice(seed);
    for (int i = 0; i < 5; ++i) {
        const int x = dice.Roll(10, n - 10), y = dice.Roll(10, n - 10);
        // Rails are laid only where the picked point is floor: floor shades lie below kHigh, and
        // walls and ore lie at or above it.
        if (canvas.Get(x, y) >= kHigh) continue;
        canvas.Line(x - 20, y, x + 20, y, 1, kRoad);
        canvas.Line(x - 20, y + 3, x + 20, y + 3, 1, kRoad);
        for (int t = -20; t <= 20; t += 5) canvas.Line(x + t, y - 1, x + t, y + 4, 1, kOutline);
    }
}

void DrawHall(Canvas& canvas, std::uint32_t seed) {
    const int n = canvas.width;
    // Floor tiles 16 pixels across, with grid lines in kGround + 2; each tile gets one of six
    // shades by hashing its tile coordinates.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            canvas.Set(x, y,
                       (x % 16 == 0 || y % 16 == 0) ? kGround + 2
                                                    : kGround + 6 + static_cast<int>(Hash(x / 16, y / 16, seed) % 6));
    Dice dice(seed);
    canvas.FrameRect(0, 0, n - 1, n - 1, kOutline);
    for (int i = 0; i < 6; ++i) { // walls that part the floor into rooms, each with a door
        const bool across = i % 2 == 0;
        // Walls and doors sit on tile lines: at is 48..208 and door is 32..208. Even passes draw
        // across and odd passes down, each leaving a gap of about 24 pixels from door on.
        const int at = dice.Roll(3, 13) * 16, door = dice.Roll(2, 13) * 16;
        if (across) {
            canvas.Line(0, at, door - 1, at, 4, kHigh + 4);
            canvas.Line(door + 24, at, n - 1, at, 4, kHigh + 4);
        } else {
            canvas.Line(at, 0, at, door - 1, 4, kHigh + 4);
            canvas.Line(at, door + 24, at, n - 1, 4, kHigh + 4);
        }
    }
    canvas.Disc(n / 2, n / 2, 18, kHigh + 2); // the stairwell
    // Rings of radius 16, 12, 8 and 4 alternate between kGround + 12 (radius 16 and 8) and kGround
    // + 4.
    for (int r = 16; r > 2; r -= 4) canvas.Disc(n / 2, n / 2, r, r % 8 == 0 ? kGround + 12 : kGround + 4);
}

void DrawRoof(Canvas& canvas, std::uint32_t seed) {
    const int n = canvas.width, c = n / 2;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) canvas.Set(x, y, Shade(ValueNoise(x, y, 48, seed) + y / 4, 40, 255, kPeak, 8));
    // The tower top: an outline ring, a parapet ring and the floor inside.
    canvas.Disc(c, c, 112, kOutline);
    canvas.Disc(c, c, 108, kHigh + 8);
    canvas.Disc(c, c, 96, kGround + 8);
    for (int y = c - 96; y <= c + 96; ++y)
        for (int x = c - 96; x <= c + 96; ++x)
            if (canvas.Get(x, y) == kGround + 8 && (x % 12 == 0 || y % 12 == 0)) canvas.Set(x, y, kGround + 4);
    // Eight merlons sit on the parapet about 102 pixels from the centre; (72, 72) is 101.8 away.
    const int merlons[8][2] = {{102, 0}, {72, 72}, {0, 102}, {-72, 72}, {-102, 0}, {-72, -72}, {0, -102}, {72, -72}};
    for (const auto& m : merlons) canvas.FillRect(c + m[0] - 5, c + m[1] - 5, c + m[0] + 5, c + m[1] + 5, kWall + 2);
    canvas.Disc(c, c, 14, kOutline);
    canvas.Disc(c, c, 12, kHigh + 2);
    canvas.Line(c, c - 40, c, c - 70, 2, kOutline); // a flag pole and flag
    // kRoof is the first roof colour, so the flag takes palette entry 72.
    canvas.FillTriangle(c + 1, c - 70, c + 1, c - 58, c + 18, c - 64, kRoof);
}

// A linear search by exact name; an unlisted name throws std::invalid_argument, so MapPreview
// draws only listed maps.
const MapTheme& ThemeOf(const std::string& name) {
    for (const MapTheme& theme : kThemes)
        if (name == theme.name) return theme;
    throw std::invalid_argument("not a listed map: " + name);
}

// ---- job pictures ----

enum JobColour {
    // Indices into the 22-entry job palette, which EncodeGif pads to 32.
    kSky = 0, // 8 shades of the background
    kBlack = 8,
    kSkin = 9,
    kSkinShade = 10,
    kHair = 11,
    kTunic = 12,
    kTunicShade = 13,
    kTrousers = 14,
    kBoots = 15,
    kMetal = 16,
    kMetalShade = 17,
    kWood = 18,
    kAccent = 19,
    kWhite = 20,
    kGroundShade = 21,
    kJobPaletteSize = 22
};

struct JobLook {
    Rgb tunic;
    Rgb accent;
    Rgb hair;
};

// Indexed by job number; only the tunic, accent and hair change per job, and JobPalette fixes
// every other colour.
const JobLook kLooks[kJobCount] = {
    {{150, 110, 70}, {200, 180, 120}, {90, 60, 30}},    // Novice
    {{170, 60, 50}, {200, 200, 210}, {70, 40, 20}},     // Swordsman
    {{90, 60, 160}, {240, 120, 40}, {40, 30, 60}},      // Mage
    {{70, 140, 60}, {200, 170, 90}, {150, 100, 40}},    // Archer
    {{230, 226, 210}, {210, 170, 40}, {200, 170, 90}},  // Acolyte
    {{210, 150, 60}, {120, 80, 40}, {110, 70, 30}},     // Merchant
    {{80, 80, 90}, {160, 40, 40}, {30, 30, 40}},        // Thief
    {{60, 70, 150}, {220, 200, 80}, {120, 80, 40}},     // Knight
    {{250, 250, 250}, {60, 90, 180}, {220, 200, 140}},  // Priest
    {{120, 30, 120}, {60, 200, 220}, {200, 200, 210}},  // Wizard
    {{130, 90, 60}, {230, 100, 30}, {60, 40, 30}},      // Blacksmith
    {{60, 110, 80}, {180, 140, 70}, {100, 60, 30}},     // Hunter
    {{50, 40, 70}, {200, 30, 60}, {20, 20, 30}},        // Assassin
    {{200, 200, 220}, {180, 30, 40}, {180, 130, 60}},   // Crusader
    {{220, 110, 40}, {120, 60, 20}, {20, 20, 20}},      // Monk
    {{40, 120, 140}, {230, 210, 120}, {140, 140, 150}}, // Sage
    {{110, 40, 40}, {60, 60, 60}, {60, 30, 20}},        // Rogue
    {{110, 160, 110}, {90, 200, 230}, {170, 90, 50}},   // Alchemist
    {{200, 80, 140}, {250, 210, 90}, {230, 170, 80}},   // Bard/Dancer
};

std::vector<Rgb> JobPalette(int job) {
    std::vector<Rgb> p(kJobPaletteSize);
    Ramp(p, kSky, 8, {200, 220, 240}, {240, 244, 236});
    const JobLook& look = kLooks[job];
    // Three quarters of each channel; for example, the tunic 170, 60, 50 shades to 127, 45, 37.
    const auto darker = [](Rgb c) {
        return Rgb{static_cast<std::uint8_t>(c.r * 3 / 4), static_cast<std::uint8_t>(c.g * 3 / 4),
                   static_cast<std::uint8_t>(c.b * 3 / 4)};
    };
    p[kBlack] = {24, 22, 26};
    p[kSkin] = {240, 200, 160};
    p[kSkinShade] = {210, 164, 124};
    p[kHair] = look.hair;
    p[kTunic] = look.tunic;
    p[kTunicShade] = darker(look.tunic);
    p[kTrousers] = {70, 60, 80};
    p[kBoots] = {80, 50, 30};
    p[kMetal] = {216, 220, 228};
    p[kMetalShade] = {130, 136, 150};
    p[kWood] = {130, 88, 48};
    p[kAccent] = look.accent;
    p[kWhite] = {252, 252, 252};
    p[kGroundShade] = {150, 160, 150};
    return p;
}

// The point is at top: a blade 3 pixels wide with a shaded edge down to top + 30, then an 11-pixel
// guard and a grip ending at top + 39.
void DrawSword(Canvas& c, int x, int top) {
    c.FillRect(x - 1, top, x + 1, top + 30, kMetal);
    c.Line(x + 1, top, x + 1, top + 30, 1, kMetalShade);
    c.FillRect(x - 5, top + 31, x + 5, top + 33, kAccent);
    c.FillRect(x - 1, top + 34, x + 1, top + 39, kWood);
}

void DrawStaff(Canvas& c, int x, bool orb) {
    // A 3-pixel shaft from y 14 to 92, topped by an orb with a highlight or by a metal crossbar.
    c.Line(x, 14, x, 92, 3, kWood);
    if (orb) {
        c.Disc(x, 12, 5, kBlack);
        c.Disc(x, 12, 4, kAccent);
        c.Set(x - 1, 10, kWhite);
    } else {
        c.Line(x - 4, 14, x + 4, 14, 2, kMetal);
    }
}

void DrawBow(Canvas& c, int x) {
    for (int y = 28; y <= 72; ++y) {
        const int d = y - 50;
        // d runs −22..22, so bend is 8 at the middle and 0 at both ends (22² / 60 = 8); the limbs
        // bulge 8 pixels right of the straight string at x.
        const int bend = 8 - d * d / 60; // a shallow arc
        c.Set(x + bend, y, kWood);
        c.Set(x + bend + 1, y, kWood);
    }
    c.Line(x, 28, x, 72, 1, kWhite);
}

} // namespace

const std::vector<std::string>& ListedMaps() {
    // Built once, on the first call, from kThemes in table order; a function-local static is
    // initialised only once, even with threads.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const MapTheme& theme : kThemes) list.emplace_back(theme.name);
        return list;
    }();
    return names;
}

std::string PreviewName(const std::string& mapName) {
    std::string name = mapName;
    // Every ".gat" is replaced, and the search resumes just after the text put in;
    // "harbor_town.gat" becomes "harbor_town.gif". A name without ".gat" comes back unchanged.
    for (size_t at = name.find(".gat"); at != std::string::npos; at = name.find(".gat", at + 4))
        name.replace(at, 4, ".gif");
    return name;
}

std::string JobPictureName(int job, bool female) {
    // Jobs 0 to 9 get two digits: job 3 female is "03F.gif", and job 12 male is "12M.gif".
    std::string name = job < 10 ? "0" + std::to_string(job) : std::to_string(job);
    return name + (female ? "F.gif" : "M.gif");
}

IndexedImage MapPreview(const std::string& mapName) {
    const MapTheme& theme = ThemeOf(mapName);
    const std::uint32_t seed = NameSeed(mapName);
    Canvas canvas(kPreviewSize, kPreviewSize, 0);
    // One Dice serves the roads and the settlement, and terrain drawing never touches it. The
    // order of rolls (first road edge, each road, then the settlement) fixes every picture, so an
    // added roll shifts all the rolls after it.
    Dice dice(seed);
    switch (theme.land) {
        case Land::kCave:
            DrawCave(canvas, seed);
            break;
        case Land::kHall:
            DrawHall(canvas, seed);
            break;
        case Land::kRoof:
            DrawRoof(canvas, seed);
            break;
        default:
            DrawOutdoor(canvas, theme, seed);
            break;
    }
    // Roads go out to consecutive sides in this order from a random start. A road aimed at the sea
    // side turns to the opposite side, two places on in this list (top and bottom, left and
    // right).
    static const int kRoadEdges[4] = {kTop, kLeft, kBottom, kRight};
    const int firstEdge = dice.Roll(0, 3);
    for (int i = 0; i < theme.roads; ++i) {
        int edge = kRoadEdges[(firstEdge + i) % 4];
        if (edge == theme.coast) edge = kRoadEdges[(firstEdge + i + 2) % 4];
        DrawRoad(canvas, dice, edge);
    }
    switch (theme.settlement) {
        case Settlement::kTown:
            // Only desert towns get the wall.
            DrawTown(canvas, dice, theme.land == Land::kDesert);
            break;
        case Settlement::kRuins:
            DrawRuins(canvas, dice);
            break;
        case Settlement::kCamp:
            DrawCamp(canvas, dice);
            break;
        case Settlement::kCastle:
            DrawCastle(canvas, dice);
            break;
        case Settlement::kNone:
            break;
    }
    return {canvas.width, canvas.height, PreviewPalette(theme.land), std::move(canvas.pixels)};
}

IndexedImage JobPicture(int job, bool female) {
    if (job < 0 || job >= kJobCount) throw std::invalid_argument("no such job");
    Canvas c(kJobPictureWidth, kJobPictureHeight, kSky);
    // Row y gets sky shade y · 8 / height, from 0 at the top to 7 at the bottom.
    for (int y = 0; y < c.height; ++y) c.FillRect(0, y, c.width - 1, y, kSky + y * 8 / c.height);
    c.FillEllipse(32, 91, 22, 4, kGroundShade); // the shadow under the feet

    // Parts are painted back to front, each over the earlier ones: hair behind the head comes
    // before the face, and the job's gear comes last.
    const bool robe = job == 4 || job == 8; // Acolyte, Priest
    const bool longHair = female || job == 9 || job == 15;
    const int cx = 32;
    // Hair behind the head.
    if (longHair) c.FillRect(cx - 10, 16, cx + 10, female ? 40 : 32, kHair);
    // Legs and boots.
    if (female && !robe) {
        c.FillRect(cx - 7, 70, cx - 3, 84, kSkin);
        c.FillRect(cx + 3, 70, cx + 7, 84, kSkin);
    } else {
        c.FillRect(cx - 8, 58, cx - 1, 84, kTrousers);
        c.FillRect(cx + 1, 58, cx + 8, 84, kTrousers);
    }
    c.FillRect(cx - 9, 84, cx - 1, 89, kBoots);
    c.FillRect(cx + 1, 84, cx + 9, 89, kBoots);
    // Body, skirt or robe.
    c.FillRect(cx - 10, 32, cx + 10, 58, kTunic);
    c.FillRect(cx + 6, 32, cx + 10, 58, kTunicShade);
    // A robe adds a chest triangle and a long skirt down to row 85 that covers the trousers; a
    // female figure without a robe gets a bodice and a skirt of two triangles.
    if (robe)
        c.FillTriangle(cx - 10, 52, cx + 10, 52, cx, 30, kTunic), c.FillRect(cx - 12, 56, cx + 12, 85, kTunic);
    else if (female)
        c.FillTriangle(cx - 10, 54, cx + 10, 54, cx, 40, kTunic),
            c.FillTriangle(cx - 14, 72, cx + 14, 72, cx, 50, kTunic);
    c.FillRect(cx - 10, 56, cx + 10, 58, kAccent); // belt
    // Arms and hands.
    c.FillRect(cx - 16, 33, cx - 11, 56, kTunicShade);
    c.FillRect(cx + 11, 33, cx + 16, 56, kTunicShade);
    c.Disc(cx - 14, 59, 3, kSkin);
    c.Disc(cx + 14, 59, 3, kSkin);
    // Head and face.
    c.FillRect(cx - 3, 28, cx + 3, 32, kSkinShade);
    c.FillEllipse(cx, 20, 9, 10, kSkin);
    c.FillEllipse(cx, 13, 10, 5, kHair);
    c.Set(cx - 4, 21, kBlack);
    c.Set(cx + 4, 21, kBlack);
    // The mouth is in the accent colour on female figures and in skin shade otherwise.
    c.Line(cx - 2, 26, cx + 2, 26, 1, female ? kAccent : kSkinShade);

    // Job numbers follow the rows of kLooks; 0 and any number with no case here draw no gear.
    switch (job) {
        case 1:
            DrawSword(c, cx + 20, 24);
            break; // Swordsman
        case 2:
            DrawStaff(c, cx + 20, true);
            break; // Mage
        case 3:
            DrawBow(c, cx + 18);
            break; // Archer
        case 4:    // Acolyte: a cross on the chest
            c.FillRect(cx - 1, 36, cx + 1, 48, kAccent), c.FillRect(cx - 5, 40, cx + 5, 42, kAccent);
            break;
        case 5: // Merchant: a bag of coins
            c.Disc(cx - 20, 62, 7, kWood), c.Disc(cx - 20, 56, 3, kAccent);
            break;
        case 6:
            c.Line(cx + 14, 56, cx + 22, 48, 2, kMetal);
            break; // Thief: a dagger
        case 7:    // Knight: helmet and sword
            c.FillEllipse(cx, 14, 11, 8, kMetal), c.FillRect(cx - 11, 14, cx + 11, 17, kMetalShade);
            DrawSword(c, cx + 20, 22);
            break;
        case 8: // Priest: a tall hat and a book
            c.FillRect(cx - 6, 2, cx + 6, 10, kWhite), c.FillRect(cx - 1, 3, cx + 1, 9, kAccent);
            c.FillRect(cx - 24, 50, cx - 16, 62, kAccent);
            break;
        case 9: // Wizard: a pointed hat and staff
            c.FillTriangle(cx - 14, 12, cx + 14, 12, cx + 4, 0, kTunicShade);
            DrawStaff(c, cx + 21, true);
            break;
        case 10: // Blacksmith: a hammer
            c.Line(cx + 18, 40, cx + 18, 66, 2, kWood), c.FillRect(cx + 13, 36, cx + 23, 42, kMetalShade);
            break;
        case 11: // Hunter: bow and a bird on the shoulder
            DrawBow(c, cx + 18);
            c.FillEllipse(cx - 14, 28, 5, 3, kWood), c.Set(cx - 18, 27, kAccent);
            break;
        case 12: // Assassin: mask and two blades
            c.FillRect(cx - 8, 23, cx + 8, 29, kTunicShade);
            c.Line(cx - 14, 58, cx - 22, 70, 2, kMetal), c.Line(cx + 14, 58, cx + 22, 70, 2, kMetal);
            break;
        case 13: // Crusader: shield with a cross and sword
            c.FillEllipse(cx - 18, 48, 8, 11, kMetalShade), c.FillEllipse(cx - 18, 48, 6, 9, kMetal);
            c.FillRect(cx - 19, 41, cx - 17, 55, kAccent), c.FillRect(cx - 22, 45, cx - 14, 47, kAccent);
            DrawSword(c, cx + 20, 24);
            break;
        case 14: // Monk: beads and knuckles
            for (int i = -6; i <= 6; i += 3) c.Disc(cx + i, 36 + std::abs(i), 1, kAccent);
            c.Disc(cx - 14, 59, 4, kMetalShade), c.Disc(cx + 14, 59, 4, kMetalShade);
            break;
        case 15: // Sage: a book and staff
            c.FillRect(cx - 24, 48, cx - 16, 60, kAccent), c.Line(cx - 20, 48, cx - 20, 60, 1, kBlack);
            DrawStaff(c, cx + 21, false);
            break;
        case 16: // Rogue: a bandana and a dagger
            c.FillRect(cx - 10, 10, cx + 10, 14, kAccent), c.Line(cx + 10, 12, cx + 15, 18, 2, kAccent);
            c.Line(cx + 14, 56, cx + 22, 46, 2, kMetal);
            break;
        case 17: // Alchemist: a flask
            c.Disc(cx + 20, 62, 6, kAccent), c.FillRect(cx + 18, 50, cx + 22, 57, kWhite);
            break;
        case 18: // Bard or Dancer: a lute or ribbons
            if (female)
                c.Line(cx + 14, 58, cx + 26, 30, 1, kAccent), c.Line(cx - 14, 58, cx - 26, 34, 1, kAccent);
            else
                c.FillEllipse(cx + 18, 60, 6, 8, kWood), c.Line(cx + 18, 52, cx + 24, 34, 2, kWood);
            break;
        default:
            break; // the Novice carries nothing
    }
    return {c.width, c.height, JobPalette(job), std::move(c.pixels)};
}

int WriteAllPictures(const std::string& dataDir) {
    namespace fs = std::filesystem;
    // Directory errors go into error and are not checked; a missing directory shows up as a failed
    // WriteBytes, which returns −1.
    std::error_code error;
    const fs::path base(dataDir);
    fs::create_directories(base / "Maps", error);
    fs::create_directories(base / "Classes" / "Images", error);
    int written = 0;
    for (const std::string& map : ListedMaps()) {
        // Stops at the first failed write and leaves files already written in place; on success
        // the count is one per listed map plus two per job.
        if (!WriteBytes((base / "Maps" / PreviewName(map)).string(), EncodeGif(MapPreview(map)))) return -1;
        ++written;
    }
    for (int job = 0; job < kJobCount; ++job)
        for (bool female : {false, true}) {
            if (!WriteBytes((base / "Classes" / "Images" / JobPictureName(job, female)).string(),
                            EncodeGif(JobPicture(job, female))))
                return -1;
            ++written;
        }
    return written;
}

} // namespace velkor::pictures
