#pragma once
// Builds Durnap installations of any size from a seed: the account and
// character databases, the monster and item databases and the three server
// configuration files, laid out as the 1.10 or the CVS release lays them out.
// Everything is made up here; the same options always give the same bytes.
//
// What is written (Durnap's own formats):
//   accounts.txt      ID TAB username TAB password TAB last login TAB gender TAB logins
//                     first line the server's own account (ID 1, gender S)
//   players.txt       18 TAB-separated fields and one TAB more; field 8 has three
//                     parts in the 1.10 layout, five in the CVS layout
//   item_db2.txt      37 comma-separated fields per item
//   monster2.txt      24 comma-separated fields, then one field per drop slot
//                     ("itemID:rate" or empty)
//   *-config.txt      "key: value" lines; grf-files.txt "key: path" lines

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velkor::durnapgen {

enum class Layout {
    V110, // data/, config/, grf-files.txt at the top
    Cvs,  // etc/, cfg/ (grf-files.txt in cfg/)
};

struct Options {
    std::uint64_t seed = 1;
    int accounts = 100;           // lines of accounts.txt, the server's own account included
    int characters = 300;         // lines of players.txt
    int items = 400;              // item lines of item_db2.txt (the program's item table takes 4097)
    int monsters = 150;           // monster lines of monster2.txt
    Layout layout = Layout::V110; // directories, and field 8 of players.txt
    bool crlf = true;             // false: LF line ends
    // -1 leaves the number to the generator (chosen by the size).
    int disabledAccounts = -1; // "|" and five digits on both username and password
    int gmSpriteAccounts = -1; // IDs 100001, 100002, 100003, then 100000 (at most 4)
    int gmAccounts = -1;       // GM without the sprite: IDs from 100004 up
    bool commentLines = true;  // one "//" heading line atop item_db2.txt and monster2.txt
};

// Empty when the options can be generated, else what is wrong with them.
std::string CheckOptions(const Options& options);

// The contents of each file. Each depends only on the options: the item IDs
// used by players.txt and monster2.txt, and the account IDs used by
// players.txt, are those of the item and account files of the same options.
std::string AccountsText(const Options& options);
std::string PlayersText(const Options& options);
std::string ItemDbText(const Options& options);
std::string MonsterText(const Options& options);
std::string LoginServerConfigText(const Options& options);
std::string MapServerConfigText(const Options& options);
std::string GrfFilesText(const Options& options);

// The IDs as they stand in accounts.txt and item_db2.txt, in file order.
std::vector<std::string> AccountIds(const Options& options);
std::vector<std::string> ItemIds(const Options& options);

// Where each file of an installation lives.
struct InstallationPaths {
    std::filesystem::path root;
    std::filesystem::path dataDirectory;   // data/ or etc/
    std::filesystem::path configDirectory; // config/ or cfg/
    std::filesystem::path accounts, players, monsters, items;
    std::filesystem::path loginServerConfig, mapServerConfig, grfFiles;
};
InstallationPaths PathsOf(const std::filesystem::path& root, Layout layout);

struct WrittenFile {
    std::filesystem::path path;
    std::uint64_t lines = 0;
    std::uint64_t bytes = 0;
};

struct Installation {
    InstallationPaths paths;
    std::vector<WrittenFile> files; // in the order written
};

// Writes every file of an installation under root, creating the directories;
// files of the same names are replaced. players.txt is streamed to disk, so
// large databases never sit in memory whole. False (and error set) when the
// options are wrong or a file cannot be written.
bool WriteInstallation(const std::filesystem::path& root, const Options& options, Installation* installation,
                       std::string* error);

} // namespace velkor::durnapgen
