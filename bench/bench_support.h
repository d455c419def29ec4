#pragma once
// What the database benchmarks share: made-up installations generated once
// per process into a temporary directory (never inside a timed loop), and
// the memory figures reported beside the times.
//
// Memory, from /proc/self/status (Linux):
//   held_MB     resident memory grown across a load and still held once the
//               load is over (freed heap given back first), while the
//               loaded editor is alive
//   peak_MB     the highest resident memory during the load, above where
//               the load started
//   held_x_files, peak_x_files   the same divided by the size of the files
//               the load read
//   page_faults memory pages the load touched for the first time; where
//               each costs much (virtual machines), they dominate the time

#include "durnap_generator.h"
#include "platform/text_lines.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace velkor::bench {

// The sizes the benchmarks run at: accounts, with three characters each.
inline constexpr int kCharactersPerAccount = 3;

class Installations {
public:
    static Installations& Get() {
        static Installations installations;
        return installations;
    }

    // The installation with this many accounts (the server's own account
    // included) and three characters per account, written at the first call.
    // Benchmarks that change the files ask for a copy of their own by name.
    const durnapgen::Installation& Of(int accounts, const std::string& name = "shared") {
        const std::string id = name + "-" + std::to_string(accounts);
        auto found = made_.find(id);
        if (found != made_.end()) return found->second;
        durnapgen::Options options;
        options.seed = 1;
        options.accounts = accounts;
        options.characters = accounts * kCharactersPerAccount;
        durnapgen::Installation installation;
        std::string error;
        const std::filesystem::path root = Root() / id;
        if (!durnapgen::WriteInstallation(root, options, &installation, &error)) {
            std::fprintf(stderr, "cannot generate the installation: %s\n", error.c_str());
            std::exit(1);
        }
        return made_.emplace(id, std::move(installation)).first->second;
    }

    // The temporary directory that holds every installation of this run.
    const std::filesystem::path& Directory() { return Root(); }

    Installations(const Installations&) = delete;
    Installations& operator=(const Installations&) = delete;

private:
    Installations() = default;
    ~Installations() {
        if (root_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    const std::filesystem::path& Root() {
        if (!root_.empty()) return root_;
        std::string pattern = (std::filesystem::temp_directory_path() / "velkor-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        root_ = pattern;
        return root_;
    }

    std::filesystem::path root_;
    std::map<std::string, durnapgen::Installation> made_;
};

inline QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

inline double FileBytes(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0.0 : static_cast<double>(size);
}

// A "Vm...:  N kB" line of /proc/self/status, in bytes; 0 when absent.
inline double StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::strtod(line.c_str() + prefix.size(), nullptr) * 1024.0;
    }
    return 0.0;
}

// Resident memory now, after freed heap has gone back to the system.
inline double ResidentBytes() {
    malloc_trim(0);
    return StatusBytes("VmRSS");
}

// Lets the peak start again from the memory resident now. False where the
// kernel does not allow it (the peak then is the process's whole peak).
inline bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

inline double PeakBytes() { return StatusBytes("VmHWM"); }

// Pages the process has touched for the first time so far (minor faults).
inline double PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

// Measures one load: Start before it, Stop once it is over while what it
// built is still alive.
class LoadMemory {
public:
    void Start() {
        before_ = ResidentBytes();
        peakResets_ = ResetPeak();
        faultsBefore_ = PageFaults();
    }
    void Stop() {
        faults_ = PageFaults() - faultsBefore_;
        peak_ = PeakBytes() - before_;
        held_ = ResidentBytes() - before_;
    }
    double Held() const { return held_; }
    double Peak() const { return peakResets_ ? peak_ : 0.0; }
    // Sets the counters of the last measured load.
    void Report(benchmark::State& state, double fileBytes) const {
        constexpr double kMB = 1024.0 * 1024.0;
        state.counters["files_MB"] = fileBytes / kMB;
        state.counters["page_faults"] = faults_;
        state.counters["held_MB"] = held_ / kMB;
        state.counters["held_x_files"] = fileBytes > 0 ? held_ / fileBytes : 0.0;
        if (peakResets_) {
            state.counters["peak_MB"] = peak_ / kMB;
            state.counters["peak_x_files"] = fileBytes > 0 ? peak_ / fileBytes : 0.0;
        }
    }

private:
    bool peakResets_ = false;
    double before_ = 0;
    double peak_ = 0;
    double held_ = 0;
    double faultsBefore_ = 0;
    double faults_ = 0;
};

// ---- floors ----
// What a load or save cannot beat: the file read and split at TAB and LF
// (every byte looked at once), and the bytes written, synced and renamed.
// The floor benchmarks run first in each program and keep their time per
// iteration here; an operation's benchmark reports its own time divided by
// its floor ("x_floor"), measured in the same run on the same files.

inline std::map<std::string, double>& FloorSeconds() {
    static std::map<std::string, double> floors;
    return floors;
}

inline std::string FloorName(const char* what, int accounts) { return std::string(what) + std::to_string(accounts); }

// Times the timed part of an iteration, for the ratio to the floor.
class Stopwatch {
public:
    void Start() { start_ = std::chrono::steady_clock::now(); }
    void Stop() {
        seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        ++laps_;
        min_ = laps_ == 1 ? last() : std::min(min_, last());
        max_ = std::max(max_, last());
    }
    double PerLap() const { return laps_ ? seconds_ / static_cast<double>(laps_) : 0.0; }
    // Sets x_floor (and the spread of the laps, slowest over fastest).
    void Report(benchmark::State& state, const std::string& floor) const {
        const auto found = FloorSeconds().find(floor);
        if (found != FloorSeconds().end() && found->second > 0) state.counters["x_floor"] = PerLap() / found->second;
        if (laps_ > 1 && min_ > 0) state.counters["spread"] = max_ / min_;
    }

private:
    double last() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
    std::chrono::steady_clock::time_point start_;
    double seconds_ = 0;
    double min_ = 0;
    double max_ = 0;
    int laps_ = 0;
};

// A file's bytes in a buffer of their own.
struct ReadBytes {
    QByteArray data;
    size_t size = 0;
};

// Reads the file as the program reads a database (ReadWholeFile: one buffer
// of the file's size, large pages behind a large one) and finds every TAB, LF
// and comma in it.
inline bool ReadAndSplit(const std::filesystem::path& path, ReadBytes* bytes, size_t* pieces) {
    if (!velkor::ReadWholeFile(PathText(path), &bytes->data)) return false;
    bytes->size = static_cast<size_t>(bytes->data.size());
    size_t count = 0;
    const char* data = bytes->data.constData();
    for (size_t i = 0; i < bytes->size; ++i) count += (data[i] == '\t') | (data[i] == '\n') | (data[i] == ',');
    *pieces = count;
    return true;
}

// The floor of reading a file: read and split.
inline void FloorReadAndSplit(benchmark::State& state, const std::filesystem::path& path, const std::string& name) {
    Stopwatch watch;
    for (auto _ : state) {
        watch.Start();
        ReadBytes bytes;
        size_t pieces = 0;
        if (!ReadAndSplit(path, &bytes, &pieces)) return state.SkipWithError("unreadable");
        benchmark::DoNotOptimize(pieces);
        watch.Stop();
    }
    FloorSeconds()[name] = watch.PerLap();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes(path)));
}

// The floor of a save: the files read and split, their bytes written to a
// file beside each, synced and renamed over a copy of its own.
inline void FloorSave(benchmark::State& state, const std::vector<std::filesystem::path>& paths,
                      const std::string& name) {
    Stopwatch watch;
    double bytesDone = 0;
    for (auto _ : state) {
        watch.Start();
        for (const auto& path : paths) {
            ReadBytes bytes;
            size_t pieces = 0;
            if (!ReadAndSplit(path, &bytes, &pieces)) return state.SkipWithError("unreadable");
            const std::string target = path.string() + ".floor";
            const std::string temp = target + ".tmp";
            FILE* out = std::fopen(temp.c_str(), "wb");
            if (!out || std::fwrite(bytes.data.constData(), 1, bytes.size, out) != bytes.size ||
                std::fflush(out) != 0 || ::fsync(fileno(out)) != 0 || std::fclose(out) != 0 ||
                std::rename(temp.c_str(), target.c_str()) != 0)
                return state.SkipWithError("cannot write");
            bytesDone += static_cast<double>(bytes.size);
        }
        watch.Stop();
    }
    FloorSeconds()[name] = watch.PerLap();
    state.SetBytesProcessed(static_cast<int64_t>(bytesDone));
    watch.Report(state, std::string());
}

} // namespace velkor::bench
