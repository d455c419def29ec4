// The made-up installation generator of bench/: benchmarks trust it to write
// valid databases of the sizes asked for, byte for byte the same every run.

#include "durnap_generator.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace velkor {
namespace {

namespace fs = std::filesystem;
using durnapgen::Layout;
using durnapgen::Options;

// Makes a fresh test directory named after stem and returns it as a std::filesystem path.
fs::path NewRoot(const char* stem) { return fs::path(test::NewDirectory(QString::fromLatin1(stem)).toStdString()); }

// Reads the whole file in binary mode so that CR bytes survive; a file that cannot be opened reads
// as empty.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps empty parts: "a,,b" gives {"a", "", "b"}, "" gives {""}, and a trailing separator gives a
// trailing empty part. The players check relies on that last rule.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Lines without their ends; fails the test on a line end other than the one asked for.
std::vector<std::string> Lines(const std::string& text, bool crlf, const std::string& what) {
    std::vector<std::string> lines;
    // Empty text gives no lines and skips the line-end check.
    if (text.empty()) return lines;
    EXPECT_EQ(text.back(), '\n') << what << ": last line has no line end";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // In CR LF mode every line must end in CR, which is then removed.
        if (crlf) {
            EXPECT_TRUE(!line.empty() && line.back() == '\r') << what << ": line without CR LF: " << line;
            if (!line.empty() && line.back() == '\r') line.pop_back();
        }
        // Any CR still left is stray; in LF mode this rejects every CR.
        EXPECT_EQ(line.find('\r'), std::string::npos) << what << ": stray CR in " << line;
        lines.push_back(std::move(line));
        // The loop stops when start reaches the size, so a final '\n' adds no empty line:
        // "a\r\nb\r\n" gives {"a", "b"}.
        start = end + 1;
    }
    return lines;
}

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool IsComment(const std::string& line) { return line.rfind("//", 0) == 0; }

// Files are keyed by path relative to root with forward slashes, so trees under different roots
// compare equal when they match.
std::map<std::string, std::string> FilesUnder(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), root).generic_string()] = Slurp(entry.path());
    return files;
}

TEST(DurnapGenerator, SameOptionsGiveTheSameBytesAndAnotherSeedOthers) {
    Options options;
    options.seed = 77;
    options.accounts = 60;
    options.characters = 150;
    const fs::path first = NewRoot("gen-a"), second = NewRoot("gen-b"), third = NewRoot("gen-c");
    std::string error;
    // nullptr: this test needs no Installation record.
    ASSERT_TRUE(durnapgen::WriteInstallation(first, options, nullptr, &error)) << error;
    ASSERT_TRUE(durnapgen::WriteInstallation(second, options, nullptr, &error)) << error;
    const auto a = FilesUnder(first), b = FilesUnder(second);
    EXPECT_EQ(a.size(), 7u);
    // Map equality compares both the relative names and every byte.
    EXPECT_TRUE(a == b) << "two runs with the same options differ";

    // Changing only the seed must change these three databases.
    options.seed = 78;
    ASSERT_TRUE(durnapgen::WriteInstallation(third, options, nullptr, &error)) << error;
    const auto c = FilesUnder(third);
    EXPECT_NE(a.at("data/accounts.txt"), c.at("data/accounts.txt"));
    EXPECT_NE(a.at("data/players.txt"), c.at("data/players.txt"));
    EXPECT_NE(a.at("config/monster2.txt"), c.at("config/monster2.txt"));
}

struct SizeCase {
    Layout layout;
    bool crlf;
    int accounts, characters, items, monsters;
};

TEST(DurnapGenerator, WritesTheLinesAskedForInEitherLayout) {
    // The cases cover both layouts, both line ends and a minimal run of one account with no
    // characters, items or monsters.
    const SizeCase cases[] = {
        {Layout::V110, true, 12, 20, 77, 30},
        {Layout::Cvs, true, 40, 120, 10, 5},
        {Layout::V110, false, 1, 0, 0, 0},
        {Layout::Cvs, false, 300, 2000, 500, 200},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.layout == Layout::V110 ? "v1.10 " : "CVS ") << c.accounts << " accounts");
        Options options;
        options.layout = c.layout;
        options.crlf = c.crlf;
        options.accounts = c.accounts;
        options.characters = c.characters;
        options.items = c.items;
        options.monsters = c.monsters;
        const fs::path root = NewRoot("gen-size");
        durnapgen::Installation installation;
        std::string error;
        ASSERT_TRUE(durnapgen::WriteInstallation(root, options, &installation, &error)) << error;

        const bool v110 = c.layout == Layout::V110;
        // The layout picks the directory names: V110 uses data and config with grf-files.txt at
        // the root, Cvs uses etc and cfg with grf-files.txt in the config directory.
        const fs::path data = root / (v110 ? "data" : "etc"), config = root / (v110 ? "config" : "cfg");
        const fs::path grf = v110 ? root / "grf-files.txt" : config / "grf-files.txt";
        EXPECT_EQ(installation.paths.accounts, data / "accounts.txt");
        EXPECT_EQ(installation.paths.grfFiles, grf);
        // The other layout's data directory must not be created.
        EXPECT_FALSE(fs::exists(root / (v110 ? "etc" : "data")));

        // The item and monster files hold one line more than the entries asked for, so with 0
        // items the item file holds a single line.
        const std::map<fs::path, size_t> expected = {
            {data / "accounts.txt", size_t(c.accounts)},
            {data / "players.txt", size_t(c.characters)},
            {config / "item_db2.txt", size_t(c.items) + 1},
            {config / "monster2.txt", size_t(c.monsters) + 1},
        };
        // Lines also fails the test on any wrong line end.
        for (const auto& [path, lines] : expected) {
            ASSERT_TRUE(fs::exists(path)) << path;
            EXPECT_EQ(Lines(Slurp(path), c.crlf, path.string()).size(), lines) << path;
        }
        // The configuration files are only required to be non-empty with correct line ends.
        for (const fs::path& path : {config / "login-server-config.txt", config / "map-server-config.txt", grf})
            EXPECT_FALSE(Lines(Slurp(path), c.crlf, path.string()).empty()) << path;
        // The Installation record lists seven files, and each listed byte and line count must
        // match what is on disk.
        ASSERT_EQ(installation.files.size(), 7u);
        for (const durnapgen::WrittenFile& file : installation.files) {
            const std::string bytes = Slurp(file.path);
            EXPECT_EQ(file.bytes, bytes.size()) << file.path;
            EXPECT_EQ(file.lines, Lines(bytes, c.crlf, file.path.string()).size()) << file.path;
        }
    }
}

// Large enough that players.txt goes to disk in several blocks.
TEST(DurnapGenerator, StreamedFilesEqualTheTextsInMemory) {
    Options options;
    options.seed = 5;
    options.accounts = 2000;
    options.characters = 6000;
    const fs::path root = NewRoot("gen-stream");
    durnapgen::Installation installation;
    std::string error;
    ASSERT_TRUE(durnapgen::WriteInstallation(root, options, &installation, &error)) << error;
    // 2u << 20 = 2097152 bytes, the size the test takes as enough for several blocks.
    EXPECT_GT(fs::file_size(installation.paths.players), 2u << 20);
    // Streamed output must equal the text built in memory for the same options.
    EXPECT_EQ(Slurp(installation.paths.players), durnapgen::PlayersText(options));
    EXPECT_EQ(Slurp(installation.paths.accounts), durnapgen::AccountsText(options));
    EXPECT_EQ(Slurp(installation.paths.items), durnapgen::ItemDbText(options));
    EXPECT_EQ(Slurp(installation.paths.monsters), durnapgen::MonsterText(options));
    EXPECT_EQ(Slurp(installation.paths.mapServerConfig), durnapgen::MapServerConfigText(options));
}

// The texts of the four databases, read from disk or generated in memory.
struct Databases {
    std::string accounts, players, items, monsters;
};

// Builds the four texts in memory without writing any file.
Databases Generated(const Options& options) {
    return {durnapgen::AccountsText(options), durnapgen::PlayersText(options), durnapgen::ItemDbText(options),
            durnapgen::MonsterText(options)};
}

// What the readers rely on: field counts, separators, IDs that exist.
// Counts of -1 in the options are not checked.
void CheckDatabases(const Databases& files, const Options& options) {
    // Accounts: exactly the count asked for, each line six tab fields and at least 11 bytes.
    const std::vector<std::string> accounts = Lines(files.accounts, options.crlf, "accounts");
    ASSERT_EQ(accounts.size(), size_t(options.accounts));
    std::set<std::string> accountIds;
    int disabled = 0, gmSprite = 0, gmNoSprite = 0;
    for (size_t i = 0; i < accounts.size(); ++i) {
        const auto f = Split(accounts[i], '\t');
        ASSERT_EQ(f.size(), 6u) << accounts[i];
        EXPECT_GE(accounts[i].size(), 11u) << accounts[i];
        EXPECT_TRUE(accountIds.insert(f[0]).second) << "repeated ID " << f[0];
        // The first account has "S" in field 4; every later one has "M" or "F".
        EXPECT_TRUE(f[4] == (i == 0 ? "S" : "M") || (i > 0 && f[4] == "F")) << accounts[i];
        // A disabled account carries '|' in both its user name and its password, and in the user
        // name the mark after '|' is 5 bytes.
        const bool userMark = f[1].find('|') != std::string::npos, passMark = f[2].find('|') != std::string::npos;
        EXPECT_EQ(userMark, passMark) << accounts[i];
        if (userMark) {
            ++disabled;
            const std::string mark = f[1].substr(f[1].find('|') + 1);
            EXPECT_EQ(mark.size(), 5u) << accounts[i];
        }
        // Field 3 is "-" or a 19-byte time whose positions 4 and 7 hold '-'.
        EXPECT_TRUE(f[3] == "-" || (f[3].size() == 19 && f[3][4] == '-' && f[3][7] == '-')) << accounts[i];
        // std::stol throws on a non-numeric ID, which ends the test. The first ID must be 1, IDs
        // 100000 to 100003 count as GM accounts with a sprite, 100004 and up as GM accounts
        // without one, and all others must be at least 2.
        const long id = std::stol(f[0]);
        if (i == 0) {
            EXPECT_EQ(id, 1);
        } else if (id >= 100000 && id <= 100003) {
            ++gmSprite;
        } else if (id >= 100004) {
            ++gmNoSprite;
        } else {
            EXPECT_GE(id, 2);
        }
    }
    EXPECT_EQ(accountIds.size(), accounts.size());
    // A negative count in the options skips its check.
    if (options.disabledAccounts >= 0) {
        EXPECT_EQ(disabled, options.disabledAccounts);
    }
    if (options.gmSpriteAccounts >= 0) {
        EXPECT_EQ(gmSprite, options.gmSpriteAccounts);
    }
    if (options.gmAccounts >= 0) {
        EXPECT_EQ(gmNoSprite, options.gmAccounts);
    }

    std::set<std::string> itemIds;
    // Items: comments are skipped; every entry has 37 comma fields, a unique ID and no tab, and
    // the entry count equals options.items.
    for (const std::string& line : Lines(files.items, options.crlf, "items")) {
        if (IsComment(line)) continue;
        const auto f = Split(line, ',');
        ASSERT_EQ(f.size(), 37u) << line;
        EXPECT_TRUE(itemIds.insert(f[0]).second) << "repeated item " << f[0];
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    }
    EXPECT_EQ(itemIds.size(), size_t(options.items));

    size_t monsters = 0;
    // Monsters have at least 24 fields; each non-empty field from index 24 on must be two parts
    // split by ':', the first an existing item ID.
    for (const std::string& line : Lines(files.monsters, options.crlf, "monsters")) {
        if (IsComment(line)) continue;
        ++monsters;
        const auto f = Split(line, ',');
        ASSERT_GE(f.size(), 24u) << line;
        for (size_t s = 24; s < f.size(); ++s) {
            if (f[s].empty()) continue;
            const auto drop = Split(f[s], ':');
            ASSERT_EQ(drop.size(), 2u) << f[s];
            EXPECT_TRUE(itemIds.count(drop[0])) << "drop of a missing item " << f[s];
        }
    }

    EXPECT_EQ(monsters, size_t(options.monsters));

    const bool cvs = options.layout == Layout::Cvs;
    std::set<std::string> takenSlots;
    bool nameWithAC = false;
    size_t characters = 0;
    for (const std::string& line : Lines(files.players, options.crlf, "players")) {
        ++characters;
        const auto f = Split(line, '\t');
        // Nineteen tab fields with the last one empty, meaning every line ends with a tab.
        ASSERT_EQ(f.size(), 19u) << line;
        EXPECT_TRUE(f[18].empty()) << line;
        const auto owner = Split(f[1], ',');
        ASSERT_EQ(owner.size(), 2u) << line;
        // The owning account must exist and must not be account 1, the first account.
        EXPECT_TRUE(accountIds.count(owner[0]) && owner[0] != "1") << "character of a missing account: " << line;
        // Field 1 is "account,slot", and no two characters may share it.
        EXPECT_TRUE(takenSlots.insert(f[1]).second) << "two characters in slot " << f[1];
        // Field 8 has five parts in the CVS layout and three in v1.10.
        EXPECT_EQ(Split(f[8], ',').size(), cvs ? 5u : 3u) << f[8];
        // Expected comma-part counts for fields 0 to 13; 0 skips field 8, which is checked above
        // by layout.
        const size_t parts[] = {1, 2, 1, 3, 3, 4, 6, 2, 0, 2, 3, 5, 3, 3};
        for (size_t i = 0; i < 14; ++i)
            if (parts[i]) {
                EXPECT_EQ(Split(f[i], ',').size(), parts[i]) << "field " << i << ": " << f[i];
            }
        // A name holding the byte 0xAC is required only when there are at least 300 characters.
        nameWithAC = nameWithAC || f[2].find('\xAC') != std::string::npos;
        EXPECT_TRUE(f[2].size() <= 23 && !f[2].empty()) << f[2];
        // Field 15 lists inventory entries separated by spaces, with a trailing space. Each entry
        // has 11 comma parts: part 1 must be an existing item, and parts 7 to 10 must be "0" or an
        // existing item.
        if (!f[15].empty()) {
            EXPECT_EQ(f[15].back(), ' ') << f[15];
            for (const std::string& entry : Split(f[15].substr(0, f[15].size() - 1), ' ')) {
                const auto e = Split(entry, ',');
                ASSERT_EQ(e.size(), 11u) << entry;
                EXPECT_TRUE(itemIds.count(e[1])) << "inventory holds a missing item " << entry;
                for (size_t card = 7; card < 11; ++card) EXPECT_TRUE(e[card] == "0" || itemIds.count(e[card])) << entry;
            }
        }
    }
    EXPECT_EQ(characters, size_t(options.characters));
    if (options.characters >= 300) {
        EXPECT_TRUE(nameWithAC) << "no character name holds the byte 0xAC";
    }
}

TEST(DurnapGenerator, WritesWhatTheReadersExpect) {
    Options v110;
    v110.seed = 3;
    v110.accounts = 400;
    v110.characters = 1100;
    v110.disabledAccounts = 7;
    v110.gmSpriteAccounts = 4;
    v110.gmAccounts = 5;
    CheckDatabases(Generated(v110), v110);
    std::vector<std::string> idsInFileOrder;
    // Options not given a line end are read here as CR LF, so this check expects CR LF.
    for (const std::string& line : Lines(durnapgen::AccountsText(v110), true, "accounts"))
        idsInFileOrder.push_back(Split(line, '\t')[0]);
    // AccountIds must list the IDs in the same order as the file.
    EXPECT_EQ(durnapgen::AccountIds(v110), idsInFileOrder);
    EXPECT_EQ(durnapgen::ItemIds(v110).size(), size_t(v110.items));

    // The CVS check also uses LF line ends and its own item and monster counts.
    Options cvs;
    cvs.seed = 9;
    cvs.layout = Layout::Cvs;
    cvs.crlf = false;
    cvs.accounts = 50;
    cvs.characters = 300;
    cvs.items = 12;
    cvs.monsters = 40;
    CheckDatabases(Generated(cvs), cvs);
}

// The installation that scripts/run-sample starts the program on: made by
// the generator, then given hand-picked names.
TEST(SampleInstallation, HoldsValidDatabasesInTheV110Layout) {
    // VELKOR_SOURCE_DIR points at the source tree, so the test reads the files kept there, not
    // generated ones.
    const fs::path root = fs::path(VELKOR_SOURCE_DIR) / "sample" / "durnap";
    const Databases files{Slurp(root / "data" / "accounts.txt"), Slurp(root / "data" / "players.txt"),
                          Slurp(root / "config" / "item_db2.txt"), Slurp(root / "config" / "monster2.txt")};
    // Among the optional counts, only the disabled-account count is set here.
    Options shape;
    shape.accounts = 12;
    shape.characters = 20;
    shape.items = 77;
    shape.monsters = 30;
    shape.disabledAccounts = 1;
    CheckDatabases(files, shape);
    for (const char* file : {"config/login-server-config.txt", "config/map-server-config.txt", "grf-files.txt"})
        EXPECT_FALSE(Lines(Slurp(root / file), true, file).empty()) << file;
    // With only 20 characters, CheckDatabases does not require the 0xAC byte, so it is checked
    // directly.
    EXPECT_NE(files.players.find('\xAC'), std::string::npos);
}

// The CVS sample's players.txt: the same characters, with the two parts the
// CVS layout has in front of OPTION, KARMA and MANNER in field 8.
TEST(SampleInstallation, HoldsValidDatabasesInTheCvsLayout) {
    const fs::path root = fs::path(VELKOR_SOURCE_DIR) / "sample";
    const Databases files{Slurp(root / "durnap" / "data" / "accounts.txt"), Slurp(root / "cvs" / "players.txt"),
                          Slurp(root / "durnap" / "config" / "item_db2.txt"),
                          Slurp(root / "durnap" / "config" / "monster2.txt")};
    Options shape;
    shape.layout = Layout::Cvs;
    shape.accounts = 12;
    shape.characters = 20;
    shape.items = 77;
    shape.monsters = 30;
    shape.disabledAccounts = 1;
    CheckDatabases(files, shape);
    // Each CVS line, with field 8 cut to its last three parts, must equal the v1.10 line at the
    // same position.
    const auto cvs = Lines(files.players, true, "cvs players");
    const auto v110 = Lines(Slurp(root / "durnap" / "data" / "players.txt"), true, "players");
    ASSERT_EQ(cvs.size(), v110.size());
    for (size_t i = 0; i < cvs.size(); ++i) {
        auto fields = Split(cvs[i], '\t');
        auto parts = Split(fields[8], ',');
        ASSERT_EQ(parts.size(), 5u) << cvs[i];
        fields[8] = parts[2] + "," + parts[3] + "," + parts[4];
        std::string joined;
        // The fields are rejoined with tabs; the trailing empty field brings back the final tab.
        for (size_t f = 0; f < fields.size(); ++f) joined += (f ? "\t" : "") + fields[f];
        EXPECT_EQ(joined, v110[i]);
    }
}

TEST(DurnapGenerator, RefusesMoreCharactersThanSlots) {
    Options options;
    options.accounts = 3; // the server's own and two with nine slots each
    // 19 exceeds the slots; 18 below fills them exactly.
    options.characters = 19;
    // CheckOptions returns a non-empty message when it refuses the options.
    EXPECT_FALSE(durnapgen::CheckOptions(options).empty());
    std::string error;
    // WriteInstallation refuses the same options and fills error.
    EXPECT_FALSE(durnapgen::WriteInstallation(NewRoot("gen-refused"), options, nullptr, &error));
    EXPECT_FALSE(error.empty());
    options.characters = 18;
    EXPECT_TRUE(durnapgen::CheckOptions(options).empty());
    const auto lines = Lines(durnapgen::PlayersText(options), true, "players");
    EXPECT_EQ(lines.size(), 18u);
}

} // namespace
} // namespace velkor
