// The character database at the sizes real servers reach: 10,000 and 100,000
// accounts with three characters each. Measures reading players.txt into its
// table, filling the Character Editor's tree from accounts.txt and
// players.txt, and writing players.txt back from the tree, each beside its
// floor (x_floor) with the memory held and at peak as multiples of the files.
// Run by hand from a Release build:
//   build-release/bench/characters_bench --benchmark_counters_tabular=true
#include "core/settings.h"
#include "data/character_file.h"
#include "editors/accounts/character_tree.h"
#include "platform/safe_replace.h"
#include "platform/text_lines.h"
#include "ui/controls/treeview.h"
#include "ui/twips.h"

#include "bench_support.h"
#include "qt_bench_main.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace velkor;
using velkor::bench::FileBytes;
using velkor::bench::Installations;
using velkor::bench::LoadMemory;
using velkor::bench::PathText;

// The Character Editor's side of the loader: its tree, shown.
class CharacterTreeWindow : public CharacterTreeHost {
public:
    CharacterTreeWindow() {
        tree.resize(Twips(3600), Twips(6000));
        tree.show();
        QApplication::processEvents();
    }
    TreeView* AccountTree() override { return &tree; }
    void DisableSaveChanges() override { saveDisabled = true; }
    void SetCharacterEditorStatus(const QString& text) override { status = text; }

    TreeView tree;
    CharactersCarry carry;
    QString status;
    bool saveDisabled = false;
};

// Fills the tree and lets the view take the nodes in; false when the load
// failed or found the files questionable.
bool Fill(CharacterTreeWindow& window, const durnapgen::InstallationPaths& paths) {
    IsDurnapV110 = true; // the generator's default layout
    LoadAccountsIntoPlayerEditor(window, window.carry, PathText(paths.accounts), PathText(paths.players));
    QApplication::processEvents();
    return !window.saveDisabled && window.tree.Count() > 1;
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("accounts")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

void BM_FloorReadPlayers(benchmark::State& state) {
    const int accounts = static_cast<int>(state.range(0));
    velkor::bench::FloorReadAndSplit(state, Installations::Get().Of(accounts).paths.players,
                                     velkor::bench::FloorName("read_players", accounts));
}
BENCHMARK(BM_FloorReadPlayers)->Apply(Sizes);

void BM_FloorReadBoth(benchmark::State& state) {
    const int accounts = static_cast<int>(state.range(0));
    const auto& paths = Installations::Get().Of(accounts).paths;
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
    velkor::bench::FloorSeconds()[velkor::bench::FloorName("read_both", accounts)] = watch.PerLap();
}
BENCHMARK(BM_FloorReadBoth)->Apply(Sizes);

// players.txt read from disk (page cache) into its table.
void BM_ReadPlayers(benchmark::State& state) {
    const auto& installation = Installations::Get().Of(static_cast<int>(state.range(0)));
    const QString file = PathText(installation.paths.players);
    LoadMemory memory;
    velkor::bench::Stopwatch watch;
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<CharacterTable>();
        memory.Start();
        state.ResumeTiming();
        watch.Start();
        QByteArray bytes;
        if (!ReadWholeFile(file, &bytes)) {
            state.SkipWithError("players.txt unreadable");
            break;
        }
        table->Read(std::move(bytes), true);
        if (table->Failed()) {
            state.SkipWithError("players.txt did not parse");
            break;
        }
        benchmark::DoNotOptimize(table->Count());
        watch.Stop();
        state.PauseTiming();
        memory.Stop();
        table.reset();
        state.ResumeTiming();
    }
    const double fileBytes = FileBytes(installation.paths.players);
    memory.Report(state, fileBytes);
    watch.Report(state, velkor::bench::FloorName("read_players", static_cast<int>(state.range(0))));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileBytes));
}
BENCHMARK(BM_ReadPlayers)->Apply(Sizes);

// The Character Editor's tree filled from both files until the view shows it.
void BM_FillCharacterTree(benchmark::State& state) {
    const auto& installation = Installations::Get().Of(static_cast<int>(state.range(0)));
    LoadMemory memory;
    velkor::bench::Stopwatch watch;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<CharacterTreeWindow>();
        memory.Start();
        state.ResumeTiming();
        watch.Start();
        if (!Fill(*window, installation.paths)) {
            state.SkipWithError("the load failed");
            break;
        }
        watch.Stop();
        state.PauseTiming();
        memory.Stop();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    memory.Report(state, FileBytes(installation.paths.accounts) + FileBytes(installation.paths.players));
    watch.Report(state, velkor::bench::FloorName("read_both", static_cast<int>(state.range(0))));
    state.SetItemsProcessed(state.iterations() * state.range(0) * (1 + velkor::bench::kCharactersPerAccount));
}
BENCHMARK(BM_FillCharacterTree)->Apply(Sizes);

void BM_FloorSavePlayers(benchmark::State& state) {
    const int accounts = static_cast<int>(state.range(0));
    velkor::bench::FloorSave(state, {Installations::Get().Of(accounts, "save").paths.players},
                             velkor::bench::FloorName("save_players", accounts));
}
BENCHMARK(BM_FloorSavePlayers)->Apply(Sizes)->UseRealTime();

// The Character Editor's Save Changes, players.txt streamed from the tree
// into its replacement: with nothing edited, and with five characters edited
// (written anew from their records).
void SaveCharacters(benchmark::State& state, int edits) {
    const int accounts = static_cast<int>(state.range(0));
    const auto& installation = Installations::Get().Of(accounts, "save");
    CharacterTreeWindow window;
    if (!Fill(window, installation.paths)) return state.SkipWithError("the load failed");
    for (int i = 0, step = window.tree.Count() / (edits + 1); i < edits; ++i) {
        TreeNode* node = window.tree.Item(window.tree.Count() - i * step);
        node->SetTag(node->Tag());
    }
    const QString playersFile = PathText(installation.paths.players);
    LoadMemory memory;
    velkor::bench::Stopwatch watch;
    for (auto _ : state) {
        memory.Start();
        watch.Start();
        if (!SaveCharacterData(window.tree, window.carry, playersFile)) {
            state.SkipWithError("the save failed");
            break;
        }
        watch.Stop();
        memory.Stop();
    }
    memory.Report(state, FileBytes(installation.paths.players));
    watch.Report(state, velkor::bench::FloorName("save_players", accounts));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes(installation.paths.players)));
}
void BM_SaveCharacterData(benchmark::State& state) { SaveCharacters(state, 0); }
BENCHMARK(BM_SaveCharacterData)->Apply(Sizes)->UseRealTime();
void BM_SaveCharacterDataFiveEdited(benchmark::State& state) { SaveCharacters(state, 5); }
BENCHMARK(BM_SaveCharacterDataFiveEdited)->Apply(Sizes)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
