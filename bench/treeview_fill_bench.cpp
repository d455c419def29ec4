// How long the tree view takes to take in the account tree of a large server
// (100,000 accounts, 300,000 characters), as the character editor builds it.
#include "ui/controls/treeview.h"

#include "qt_bench_main.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using velkor::TreeRelation;
using velkor::TreeView;

// Times only how long a shown TreeView takes in 100,000 account nodes and 300,000 character nodes,
// plus the event pass after them; building the view and destroying it are paused out.
void BM_FillAccountTree(benchmark::State& state) {
    constexpr int kAccounts = 100000;
    constexpr int kCharactersPerAccount = 3;
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<TreeView>();
        tree->resize(300, 500);
        tree->show();
        QApplication::processEvents();
        state.ResumeTiming();
        tree->Add(QStringLiteral("_accounts"), QStringLiteral("Accounts"));
        for (int a = 0; a < kAccounts; ++a) {
            const QString id = QString::number(2000000 + a);
            tree->Add(QStringLiteral("_accounts"), TreeRelation::Child, QStringLiteral("_account") + id,
                      QStringLiteral("user") + id)
                ->SetTag(QStringLiteral("ACCOUNTID=") + id);
        }
        // Item(1) is expanded once the accounts exist and before any character arrives, so the
        // characters go in under an already expanded level.
        tree->Item(1)->SetExpanded(true);
        // Characters go in slot by slot across every account, so each account key is named as a
        // parent three times, in passes 100,000 additions apart.
        for (int slot = 0; slot < kCharactersPerAccount; ++slot) {
            for (int a = 0; a < kAccounts; ++a) {
                const QString id = QString::number(2000000 + a);
                tree->Add(QStringLiteral("_account") + id, TreeRelation::Child,
                          QStringLiteral("_player") + id + u',' + QString::number(slot), QStringLiteral("Hero"))
                    ->SetTag(QStringLiteral("CHARID=1"));
            }
        }
        QApplication::processEvents();
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    // Each iteration counts 100,000 × (1 + 3) = 400,000 nodes; the Accounts root is not counted.
    state.SetItemsProcessed(state.iterations() * kAccounts * (1 + kCharactersPerAccount));
}
BENCHMARK(BM_FillAccountTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
