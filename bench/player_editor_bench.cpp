// The Character Editor window, offscreen, on 100,000 accounts with 300,000
// characters: opening it until the tree shows, a click on a character, Find
// of the last character, Save Changes after one edit, and closing it. Each
// stands beside its floor (reading both files, or writing and syncing
// players.txt) with the memory the open window holds.
// Goals: open under 500 ms, a click under 20 ms, Find under 100 ms, the save
// within 1.5 times its floor, the window holding under 1.5 times the files.
// Run by hand from a Release build, on one core:
//   taskset -c 2 build-release/bench/player_editor_bench --benchmark_counters_tabular=true
#include "core/settings.h"
#include "editors/accounts/wplayereditor.h"
#include "ui/controls/text_box.h"
#include "ui/controls/treeview.h"
#include "ui/dialogs.h"
#include "ui/modal.h"

#include "bench_support.h"
#include "qt_bench_main.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace velkor;
using velkor::bench::FileBytes;
using velkor::bench::Installations;
using velkor::bench::LoadMemory;
using velkor::bench::PathText;

constexpr int kAccounts = 100000;
const QString kLastName = QStringLiteral("Zz-the-last-one");

void Quiet() {
    // No box may wait for an answer during a run.
    SetModalHook([](QDialog&) { return std::optional<int>(0); });
    const QString dir = PathText(Installations::Get().Directory());
    IniFile = dir + QStringLiteral("/Velkor.ini");
    JobImagesDir = dir + QStringLiteral("/no-job-pictures/");
    IsDurnapV110 = true; // the generator's layout
    FtpEnabled = false;
}

// Opens the editor on the installation and lets the view show the tree.
std::unique_ptr<wPlayerEditor> Open(const durnapgen::InstallationPaths& paths) {
    AccountsFile = PathText(paths.accounts);
    PlayersFile = PathText(paths.players);
    auto window = std::make_unique<wPlayerEditor>();
    window->OpenCharacterEditor();
    window->show();
    QApplication::processEvents();
    return window;
}

TreeNode* LastCharacter(const wPlayerEditor& window) { return window.tvwAccounts->Item(window.tvwAccounts->Count()); }

void Sizes(benchmark::internal::Benchmark* b) { b->ArgName("accounts")->Arg(kAccounts)->Unit(benchmark::kMillisecond); }

void BM_FloorReadBoth(benchmark::State& state) {
    Quiet();
    const auto& paths = Installations::Get().Of(kAccounts).paths;
    velkor::bench::Stopwatch watch;
    for (auto _ : state) {
        watch.Start();
        for (const auto& path : {paths.accounts, paths.players}) {
            velkor::bench::ReadBytes bytes;
            size_t pieces = 0;
            if (!velkor::bench::ReadAndSplit(path, &bytes, &pieces)) return state.SkipWithError("unreadable");
            benchmark::DoNotOptimize(pieces);
        }
        watch.Stop();
    }
    velkor::bench::FloorSeconds()[velkor::bench::FloorName("read_both", kAccounts)] = watch.PerLap();
}
BENCHMARK(BM_FloorReadBoth)->Apply(Sizes);

void BM_FloorSavePlayers(benchmark::State& state) {
    velkor::bench::FloorSave(state, {Installations::Get().Of(kAccounts, "save").paths.players},
                             velkor::bench::FloorName("save_players", kAccounts));
}
BENCHMARK(BM_FloorSavePlayers)->Apply(Sizes)->UseRealTime();

// From the window's construction until its tree is on show.
void BM_OpenPlayerEditor(benchmark::State& state) {
    Quiet();
    const auto& installation = Installations::Get().Of(kAccounts);
    LoadMemory memory;
    velkor::bench::Stopwatch watch;
    for (auto _ : state) {
        memory.Start();
        watch.Start();
        std::unique_ptr<wPlayerEditor> window = Open(installation.paths);
        watch.Stop();
        memory.Stop();
        if (window->tvwAccounts->Count() < 2) return state.SkipWithError("the load failed");
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    memory.Report(state, FileBytes(installation.paths.accounts) + FileBytes(installation.paths.players));
    watch.Report(state, velkor::bench::FloorName("read_both", kAccounts));
}
BENCHMARK(BM_OpenPlayerEditor)->Apply(Sizes);

// A click on a character: two characters in turn, so that each click loads one.
void BM_ClickCharacter(benchmark::State& state) {
    Quiet();
    std::unique_ptr<wPlayerEditor> window = Open(Installations::Get().Of(kAccounts).paths);
    TreeNode* nodes[] = {LastCharacter(*window), window->tvwAccounts->Item(kAccounts + 2)};
    int n = 0;
    for (auto _ : state) {
        window->tvwAccounts_NodeClick(nodes[n++ % 2]);
        QApplication::processEvents();
    }
    if (!window->ShownNode()) state.SkipWithError("no character loaded");
}
BENCHMARK(BM_ClickCharacter)->Apply(Sizes);

// Find of the last character: every node's text is looked at.
void BM_FindLastCharacter(benchmark::State& state) {
    Quiet();
    std::unique_ptr<wPlayerEditor> window = Open(Installations::Get().Of(kAccounts).paths);
    LastCharacter(*window)->SetText(kLastName);
    SetDialogHook([](const DialogRequest&) { return std::optional<QString>(kLastName); });
    for (auto _ : state) {
        window->FindCharacterByName();
        QApplication::processEvents();
    }
    SetDialogHook([](const DialogRequest&) { return std::optional<QString>(QString()); });
    if (window->ShownNode() != LastCharacter(*window)) state.SkipWithError("not found");
}
BENCHMARK(BM_FindLastCharacter)->Apply(Sizes);

// Save Changes after one edit, players.txt streamed into its replacement.
void BM_SaveAfterOneEdit(benchmark::State& state) {
    Quiet();
    const auto& installation = Installations::Get().Of(kAccounts, "save");
    velkor::bench::Stopwatch watch;
    int edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<wPlayerEditor> window = Open(installation.paths);
        window->tvwAccounts_NodeClick(LastCharacter(*window));
        window->txtStrength->SetText(QString::number(10 + edit++ % 50));
        state.ResumeTiming();
        watch.Start();
        window->SaveCharacterChanges();
        watch.Stop();
        if (!window->Saved()) return state.SkipWithError("the save failed");
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    watch.Report(state, velkor::bench::FloorName("save_players", kAccounts));
}
BENCHMARK(BM_SaveAfterOneEdit)->Apply(Sizes)->UseRealTime();

// Cancel Changes until the window and its tree are gone.
void BM_ClosePlayerEditor(benchmark::State& state) {
    Quiet();
    const auto& installation = Installations::Get().Of(kAccounts);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<wPlayerEditor> window = Open(installation.paths);
        window->tvwAccounts_NodeClick(LastCharacter(*window));
        state.ResumeTiming();
        window->CancelCharacterChanges();
        window.reset();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ClosePlayerEditor)->Apply(Sizes);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
