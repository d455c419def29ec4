// Generates Durnap installations. Every file draws from a random stream of
// its own (seed and file), so each can be made alone and still agree with
// the others: players.txt and monster2.txt re-plan the items and the
// accounts they refer to instead of sharing state. No standard-library
// distribution is used, so the bytes are the same on every platform.

#include "durnap_generator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <unordered_set>

namespace velkor::durnapgen {
namespace {

// ---------------------------------------------------------------- random

std::uint64_t SplitMix(std::uint64_t& x) {
    // Adds a fixed odd step to x through the reference, then mixes the new value with three
    // xor-shifts and two multiplies, as splitmix64 does. Each call therefore gives the next value
    // of a sequence that depends only on the starting x. Its only use here is to spread one seed
    // over the four state words of Rng.
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Each writer builds its Rng from the seed and one of these numbers, so two files made from the
// same seed never share draws. A writer that rebuilds a stream replays it from the start:
// WriteMapConfig rebuilds kAccountStream to get the server's password, and PlanItems rebuilds
// kItemStream in every file that needs the item list.
enum Stream : std::uint64_t {
    kAccountStream = 1,
    kPlayerStream = 2,
    kItemStream = 3,
    kMonsterStream = 4,
    kConfigStream = 5,
};

// xoshiro256**: small, fast and the same everywhere.
class Rng {
public:
    // The stream is multiplied by an odd constant and XOR-ed into the seed, so seed 7 with stream
    // 2 and seed 7 with stream 3 start from different values. Four successive SplitMix outputs
    // then fill the four state words.
    Rng(std::uint64_t seed, std::uint64_t stream) {
        std::uint64_t x = seed ^ (stream * 0xD1B54A32D192ED03ULL);
        for (auto& word : s_) word = SplitMix(x);
    }
    // The output is taken from s_[1] (times 5, rotated by 7, times 9) before the state is stirred.
    // The XOR steps below must keep their order because each one reads words that earlier steps
    // have already changed.
    std::uint64_t Next() {
        const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 45);
        return result;
    }
    // lo..hi, both included.
    std::int64_t Range(std::int64_t lo, std::int64_t hi) {
        // An empty or reversed range returns lo without calling Next, so it leaves the stream
        // where it was. Otherwise the draw is taken modulo the span: Range(3, 5) returns 3 +
        // Next() % 3, so 3, 4 or 5.
        if (hi <= lo) return lo;
        return lo + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    int Int(int lo, int hi) { return static_cast<int>(Range(lo, hi)); }
    // Percent(p) is true for p of the hundred values 0..99, so Percent(0) is never true and
    // Percent(100) is always true. PerMille does the same over 0..999, so PerMille(5) is true one
    // time in two hundred.
    bool Percent(int p) { return Int(0, 99) < p; }
    bool PerMille(int p) { return Int(0, 999) < p; }
    template <typename T>
    const T& Pick(const std::vector<T>& v) {
        // The index comes from Int(0, size - 1), so a one-element vector gives index 0 without a
        // draw. The callers in this file test their pools for emptiness before they pick.
        return v[static_cast<size_t>(Int(0, static_cast<int>(v.size()) - 1))];
    }
    template <typename T, size_t N>
    const T& Pick(const std::array<T, N>& v) {
        return v[static_cast<size_t>(Int(0, static_cast<int>(N) - 1))];
    }

private:
    // Used only with k = 7 and k = 45. Both lie inside 1..63, so neither shift reaches 64 bits.
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    // The four words of xoshiro state. The constructor fills all of them and Next changes all of
    // them.
    std::uint64_t s_[4];
};

// ---------------------------------------------------------------- output

// Collects text and, when given a file, hands it on in large blocks.
class Out {
public:
    // Without a file, text collects until TakeText. With a file, blocks go out at about 1 MiB. The
    // extra 64 KiB reserved leaves room for the line that crosses the block size before EndLine
    // flushes it.
    explicit Out(bool crlf, std::FILE* file = nullptr) : file_(file), crlf_(crlf) {
        buf_.reserve(file ? (kBlock + 64 * 1024) : 64 * 1024);
    }
    void Put(std::string_view text) { buf_.append(text); }
    void Put(char c) { buf_.push_back(c); }
    // to_chars writes plain decimal with no terminator and returns the end pointer, which bounds
    // the append. Twenty-four bytes hold any 64-bit value, which needs at most 20 characters
    // including the sign.
    void Num(std::int64_t value) {
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, value);
        buf_.append(digits, r.ptr);
    }
    void Comma() { buf_.push_back(','); }
    void Tab() { buf_.push_back('\t'); }
    // EndLine is the only caller of Flush before Finish, so a file only receives whole lines. With
    // crlf set each line ends "\r\n", otherwise "\n". lines_ counts these calls, not the newline
    // bytes.
    void EndLine() {
        if (crlf_) buf_.push_back('\r');
        buf_.push_back('\n');
        ++lines_;
        if (file_ && buf_.size() >= kBlock) Flush();
    }
    // Writes what is left; false when the file refused some of it.
    bool Finish() {
        // Writes the rest of the buffer. failed_ stays set once any block was short, so an early
        // refusal still makes Finish return false after later blocks succeed.
        Flush();
        return !failed_;
    }
    // Moves the buffer out for the fileless Out used by TextOf and adds its size to bytes_. After
    // this the buffer is in a moved-from state and should not be written to again.
    std::string TakeText() {
        bytes_ += buf_.size();
        return std::move(buf_);
    }
    std::uint64_t lines() const { return lines_; }
    // Bytes already flushed or taken, plus what is still pending in the buffer.
    std::uint64_t bytes() const { return bytes_ + buf_.size(); }

private:
    // One MiB: EndLine flushes once the buffer reaches this size.
    static constexpr size_t kBlock = 1 << 20;
    void Flush() {
        // Does nothing without a file or with an empty buffer. A short fwrite only sets failed_;
        // the buffer is still counted into bytes_ and cleared, so bytes() reports every byte
        // handed to the file.
        if (!file_ || buf_.empty()) return;
        if (std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size()) failed_ = true;
        bytes_ += buf_.size();
        buf_.clear();
    }
    std::string buf_;
    std::FILE* file_;
    bool crlf_;
    bool failed_ = false;
    std::uint64_t lines_ = 0;
    std::uint64_t bytes_ = 0;
};

// ---------------------------------------------------------------- names

constexpr std::array<std::string_view, 48> kSyllables = {
    "ka",  "ro",  "vel", "dra", "mi",  "thal", "ael", "or",  "un",  "zen", "bri", "ta", "lo",  "sha", "ny",  "gar",
    "eth", "qui", "fen", "dor", "ia",  "sol",  "mar", "kel", "vin", "ra",  "jo",  "xe", "lu",  "bel", "nor", "wy",
    "ces", "pha", "ri",  "tor", "sel", "ka",   "mo",  "dun", "ere", "ith", "yl",  "ba", "ven", "go",  "sa",  "li"};

// Latin-1 letters that players put into names.
constexpr std::array<char, 14> kAccented = {'\xE1', '\xE9', '\xED', '\xF3', '\xFA', '\xE4', '\xF6',
                                            '\xFC', '\xE5', '\xF8', '\xE6', '\xF1', '\xE7', '\xDF'};

// Double-byte Korean syllables as the client writes them; several hold the
// byte 0xAC, which readers must keep as it is.
constexpr std::array<std::string_view, 12> kHangul = {"\xB0\xAC", "\xB1\xE8", "\xC0\xCC", "\xBF\xAC",
                                                      "\xC7\xD1", "\xBC\xF6", "\xB9\xAC", "\xC1\xF6",
                                                      "\xB3\xAA", "\xC8\xAC", "\xB4\xD9", "\xBF\xEC"};

// Lower-case ASCII vowels only; 'y' and upper-case letters do not count, so a capitalised first
// letter is never accented.
bool IsVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// Concatenates count uniformly drawn syllables. "ka" appears twice in kSyllables, so it comes up
// twice as often as any other syllable.
std::string Syllables(Rng& rng, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s.append(rng.Pick(kSyllables));
    return s;
}

// One vowel becomes an accented letter.
void Accent(Rng& rng, std::string& s) {
    // Collects every vowel position. A string with none, such as "ny", gets an accented letter
    // appended instead.
    std::vector<size_t> vowels;
    for (size_t i = 0; i < s.size(); ++i)
        if (IsVowel(s[i])) vowels.push_back(i);
    if (vowels.empty()) {
        s.push_back(rng.Pick(kAccented));
        return;
    }
    // One vowel, chosen uniformly, is overwritten in place. In "thalor" the vowels sit at 2 and 4,
    // so either the a or the o changes and the length stays six bytes.
    const size_t at = rng.Pick(vowels);
    s[at] = rng.Pick(kAccented);
}

// Upper-cases only an ASCII a..z first byte. Names that begin with another byte are returned as
// they came.
std::string Capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

// Two to four double-byte syllables, so four to eight bytes.
std::string HangulName(Rng& rng) {
    std::string s;
    const int count = rng.Int(2, 4);
    for (int i = 0; i < count; ++i) s.append(rng.Pick(kHangul));
    // When none of the drawn syllables holds 0xAC, the first two bytes are overwritten with the
    // table's first pair, which does. Every such name therefore carries that byte.
    if (s.find('\xAC') == std::string::npos) s.replace(0, 2, "\xB0\xAC");
    return s;
}

// Makes the name unique by adding digits, as players do when theirs is taken.
std::string Unique(Rng& rng, std::string name, std::unordered_set<std::string>& taken, size_t maxLength) {
    // Cuts the name to maxLength first. Each collision then appends 1..999 and trims the name so
    // the result stays within maxLength. Digits pile up on repeated collisions: "Kaor" taken gives
    // "Kaor52", and if that is taken too, "Kaor52417". The accepted name is recorded in taken.
    if (name.size() > maxLength) name.resize(maxLength);
    while (!taken.insert(name).second) {
        const std::string digits = std::to_string(rng.Int(1, 999));
        if (name.size() + digits.size() > maxLength) name.resize(maxLength - digits.size());
        name += digits;
    }
    return name;
}

std::string CharacterName(Rng& rng, std::unordered_set<std::string>& taken) {
    std::string name;
    // One draw chooses the kind. 0..1 (2%) gives a double-byte name. 2..7 (6%) adds a second
    // capitalised word, as in "Thalor Mi". 8..11 (4%) accents a one-word name. The remaining 88%
    // are plain one-word names of two or three syllables.
    const int kind = rng.Int(0, 99);
    if (kind < 2) {
        name = HangulName(rng);
    } else {
        name = Capitalised(Syllables(rng, rng.Int(2, 3)));
        if (kind < 8) name += " " + Capitalised(Syllables(rng, rng.Int(1, 2)));
        if (kind >= 8 && kind < 12) Accent(rng, name);
    }
    // Character names are capped at 23 bytes, digits included.
    return Unique(rng, std::move(name), taken, 23);
}

// ---------------------------------------------------------------- dates

// Days since 1970-01-01 to the civil date.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    // Shifts the count so day 0 is the first of March in year 0. Moving the epoch this way puts
    // any leap day at the end of a year. 1970-01-01 is 719468 days after that day.
    z += 719468;
    // An era is 400 years, which is 146097 days. The subtraction makes the division round down for
    // days before the shifted epoch.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    // doe is the day within the era, 0..146096.
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections for 4-, 100- and 400-year cycles turn the day of the era into the year of
    // the era, 0..399. For z = 0 (1970-01-01): era 4, doe 135080, yoe 369.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    // doy counts from March 1, 0..365. For the 1970-01-01 example it is 306.
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months counted from March, 0..11, with 153 days in every five months. doy 306 gives mp 10.
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp 0..9 are March to December and mp 10..11 are January and February. mp 10 gives month 1,
    // and day 306 - 306 + 1 = 1.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the next civil year: 1969 + 1 gives 1970.
    y = static_cast<int>(yy + (m <= 2));
}

// "YYYY-MM-DD HH:MM:SS" between 2003-01-01 and 2005-06-30.
std::string LoginDate(Rng& rng) {
    const std::int64_t first = 12053; // 2003-01-01
    const std::int64_t last = 12964;  // 2005-06-30
    int y, m, d;
    // One draw picks the day inside the range given by first and last.
    CivilFromDays(rng.Range(first, last), y, m, d);
    // One draw per statement: the order of function arguments is open.
    const int hour = rng.Int(0, 23);
    const int minute = rng.Int(0, 59);
    const int second = rng.Int(0, 59);
    char text[64];
    // Fixed-width fields, so every date has the 19 characters of "YYYY-MM-DD HH:MM:SS".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, hour, minute, second);
    return text;
}

// ---------------------------------------------------------------- maps

struct MapInfo {
    // width and height bound the coordinates drawn on the map. town marks the maps used as save
    // points and memo points.
    std::string_view name;
    int width, height;
    bool town;
};

// The maps of the program's own map table, and one it does not know.
constexpr std::array<MapInfo, 17> kMaps = {{
    {"harbor_town.gat", 300, 300, true},
    {"harbor_field01.gat", 400, 400, false},
    {"harbor_field02.gat", 400, 380, false},
    {"pine_village.gat", 250, 250, true},
    {"pine_forest01.gat", 360, 360, false},
    {"pine_forest02.gat", 380, 340, false},
    {"desert_city.gat", 320, 320, true},
    {"desert_dunes01.gat", 400, 400, false},
    {"desert_ruins.gat", 200, 220, false},
    {"snow_keep.gat", 280, 300, true},
    {"snow_pass01.gat", 340, 300, false},
    {"iron_mine01.gat", 160, 160, false},
    {"iron_mine02.gat", 180, 160, false},
    {"tower_base.gat", 200, 200, false},
    {"tower_top.gat", 120, 120, false},
    {"novice_camp.gat", 100, 100, true},
    {"hidden_grotto.gat", 140, 140, false},
}};
// The first 16 entries are the maps the map-server configuration lists. kMaps[16] lies outside
// them and is reached only through PickMap, which indexes with kKnownMaps itself.
constexpr size_t kKnownMaps = 16;

// ---------------------------------------------------------------- items

enum ItemType {
    // Written as the TYPE column of item_db2.txt. PoolsOf uses them to decide which inventory and
    // drop lists an item joins.
    kConsumable = 0,
    kUsable = 2,
    kEtc = 3,
    kWeapon = 4,
    kArmor = 5,
    kCard = 6,
    kEgg = 7,
    kPetItem = 8,
    kAmmo = 10
};

// Equipment locations (item LOC and the placement bits of an inventory entry).
enum Loc {
    // Each location is one bit. An equipped inventory entry writes the item's whole LOC as its
    // placement, so a worn two-handed weapon writes 0x22 (34).
    kLocHeadLow = 0x001,
    kLocRightHand = 0x002,
    kLocGarment = 0x004,
    kLocAccessoryRight = 0x008,
    kLocBody = 0x010,
    kLocLeftHand = 0x020,
    kLocShoes = 0x040,
    kLocAccessoryLeft = 0x080,
    kLocHeadTop = 0x100,
    kLocHeadMid = 0x200,
    kLocAmmo = 0x8000,
    // These masks take two bits at once. PoolsOf and BuildInventory compare against them for
    // equality, so an item whose LOC is exactly 0x22 counts as two-handed.
    kLocTwoHand = kLocRightHand | kLocLeftHand,
    kLocAccessory = kLocAccessoryRight | kLocAccessoryLeft,
    kLocHeadTopMid = kLocHeadTop | kLocHeadMid,
};

// Weapon classes (the VIEW of a weapon and the WEAPON part of a character).
enum WeaponClass {
    // Written as the VIEW column of a weapon. When the weapon is held, the same value becomes the
    // character's weapon view. SuitsJob compares against these.
    kDagger = 1,
    kSword = 2,
    kTwoHandSword = 3,
    kSpear = 4,
    kAxe = 6,
    kMace = 8,
    kStaff = 10,
    kBow = 11,
    kKnuckle = 12,
    kInstrument = 13
};

// Nineteen bits, one for each job 0..18 that FirstJobOf knows. ItemLine clears the lowest bit for
// some wearables.
constexpr int kAllJobs = (1 << 19) - 1;

struct BaseItem {
    int id;
    int type;
    const char* name;
    const char* jname;
    int loc;
    int view;
    int power; // attack, defence, or HP healed (negative: SP healed)
    int slots;
    int price;
    int weight;
    int cardOf; // the monster that drops this card
};

// The items every installation starts from; larger ones add made-up ones.
constexpr BaseItem kBaseItems[] = {
    {501, kConsumable, "Ember_Draught", "Ember Draught", 0, 0, 55, 0, 50, 7, 0},
    {502, kConsumable, "Dusk_Draught", "Dusk Draught", 0, 0, 125, 0, 200, 10, 0},
    {503, kConsumable, "Dawn_Draught", "Dawn Draught", 0, 0, 365, 0, 550, 13, 0},
    {505, kConsumable, "Azure_Tonic", "Azure Tonic", 0, 0, -50, 0, 5000, 15, 0},
    {507, kConsumable, "Moss_Salve", "Moss Salve", 0, 0, 24, 0, 18, 7, 0},
    {512, kConsumable, "Sunberry", "Sunberry", 0, 0, 18, 0, 15, 2, 0},
    {513, kConsumable, "Crag_Bread", "Crag Bread", 0, 0, 28, 0, 25, 2, 0},
    {518, kConsumable, "Honey_Wafer", "Honey Wafer", 0, 0, 85, 0, 500, 3, 0},
    {520, kConsumable, "Frost_Pear", "Frost Pear", 0, 0, 40, 0, 70, 2, 0},
    {522, kConsumable, "Creme_Tart", "Cr\xE8me Tart", 0, 0, 175, 0, 900, 5, 0},
    {601, kUsable, "Drift_Wing", "Drift Wing", 0, 0, 0, 0, 60, 5, 0},
    {602, kUsable, "Homing_Feather", "Homing Feather", 0, 0, 0, 0, 300, 5, 0},
    {604, kUsable, "Kinfolk_Seed", "Kinfolk Seed", 0, 0, 0, 0, 2000, 3, 0},
    {609, kUsable, "Glimmer_Lens", "Glimmer Lens", 0, 0, 0, 0, 40, 2, 0},
    {610, kUsable, "Old_Map_Scroll", "Old Map Scroll", 0, 0, 0, 0, 120, 1, 0},
    {901, kEtc, "Wolf_Pelt", "Wolf Pelt", 0, 0, 0, 0, 70, 1, 0},
    {902, kEtc, "Crab_Claw", "Crab Claw", 0, 0, 0, 0, 12, 1, 0},
    {904, kEtc, "Beetle_Shell", "Beetle Shell", 0, 0, 0, 0, 30, 1, 0},
    {905, kEtc, "Moss_Tuft", "Moss Tuft", 0, 0, 0, 0, 6, 1, 0},
    {909, kEtc, "Bog_Jelly", "Bog Jelly", 0, 0, 0, 0, 3, 1, 0},
    {912, kEtc, "Iron_Shard", "Iron Shard", 0, 0, 0, 0, 150, 3, 0},
    {914, kEtc, "Crow_Feather", "Crow Feather", 0, 0, 0, 0, 24, 1, 0},
    {916, kEtc, "Dune_Glass", "Dune Glass", 0, 0, 0, 0, 90, 1, 0},
    {918, kEtc, "Frozen_Fang", "Frozen Fang", 0, 0, 0, 0, 140, 1, 0},
    {920, kEtc, "Ash_Dust", "Ash Dust", 0, 0, 0, 0, 18, 1, 0},
    {922, kEtc, "Reef_Pearl", "Reef Pearl", 0, 0, 0, 0, 600, 1, 0},
    {925, kEtc, "Quartz_Thread", "Quartz Thread", 0, 0, 0, 0, 210, 1, 0},
    {928, kEtc, "Wisp_Residue", "Wisp Residue", 0, 0, 0, 0, 45, 1, 0},
    {930, kEtc, "Rust_Bolt", "Rust Bolt", 0, 0, 0, 0, 60, 2, 0},
    {932, kEtc, "Hollow_Crown_Shard", "Hollow Crown Shard", 0, 0, 0, 0, 2500, 5, 0},
    {935, kEtc, "Koehler_Wing", "K\xF6hler Wing", 0, 0, 0, 0, 35, 1, 0},
    {938, kEtc, "Glint_Ore", "\xB1\xAC\xC0\xFC Ore", 0, 0, 0, 0, 330, 5, 0},
    {1101, kWeapon, "Whittle_Knife", "Whittle Knife", kLocRightHand, kDagger, 17, 3, 50, 40, 0},
    {1104, kWeapon, "Tide_Dirk", "Tide Dirk", kLocRightHand, kDagger, 39, 2, 1450, 50, 0},
    {1201, kWeapon, "Short_Blade", "Short Blade", kLocRightHand, kSword, 44, 3, 1500, 50, 0},
    {1204, kWeapon, "Bastion_Sword", "Bastion Sword", kLocTwoHand, kTwoHandSword, 160, 1, 18000, 200, 0},
    {1301, kWeapon, "Woodcutter_Axe", "Woodcutter Axe", kLocTwoHand, kAxe, 62, 3, 500, 80, 0},
    {1401, kWeapon, "Ash_Spear", "Ash Spear", kLocTwoHand, kSpear, 60, 3, 1850, 100, 0},
    {1501, kWeapon, "Iron_Mace", "Iron Mace", kLocRightHand, kMace, 37, 3, 120, 70, 0},
    {1601, kWeapon, "Oak_Staff", "Oak Staff", kLocRightHand, kStaff, 15, 3, 50, 40, 0},
    {1604, kWeapon, "Ember_Wand", "Ember Wand", kLocRightHand, kStaff, 25, 2, 4500, 50, 0},
    {1701, kWeapon, "Hunting_Bow", "Hunting Bow", kLocTwoHand, kBow, 15, 3, 400, 50, 0},
    {1704, kWeapon, "Gale_Bow", "Gale Bow", kLocTwoHand, kBow, 65, 2, 3200, 90, 0},
    {1801, kWeapon, "Brass_Knuckle", "Brass Knuckle", kLocTwoHand, kKnuckle, 30, 3, 1000, 40, 0},
    {1901, kWeapon, "Reed_Lute", "Reed Lute", kLocTwoHand, kInstrument, 36, 2, 1100, 60, 0},
    {1750, kAmmo, "Iron_Arrow", "Iron Arrow", kLocAmmo, 0, 25, 0, 1, 1, 0},
    {1752, kAmmo, "Frost_Arrow", "Frost Arrow", kLocAmmo, 0, 30, 0, 3, 1, 0},
    {2101, kArmor, "Oak_Buckler", "Oak Buckler", kLocLeftHand, 1, 2, 1, 500, 60, 0},
    {2104, kArmor, "Tower_Shield", "Tower Shield", kLocLeftHand, 3, 6, 0, 5600, 250, 0},
    {2201, kArmor, "Straw_Hat", "Straw Hat", kLocHeadTop, 16, 1, 0, 200, 10, 0},
    {2203, kArmor, "Wire_Glasses", "Wire Glasses", kLocHeadMid, 3, 0, 0, 1200, 10, 0},
    {2205, kArmor, "Iron_Helm", "Iron Helm", kLocHeadTop, 40, 4, 1, 12000, 60, 0},
    {2207, kArmor, "Fox_Mask", "Fox Mask", kLocHeadTopMid, 58, 2, 0, 3500, 20, 0},
    {2209, kArmor, "Clay_Pipe", "Clay Pipe", kLocHeadLow, 12, 0, 0, 800, 10, 0},
    {2301, kArmor, "Cotton_Tunic", "Cotton Tunic", kLocBody, 0, 1, 1, 10, 10, 0},
    {2303, kArmor, "Chain_Vest", "Chain Vest", kLocBody, 0, 4, 1, 5500, 150, 0},
    {2305, kArmor, "Sage_Robe", "Sage Robe", kLocBody, 0, 3, 0, 8500, 60, 0},
    {2401, kArmor, "Sandals", "Sandals", kLocShoes, 0, 1, 1, 400, 20, 0},
    {2403, kArmor, "Trail_Boots", "Trail Boots", kLocShoes, 0, 3, 0, 18000, 40, 0},
    {2501, kArmor, "Travel_Hood", "Travel Hood", kLocGarment, 0, 1, 1, 1000, 20, 0},
    {2503, kArmor, "Storm_Cape", "Storm Cape", kLocGarment, 0, 2, 0, 6500, 40, 0},
    {2601, kArmor, "Copper_Ring", "Copper Ring", kLocAccessory, 0, 0, 0, 30000, 10, 0},
    {2603, kArmor, "Amber_Pendant", "Amber Pendant", kLocAccessory, 0, 0, 1, 15000, 10, 0},
    {2605, kArmor, "Sol_Amulet", "S\xF8l Amulet", kLocAccessory, 0, 0, 0, 22000, 10, 0},
    {4001, kCard, "Moss_Crawler_Card", "Moss Crawler Card", kLocRightHand, 0, 0, 0, 20, 1, 1001},
    {4002, kCard, "Harbor_Crab_Card", "Harbor Crab Card", kLocLeftHand, 0, 0, 0, 20, 1, 1002},
    {4003, kCard, "Dune_Beetle_Card", "Dune Beetle Card", kLocBody, 0, 0, 0, 20, 1, 1003},
    {4004, kCard, "Snow_Hare_Card", "Snow Hare Card", kLocShoes, 0, 0, 0, 20, 1, 1004},
    {4005, kCard, "Ash_Wolf_Card", "Ash Wolf Card", kLocRightHand, 0, 0, 0, 20, 1, 1006},
    {4006, kCard, "Pine_Wisp_Card", "Pine Wisp Card", kLocAccessory, 0, 0, 0, 20, 1, 1005},
    {4007, kCard, "Iron_Golem_Card", "Iron Golem Card", kLocBody, 0, 0, 0, 20, 1, 1024},
    {4008, kCard, "Tower_Wraith_Card", "Tower Wraith Card", kLocGarment, 0, 0, 0, 20, 1, 1025},
    {4009, kCard, "Cinder_Drake_Card", "Cinder Drake Card", kLocHeadTop, 0, 0, 0, 20, 1, 1027},
    {9001, kEgg, "Fox_Kit_Egg", "Fox Kit Egg", 0, 0, 0, 0, 20, 0, 0},
    {9002, kEgg, "Snow_Hare_Egg", "Snow Hare Egg", 0, 0, 0, 0, 20, 0, 0},
    {10001, kPetItem, "Silk_Ribbon", "Silk Ribbon", 0, 0, 0, 0, 500, 1, 0},
    {10002, kPetItem, "Tiny_Bell", "Tiny Bell", 0, 0, 0, 0, 500, 1, 0},
};
// The base-item count; it sets both the size of the even spread in PlanItems and when made-up
// items begin.
constexpr int kBaseItemCount = static_cast<int>(std::size(kBaseItems));

// An owned copy of a base or made-up item, so the names of made-up items live as long as the list.
struct Item {
    int id = 0;
    int type = kEtc;
    std::string name, jname;
    int loc = 0, view = 0, power = 0, slots = 0, price = 0, weight = 0, cardOf = 0;
};

// A template for made-up items: it fixes the type, location and view, and supplies the noun of the
// name.
struct MadeUpKind {
    int type;
    int loc;
    int view;
    std::string_view noun;
};

constexpr std::array<std::string_view, 20> kItemAdjectives = {
    "Ashen", "Gilded", "Frost", "Ember", "Mossy", "Hollow", "Storm",  "Dune",  "Briny", "Pale",
    "Iron",  "Coral",  "Dusk",  "Dawn",  "Quiet", "Bitter", "Silver", "Thorn", "Wild",  "Old"};

// Pick is uniform, so each kind comes up one time in 26. Etc materials take 6 of the 26 and armour
// 7.
constexpr std::array<MadeUpKind, 26> kMadeUpKinds = {{
    {kConsumable, 0, 0, "Draught"},
    {kConsumable, 0, 0, "Broth"},
    {kConsumable, 0, 0, "Tart"},
    {kConsumable, 0, 0, "Salve"},
    {kUsable, 0, 0, "Scroll"},
    {kUsable, 0, 0, "Charm"},
    {kEtc, 0, 0, "Shard"},
    {kEtc, 0, 0, "Pelt"},
    {kEtc, 0, 0, "Fang"},
    {kEtc, 0, 0, "Scale"},
    {kEtc, 0, 0, "Dust"},
    {kEtc, 0, 0, "Resin"},
    {kWeapon, kLocRightHand, kDagger, "Dirk"},
    {kWeapon, kLocRightHand, kSword, "Blade"},
    {kWeapon, kLocTwoHand, kSpear, "Pike"},
    {kWeapon, kLocTwoHand, kBow, "Longbow"},
    {kWeapon, kLocRightHand, kStaff, "Rod"},
    {kWeapon, kLocRightHand, kMace, "Club"},
    {kAmmo, kLocAmmo, 0, "Arrow"},
    {kArmor, kLocHeadTop, 20, "Circlet"},
    {kArmor, kLocBody, 0, "Mail"},
    {kArmor, kLocShoes, 0, "Boots"},
    {kArmor, kLocGarment, 0, "Mantle"},
    {kArmor, kLocAccessory, 0, "Ring"},
    {kArmor, kLocLeftHand, 2, "Guard"},
    {kCard, kLocBody, 0, "Card"},
}};

// Rebuilds the whole item list from the seed's item stream. The same options give the same list in
// WriteItems, WriteMonsters, WritePlayers and ItemIds, which keeps inventories, drops and the item
// database in agreement without any shared state.
std::vector<Item> PlanItems(const Options& options) {
    Rng rng(options.seed, kItemStream);
    std::vector<Item> items;
    // A negative item count is treated as zero and gives an empty list.
    const int wanted = std::max(0, options.items);
    items.reserve(static_cast<size_t>(wanted));
    // Fewer than the base items: an even spread of them, so every type stays.
    const int base = std::min(wanted, kBaseItemCount);
    for (int i = 0; i < base; ++i) {
        // Index i * count / base spreads base picks over the whole table. With N base items and
        // base 4, the indices are 0, N/4, N/2 and 3N/4 (rounded down), so early and late types
        // both stay. With base equal to N, every item is taken in table order.
        const BaseItem& b = kBaseItems[static_cast<size_t>(i) * kBaseItemCount / static_cast<size_t>(base)];
        Item item;
        item.id = b.id;
        item.type = b.type;
        item.name = b.name;
        item.jname = b.jname;
        item.loc = b.loc;
        item.view = b.view;
        item.power = b.power;
        item.slots = b.slots;
        item.price = b.price;
        item.weight = b.weight;
        item.cardOf = b.cardOf;
        items.push_back(std::move(item));
    }
    // Base names are reserved first, so a made-up item can never take the name of a base one.
    std::unordered_set<std::string> names;
    for (const Item& item : items) names.insert(item.name);
    // Made-up IDs start at 20001, above every base ID in the table, and only grow.
    int nextId = 20001;
    for (int i = base; i < wanted; ++i) {
        const MadeUpKind& kind = rng.Pick(kMadeUpKinds);
        Item item;
        item.id = nextId;
        // One time in ten the next ID skips ahead by 2..4, leaving a gap in the IDs as real
        // databases have.
        nextId += rng.Percent(10) ? rng.Int(2, 4) : 1;
        item.type = kind.type;
        item.loc = kind.loc;
        item.view = kind.view;
        // The display name is an adjective and the kind's noun, such as "Gilded Blade". Accent
        // runs before the copy below, so both names carry the accented letter. The key name only
        // has its blanks turned into underscores: "Gilded_Blade".
        std::string jname = std::string(rng.Pick(kItemAdjectives)) + " " + std::string(kind.noun);
        if (rng.Percent(3)) Accent(rng, jname);
        std::string name = jname;
        for (char& c : name)
            if (c == ' ') c = '_';
        // Key names are made unique within 40 bytes; a collision gives something like
        // "Gilded_Blade412".
        item.name = Unique(rng, name, names, 40);
        item.jname = jname;
        switch (kind.type) {
            case kConsumable:
                // One consumable in five restores SP. This is stored as a negative power, which
                // ItemLine turns into the SP columns.
                item.power = rng.Percent(20) ? -rng.Int(20, 120) : rng.Int(15, 450);
                break;
            case kWeapon:
                item.power = rng.Int(12, 180);
                item.slots = rng.Int(0, 4);
                break;
            case kAmmo:
                item.power = rng.Int(20, 45);
                break;
            case kArmor:
                item.power = rng.Int(0, 8);
                item.slots = rng.Int(0, 1);
                break;
            default:
                break;
        }
        // Prices run from 10 to 4000 in steps of ten.
        item.price = rng.Int(1, 400) * 10;
        // Weapons weigh 30..220 and armour 10..200. Everything else weighs 1..20.
        item.weight = kind.type == kWeapon ? rng.Int(30, 220) : kind.type == kArmor ? rng.Int(10, 200) : rng.Int(1, 20);
        items.push_back(std::move(item));
    }
    // Sorted by ID because the base table is not in ID order (the arrows at 1750 and 1752 follow
    // 1901). IDs are unique, so the sort result does not depend on the sort being unstable.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.id < b.id; });
    return items;
}

// The items of a character's inventory, by the list that shows them.
struct ItemPools {
    // Pointers into the vector handed to PoolsOf. They stay valid only while that vector lives and
    // is not changed.
    std::vector<const Item*> consumables, usables, etcs, oneHand, twoHand, ammo, cards, eggs, petItems;
    std::vector<const Item*> shields, headTop, headMid, headLow, headTopMid, bodies, garments, shoes, accessories;
    // Drop lists leave cards out. A monster only drops a card through its cardOf link in
    // WriteMonsters.
    std::vector<const Item*> dropsCommon, dropsRare; // what monsters leave behind
};

// Sorts each item into the lists that show it, in the order of the item vector. Weapons and armour
// also go to the rare drops; consumables, usables, etc items and ammo go to the common drops.
ItemPools PoolsOf(const std::vector<Item>& items) {
    ItemPools p;
    for (const Item& item : items) {
        switch (item.type) {
            case kConsumable:
                p.consumables.push_back(&item);
                p.dropsCommon.push_back(&item);
                break;
            case kUsable:
                p.usables.push_back(&item);
                p.dropsCommon.push_back(&item);
                break;
            case kEtc:
                p.etcs.push_back(&item);
                p.dropsCommon.push_back(&item);
                break;
            case kWeapon:
                (item.loc == kLocTwoHand ? p.twoHand : p.oneHand).push_back(&item);
                p.dropsRare.push_back(&item);
                break;
            case kAmmo:
                p.ammo.push_back(&item);
                p.dropsCommon.push_back(&item);
                break;
            case kCard:
                p.cards.push_back(&item);
                break;
            case kEgg:
                p.eggs.push_back(&item);
                p.dropsRare.push_back(&item);
                break;
            case kPetItem:
                p.petItems.push_back(&item);
                p.dropsRare.push_back(&item);
                break;
            case kArmor:
                p.dropsRare.push_back(&item);
                // Armour is split by its exact LOC. The default branch takes everything else,
                // which includes the accessory mask 0x88.
                switch (item.loc) {
                    case kLocLeftHand:
                        p.shields.push_back(&item);
                        break;
                    case kLocHeadTop:
                        p.headTop.push_back(&item);
                        break;
                    case kLocHeadMid:
                        p.headMid.push_back(&item);
                        break;
                    case kLocHeadLow:
                        p.headLow.push_back(&item);
                        break;
                    case kLocHeadTopMid:
                        p.headTopMid.push_back(&item);
                        break;
                    case kLocBody:
                        p.bodies.push_back(&item);
                        break;
                    case kLocGarment:
                        p.garments.push_back(&item);
                        break;
                    case kLocShoes:
                        p.shoes.push_back(&item);
                        break;
                    default:
                        p.accessories.push_back(&item);
                        break;
                }
                break;
            default:
                break;
        }
    }
    return p;
}

// Writes one item_db2.txt row, one value per column of the header line. Only accessories and body
// armour draw from rng here, so the stream moves only for those rows.
void ItemLine(Out& out, const Item& item, Rng& rng) {
    const bool consumable = item.type == kConsumable;
    // power is split by sign: a positive power on a consumable is HP healed and a negative one is
    // SP healed. Items of other types write zero in both.
    const int hp = consumable && item.power > 0 ? item.power : 0;
    const int sp = consumable && item.power < 0 ? -item.power : 0;
    // Ammunition counts as a weapon for ATK and the element column, but not for range or weapon
    // level.
    const bool weapon = item.type == kWeapon || item.type == kAmmo;
    const bool armor = item.type == kArmor;
    const bool wearable = weapon || armor;
    const bool accessory = armor && item.loc == kLocAccessory;
    // The bonus is drawn once and reused by the stat column, HIT and FLEE. With it, a ring shows
    // matching values across the three.
    const int bonus = accessory ? rng.Int(0, 3) : 0;
    out.Num(item.id); // ID
    out.Comma();
    out.Put(item.name); // NAME
    out.Comma();
    out.Put(item.jname); // JNAME
    out.Comma();
    out.Num(item.type); // TYPE
    out.Comma();
    out.Num(item.price); // PRICE
    out.Comma();
    out.Num(item.price / 2); // SELL
    out.Comma();
    out.Num(item.weight); // WEIGHT
    out.Comma();
    out.Num(weapon ? item.power : 0); // ATK
    out.Comma();
    // Staves also write half their power as MATK: a power of 25 gives 12.
    out.Num(weapon && item.view == kStaff ? item.power / 2 : 0); // MATK
    out.Comma();
    out.Num(armor ? item.power : 0); // DEF
    out.Comma();
    out.Num(armor && item.loc == kLocBody ? rng.Int(0, 5) : 0); // MDEF
    out.Comma();
    // Bows reach 5 cells and every other weapon 1. Ammunition and non-weapons write 0.
    out.Num(item.type == kWeapon ? (item.view == kBow ? 5 : 1) : 0); // RANGE
    out.Comma();
    out.Num(item.slots);                   // SLOT
    for (int stat = 0; stat < 6; ++stat) { // STR AGI VIT INT DEX LUK
        out.Comma();
        // Only the stat column at item.id % 6 gets the bonus. Copper Ring, 2601, gives 2601 % 6 =
        // 3, so the fourth stat column (INT) carries it.
        out.Num(stat == item.id % 6 ? bonus : 0);
    }
    out.Comma();
    // Wearables whose ID divides by 7 lose the lowest job bit. Iron Helm, 2205 = 7 x 315, writes
    // kAllJobs - 1.
    out.Num(wearable ? kAllJobs - (item.id % 7 == 0 ? 1 : 0) : kAllJobs); // JOB
    out.Comma();
    out.Num(2); // GENDER
    out.Comma();
    out.Num(wearable || item.type == kCard ? item.loc : 0); // LOC
    out.Comma();
    // Weapon level grows with attack: a power of 160 gives 1 + 3 = 4.
    out.Num(item.type == kWeapon ? 1 + item.power / 50 : 0); // WLV
    out.Comma();
    // Wearables priced above 5000 need level 40.
    out.Num(wearable ? (item.price > 5000 ? 40 : 0) : 0); // ELV
    out.Comma();
    out.Num(item.view); // VIEW
    out.Comma();
    // Weapons and ammunition whose ID divides by 9 get element id % 4 + 1. Hunting Bow, 1701,
    // gives 1701 % 4 + 1 = 2.
    out.Num(weapon && item.id % 9 == 0 ? item.id % 4 + 1 : 0); // ELE
    out.Comma();                                               // EFF, empty as the server leaves it
    out.Comma();
    out.Num(hp); // HP1
    out.Comma();
    // The second HP value adds a third: a power of 55 writes 55 and 73. SP adds a quarter, so 50
    // gives 62.
    out.Num(hp + hp / 3); // HP2
    out.Comma();
    out.Num(sp); // SP1
    out.Comma();
    out.Num(sp + sp / 4); // SP2
    out.Comma();
    // Cards and anything priced at 15000 or more are marked rare.
    out.Num(item.type == kCard || item.price >= 15000 ? 1 : 0); // RARE
    out.Comma();
    out.Num(item.type == kEgg ? 1 : 0); // BOX
    out.Comma();
    out.Num(accessory ? bonus : 0); // HIT
    out.Comma();
    out.Num(weapon && item.view == kDagger ? 3 : 0); // CRITICAL
    out.Comma();
    out.Num(accessory ? bonus * 2 : 0); // FLEE
    out.Comma();
    // Usables name skill 26 plus the item ID modulo 5: 601 gives 27.
    out.Num(item.type == kUsable ? 26 + item.id % 5 : 0); // SKILLID
    out.EndLine();
}

// The column draws use stream kItemStream + 100. ItemLine therefore never shifts the item stream
// that PlanItems replays for other files.
void WriteItems(Out& out, const Options& options) {
    const std::vector<Item> items = PlanItems(options);
    Rng rng(options.seed, kItemStream + 100);
    // The header is optional and must match the columns ItemLine writes.
    if (options.commentLines) {
        out.Put(
            "// ID,Name,JName,Type,Price,Sell,Weight,ATK,MATK,DEF,MDEF,Range,Slot,STR,AGI,VIT,INT,DEX,LUK,"
            "Job,Gender,Loc,wLV,eLV,View,Ele,Eff,HP1,HP2,SP1,SP2,Rare,Box,Hit,Critical,Flee,SkillID");
        out.EndLine();
    }
    for (const Item& item : items) ItemLine(out, item, rng);
}

// ---------------------------------------------------------------- monsters

struct BaseMonster {
    int id;
    const char* name;
    const char* jname;
    int level;
    bool boss;
};

// The base monsters have consecutive IDs 1001..1030. The cardOf fields of the base cards point at
// these IDs.
constexpr BaseMonster kBaseMonsters[] = {
    {1001, "MOSS_CRAWLER", "Moss Crawler", 3, false},
    {1002, "HARBOR_CRAB", "Harbor Crab", 8, false},
    {1003, "DUNE_BEETLE", "Dune Beetle", 15, false},
    {1004, "SNOW_HARE", "Snow Hare", 6, false},
    {1005, "PINE_WISP", "Pine Wisp", 12, false},
    {1006, "ASH_WOLF", "Ash Wolf", 25, false},
    {1007, "KOEHLER_BAT", "K\xF6hler Bat", 18, false},
    {1008, "SAND_SCORPION", "Sand Scorpion", 30, false},
    {1009, "FROST_IMP", "Frost Imp", 34, false},
    {1010, "MIRE_TOAD", "Mire Toad", 10, false},
    {1011, "THORN_BOAR", "Thorn Boar", 22, false},
    {1012, "EMBER_FOX", "Ember Fox", 28, false},
    {1013, "GLASS_SERPENT", "Glass Serpent", 40, false},
    {1014, "NIGHT_OWL", "Night Owl", 36, false},
    {1015, "GRAVEL_TROLL", "Gravel Troll", 48, false},
    {1016, "REEF_EEL", "Reef Eel", 20, false},
    {1017, "BRAMBLE_SPRITE", "Bramble Sprite", 14, false},
    {1018, "RUST_KNIGHT", "Rust Knight", 55, false},
    {1019, "CORAL_WITCH", "Coral Witch", 52, false},
    {1020, "STORM_HAWK", "Storm Hawk", 44, false},
    {1021, "BOG_SLIME", "\xB0\xAC\xC1\xA4 Slime", 2, false},
    {1022, "QUARTZ_SPIDER", "Quartz Spider", 46, false},
    {1023, "DRIFT_GHOST", "Drift Ghost", 58, false},
    {1024, "IRON_GOLEM", "Iron Golem", 61, false},
    {1025, "TOWER_WRAITH", "Tower Wraith", 66, false},
    {1026, "AETHER_WISP", "\xC6ther Wisp", 38, false},
    {1027, "CINDER_DRAKE", "Cinder Drake", 78, true},
    {1028, "GLACIER_TITAN", "Glacier Titan", 82, true},
    {1029, "HOLLOW_KING", "Hollow King", 90, true},
    {1030, "DUNE_QUEEN", "Dune Queen", 85, true},
};
constexpr int kBaseMonsterCount = static_cast<int>(std::size(kBaseMonsters));

constexpr std::array<std::string_view, 16> kMonsterPrefixes = {
    "Elder",   "Feral",    "Frost",  "Shadow", "Ancient", "Rabid", "Giant", "Lesser",
    "Greater", "Blighted", "Gilded", "Hollow", "Ember",   "Storm", "Mire",  "Pale"};

// A drop rate in hundredths of a percent; a few carry a fraction.
void DropRate(Out& out, Rng& rng, int lo, int hi) {
    // A rate in hundredths of a percent, lo..hi. One time in 25 a single decimal digit is
    // appended, as in "4500.3", which readers must accept.
    const int whole = rng.Int(lo, hi);
    out.Num(whole);
    if (rng.Percent(4)) {
        out.Put('.');
        out.Num(rng.Int(1, 9));
    }
}

// Rebuilds the item list from the item stream for the drop pools and card links. The monster's own
// values come from kMonsterStream.
void WriteMonsters(Out& out, const Options& options) {
    const std::vector<Item> items = PlanItems(options);
    const ItemPools pools = PoolsOf(items);
    Rng rng(options.seed, kMonsterStream);
    if (options.commentLines) {
        out.Put(
            "// ID,Name,JName,LV,HP,EXP,JEXP,Range,ATK1,ATK2,DEF1,DEF2,MDEF1,MDEF2,Hit,Flee,Scale,Race,Ele,"
            "Mode,Speed,aDelay,aMotion,dMotion,Drop1,Drop2,Drop3,Drop4,Drop5,Drop6,Drop7,Drop8");
        out.EndLine();
    }
    std::unordered_set<std::string> names;
    // A negative monster count is treated as zero, but the header line is still written.
    const int wanted = std::max(0, options.monsters);
    int nextId = 1001;
    for (int i = 0; i < wanted; ++i) {
        int id, level;
        bool boss;
        std::string name, jname;
        if (i < kBaseMonsterCount) {
            const BaseMonster& b = kBaseMonsters[i];
            id = b.id;
            name = b.name;
            jname = b.jname;
            level = b.level;
            boss = b.boss;
            // nextId follows the base IDs, so made-up monsters continue from the last base one
            // written (1031 once all 30 are in).
            nextId = id + 1;
            names.insert(name);
        } else {
            // A made-up monster combines a random base with a prefix: "Frost Ash Wolf", with key
            // name "FROST_ASH_WOLF", made unique within 40 bytes.
            const BaseMonster& b = kBaseMonsters[rng.Int(0, kBaseMonsterCount - 1)];
            const std::string_view prefix = rng.Pick(kMonsterPrefixes);
            id = nextId;
            nextId += rng.Percent(5) ? rng.Int(2, 5) : 1;
            jname = std::string(prefix) + " " + b.jname;
            std::string upper(prefix);
            for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            name = Unique(rng, upper + "_" + b.name, names, 40);
            // Adds 1..20 levels and caps the result at 99. 0.8% of made-up monsters become bosses
            // even when their base is not one.
            level = std::min(99, b.level + rng.Int(1, 20));
            boss = b.boss || rng.PerMille(8);
        }
        // For a level-10 non-boss this is 300 + 20..260 HP, so 320 to 560. Bosses take 40 per
        // squared level plus 1000..90000.
        const int hp =
            boss ? level * level * 40 + rng.Int(1000, 90000) : level * level * 3 + rng.Int(20, 60 + level * 20);
        // The job experience written below is three quarters of this value plus up to one point
        // per level.
        const int exp = boss ? level * level * 30 : level * level / 2 + rng.Int(2, 10 + level * 5);
        const int atk1 = level * 3 + rng.Int(3, 10 + level);
        const bool ranged = rng.Percent(15);
        out.Num(id);
        out.Comma();
        out.Put(name);
        out.Comma();
        out.Put(jname);
        out.Comma();
        out.Num(level);
        out.Comma();
        out.Num(hp);
        out.Comma();
        out.Num(exp);
        out.Comma();
        out.Num(exp * 3 / 4 + rng.Int(0, level));
        out.Comma();
        // 15% of monsters are ranged with reach 7..9; the rest reach 1.
        out.Num(ranged ? rng.Int(7, 9) : 1);
        out.Comma();
        out.Num(atk1);
        out.Comma();
        out.Num(atk1 + level + rng.Int(2, 20));
        out.Comma();
        out.Num(rng.Int(0, level / 2 + 5));
        out.Comma();
        out.Num(rng.Int(0, level / 3 + 2));
        out.Comma();
        out.Num(rng.Int(0, level / 3 + 5));
        out.Comma();
        out.Num(rng.Int(0, level / 4 + 2));
        out.Comma();
        out.Num(level + rng.Int(5, 40));
        out.Comma();
        out.Num(level + rng.Int(1, 30));
        out.Comma();
        // Bosses always write size 2. Others write 0..2.
        out.Num(boss ? 2 : rng.Int(0, 2));
        out.Comma();
        out.Num(rng.Int(0, 9));
        // The element level is drawn between the race and element columns. Draws happen in
        // statement order, so this placement fixes which values the stream gives the later
        // columns.
        const int elementLevel = rng.Int(1, 4);
        out.Comma();
        // Element column: level x 20 plus an element 0..9, so level 2 gives 40..49.
        out.Num(elementLevel * 20 + rng.Int(0, 9));
        out.Comma();
        // Bosses share the mode 421. Other monsters take one of six fixed modes.
        out.Num(boss ? 421 : rng.Pick(std::array<int, 6>{129, 131, 133, 137, 145, 161}));
        out.Comma();
        // Speed 100..400 and the three delays below are written in steps of ten.
        out.Num(rng.Int(10, 40) * 10);
        out.Comma();
        out.Num(rng.Int(100, 260) * 10);
        out.Comma();
        out.Num(rng.Int(40, 150) * 10);
        out.Comma();
        out.Num(rng.Int(20, 80) * 10);
        // Drop slots: usually eight, filled from the front, now and then a
        // free one between; a few monsters drop nothing and have no slots.
        int slots = 8;
        // 2% of monsters get no drop slots and their line ends after the last delay. Of the rest,
        // 3% get 4..10 slots, more or fewer than the header's eight. Everyone else gets eight.
        if (rng.Percent(2))
            slots = 0;
        else if (rng.Percent(3))
            slots = rng.Int(4, 10);
        // With at least one slot, 1..slots of them are filled from the front. With none, nothing
        // is filled.
        const int filled = slots == 0 ? 0 : rng.Int(std::min(slots, 1), slots);
        int cardId = 0;
        // The last card whose cardOf names this monster wins. Monsters with no such card leave
        // cardId at 0.
        for (const Item* card : pools.cards)
            if (card->cardOf == id) cardId = card->id;
        for (int s = 0; s < slots; ++s) {
            out.Comma();
            // A comma is written for every slot, so an empty slot stays as an empty field. After
            // the first slot, a filled slot turns empty one time in twenty; the draw only happens
            // for slots inside the filled range.
            if (s >= filled || (s > 0 && rng.Percent(5))) continue; // a free slot
            // The card goes into the last filled slot. If that slot became a gap above, the
            // monster drops no card.
            if (s == filled - 1 && cardId) {
                out.Num(cardId);
                out.Put(':');
                out.Num(rng.Percent(80) ? 1 : rng.Int(1, 5));
                continue;
            }
            // Drops are rare only when a rare pool exists. When the common pool is empty, no
            // percent is drawn and the drop is always rare. Otherwise bosses pick rare half the
            // time and others 12% of the time.
            const bool rare = !pools.dropsRare.empty() && (pools.dropsCommon.empty() || rng.Percent(boss ? 50 : 12));
            if (rare) {
                out.Num(rng.Pick(pools.dropsRare)->id);
                out.Put(':');
                DropRate(out, rng, 1, boss ? 3000 : 150);
            } else if (!pools.dropsCommon.empty()) {
                out.Num(rng.Pick(pools.dropsCommon)->id);
                out.Put(':');
                DropRate(out, rng, 50, 9000);
            }
        }
        out.EndLine();
    }
}

// ---------------------------------------------------------------- accounts

struct Account {
    // Kept as text so the accounts file and the character lines write it unchanged.
    std::string id;
    std::string username, password, loginDate;
    char gender = 'M';
    int logins = 0;
    bool loggedIn = false;
};

// No-sprite GM IDs count up from here. Ordinary IDs stay at or below kLastNormalAccount, and the
// four sprite IDs fill the gap between them.
constexpr int kFirstGMNoSprite = 100004;
constexpr int kLastNormalAccount = 99999;
// Handed out in this order, so a single sprite GM gets 100001 and 100000 comes last.
constexpr int kSpriteIds[4] = {100001, 100002, 100003, 100000};

// A negative option means the default. 10000 accounts give 200 disabled; fewer than three give
// none.
int DisabledCount(const Options& o) {
    if (o.disabledAccounts >= 0) return o.disabledAccounts;
    return o.accounts >= 3 ? std::max(1, o.accounts / 50) : 0;
}
// Default one sprite GM per 50 accounts, at least one and at most three. 120 accounts give 2, and
// 10000 give 3.
int GMSpriteCount(const Options& o) {
    if (o.gmSpriteAccounts >= 0) return o.gmSpriteAccounts;
    return o.accounts >= 4 ? std::min(3, std::max(1, o.accounts / 50)) : 0;
}
// Default one no-sprite GM per 2000 accounts, at least one from eight accounts up. 10000 accounts
// give 5.
int GMNoSpriteCount(const Options& o) {
    if (o.gmAccounts >= 0) return o.gmAccounts;
    return o.accounts >= 8 ? std::max(1, o.accounts / 2000) : 0;
}

// One password in ten is a number 1376..65536. The rest are 6..10 characters from a 32-letter
// alphabet without l, o, 0 and 1.
std::string Password(Rng& rng) {
    if (rng.Percent(10)) return std::to_string(rng.Int(1376, 65536));
    static constexpr std::string_view kChars = "abcdefghijkmnpqrstuvwxyz23456789";
    std::string s;
    const int length = rng.Int(6, 10);
    for (int i = 0; i < length; ++i)
        s.push_back(kChars[static_cast<size_t>(rng.Int(0, static_cast<int>(kChars.size()) - 1))]);
    return s;
}

// The server's own account comes first from the account stream, so the map
// server's configuration can name it without planning every account.
Account ServerAccount(Rng& rng) {
    // The first draws of kAccountStream, in this order: password, date, logins. WriteMapConfig
    // replays exactly this call on a fresh stream, so the order and the place of the call inside
    // PlanAccounts must not change.
    Account a;
    a.id = "1";
    a.username = "link_server";
    a.password = Password(rng);
    a.loginDate = LoginDate(rng);
    a.gender = 'S';
    a.logins = rng.Int(300, 4000);
    a.loggedIn = true;
    return a;
}

// Rebuilds every account from the account stream. WriteAccounts, WritePlayers and AccountIds each
// call it and get the same list for the same options. Index 0 is always the server's own account.
std::vector<Account> PlanAccounts(const Options& options) {
    std::vector<Account> accounts;
    if (options.accounts <= 0) return accounts;
    Rng rng(options.seed, kAccountStream);
    accounts.reserve(static_cast<size_t>(options.accounts));
    accounts.push_back(ServerAccount(rng));
    const int others = options.accounts - 1;
    // With one account only the server's is planned, and the draws below never happen.
    if (others == 0) return accounts;

    // Which positions hold GM accounts (kind 1 with the sprite, 2 without).
    const int sprite = std::min({GMSpriteCount(options), 4, others});
    const int noSprite = std::min(GMNoSpriteCount(options), others - sprite);
    std::vector<int> order(static_cast<size_t>(others));
    for (int i = 0; i < others; ++i) order[static_cast<size_t>(i)] = i;
    std::vector<std::uint8_t> kind(static_cast<size_t>(others), 0);
    const int gms = sprite + noSprite;
    // A partial shuffle: step i swaps in a random position from the unchosen tail. With 5 others
    // and 2 GMs, step 0 draws from 0..4 and step 1 from 1..4. The first `sprite` chosen positions
    // become kind 1 and the rest kind 2.
    for (int i = 0; i < gms; ++i) {
        const int j = rng.Int(i, others - 1);
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
        kind[static_cast<size_t>(order[static_cast<size_t>(i)])] = i < sprite ? 1 : 2;
    }
    // Disabled ones among the ordinary accounts, picked the same way.
    const int normals = others - gms;
    std::vector<int> ordinary;
    ordinary.reserve(static_cast<size_t>(normals));
    for (int i = 0; i < others; ++i)
        if (kind[static_cast<size_t>(i)] == 0) ordinary.push_back(i);
    // Disabled accounts are drawn the same way, but only among ordinary positions, so a GM is
    // never disabled.
    const int disabled = std::min(DisabledCount(options), normals);
    std::vector<std::uint8_t> isDisabled(static_cast<size_t>(others), 0);
    for (int i = 0; i < disabled; ++i) {
        const int j = rng.Int(i, normals - 1);
        std::swap(ordinary[static_cast<size_t>(i)], ordinary[static_cast<size_t>(j)]);
        isDisabled[static_cast<size_t>(ordinary[static_cast<size_t>(i)])] = 1;
    }

    // Ordinary IDs count up from 2 with an occasional gap where an account
    // was deleted, as long as they stay below the GM classes.
    int budget = std::max(0, (kLastNormalAccount - 1) - normals);
    int nextNormal = 2;
    int nextNoSprite = kFirstGMNoSprite;
    int spriteUsed = 0;
    // Starts above any no-sprite ID, which grows by at most 2 per GM, with a margin of 1000.
    int overflowNext = kFirstGMNoSprite + 2 * noSprite + 1000;
    std::unordered_set<std::string> usernames;
    usernames.insert(accounts[0].username);
    for (int i = 0; i < others; ++i) {
        Account a;
        const std::uint8_t k = kind[static_cast<size_t>(i)];
        int id;
        if (k == 1) {
            // Kind-1 accounts take the sprite IDs in array order; there are never more of them
            // than IDs.
            id = kSpriteIds[spriteUsed++];
        } else if (k == 2) {
            id = nextNoSprite;
            // No-sprite IDs skip one number one time in ten.
            nextNoSprite += rng.Percent(10) ? 2 : 1;
        } else {
            // One ordinary account in fifty skips 1..3 IDs, as long as budget remains. The final
            // skip is trimmed to the budget.
            if (budget > 0 && rng.Percent(2)) {
                const int skip = std::min(budget, rng.Int(1, 3));
                nextNormal += skip;
                budget -= skip;
            }
            // More accounts than ordinary IDs: the rest go above the GM IDs.
            id = nextNormal <= kLastNormalAccount ? nextNormal++ : overflowNext++;
        }
        a.id = std::to_string(id);
        // Usernames are two or three syllables. 30% gain 1..999, 1% get an accent, and anything
        // shorter than four bytes gets two more digits, so "ny" could become "ny47".
        std::string user = Syllables(rng, rng.Int(2, 3));
        if (rng.Percent(30)) user += std::to_string(rng.Int(1, 999));
        if (rng.Percent(1)) Accent(rng, user);
        if (user.size() < 4) user += std::to_string(rng.Int(10, 99));
        a.username = Unique(rng, std::move(user), usernames, 23);
        a.password = Password(rng);
        // Only ordinary accounts can be female (35%); GMs are always 'M'.
        a.gender = k == 0 && rng.Percent(35) ? 'F' : 'M';
        // GMs have always logged in, ordinary accounts 88% of the time. Accounts that never logged
        // in write "-" and zero logins.
        a.loggedIn = k != 0 || rng.Percent(88);
        if (a.loggedIn) {
            a.loginDate = LoginDate(rng);
            const int weeks = rng.Int(1, 40);
            // 1..40 weeks times 1..50 logins, so 1 to 2000.
            a.logins = weeks * rng.Int(1, 50);
        } else {
            a.loginDate = "-";
            a.logins = 0;
        }
        if (isDisabled[static_cast<size_t>(i)]) {
            // The Account Editor's mark: "|" and a number on both fields.
            a.username += "|" + std::to_string(rng.Int(10000, 99999));
            a.password += "|" + std::to_string(rng.Int(10000, 99999));
        }
        accounts.push_back(std::move(a));
    }
    return accounts;
}

// One tab-separated line per account: ID, username, password, last login, gender, login count.
void WriteAccounts(Out& out, const Options& options) {
    for (const Account& a : PlanAccounts(options)) {
        out.Put(a.id);
        out.Tab();
        out.Put(a.username);
        out.Tab();
        out.Put(a.password);
        out.Tab();
        out.Put(a.loginDate);
        out.Tab();
        out.Put(a.gender);
        out.Tab();
        out.Num(a.logins);
        out.EndLine();
    }
}

// ---------------------------------------------------------------- characters

constexpr int kMaxSlots = 9;

// Which accounts own characters: those that ever logged in, or, when they
// have too few slots, every account but the server's own.
std::vector<int> CharacterOwners(const std::vector<Account>& accounts, int characters) {
    // Returns indices into accounts and skips index 0, the server. The fallback test is in 64
    // bits: 100 logged-in accounts hold at most 900 characters, so asking for 950 makes every
    // account an owner.
    std::vector<int> owners;
    for (size_t i = 1; i < accounts.size(); ++i)
        if (accounts[i].loggedIn) owners.push_back(static_cast<int>(i));
    if (static_cast<std::int64_t>(owners.size()) * kMaxSlots < characters) {
        owners.clear();
        for (size_t i = 1; i < accounts.size(); ++i) owners.push_back(static_cast<int>(i));
    }
    return owners;
}

// One inventory or cart entry. placement is 0 for carried items and the item's LOC for worn ones;
// cards lists up to four compounded card IDs.
struct Entry {
    int id;
    int quantity;
    int placement;
    int refine;
    int cards[4];
};

// Each entry becomes eleven comma-separated numbers and a blank: Entry{1201, 1, 2, 3, {}} writes
// "0,1201,1,2,1,3,0,0,0,0,0 ".
void PutEntries(Out& out, const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        out.Put("0,");
        out.Num(e.id);
        out.Comma();
        out.Num(e.quantity);
        out.Comma();
        out.Num(e.placement);
        out.Put(",1,");
        out.Num(e.refine);
        out.Put(",0");
        for (int c : e.cards) {
            out.Comma();
            out.Num(c);
        }
        out.Put(' ');
    }
}

// Linear search; the lists it checks hold at most a dozen entries or so.
bool Holds(const std::vector<Entry>& entries, int id) {
    for (const Entry& e : entries)
        if (e.id == id) return true;
    return false;
}

// First job of a job (0 novice, 1 to 6 the first jobs).
int FirstJobOf(int job) {
    // Expects a job 0..18, the range Write draws; other values index outside the table.
    static constexpr int kFirst[19] = {0, 1, 2, 3, 4, 5, 6, 1, 4, 2, 5, 3, 6, 1, 4, 2, 6, 5, 3};
    return kFirst[job];
}

// The weapon classes a job likes to carry.
bool SuitsJob(int job, int weaponClass) {
    // Decided by first job. Job 18 also takes instruments and job 14 knuckles. Novices fall to the
    // default: daggers and swords.
    switch (FirstJobOf(job)) {
        case 1:
            return weaponClass == kSword || weaponClass == kTwoHandSword || weaponClass == kSpear;
        case 2:
            return weaponClass == kStaff || weaponClass == kDagger;
        case 3:
            return weaponClass == kBow || (job == 18 && weaponClass == kInstrument);
        case 4:
            return weaponClass == kMace || (job == 14 && weaponClass == kKnuckle);
        case 5:
            return weaponClass == kAxe || weaponClass == kMace;
        case 6:
            return weaponClass == kDagger || weaponClass == kSword;
        default:
            return weaponClass == kDagger || weaponClass == kSword;
    }
}

class CharacterMaker {
public:
    // Merges one- and two-handed weapons into one list sorted by ID. Picks then index a fixed
    // order, and every weapon class can come up as a redraw for SuitsJob.
    CharacterMaker(const Options& options, const std::vector<Item>& items) : options_(options), pools_(PoolsOf(items)) {
        for (const Item* w : pools_.oneHand) weapons_.push_back(w);
        for (const Item* w : pools_.twoHand) weapons_.push_back(w);
        std::sort(weapons_.begin(), weapons_.end(), [](const Item* a, const Item* b) { return a->id < b->id; });
    }

    // Writes one players.txt line. The draw order (stats, then inventory, then name, then the
    // rest) fixes the output for a seed. BuildInventory must run before the views and item fields
    // are written, since it fills the member lists and views that those fields read.
    void Write(Out& out, Rng& rng, int charId, const Account& account, int slot,
               std::unordered_set<std::string>& names) {
        const int roll = rng.Int(0, 99);
        // 15% novices, 40% first jobs 1..6 and 45% second jobs 7..18.
        const int job = roll < 15 ? 0 : roll < 55 ? rng.Int(1, 6) : rng.Int(7, 18);
        const bool novice = job == 0;
        const bool second = job >= 7;
        const int level = novice ? rng.Int(1, 10) : second ? rng.Int(45, 99) : rng.Int(10, 70);
        const int jobLevel = novice ? rng.Int(1, 10) : rng.Int(1, 50);
        int stats[6];
        // Each stat is 1..min(99, 5 + level): a level-3 character rolls 1..8.
        for (int& s : stats) s = rng.Int(1, std::min(99, 5 + level));
        // A level-50 character with VIT 40 gets 40 + 50 x 28 = 1440 plus 0..50, under the 30000
        // cap.
        const int maxHp = std::min(30000, 40 + level * (8 + stats[2] / 2) + rng.Int(0, 50));
        const int maxSp = 10 + level * (1 + stats[3] / 10) + rng.Int(0, 20);
        // Seven in ten are at full HP and full SP. The rest have a random current value, which can
        // be 0 for SP but never for HP.
        const int hp = rng.Percent(70) ? maxHp : rng.Int(1, maxHp);
        const int sp = rng.Percent(70) ? maxSp : rng.Int(0, maxSp);

        BuildInventory(rng, job, level);

        out.Num(charId);
        out.Tab();
        out.Put(account.id);
        out.Comma();
        out.Num(slot);
        out.Tab();
        out.Put(CharacterName(rng, names));
        out.Tab();
        out.Num(job);
        out.Comma();
        out.Num(level);
        out.Comma();
        out.Num(jobLevel);
        out.Tab();
        // Experience grows with the square of the level; it is computed in 64 bits so the product
        // cannot overflow int.
        out.Num(static_cast<std::int64_t>(level) * level * 53 + rng.Int(0, 5000));
        out.Comma();
        out.Num(static_cast<std::int64_t>(jobLevel) * jobLevel * 31 + rng.Int(0, 3000));
        out.Comma();
        // One character in twenty is rich (1M..50M). The rest carry the product of 0..400 and
        // 0..500, at most 200000.
        if (rng.Percent(5)) {
            out.Num(rng.Int(1000000, 50000000));
        } else {
            const int zeny = rng.Int(0, 400);
            out.Num(static_cast<std::int64_t>(zeny) * rng.Int(0, 500));
        }
        out.Tab();
        out.Num(hp);
        out.Comma();
        out.Num(maxHp);
        out.Comma();
        out.Num(sp);
        out.Comma();
        out.Num(maxSp);
        out.Tab();
        for (int i = 0; i < 6; ++i) {
            if (i) out.Comma();
            out.Num(stats[i]);
        }
        out.Tab();
        out.Num(rng.Percent(60) ? 0 : rng.Int(1, 60));
        out.Comma();
        out.Num(rng.Percent(60) ? 0 : rng.Int(1, 25));
        out.Tab();
        // Only the Cvs layout has these two extra values before option, karma and manner.
        if (options_.layout == Layout::Cvs) {
            out.Num(rng.Percent(95) ? 0 : 1);
            out.Comma();
            out.Num(rng.Percent(90) ? 0 : rng.Int(1, 3));
            out.Comma();
        }
        out.Num(rng.Percent(97) ? 0 : rng.Pick(std::array<int, 3>{1, 2, 8})); // option
        out.Comma();
        out.Num(0); // karma
        out.Comma();
        out.Num(rng.Percent(98) ? 0 : -rng.Int(1, 30)); // manner
        out.Tab();
        out.Num(rng.Percent(25) ? rng.Int(1, 5000) : 0);
        out.Comma();
        out.Num(rng.Percent(15) ? rng.Int(1, 800) : 0);
        out.Tab();
        out.Num(rng.Int(1, 17));
        out.Comma();
        out.Num(rng.Int(0, 8));
        out.Comma();
        out.Num(rng.Int(0, 4));
        out.Tab();
        out.Num(weaponView_);
        out.Comma();
        out.Num(shieldView_);
        out.Comma();
        out.Num(headTop_);
        out.Comma();
        out.Num(headMid_);
        out.Comma();
        out.Num(headLow_);
        out.Tab();
        // Six novices in ten stand in the novice camp (kMaps[15]). Everyone else is on a random
        // map, which can be the unknown one.
        const MapInfo& map = novice && rng.Percent(60) ? kMaps[15] : PickMap(rng);
        out.Put(map.name);
        out.Comma();
        // Positions avoid the map's edge cells 0 and the width itself.
        out.Num(rng.Int(1, map.width - 1));
        out.Comma();
        out.Num(rng.Int(1, map.height - 1));
        out.Tab();
        // Save points lie in the middle third of a town: harbor_town, 300 wide, gives x in
        // 100..200.
        const MapInfo& save = novice ? kMaps[15] : PickTown(rng);
        out.Put(save.name);
        out.Comma();
        out.Num(rng.Int(save.width / 3, save.width * 2 / 3));
        out.Comma();
        out.Num(rng.Int(save.height / 3, save.height * 2 / 3));
        out.Tab(); // field 14: memo points
        // Only non-novices of level 30 and up keep zero to three memo points, each a town and a
        // position followed by a blank.
        if (!novice && level >= 30) {
            const int memos = rng.Int(0, 3);
            for (int i = 0; i < memos; ++i) {
                const MapInfo& m = PickTown(rng);
                out.Put(m.name);
                out.Comma();
                out.Num(rng.Int(1, m.width - 1));
                out.Comma();
                out.Num(rng.Int(1, m.height - 1));
                out.Put(' ');
            }
        }
        out.Tab(); // field 15: inventory
        // The five lists are written back to back into one inventory field, in this fixed order.
        PutEntries(out, weapons);
        PutEntries(out, general);
        PutEntries(out, wearable);
        PutEntries(out, cards);
        PutEntries(out, pets);
        out.Tab(); // field 16: cart, for the merchant jobs
        // Only characters whose first job is 5, from level 10, get a cart; for everyone else the
        // field stays empty.
        if (FirstJobOf(job) == 5 && level >= 10) BuildCart(rng, out);
        out.Tab(); // field 17: skills
        PutSkills(out, rng, job, level, jobLevel);
        // Every line ends with a tab after the skills, so the skill field is never the last byte
        // before the line end.
        out.Tab();
        out.EndLine();
    }

private:
    const MapInfo& PickMap(Rng& rng) {
        // One map in two hundred is the one outside the map server's list, kMaps[16].
        if (rng.PerMille(5)) return kMaps[kKnownMaps]; // a map the program's table lacks
        return kMaps[static_cast<size_t>(rng.Int(0, static_cast<int>(kKnownMaps) - 1))];
    }
    const MapInfo& PickTown(Rng& rng) {
        // Indices 0, 3, 6 and 9 are the four towns other than the novice camp.
        static constexpr int kTowns[4] = {0, 3, 6, 9};
        return kMaps[static_cast<size_t>(kTowns[rng.Int(0, 3)])];
    }

    // Cards compounded into the slots of a weapon or armour piece.
    void Cards(Rng& rng, int slotsOnItem, int out[4]) {
        // All four card slots are cleared first, so an item with no slots or an empty card pool
        // writes zeros.
        for (int i = 0; i < 4; ++i) out[i] = 0;
        if (pools_.cards.empty()) return;
        // Each slot the item has, up to four, gets a random card one time in five. The same card
        // may fill more than one slot.
        for (int i = 0; i < slotsOnItem && i < 4; ++i)
            if (rng.Percent(20)) out[i] = rng.Pick(pools_.cards)->id;
    }

    static int Refine(Rng& rng) {
        // 65% unrefined. Of the rest, 85% are +1..+4 and 15% are +5..+10.
        if (rng.Percent(65)) return 0;
        return rng.Percent(85) ? rng.Int(1, 4) : rng.Int(5, 10);
    }

    // Adds one random item of the pool with a refine and cards. Only a worn piece (non-zero
    // placement) sets the view it was given; a spare in the bag leaves it alone.
    void AddWearable(Rng& rng, const std::vector<const Item*>& pool, int placement, int& view) {
        if (pool.empty()) return;
        const Item* item = rng.Pick(pool);
        Entry e{item->id, 1, placement, Refine(rng), {}};
        Cards(rng, item->slots, e.cards);
        wearable.push_back(e);
        if (placement) view = item->view;
    }

    // Distinct items of a pool into the general list.
    void AddGeneral(Rng& rng, const std::vector<const Item*>& pool, int count, int maxQuantity) {
        // A repeated pick is skipped, not redrawn, so count is an upper bound on how many items
        // are added.
        for (int i = 0; i < count && !pool.empty(); ++i) {
            const Item* item = rng.Pick(pool);
            if (Holds(general, item->id)) continue;
            general.push_back(Entry{item->id, rng.Int(1, maxQuantity), 0, 0, {}});
        }
    }

    // The lists and views are members reused for every character, so each call starts by clearing
    // them. Two characters in a hundred stop here with an empty inventory and all views at 0.
    void BuildInventory(Rng& rng, int job, int level) {
        weapons.clear();
        general.clear();
        wearable.clear();
        cards.clear();
        pets.clear();
        weaponView_ = shieldView_ = headTop_ = headMid_ = headLow_ = 0;
        if (rng.Percent(2)) return; // an empty inventory
        const bool novice = job == 0;

        // Weapons: the first one suiting the job is held.
        const int weaponCount = weapons_.empty() ? 0 : novice ? rng.Int(0, 1) : rng.Int(1, 3);
        int heldLoc = 0;
        for (int i = 0; i < weaponCount; ++i) {
            const Item* w = rng.Pick(weapons_);
            if (i == 0) {
                // Only the first weapon is redrawn, up to six times, towards the job's classes. It
                // may still not suit the job.
                for (int tries = 0; tries < 6 && !SuitsJob(job, w->view); ++tries) w = rng.Pick(weapons_);
            }
            Entry e{w->id, 1, 0, Refine(rng), {}};
            Cards(rng, w->slots, e.cards);
            // The first weapon is held nine times in ten: its placement becomes its LOC and its
            // class becomes the weapon view. Later weapons are only carried.
            if (i == 0 && rng.Percent(90)) {
                e.placement = w->loc;
                heldLoc = w->loc;
                weaponView_ = w->view;
            }
            weapons.push_back(e);
        }
        // Characters whose first job is 3 carry 100..3000 arrows of one kind, never worn.
        if (FirstJobOf(job) == 3 && !pools_.ammo.empty())
            weapons.push_back(Entry{rng.Pick(pools_.ammo)->id, rng.Int(100, 3000), 0, 0, {}});

        AddGeneral(rng, pools_.consumables, rng.Int(1, novice ? 3 : 6), 99);
        AddGeneral(rng, pools_.usables, rng.Int(0, 3), 30);
        AddGeneral(rng, pools_.etcs, novice ? rng.Int(0, 4) : rng.Int(0, 12), 400);

        // Armour: one piece per place, mostly worn.
        const int wear = novice ? 50 : 85;
        // A shield is only possible when the held weapon is not two-handed. When no weapon is
        // held, heldLoc is 0 and the shield is allowed.
        if (heldLoc != kLocTwoHand && rng.Percent(wear / 2))
            AddWearable(rng, pools_.shields, kLocLeftHand, shieldView_);
        int unused = 0;
        if (rng.Percent(wear)) AddWearable(rng, pools_.bodies, kLocBody, unused);
        // 8% wear a top-and-mid headgear, whose one view fills both head views. Otherwise top and
        // mid are drawn on their own.
        if (!pools_.headTopMid.empty() && rng.Percent(8)) {
            AddWearable(rng, pools_.headTopMid, kLocHeadTopMid, headTop_);
            headMid_ = headTop_;
        } else {
            if (rng.Percent(wear / 2)) AddWearable(rng, pools_.headTop, kLocHeadTop, headTop_);
            if (rng.Percent(20)) AddWearable(rng, pools_.headMid, kLocHeadMid, headMid_);
        }
        if (rng.Percent(15)) AddWearable(rng, pools_.headLow, kLocHeadLow, headLow_);
        if (rng.Percent(wear / 2)) AddWearable(rng, pools_.garments, kLocGarment, unused);
        if (rng.Percent(wear / 2)) AddWearable(rng, pools_.shoes, kLocShoes, unused);
        // Right-hand accessories come from level 21, left-hand ones from level 41. Both draw from
        // the same pool, so a character can wear the same ring twice.
        if (level > 20 && rng.Percent(40)) AddWearable(rng, pools_.accessories, kLocAccessoryRight, unused);
        if (level > 40 && rng.Percent(30)) AddWearable(rng, pools_.accessories, kLocAccessoryLeft, unused);
        if (rng.Percent(20)) AddWearable(rng, pools_.bodies, 0, unused); // a spare in the bag

        // One novice in fifty and one other in five carry 1..3 loose cards. A card already held is
        // skipped.
        if (!pools_.cards.empty() && rng.Percent(novice ? 2 : 20)) {
            const int count = rng.Int(1, 3);
            for (int i = 0; i < count; ++i) {
                const Item* c = rng.Pick(pools_.cards);
                if (!Holds(cards, c->id)) cards.push_back(Entry{c->id, rng.Int(1, 2), 0, 0, {}});
            }
        }
        if (!pools_.eggs.empty() && rng.Percent(3)) pets.push_back(Entry{rng.Pick(pools_.eggs)->id, 1, 0, 0, {}});
        if (!pools_.petItems.empty() && rng.Percent(3))
            pets.push_back(Entry{rng.Pick(pools_.petItems)->id, 1, 0, 0, {}});
    }

    // Writes 0..10 distinct items, 60% etc materials and 40% consumables, each with 1..500 pieces.
    // A draw from an empty pool or a repeated item is skipped, so fewer may appear.
    void BuildCart(Rng& rng, Out& out) {
        cart_.clear();
        const int count = rng.Int(0, 10);
        for (int i = 0; i < count; ++i) {
            const std::vector<const Item*>& pool = rng.Percent(60) ? pools_.etcs : pools_.consumables;
            if (pool.empty()) continue;
            const Item* item = rng.Pick(pool);
            if (Holds(cart_, item->id)) continue;
            cart_.push_back(Entry{item->id, rng.Int(1, 500), 0, 0, {}});
        }
        PutEntries(out, cart_);
    }

    // Basic skill for everyone past level 1, then skills of the first job
    // and of the second; IDs in ascending order.
    static void PutSkills(Out& out, Rng& rng, int job, int level, int jobLevel) {
        // A novice at base and job level 1 has no skills and leaves the field empty.
        if (job == 0 && level == 1 && jobLevel == 1) return;
        out.Put("1,");
        // The basic skill: novices have it at their job level, up to 9; everyone else at 9.
        out.Num(job == 0 ? std::min(9, jobLevel) : 9);
        out.Put(' ');
        const int first = FirstJobOf(job);
        if (first > 0) {
            // Each first job owns twelve IDs: first job 1 has 5..16 and first job 6 has 65..76.
            // Each one is learnt with probability 55% at level 1..10.
            const int base = 5 + (first - 1) * 12;
            for (int id = base; id < base + 12; ++id) {
                if (!rng.Percent(55)) continue;
                out.Num(id);
                out.Comma();
                out.Num(rng.Int(1, 10));
                out.Put(' ');
            }
        }
        if (job >= 7) {
            // Each second job owns fifteen IDs from 100: job 7 has 100..114 and job 18 has
            // 265..279. They are all above the first-job IDs, so the field stays in ascending
            // order.
            const int base = 100 + (job - 7) * 15;
            for (int id = base; id < base + 15; ++id) {
                if (!rng.Percent(45)) continue;
                out.Num(id);
                out.Comma();
                out.Num(rng.Int(1, 10));
                out.Put(' ');
            }
        }
    }

    // A reference: the Options passed in must outlive the maker.
    const Options& options_;
    // Its pointers refer to the items vector the constructor was given, which must stay alive and
    // unchanged while the maker is used.
    ItemPools pools_;
    // All weapons in ID order, the list the inventory's weapon picks draw from.
    std::vector<const Item*> weapons_;
    // Per-character lists, filled by BuildInventory and BuildCart and cleared on each use.
    std::vector<Entry> weapons, general, wearable, cards, pets, cart_;
    // Views of the held weapon, the shield and the three head places, set by BuildInventory and
    // written by Write.
    int weaponView_ = 0, shieldView_ = 0, headTop_ = 0, headMid_ = 0, headLow_ = 0;
};

// Rebuilds the accounts and items from their own streams, so character lines name the same account
// IDs and item IDs as the other files.
void WritePlayers(Out& out, const Options& options) {
    const int wanted = std::max(0, options.characters);
    if (wanted == 0) return;
    const std::vector<Account> accounts = PlanAccounts(options);
    const std::vector<Item> items = PlanItems(options);
    // When every logged-in owner together cannot hold the characters, all accounts but the
    // server's become owners.
    const std::vector<int> owners = CharacterOwners(accounts, wanted);
    if (owners.empty()) return;
    Rng rng(options.seed, kPlayerStream);

    // Each character goes to an owner drawn at random (the next one with a
    // free slot when that one is full); slots count up per account.
    std::vector<std::uint8_t> used(accounts.size(), 0);
    std::unordered_set<std::string> names;
    names.reserve(static_cast<size_t>(wanted) * 2);
    CharacterMaker maker(options, items);
    int charId = 150000;
    for (int c = 0; c < wanted; ++c) {
        // The owner is drawn at random. A full owner passes the character on to the next owner in
        // the list, wrapping round.
        size_t pick = static_cast<size_t>(rng.Int(0, static_cast<int>(owners.size()) - 1));
        size_t tries = 0;
        // tries stops the probe after one pass over the owners, so the search ends even when every
        // slot is taken.
        while (used[static_cast<size_t>(owners[pick])] >= kMaxSlots && tries++ < owners.size())
            pick = (pick + 1) % owners.size();
        const int owner = owners[pick];
        // When every slot is taken the loop stops, and the file holds fewer characters than
        // wanted.
        if (used[static_cast<size_t>(owner)] >= kMaxSlots) break; // CheckOptions refuses this
        const int slot = used[static_cast<size_t>(owner)]++;
        maker.Write(out, rng, charId, accounts[static_cast<size_t>(owner)], slot, names);
        // Character IDs start at 150000 and skip 2..6 numbers three times in a hundred.
        charId += rng.Percent(3) ? rng.Int(2, 6) : 1;
    }
}

// ---------------------------------------------------------------- configuration

std::string_view DataDir(const Options& o) { return o.layout == Layout::V110 ? "data" : "etc"; }
// Must agree with the directories PathsOf builds for the same layout, since the configurations
// name files by these paths.
std::string_view ConfigDir(const Options& o) { return o.layout == Layout::V110 ? "config" : "cfg"; }

// Writes the text and ends the line, so empty text gives a blank line.
void Line(Out& out, std::string_view text) {
    out.Put(text);
    out.EndLine();
}
// Writes "key: value", the form the configuration's own notes describe.
void Setting(Out& out, std::string_view key, std::string_view value) {
    out.Put(key);
    out.Put(": ");
    out.Put(value);
    out.EndLine();
}

// Fixed text; only the data directory in the account file paths depends on the options.
void WriteLoginConfig(Out& out, const Options& o) {
    const std::string data(DataDir(o));
    Line(out, "// Durnap login server configuration.");
    Line(out, "// Every setting is one line: the key, a colon, a blank and the value.");
    Line(out, "// Lines that begin with two slashes are notes and are left alone.");
    Line(out, "");
    Line(out, "// Address and port the login server listens on.");
    Setting(out, "login_ip", "127.0.0.1");
    Setting(out, "login_port", "6900");
    Line(out, "");
    Line(out, "// Let players make an account by logging in as name_M or name_F (1 yes, 0 no).");
    Setting(out, "allow_new_accounts", "1");
    Line(out, "");
    Line(out, "// Where the accounts live.");
    Setting(out, "account_filename", data + "/accounts.txt");
    Setting(out, "gm_account_filename", data + "/gm_accounts.txt");
    Line(out, "");
    Line(out, "// Log of every login.");
    Setting(out, "login_log_filename", "log/login.log");
    Setting(out, "log_login", "1");
    Line(out, "");
    Line(out, "// Format of the last-login date written into accounts.txt.");
    Setting(out, "date_format", "%Y-%m-%d %H:%M:%S");
    Line(out, "");
    Line(out, "// Lowest GM level that may log in while the server is closed (0 everyone).");
    Setting(out, "min_level_to_connect", "0");
    Setting(out, "console", "off");
}

void WriteMapConfig(Out& out, const Options& o) {
    // A fresh account stream replays the first draws of PlanAccounts, so userid and passwd match
    // the first line of accounts.txt.
    Rng rng(o.seed, kAccountStream); // the server's own account, as accounts.txt has it
    const Account server = ServerAccount(rng);
    const std::string data(DataDir(o)), config(ConfigDir(o));
    Line(out, "// Durnap map server configuration.");
    Line(out, "// Every setting is one line: the key, a colon, a blank and the value.");
    Line(out, "");
    Line(out, "// The account the map server logs in with: the first line of accounts.txt.");
    Setting(out, "userid", server.username);
    Setting(out, "passwd", server.password);
    Line(out, "");
    Line(out, "// Character server to report to, and this server's own address.");
    Setting(out, "char_ip", "127.0.0.1");
    Setting(out, "char_port", "6121");
    Setting(out, "map_ip", "127.0.0.1");
    Setting(out, "map_port", "5121");
    Line(out, "");
    Line(out, "// Experience, job experience and drop multipliers.");
    Setting(out, "base_mult", "1");
    Setting(out, "job_mult", "1");
    Setting(out, "drop_mult", "1");
    Line(out, "");
    Line(out, "// Give every GM 32500 HP and SP (1 yes, 0 no).");
    Setting(out, "super_gms", "0");
    Line(out, "");
    Line(out, "// Let the !jobchange command give the 2-2 classes (1 yes, 0 no).");
    Setting(out, "job_change22", "0");
    Line(out, "");
    Line(out, "// Databases.");
    Setting(out, "item_db", config + "/item_db2.txt");
    Setting(out, "mob_db", config + "/monster2.txt");
    Setting(out, "motd_txt", config + "/motd.txt");
    Setting(out, "autosave_time", "60");
    Line(out, "");
    Line(out, "// Maps to load.");
    // Only the sixteen known maps are listed, so the unknown map that some characters stand on is
    // absent from this list.
    for (size_t i = 0; i < kKnownMaps; ++i) Setting(out, "map", kMaps[i].name);
    Line(out, "");
    Line(out, "// Where characters are saved.");
    Setting(out, "char_txt", data + "/players.txt");
}

// Fixed content; the options only affect the line endings through Out.
void WriteGrfFiles(Out& out, const Options&) {
    Setting(out, "data", "C:\\GAMECL~1\\data.grf");
    Setting(out, "sdata", "C:\\GAMECL~1\\sdata.grf");
}

template <typename Writer>
std::string TextOf(const Options& options, Writer write) {
    Out out(options.crlf);
    write(out, options);
    return out.TakeText();
}

// Writes one file; the text is made straight into it.
template <typename Writer>
bool WriteFile(const std::filesystem::path& path, const Options& options, Writer write, Installation* installation,
               std::string* error) {
    // Opened in binary so the bytes are exactly what Out wrote: "\n" stays "\n" and CRLF appears
    // only when the crlf option asks for it.
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file) {
        if (error) *error = "cannot create " + path.string();
        return false;
    }
    Out out(options.crlf, file);
    write(out, options);
    // The file is closed even when writing failed. Both the write result and the close result
    // decide success.
    const bool written = out.Finish();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        if (error) *error = "cannot write " + path.string();
        return false;
    }
    // A file is recorded with its line and byte counts only after it was written and closed
    // without error.
    if (installation) installation->files.push_back(WrittenFile{path, out.lines(), out.bytes()});
    return true;
}

} // namespace

// Returns an empty string when the options are usable, otherwise the reason. Negative GM and
// disabled counts are not refused, since negative means the default there.
std::string CheckOptions(const Options& o) {
    if (o.accounts < 0 || o.characters < 0 || o.items < 0 || o.monsters < 0) return "sizes cannot be negative";
    if (o.characters > 0 && o.accounts < 2) return "characters need at least one account besides the server's own";
    // Nine slots for every account but the server's: 10000 accounts allow at most 9999 x 9 = 89991
    // characters.
    if (static_cast<std::int64_t>(o.accounts - 1) * kMaxSlots < o.characters)
        return "too many characters: at most 9 per account besides the server's own";
    // Four sprite IDs exist. PlanAccounts caps at four anyway, but this check refuses the request
    // outright.
    if (o.gmSpriteAccounts > 4) return "at most 4 GM accounts with the sprite (IDs 100000 to 100003)";
    return {};
}

std::string AccountsText(const Options& options) { return TextOf(options, WriteAccounts); }
std::string PlayersText(const Options& options) { return TextOf(options, WritePlayers); }
std::string ItemDbText(const Options& options) { return TextOf(options, WriteItems); }
std::string MonsterText(const Options& options) { return TextOf(options, WriteMonsters); }
std::string LoginServerConfigText(const Options& options) { return TextOf(options, WriteLoginConfig); }
std::string MapServerConfigText(const Options& options) { return TextOf(options, WriteMapConfig); }
std::string GrfFilesText(const Options& options) { return TextOf(options, WriteGrfFiles); }

// The IDs accounts.txt would hold, in file order, server's first.
std::vector<std::string> AccountIds(const Options& options) {
    std::vector<std::string> ids;
    for (Account& a : PlanAccounts(options)) ids.push_back(std::move(a.id));
    return ids;
}

// The item IDs of item_db2.txt in ascending order, as decimal text.
std::vector<std::string> ItemIds(const Options& options) {
    std::vector<std::string> ids;
    for (const Item& item : PlanItems(options)) ids.push_back(std::to_string(item.id));
    return ids;
}

// The V110 layout uses data/ and config/ and keeps grf-files.txt at the root. The other layout
// uses etc/ and cfg/, with grf-files.txt inside cfg/.
InstallationPaths PathsOf(const std::filesystem::path& root, Layout layout) {
    InstallationPaths p;
    p.root = root;
    const bool v110 = layout == Layout::V110;
    p.dataDirectory = root / (v110 ? "data" : "etc");
    p.configDirectory = root / (v110 ? "config" : "cfg");
    p.accounts = p.dataDirectory / "accounts.txt";
    p.players = p.dataDirectory / "players.txt";
    p.monsters = p.configDirectory / "monster2.txt";
    p.items = p.configDirectory / "item_db2.txt";
    p.loginServerConfig = p.configDirectory / "login-server-config.txt";
    p.mapServerConfig = p.configDirectory / "map-server-config.txt";
    p.grfFiles = (v110 ? root : p.configDirectory) / "grf-files.txt";
    return p;
}

bool WriteInstallation(const std::filesystem::path& root, const Options& options, Installation* installation,
                       std::string* error) {
    // Options are checked before any directory is made, so refused options leave the disk
    // untouched.
    if (const std::string problem = CheckOptions(options); !problem.empty()) {
        if (error) *error = problem;
        return false;
    }
    const InstallationPaths paths = PathsOf(root, options.layout);
    if (installation) {
        installation->paths = paths;
        installation->files.clear();
    }
    std::error_code ec;
    // The error_code form reports failure through ec instead of throwing. The configuration
    // directory is only tried when the data directory succeeded.
    std::filesystem::create_directories(paths.dataDirectory, ec);
    if (!ec) std::filesystem::create_directories(paths.configDirectory, ec);
    if (ec) {
        if (error) *error = "cannot create the directories under " + root.string() + ": " + ec.message();
        return false;
    }
    // Files are written in this order, and the first failure stops the rest. On failure,
    // installation->files lists only the files written before it, and the error names the file
    // that failed.
    return WriteFile(paths.accounts, options, WriteAccounts, installation, error) &&
           WriteFile(paths.players, options, WritePlayers, installation, error) &&
           WriteFile(paths.monsters, options, WriteMonsters, installation, error) &&
           WriteFile(paths.items, options, WriteItems, installation, error) &&
           WriteFile(paths.loginServerConfig, options, WriteLoginConfig, installation, error) &&
           WriteFile(paths.mapServerConfig, options, WriteMapConfig, installation, error) &&
           WriteFile(paths.grfFiles, options, WriteGrfFiles, installation, error);
}

} // namespace velkor::durnapgen
