// How long the Account Editor takes on a server of 100,000 accounts and
// 300,000 characters: opening it, creating accounts, the no-characters
// pruning run and the two-file save. Run by hand:
//   build/bench/account_editor_bench
#include "core/record.h"
#include "core/settings.h"
#include "editors/accounts/account_save.h"
#include "editors/accounts/waccountseditor.h"
#include "ui/controls/command_button.h"
#include "ui/controls/listview.h"
#include "ui/msgbox.h"

#include "durnap_generator.h"
#include "qt_bench_main.h"

#include <QApplication>
#include <QDir>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace velkor;

constexpr int kAccounts = 100000;
constexpr int kCharacters = 300000;

// One generated installation for the whole run.
class Installation {
public:
    static Installation& Get() {
        static Installation installation;
        return installation;
    }
    // The configured files, back as generated.
    void Reset() {
        QFile::remove(accounts_);
        QFile::remove(players_);
        QFile::copy(accountsOriginal_, accounts_);
        QFile::copy(playersOriginal_, players_);
        AccountsFile = accounts_;
        PlayersFile = players_;
    }

private:
    Installation() {
        durnapgen::Options options;
        options.accounts = kAccounts;
        options.characters = kCharacters;
        durnapgen::Installation written;
        std::string error;
        const std::filesystem::path root = (dir_.path() + QStringLiteral("/generated")).toStdString();
        if (!durnapgen::WriteInstallation(root, options, &written, &error)) {
            std::fprintf(stderr, "cannot generate the installation: %s\n", error.c_str());
            std::abort();
        }
        accountsOriginal_ = QString::fromStdString(written.paths.accounts.string());
        playersOriginal_ = QString::fromStdString(written.paths.players.string());
        accounts_ = dir_.path() + QStringLiteral("/accounts.txt");
        players_ = dir_.path() + QStringLiteral("/players.txt");
        IniFile = dir_.path() + QStringLiteral("/Velkor.ini");
        // Any question (a repeated ID) is answered No instead of waiting for a click.
        SetMsgBoxHook([](const MsgBoxRequest&, wMsgBoxEx&) { return std::optional<int>(kResultNo); });
        Reset();
    }

    QTemporaryDir dir_;
    QString accountsOriginal_, playersOriginal_, accounts_, players_;
};

std::unique_ptr<wAccountsEditor> OpenEditor() {
    auto window = std::make_unique<wAccountsEditor>();
    window->FillAccountEditor();
    window->show();
    QApplication::processEvents();
    return window;
}

void BM_OpenAccountEditor(benchmark::State& state) {
    Installation::Get().Reset();
    for (auto _ : state) {
        std::unique_ptr<wAccountsEditor> window = OpenEditor();
        benchmark::DoNotOptimize(window->ShownRow());
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAccounts);
}
BENCHMARK(BM_OpenAccountEditor)->Unit(benchmark::kMillisecond);

void BM_CreateAccount(benchmark::State& state) {
    Installation::Get().Reset();
    std::unique_ptr<wAccountsEditor> window = OpenEditor();
    for (auto _ : state) {
        window->cmdCreateAccount_Click();
        benchmark::DoNotOptimize(window->ShownRow());
    }
}
BENCHMARK(BM_CreateAccount)->Unit(benchmark::kMicrosecond);

void BM_PruneNoCharacters(benchmark::State& state) {
    Installation::Get().Reset();
    std::unique_ptr<wAccountsEditor> window = OpenEditor();
    window->optSelectAccounts[1]->setChecked(true);
    for (auto _ : state) {
        window->SelectPruneMatches();
        benchmark::DoNotOptimize(window->lvwAccounts->SelectedItem());
    }
}
BENCHMARK(BM_PruneNoCharacters)->Unit(benchmark::kMillisecond);

// The save's work without closing the window: the renumbering and the
// commit of both files, every account with a new ID.
void BM_SaveRenumberedAccounts(benchmark::State& state) {
    Installation::Get().Reset();
    std::unique_ptr<wAccountsEditor> window = OpenEditor();
    ListView& list = *window->lvwAccounts;
    for (int n = 2; n <= list.Count(); ++n) {
        ListItem* row = list.Item(n);
        const QString id = QString::number(3000000 + n);
        row->SetText(id);
        row->SetTag(SetField(row->Tag(), QStringLiteral("ACCOUNTID"), id, RecordSeparator, RecordMark));
    }
    for (auto _ : state) {
        state.PauseTiming();
        Installation::Get().Reset();
        state.ResumeTiming();
        const QHash<QString, QString> renumbering = AccountRenumbering(list);
        // The carry of the load is not needed to measure the writing; an empty one writes the rows.
        const AccountsCommit commit = CommitAccountFiles(list, AccountsCarry(), renumbering, AccountsFile, PlayersFile);
        if (commit.result != AccountsCommitResult::kSaved) state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_SaveRenumberedAccounts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
