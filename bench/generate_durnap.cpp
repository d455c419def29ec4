// Writes a made-up Durnap installation for benchmarks and trials:
//   generate_durnap --out DIR [--seed N] [--accounts N] [--characters N]
//                   [--items N] [--monsters N] [--layout v110|cvs] [--lf]
//                   [--disabled N] [--gm-sprite N] [--gm N] [--no-comments]
// The same arguments always give the same bytes.

#include "durnap_generator.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Writes the help text to the given stream. `--help` sends it to stdout and exits with 0; argument
// errors send it to stderr and exit with 2.
void Usage(std::FILE* to) {
    std::fputs(
        "usage: generate_durnap --out DIR [--seed N] [--accounts N] [--characters N]\n"
        "                       [--items N] [--monsters N] [--layout v110|cvs] [--lf]\n"
        "                       [--disabled N] [--gm-sprite N] [--gm N] [--no-comments]\n"
        "  --out DIR        the installation's top directory (created as needed)\n"
        "  --seed N         random seed (default 1)\n"
        "  --accounts N     accounts.txt lines, the server's own account included (default 100)\n"
        "  --characters N   players.txt lines (default 300)\n"
        "  --items N        item_db2.txt items (default 400)\n"
        "  --monsters N     monster2.txt monsters (default 150)\n"
        "  --layout L       v110: data/, config/; cvs: etc/, cfg/ (default v110)\n"
        "  --lf             LF line ends instead of CR LF\n"
        "  --disabled N     disabled accounts (default about 2 %)\n"
        "  --gm-sprite N    GM accounts with the GM sprite, at most 4 (default by size)\n"
        "  --gm N           GM accounts without the sprite (default by size)\n"
        "  --no-comments    no heading comment line in item_db2.txt and monster2.txt\n",
        to);
}

// Accepts only a base-10 integer that strtoll reads to the very end and that lies in [min, max].
// Null or empty text fails, and value is left untouched on any failure. For example, "12x" stops
// at 'x' and fails, and "-1" fails when min is 0.
bool ParseNumber(const char* text, long long min, long long max, long long& value) {
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtoll sets errno only when the number overflows and never clears it, so a leftover errno
    // would wrongly reject good input.
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno || *end || v < min || v > max) return false;
    value = v;
    return true;
}

} // namespace

// Arguments are read left to right, so a repeated option keeps its last value.
int main(int argc, char** argv) {
    using namespace velkor::durnapgen;
    Options options;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // next is null for the last argument, and ParseNumber rejects null, so "--seed" at the end
        // is reported as needing a number.
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        long long n = 0;
        // On success this consumes the value argument. i is captured by reference, so ++i makes
        // the loop skip it. On failure it exits the process with status 2 from inside the lambda.
        auto number = [&](long long min, long long max) {
            if (!ParseNumber(next, min, max, n)) {
                std::fprintf(stderr, "generate_durnap: %s needs a number from %lld to %lld\n", arg, min, max);
                std::exit(2);
            }
            ++i;
            return n;
        };
        // Caps the counts so they still fit in int after the casts below.
        constexpr long long kMax = 50'000'000;
        // "--out" with no value matches no other branch, so it falls through to the
        // unknown-or-incomplete error.
        if (!std::strcmp(arg, "--out") && next) {
            out = next;
            ++i;
        } else if (!std::strcmp(arg, "--seed"))
            options.seed = static_cast<std::uint64_t>(number(0, 0x7FFFFFFFFFFFFFFFLL));
        else if (!std::strcmp(arg, "--accounts"))
            options.accounts = static_cast<int>(number(0, kMax));
        else if (!std::strcmp(arg, "--characters"))
            options.characters = static_cast<int>(number(0, kMax));
        else if (!std::strcmp(arg, "--items"))
            options.items = static_cast<int>(number(0, 1'000'000));
        else if (!std::strcmp(arg, "--monsters"))
            options.monsters = static_cast<int>(number(0, 1'000'000));
        else if (!std::strcmp(arg, "--disabled"))
            options.disabledAccounts = static_cast<int>(number(0, kMax));
        else if (!std::strcmp(arg, "--gm-sprite"))
            options.gmSpriteAccounts = static_cast<int>(number(0, 4));
        else if (!std::strcmp(arg, "--gm"))
            options.gmAccounts = static_cast<int>(number(0, kMax));
        else if (!std::strcmp(arg, "--lf"))
            options.crlf = false;
        else if (!std::strcmp(arg, "--no-comments"))
            options.commentLines = false;
        else if (!std::strcmp(arg, "--layout") && next && !std::strcmp(next, "v110")) {
            // A --layout value other than v110 or cvs matches neither branch and ends in the error
            // branch with exit 2.
            options.layout = Layout::V110;
            ++i;
        } else if (!std::strcmp(arg, "--layout") && next && !std::strcmp(next, "cvs")) {
            options.layout = Layout::Cvs;
            ++i;
        } else if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            // Returns at once, so arguments after --help are never checked.
            Usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "generate_durnap: unknown or incomplete argument %s\n", arg);
            Usage(stderr);
            return 2;
        }
    }
    // --out is the only argument that must be given.
    if (out.empty()) {
        Usage(stderr);
        return 2;
    }

    // Only WriteInstallation is timed; argument parsing and the file listing are not.
    const auto start = std::chrono::steady_clock::now();
    Installation installation;
    std::string error;
    // Failure while writing exits with 1, which keeps it apart from argument errors (exit 2).
    if (!WriteInstallation(out, options, &installation, &error)) {
        std::fprintf(stderr, "generate_durnap: %s\n", error.c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Prints one line per written file, with its line and byte counts, in the order of
    // installation.files.
    for (const WrittenFile& file : installation.files)
        std::printf("%10llu lines %12llu bytes  %s\n", static_cast<unsigned long long>(file.lines),
                    static_cast<unsigned long long>(file.bytes), file.path.string().c_str());
    std::printf("written in %.2f s\n", seconds);
    return 0;
}
