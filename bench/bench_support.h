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

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <system_error>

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

} // namespace velkor::bench
