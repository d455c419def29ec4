// How long the list view takes to take in, sort and lose rows at the sizes
// real servers reach (100,000 accounts). Run by hand:
//   build/bench/listview_fill_bench
#include "core/general.h"
#include "ui/controls/listview.h"
#include "ui/controls/pages.h"

#include "qt_bench_main.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using velkor::ListItem;
using velkor::ListView;

void SetUpAccountColumns(ListView& list) {
    list.SetCheckboxes(true);
    list.SetMultiSelect(true);
    list.AddColumn("_id", "Acc. ID", 1764);
    list.AddColumn("_user", "Username", 3387);
    list.AddColumn("_pass", "Password", 2469);
    list.AddColumn("_gender", "Gender", 1323);
    list.AddColumn("_logins", "Login Total", 1764);
}

// One account row as the account loader builds it.
void AddAccountRow(ListView& list, int i) {
    const QString id = QString::number(2000000 + i);
    ListItem* row = list.Add(QStringLiteral("_account_") + QString::number(i), id);
    row->SetSubItem(1, QStringLiteral("user") + QString::number(i));
    row->SetSubItem(2, QStringLiteral("********"));
    row->SetSubItem(3, QStringLiteral("M"));
    row->SetSubItem(4, QStringLiteral("12"));
    velkor::SetListItemColour(&list, row->Index(), QColor(0, 0, 0));
    row->SetChecked(true);
    row->SetTag(QStringLiteral("ACCOUNTID=") + id);
}

void Fill(ListView& list, int rows) {
    for (int i = 0; i < rows; ++i) AddAccountRow(list, i);
    QApplication::processEvents(); // the view takes the rows in and lays them out
}

void BM_FillShownList(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ListView list;
        SetUpAccountColumns(list);
        list.resize(600, 400);
        list.show();
        QApplication::processEvents();
        state.ResumeTiming();
        Fill(list, rows);
        benchmark::DoNotOptimize(list.SelectedItem());
        state.PauseTiming();
        list.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_FillShownList)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SortOnce(benchmark::State& state) {
    ListView list;
    SetUpAccountColumns(list);
    list.show();
    Fill(list, 100000);
    int column = 0;
    for (auto _ : state) {
        list.SetSortKey(column++ % 2);
        list.SetSorted(true);
        list.SetSorted(false);
    }
}
BENCHMARK(BM_SortOnce)->Unit(benchmark::kMillisecond);

void FillAndSelectEveryTenth(ListView& list) {
    SetUpAccountColumns(list);
    list.show();
    Fill(list, 100000);
    for (int i = 10; i <= list.Count(); i += 10) list.Item(i)->SetSelected(true);
}

// The account deletion: every tenth of 100,000 rows selected, removed from
// the last to the first one by one (each removal costs the view's selection
// a pass over its ranges; many rows go faster with Remove(rows), below).
void BM_RemoveSelected(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ListView list;
        FillAndSelectEveryTenth(list);
        state.ResumeTiming();
        for (int i = list.Count(); i >= 2; --i) {
            if (list.Item(i)->Selected()) list.Remove(i);
        }
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RemoveSelected)->Unit(benchmark::kMillisecond)->Iterations(1);

// The pruning scan: every tenth of 100,000 rows selected from code, then
// the selected rows read back as the deletion does.
void BM_SelectEveryTenth(benchmark::State& state) {
    ListView list;
    SetUpAccountColumns(list);
    list.show();
    Fill(list, 100000);
    for (auto _ : state) {
        for (int i = 1; i <= list.Count(); ++i) list.Item(i)->SetSelected(false);
        for (int i = 10; i <= list.Count(); i += 10) list.Item(i)->SetSelected(true);
        list.Flush(); // the view takes the selection in
        int selected = 0;
        for (int i = 1; i <= list.Count(); ++i) selected += list.Item(i)->Selected() ? 1 : 0;
        benchmark::DoNotOptimize(selected);
    }
}
BENCHMARK(BM_SelectEveryTenth)->Unit(benchmark::kMillisecond);

// The same rows removed in one call.
void BM_RemoveSelectedAtOnce(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ListView list;
        FillAndSelectEveryTenth(list);
        state.ResumeTiming();
        list.Remove(list.SelectedItems());
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RemoveSelectedAtOnce)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
