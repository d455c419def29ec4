// The monster database at 5,000 and 50,000 monsters: monster2.txt parsed into
// records; the Monster Editor opened until its list is filled (with the
// memory it holds); "Perform on all items" of a batch change, beside a pass
// that reads every cell and record it changes; and the save after a few
// edits, without its two fixed 100 ms pauses. Each is measured beside a
// floor: the same bytes read and split into lines, or written and replaced.
// Run by hand from a Release build:
//   build-release/bench/monsters_bench --benchmark_counters_tabular=true
#include "core/record.h"
#include "core/settings.h"
#include "data/monster_file.h"
#include "editors/world/monster_list.h"
#include "editors/world/wmonstereditor.h"
#include "platform/safe_replace.h"
#include "platform/text_lines.h"
#include "ui/controls/listview.h"
#include "ui/msgbox.h"

#include "bench_support.h"
#include "editor_batch.h"
#include "qt_bench_main.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>

namespace {

using namespace velkor;
using velkor::bench::LoadMemory;

// One generated monster2.txt per size for the whole run.
class MonsterFiles {
public:
    static MonsterFiles& Get() {
        static MonsterFiles files;
        return files;
    }
    const QString& Of(int monsters) {
        auto found = made_.find(monsters);
        if (found != made_.end()) return found->second;
        durnapgen::Options options;
        options.seed = 3;
        options.monsters = monsters;
        const std::string text = durnapgen::MonsterText(options);
        const QString path = dir_.path() + QStringLiteral("/monster2-%1.txt").arg(monsters);
        std::ofstream out(path.toStdString(), std::ios::binary);
        out << text;
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
        return made_.emplace(monsters, path).first->second;
    }
    QString Scratch(const QString& name) const { return dir_.path() + u'/' + name; }

private:
    MonsterFiles() {
        IniFile = dir_.path() + QStringLiteral("/Velkor.ini");
        // A box (none is expected) is answered at once.
        SetMsgBoxHook([](const MsgBoxRequest&, wMsgBoxEx&) { return std::optional<int>(kResultOkay); });
    }
    QTemporaryDir dir_;
    std::map<int, QString> made_;
};

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("monsters")->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
}

QByteArray Bytes(const QString& path) {
    QByteArray bytes;
    if (!ReadWholeFile(path, &bytes)) std::abort();
    return bytes;
}

// Floor of the parse: the file read and split into lines.
void BM_ReadAndSplitMonsterFile(benchmark::State& state) {
    const QString& path = MonsterFiles::Get().Of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QByteArray bytes = Bytes(path);
        qsizetype lines = 0;
        ForEachLine(bytes, [&lines](QByteArrayView, bool) { ++lines; });
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ReadAndSplitMonsterFile)->Apply(Sizes);

void BM_ParseMonsterFile(benchmark::State& state) {
    const QString& path = MonsterFiles::Get().Of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        MonsterParser parser;
        MonsterFileReader reader;
        if (!reader.Open(path)) state.SkipWithError("cannot open");
        QByteArrayView line;
        while (reader.Next(&line)) parser.AddLine(line);
        benchmark::DoNotOptimize(parser.Monsters().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseMonsterFile)->Apply(Sizes);

std::unique_ptr<wMonsterEditor> OpenEditor(const QString& file) {
    MonsterFile = file;
    auto window = std::make_unique<wMonsterEditor>();
    window->FillMonsterEditor();
    QApplication::processEvents();
    return window;
}

void BM_OpenMonsterEditor(benchmark::State& state) {
    const QString& path = MonsterFiles::Get().Of(static_cast<int>(state.range(0)));
    LoadMemory memory;
    for (auto _ : state) {
        memory.Start();
        std::unique_ptr<wMonsterEditor> window = OpenEditor(path);
        memory.Stop();
        if (window->lvwMonsters->Count() != state.range(0)) state.SkipWithError("not every monster was loaded");
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    memory.Report(state, bench::FileBytes(path.toStdString()));
}
BENCHMARK(BM_OpenMonsterEditor)->Apply(Sizes);

// Floor of the save: the same bytes written and put in place.
void BM_ReplaceMonsterFileBytes(benchmark::State& state) {
    const QByteArray bytes = Bytes(MonsterFiles::Get().Of(static_cast<int>(state.range(0))));
    const QString target = MonsterFiles::Get().Scratch(QStringLiteral("floor.txt"));
    for (auto _ : state)
        if (!SafeReplaceFile(target, bytes)) state.SkipWithError("the write failed");
}
BENCHMARK(BM_ReplaceMonsterFileBytes)->Apply(Sizes)->UseRealTime();

// SaveMonsterData after a few edits, its pauses apart.
constexpr double kSavePauses = 0.2;
void BM_SaveMonsterChanges(benchmark::State& state) {
    const QString& path = MonsterFiles::Get().Of(static_cast<int>(state.range(0)));
    const QString target = MonsterFiles::Get().Scratch(QStringLiteral("saved.txt"));
    std::unique_ptr<wMonsterEditor> window = OpenEditor(path);
    ListView& list = *window->lvwMonsters;
    for (int k = 1; k <= 5; ++k) {
        ListItem* row = list.Item(list.Count() * k / 5);
        row->SetTag(SetField(row->Tag(), QStringLiteral("HP"), QStringLiteral("12345"), RecordSeparator, RecordMark));
    }
    MonsterCarry carry; // the generated file's one heading line aside, the rows are the file
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!SaveMonsterData(*window, carry, target)) state.SkipWithError("the save failed");
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        // The two fixed pauses before the rename are the same at every size.
        state.SetIterationTime(std::max(0.0, spent.count() - kSavePauses));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveMonsterChanges)->Apply(Sizes)->UseManualTime();

// Floor of the batch: every HP cell and record read once.
void BM_ReadBatchCells(benchmark::State& state) {
    std::unique_ptr<wMonsterEditor> window = OpenEditor(MonsterFiles::Get().Of(static_cast<int>(state.range(0))));
    ListView& list = *window->lvwMonsters;
    for (auto _ : state) {
        qsizetype size = 0;
        for (int n = 1; n <= list.Count(); ++n) {
            const ListItem* row = list.Item(n);
            size +=
                row->SubItem(4).size() + GetField(row->Tag(), QStringLiteral("HP"), RecordSeparator, RecordMark).size();
        }
        benchmark::DoNotOptimize(size);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadBatchCells)->Apply(Sizes);

// "Perform on all items": HP up and down by 10 % in turn, every monster.
void BM_BatchAllMonsters(benchmark::State& state) {
    std::unique_ptr<wMonsterEditor> window = OpenEditor(MonsterFiles::Get().Of(static_cast<int>(state.range(0))));
    bench::BatchAllRows(state, *window, 1, &wMonsterEditor::BatchAdjustAllMonsters);
}
BENCHMARK(BM_BatchAllMonsters)->Apply(Sizes);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
