// The account database at the sizes real servers reach: 10,000 and 100,000
// accounts with three characters each. Measures reading accounts.txt into
// records; the Account Editor opened until its list is filled, and its list
// alone; Save Changes with a few changed IDs (players.txt renumbered,
// accounts.txt written, both replaced as one change) through the window and
// through the data layer, with each step of the save on its own.
// Run by hand from a Release build:
//   build-release/bench/accounts_bench --benchmark_counters_tabular=true
#include "core/record.h"
#include "core/settings.h"
#include "data/account_file.h"
#include "data/character_maintenance.h"
#include "editors/accounts/account_list.h"
#include "editors/accounts/account_save.h"
#include "editors/accounts/waccountseditor.h"
#include "platform/safe_replace.h"
#include "platform/text_lines.h"
#include "ui/controls/listview.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include "bench_support.h"
#include "qt_bench_main.h"

#include <QApplication>
#include <QHash>
#include <QSet>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace velkor;
using velkor::bench::Installations;
using velkor::bench::LoadMemory;
using velkor::bench::PathText;

// The Account Editor's side of the loader: its list as the window sets it up.
class AccountListWindow : public AccountListHost {
public:
    AccountListWindow() {
        list.SetCheckboxes(true);
        list.SetMultiSelect(true);
        list.AddColumn(QStringLiteral("_id"), QStringLiteral("Acc. ID"), 1764);
        list.AddColumn(QStringLiteral("_user"), QStringLiteral("Username"), 3387);
        list.AddColumn(QStringLiteral("_pass"), QStringLiteral("Password"), 2469);
        list.AddColumn(QStringLiteral("_gender"), QStringLiteral("Gender"), 1323);
        list.AddColumn(QStringLiteral("_logins"), QStringLiteral("Login Total"), 1764);
        list.resize(Twips(6255), Twips(3375));
        list.show();
        QApplication::processEvents();
    }
    ListView* AccountList() override { return &list; }
    void LockAccountEditor(bool) override { locked = true; }
    void lvwAccounts_ItemClick(ListItem* row) override { shown = row; }
    void SetAccountEditorStatus(const QString& text) override { status = text; }
    void SetPasswordBoxMasked(bool) override {}

    ListView list;
    AccountsCarry carry;
    ListItem* shown = nullptr;
    QString status;
    bool locked = false;
};

QString Field(const ListItem* row, const QString& key) {
    return GetField(row->Tag(), key, RecordSeparator, RecordMark);
}

void SetId(ListItem* row, const QString& key, const QString& id) {
    row->SetTag(SetField(row->Tag(), key, id, RecordSeparator, RecordMark));
}

// Fills the list and lets the view take the rows in; false when the load failed.
bool Fill(AccountListWindow& window, const QString& accountsFile) {
    const bool loaded = LoadAccounts(window, window.carry, accountsFile);
    QApplication::processEvents();
    return loaded && !window.locked;
}

// Gives a few loaded accounts, spread over the list, IDs no account has.
constexpr int kChangedIds = 5;
std::vector<ListItem*> ChangeSomeIds(ListView& list) {
    QSet<QString> taken;
    for (int i = 1; i <= list.Count(); ++i) taken.insert(list.Item(i)->Text());
    std::vector<ListItem*> changed;
    qint64 next = 5000000;
    for (int k = 1; k <= kChangedIds; ++k) {
        ListItem* row = list.Item(std::max(2, list.Count() * k / kChangedIds));
        QString id;
        do id = QString::number(next++);
        while (taken.contains(id));
        taken.insert(id);
        row->SetText(id);
        SetId(row, QStringLiteral("ACCOUNTID"), id);
        changed.push_back(row);
    }
    return changed;
}

// After a save the file holds the new IDs: the next save moves them back.
void SwapOldAndNewIds(const std::vector<ListItem*>& rows) {
    for (ListItem* row : rows) {
        const QString oldId = Field(row, QStringLiteral("ACCOUNTIDOLD"));
        const QString newId = Field(row, QStringLiteral("ACCOUNTID"));
        SetId(row, QStringLiteral("ACCOUNTIDOLD"), newId);
        SetId(row, QStringLiteral("ACCOUNTID"), oldId);
        row->SetText(oldId);
    }
}

// What Save Changes does to the files, without the window around it.
bool SaveChanges(const ListView& list, const AccountsCarry& carry, const QString& accountsFile,
                 const QString& playersFile, QString* error) {
    const AccountsCommit commit = CommitAccountFiles(list, carry, AccountRenumbering(list), accountsFile, playersFile);
    if (commit.result == AccountsCommitResult::kSaved) return true;
    *error = commit.result == AccountsCommitResult::kPlayersUnreadable ? QStringLiteral("players.txt unreadable")
                                                                       : commit.detail;
    return false;
}

// The window reads its files from the path globals and counts its openings
// in the settings file; questions are answered No rather than waited on.
void PrepareEditor(const velkor::durnapgen::Installation& installation) {
    static const bool once = [] {
        IniFile = PathText(velkor::bench::Installations::Get().Directory() / "Velkor.ini");
        SetMsgBoxHook([](const MsgBoxRequest&, wMsgBoxEx&) { return std::optional<int>(kResultNo); });
        return true;
    }();
    (void)once;
    AccountsFile = PathText(installation.paths.accounts);
    PlayersFile = PathText(installation.paths.players);
}

std::unique_ptr<wAccountsEditor> OpenEditor() {
    auto window = std::make_unique<wAccountsEditor>();
    window->FillAccountEditor();
    window->show();
    QApplication::processEvents();
    return window;
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("accounts")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

// ---- floors, measured first ----

void BM_FloorReadAccounts(benchmark::State& state) {
    const int accounts = static_cast<int>(state.range(0));
    velkor::bench::FloorReadAndSplit(state, Installations::Get().Of(accounts).paths.accounts,
                                     velkor::bench::FloorName("read_accounts", accounts));
}
BENCHMARK(BM_FloorReadAccounts)->Apply(Sizes);

void BM_FloorSave(benchmark::State& state) {
    const int accounts = static_cast<int>(state.range(0));
    const auto& paths = Installations::Get().Of(accounts, "floor").paths;
    velkor::bench::FloorSave(state, {paths.players, paths.accounts}, velkor::bench::FloorName("save", accounts));
}
BENCHMARK(BM_FloorSave)->Apply(Sizes)->UseRealTime();

// accounts.txt read from disk (page cache) into the table the list shows.
void BM_ReadAccountsTable(benchmark::State& state) {
    const int accounts = static_cast<int>(state.range(0));
    const auto& installation = Installations::Get().Of(accounts);
    const QString file = PathText(installation.paths.accounts);
    LoadMemory memory;
    velkor::bench::Stopwatch watch;
    for (auto _ : state) {
        state.PauseTiming();
        memory.Start();
        state.ResumeTiming();
        watch.Start();
        QByteArray bytes;
        if (!ReadWholeFile(file, &bytes)) {
            state.SkipWithError("accounts.txt unreadable");
            break;
        }
        auto table = std::make_unique<AccountTable>();
        table->Read(std::move(bytes));
        benchmark::DoNotOptimize(table->Count());
        watch.Stop();
        state.PauseTiming();
        memory.Stop();
        table.reset();
        state.ResumeTiming();
    }
    const double fileBytes = velkor::bench::FileBytes(installation.paths.accounts);
    memory.Report(state, fileBytes);
    watch.Report(state, velkor::bench::FloorName("read_accounts", accounts));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileBytes));
}
BENCHMARK(BM_ReadAccountsTable)->Apply(Sizes);

// accounts.txt read from disk (page cache) and split into records.
void BM_ReadAccountsIntoRecords(benchmark::State& state) {
    const auto& installation = Installations::Get().Of(static_cast<int>(state.range(0)));
    const QString file = PathText(installation.paths.accounts);
    LoadMemory memory;
    for (auto _ : state) {
        state.PauseTiming();
        memory.Start();
        state.ResumeTiming();
        QByteArray bytes;
        if (!ReadWholeFile(file, &bytes)) {
            state.SkipWithError("accounts.txt unreadable");
            break;
        }
        AccountsParse parsed = ParseAccounts(bytes);
        benchmark::DoNotOptimize(parsed.accounts.data());
        state.PauseTiming();
        memory.Stop();
        parsed = AccountsParse();
        state.ResumeTiming();
    }
    const double fileBytes = velkor::bench::FileBytes(installation.paths.accounts);
    memory.Report(state, fileBytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileBytes));
}
BENCHMARK(BM_ReadAccountsIntoRecords)->Apply(Sizes);

// The Account Editor's list filled from accounts.txt until the view shows it.
void BM_FillAccountList(benchmark::State& state) {
    const auto& installation = Installations::Get().Of(static_cast<int>(state.range(0)));
    const QString file = PathText(installation.paths.accounts);
    LoadMemory memory;
    velkor::bench::Stopwatch watch;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<AccountListWindow>();
        memory.Start();
        state.ResumeTiming();
        watch.Start();
        if (!Fill(*window, file)) {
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
    memory.Report(state, velkor::bench::FileBytes(installation.paths.accounts));
    watch.Report(state, velkor::bench::FloorName("read_accounts", static_cast<int>(state.range(0))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillAccountList)->Apply(Sizes);

// The Account Editor window opened offscreen until its list is filled and shown.
void BM_OpenAccountEditor(benchmark::State& state) {
    const auto& installation = Installations::Get().Of(static_cast<int>(state.range(0)));
    LoadMemory memory;
    velkor::bench::Stopwatch watch;
    for (auto _ : state) {
        state.PauseTiming();
        PrepareEditor(installation);
        memory.Start();
        state.ResumeTiming();
        watch.Start();
        std::unique_ptr<wAccountsEditor> window = OpenEditor();
        watch.Stop();
        state.PauseTiming();
        memory.Stop();
        const bool filled = window->lvwAccounts->Count() == state.range(0);
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
        if (!filled) {
            state.SkipWithError("the list was not filled");
            break;
        }
    }
    memory.Report(state, velkor::bench::FileBytes(installation.paths.accounts));
    watch.Report(state, velkor::bench::FloorName("read_accounts", static_cast<int>(state.range(0))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenAccountEditor)->Apply(Sizes);

// Save Changes of the window after a few ID changes, until the window closes:
// the renumbering table with its progress bar, both files replaced together.
void BM_AccountEditorSaveChanges(benchmark::State& state) {
    const auto& installation = Installations::Get().Of(static_cast<int>(state.range(0)), "window-save");
    LoadMemory memory;
    velkor::bench::Stopwatch watch;
    for (auto _ : state) {
        state.PauseTiming();
        PrepareEditor(installation);
        std::unique_ptr<wAccountsEditor> window = OpenEditor();
        ChangeSomeIds(*window->lvwAccounts);
        memory.Start();
        state.ResumeTiming();
        watch.Start();
        window->SaveAccountChanges();
        watch.Stop();
        state.PauseTiming();
        memory.Stop();
        const bool saved = window->Saved();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
        if (!saved) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    memory.Report(state, velkor::bench::FileBytes(installation.paths.accounts) +
                             velkor::bench::FileBytes(installation.paths.players));
    watch.Report(state, velkor::bench::FloorName("save", static_cast<int>(state.range(0))));
}
BENCHMARK(BM_AccountEditorSaveChanges)->Apply(Sizes)->UseRealTime();

// The same save through the data layer alone: the renumbering table from the
// rows, players.txt read and renumbered, accounts.txt made from the rows, and
// both written, synced and renamed into place.
void BM_SaveAccountChanges(benchmark::State& state) {
    const auto& installation = Installations::Get().Of(static_cast<int>(state.range(0)), "save");
    const QString accountsFile = PathText(installation.paths.accounts);
    const QString playersFile = PathText(installation.paths.players);
    AccountListWindow window;
    if (!Fill(window, accountsFile)) {
        state.SkipWithError("the load failed");
        return;
    }
    const std::vector<ListItem*> changed = ChangeSomeIds(window.list);
    LoadMemory memory;
    velkor::bench::Stopwatch watch;
    for (auto _ : state) {
        state.PauseTiming();
        memory.Start();
        state.ResumeTiming();
        watch.Start();
        QString error;
        if (!SaveChanges(window.list, window.carry, accountsFile, playersFile, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        watch.Stop();
        state.PauseTiming();
        memory.Stop();
        SwapOldAndNewIds(changed);
        state.ResumeTiming();
    }
    memory.Report(state, velkor::bench::FileBytes(installation.paths.accounts) +
                             velkor::bench::FileBytes(installation.paths.players));
    watch.Report(state, velkor::bench::FloorName("save", static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SaveAccountChanges)->Apply(Sizes)->UseRealTime();

// The steps of the save on their own. They write nothing but the last, which
// puts the files' own bytes back.
struct LoadedWithChanges {
    explicit LoadedWithChanges(int accounts) : installation(Installations::Get().Of(accounts)) {
        ok = Fill(window, PathText(installation.paths.accounts));
        if (ok) ChangeSomeIds(window.list);
    }
    const velkor::durnapgen::Installation& installation;
    AccountListWindow window;
    bool ok = false;
};

void BM_SaveStepRenumberPlayers(benchmark::State& state) {
    LoadedWithChanges loaded(static_cast<int>(state.range(0)));
    if (!loaded.ok) return state.SkipWithError("the load failed");
    const QString playersFile = PathText(loaded.installation.paths.players);
    for (auto _ : state) {
        const std::optional<RenumberedPlayers> players =
            RenumberPlayers(AccountRenumbering(loaded.window.list), playersFile);
        if (!players || !players->changed) {
            state.SkipWithError("no character moved");
            break;
        }
        benchmark::DoNotOptimize(players->bytes.constData());
    }
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * velkor::bench::FileBytes(loaded.installation.paths.players)));
}
BENCHMARK(BM_SaveStepRenumberPlayers)->Apply(Sizes);

void BM_SaveStepAccountsFileBytes(benchmark::State& state) {
    LoadedWithChanges loaded(static_cast<int>(state.range(0)));
    if (!loaded.ok) return state.SkipWithError("the load failed");
    for (auto _ : state) {
        const QByteArray bytes = AccountsFileBytes(loaded.window.list, loaded.window.carry);
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(BM_SaveStepAccountsFileBytes)->Apply(Sizes);

void BM_SaveStepReplaceFiles(benchmark::State& state) {
    const auto& installation = Installations::Get().Of(static_cast<int>(state.range(0)), "replace");
    std::vector<FileReplacement> files;
    for (const auto& path : {installation.paths.players, installation.paths.accounts}) {
        FileReplacement file;
        file.path = PathText(path);
        if (!ReadWholeFile(file.path, &file.content)) return state.SkipWithError("unreadable");
        files.push_back(std::move(file));
    }
    for (auto _ : state) {
        QString error;
        if (!SafeReplaceFiles(files, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
    }
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * (files[0].content.size() + files[1].content.size())));
}
BENCHMARK(BM_SaveStepReplaceFiles)->Apply(Sizes)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
