// The item database: the start-up table of 4097 items (the most it holds),
// the Item Editor's list of 4097 and of 40,000 items loaded from
// item_db2.txt and saved back, "Perform on all items" of a batch change in
// the Item Editor over them, and the item picker's "All" list. Files are
// made by the generator once per run, never inside a timed loop.
// Run by hand from a Release build:
//   build-release/bench/items_bench --benchmark_counters_tabular=true
// The save's time includes the two pauses of 100 ms before its rename.
// The Item Editor window itself is timed too: opened offscreen on 40,000
// items until its list shows, and its Save Changes on them.
#include "core/settings.h"
#include "data/item_file.h"
#include "data/items.h"
#include "dialogs/item_lists.h"
#include "editors/world/witemeditor.h"
#include "ui/controls/listview.h"
#include "ui/controls/progressbar.h"

#include "bench_support.h"
#include "editor_batch.h"
#include "qt_bench_main.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace {

using namespace velkor;
using velkor::bench::Installations;
using velkor::bench::LoadMemory;
using velkor::bench::PathText;

// item_db2.txt of this many items, written once.
const std::filesystem::path& ItemFileOf(int items) {
    // Caches one generated file per item count for the whole run. References into a std::map stay
    // valid as entries are added, so returned paths remain usable. Seed 1 makes the same count
    // give the same bytes.
    static std::map<int, std::filesystem::path> made;
    auto found = made.find(items);
    if (found != made.end()) return found->second;
    durnapgen::Options options;
    options.seed = 1;
    options.items = items;
    const std::filesystem::path path =
        Installations::Get().Directory() / ("item_db2-" + std::to_string(items) + ".txt");
    // Binary mode stops newline translation, so the file holds the generator's bytes exactly.
    std::ofstream(path, std::ios::binary) << durnapgen::ItemDbText(options);
    return made.emplace(items, path).first->second;
}

// A minimal host that gives LoadItemsIntoEditor and SaveItemsFromEditor a list view and a progress
// bar without building the full Item Editor window.
class ItemEditorWindow : public ItemEditorHost {
public:
    ItemEditorWindow() {
        for (int i = 0; i < 36; ++i) list.AddColumn(QString(), QString::number(i), 1000);
        progress.hide();
    }
    ListView* ItemList() override { return &list; }
    ProgressBar* ItemProgress() override { return &progress; }
    ListView list;
    ProgressBar progress;
};

// Each iteration first makes an untimed LoadItems call with an empty path. That way each timed
// load follows that call rather than the previous full load.
void BM_LoadItems(benchmark::State& state) {
    const QString file = PathText(ItemFileOf(kItemTableMaxRows));
    LoadMemory memory;
    for (auto _ : state) {
        state.PauseTiming();
        LoadItems(QString());
        // Memory is measured only around the timed load.
        memory.Start();
        state.ResumeTiming();
        LoadItems(file);
        state.PauseTiming();
        memory.Stop();
        // The count check runs outside the timing. Any load that doesn't fill all
        // kItemTableMaxRows rows marks the result as an error.
        if (ItemCount != kItemTableMaxRows) state.SkipWithError("not every item loaded");
        state.ResumeTiming();
    }
    memory.Report(state, bench::FileBytes(ItemFileOf(kItemTableMaxRows)));
}
BENCHMARK(BM_LoadItems)->Unit(benchmark::kMillisecond);

// A new host window is built and destroyed outside the timing each iteration. Only the load and
// Flush are measured, and Flush makes the time include the view taking the rows in.
void BM_LoadItemsIntoEditor(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    const QString file = PathText(ItemFileOf(items));
    LoadMemory memory;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<ItemEditorWindow>();
        memory.Start();
        state.ResumeTiming();
        if (!LoadItemsIntoEditor(*window, file)) state.SkipWithError("load failed");
        window->list.Flush();
        state.PauseTiming();
        memory.Stop();
        window.reset();
        state.ResumeTiming();
    }
    memory.Report(state, bench::FileBytes(ItemFileOf(items)));
}
BENCHMARK(BM_LoadItemsIntoEditor)->Arg(kItemTableMaxRows)->Arg(40000)->Unit(benchmark::kMillisecond);

// Works on a copy so the cached generated file stays the same for the other benchmarks. The load
// happens once; every iteration saves the same rows over the copy.
void BM_SaveItemsFromEditor(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    const std::filesystem::path copy = Installations::Get().Directory() / "item_db2-save.txt";
    std::filesystem::copy_file(ItemFileOf(items), copy, std::filesystem::copy_options::overwrite_existing);
    ItemEditorWindow window;
    if (!LoadItemsIntoEditor(window, PathText(copy))) return state.SkipWithError("load failed");
    for (auto _ : state) {
        if (!SaveItemsFromEditor(window, PathText(copy))) {
            state.SkipWithError("save failed");
            break;
        }
    }
    // Byte throughput uses the copy's size after the last save.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bench::FileBytes(copy)));
}
// UseRealTime makes wall-clock time the measure, so the save's pauses count, which CPU time would
// leave out.
BENCHMARK(BM_SaveItemsFromEditor)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ItemFile names the file that each new editor window fills from, so it is set before the loop.
void BM_ItemEditorOpen(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    ItemFile = PathText(ItemFileOf(items));
    for (auto _ : state) {
        auto window = std::make_unique<wItemEditor>();
        window->FillItemEditor();
        window->lvwItems->Flush();
        state.PauseTiming();
        // Checked outside the timing: all rows must be listed and the list visible.
        if (window->lvwItems->Count() != items || !window->lvwItems->isVisible()) state.SkipWithError("not listed");
        window.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bench::FileBytes(ItemFileOf(items))));
}
BENCHMARK(BM_ItemEditorOpen)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Building and filling the window are not timed; only SaveItemChanges is. The save writes to a
// scratch copy, never to the cached file.
void BM_ItemEditorSaveChanges(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    const std::filesystem::path copy = Installations::Get().Directory() / "item_db2-editor.txt";
    std::filesystem::copy_file(ItemFileOf(items), copy, std::filesystem::copy_options::overwrite_existing);
    ItemFile = PathText(copy);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<wItemEditor>();
        window->FillItemEditor();
        state.ResumeTiming();
        window->SaveItemChanges();
        state.PauseTiming();
        if (!window->Saved()) state.SkipWithError("save failed");
        window.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bench::FileBytes(copy)));
}
BENCHMARK(BM_ItemEditorSaveChanges)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Perform on all items": Weight up and down by 10 % in turn, every item.
void BM_BatchAllItems(benchmark::State& state) {
    // range(0) gives both the item count and the expected row count.
    ItemFile = PathText(ItemFileOf(static_cast<int>(state.range(0))));
    auto window = std::make_unique<wItemEditor>();
    window->FillItemEditor();
    // Lets the window finish pending event work before its row count is checked.
    QApplication::processEvents();
    if (window->lvwItems->Count() != state.range(0)) return state.SkipWithError("not every item was loaded");
    bench::BatchAllRows(state, *window, 2, &wItemEditor::BatchAdjustAllItems);
}
BENCHMARK(BM_BatchAllItems)->Arg(kItemTableMaxRows)->Arg(40000)->Unit(benchmark::kMillisecond);

// The item table is loaded once from the 4097-item file. Each iteration builds a new two-column
// list outside the timing, then times the fill with kItemFilterAll plus Flush.
void BM_PickerAll(benchmark::State& state) {
    LoadItems(PathText(ItemFileOf(kItemTableMaxRows)));
    LoadMemory memory;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<ListView>();
        list->AddColumn(QStringLiteral("_id"), QStringLiteral("ID"), 952);
        list->AddColumn(QStringLiteral("_item"), QStringLiteral("Item"), 8782);
        memory.Start();
        state.ResumeTiming();
        LoadItemsIntoListView(*list, kItemFilterAll);
        list->Flush();
        state.PauseTiming();
        memory.Stop();
        // An empty list marks the result as an error; the check runs outside the timing.
        if (list->Count() == 0) state.SkipWithError("no rows");
        list.reset();
        state.ResumeTiming();
    }
    memory.Report(state, bench::FileBytes(ItemFileOf(kItemTableMaxRows)));
}
BENCHMARK(BM_PickerAll)->Unit(benchmark::kMillisecond);

} // namespace

// Hands the registered benchmarks to the shared widget-benchmark runner.
int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
