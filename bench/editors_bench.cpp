// Every database editor beside its floor, in one run, at ten times the
// largest installations seen: the Account Editor on 100,000 accounts, the
// Character Editor on those and 300,000 characters, the Monster Editor on
// 50,000 monsters and the Item Editor on 40,000 items.
//
// For each window: opening it until its list or tree shows, Save Changes
// after a few edits until the files are replaced (the Monster and Item
// Editors' two fixed pauses of 100 ms before the rename left out), the
// memory the open window holds and, for the Item Editor, the peak of its
// load; then the user actions of each window that are not an open or a
// save, each of which is to stay under 100 ms.
//
// Floors, measured in the same run on the same files:
//   read   the file read and every TAB, LF and comma in it found once
//   save   what the save must do at least: the Account Editor's both files
//          read and split, written, synced and renamed; the Character
//          Editor's players.txt the same; the Monster and Item Editors'
//          bytes (held by the window) written, synced and renamed
//   memory the size of the files the window reads
// At the end a table gives each figure, its floor, the ratio and the goal.
// The ratios take the fastest of the laps of both sides, so that a busy
// machine disturbs them less; pin the run to one core:
//   taskset -c 2 build-release/bench/editors_bench
#include "core/record.h"
#include "core/settings.h"
#include "data/item_file.h"
#include "data/items.h"
#include "data/monster_file.h"
#include "dialogs/item_lists.h"
#include "editors/accounts/waccountseditor.h"
#include "editors/accounts/wplayereditor.h"
#include "editors/world/monster_list.h"
#include "editors/world/witemeditor.h"
#include "editors/world/wmonstereditor.h"
#include "platform/text_lines.h"
#include "ui/controls/command_button.h"
#include "ui/controls/listview.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/text_box.h"
#include "ui/controls/treeview.h"
#include "ui/dialogs.h"
#include "ui/modal.h"
#include "ui/msgbox.h"

#include "bench_support.h"
#include "qt_bench_main.h"

#include <QApplication>
#include <QComboBox>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace velkor;
using velkor::bench::FileBytes;
using velkor::bench::Installations;
using velkor::bench::LoadMemory;
using velkor::bench::PathText;

// Each save and open benchmark for the account files works on this many accounts. The Character
// Editor's tree check expects 1 + 4 × kAccounts nodes, which is 400,001 at this size.
constexpr int kAccounts = 100000;
constexpr int kMonsters = 50000;
constexpr int kItems = 40000;
// Seconds taken off every Monster and Item Editor save lap through Laps::Stop. They are the two
// fixed 100 ms pauses before the rename, so a lap of 0.35 s is recorded as 0.15 s.
constexpr double kSavePauses = 0.2;
// This is the absolute goal, in seconds, that TimeAction gives every action figure. Those figures
// have no floor, so the summary compares the best lap itself with 0.1 s.
constexpr double kActionLimit = 0.1;

// ---- the summary ----

struct Figure {
    // Together with what, this names a figure; Note replaces an earlier figure with the same pair
    // instead of adding a second row.
    std::string window;
    std::string what;
    // Seconds for times and bytes for memory figures; which one is meant is chosen by the memory
    // field below.
    double value = 0;
    std::string floor; // the key of its floor; "" for an absolute limit
    // With a floor, a goal of 3.0 holds while value / floor ≤ 3.0. Without one, a goal of 0.1
    // holds while value ≤ 0.1 s.
    double goal = 0;   // the largest ratio (or, without a floor, seconds) that holds
    // When true, the summary prints value and floor as MB instead of ms.
    bool memory = false;
};

// This is a function-local static, so figures noted by every benchmark survive until main prints
// them after all benchmarks have run.
std::vector<Figure>& Figures() {
    static std::vector<Figure> figures;
    return figures;
}
// Floors are keyed by name: BM_Floors sets the "read …" and "save …" keys, and NoteMemory sets the
// "size <window>" keys. Laps::Report reads this map while a benchmark runs, so x_floor appears
// only if the floor's benchmark ran before it. The summary reads the map only at the end.
std::map<std::string, double>& Floors() {
    static std::map<std::string, double> floors;
    return floors;
}

// A figure noted again for the same window and what overwrites the old one, so only the last run's
// figure is printed. New figures are appended, which keeps the table in the order the benchmarks
// ran.
void Note(const Figure& figure) {
    for (Figure& known : Figures())
        if (known.window == figure.window && known.what == figure.what) {
            known = figure;
            return;
        }
    Figures().push_back(figure);
}

// Nothing is printed when no benchmark noted a figure, for example when a filter ran only
// BM_Floors.
void PrintSummary() {
    if (Figures().empty()) return;
    std::printf("\n%-18s %-34s %12s %12s %8s %7s  %s\n", "window", "figure", "value", "floor", "ratio", "goal",
                "holds");
    for (const Figure& f : Figures()) {
        const auto floor = Floors().find(f.floor);
        // A floor counts only when its key is non-empty, the map holds it and it is positive.
        // Otherwise the value itself is compared with the goal, and the goal is printed in ms.
        const bool hasFloor = !f.floor.empty() && floor != Floors().end() && floor->second > 0;
        // Example: an open whose best lap is 0.090 s against a read floor of 0.030 s gives 3.00x,
        // which holds for a goal of 3.0x.
        const double ratio = hasFloor ? f.value / floor->second : f.value;
        // Turns a raw value into text: bytes divided by 1,048,576 for memory figures, seconds
        // times 1000 for times. For example, 0.0425 s prints as "42.5 ms".
        const auto shown = [&f](double v) {
            char text[32];
            if (f.memory)
                std::snprintf(text, sizeof text, "%.1f MB", v / (1024.0 * 1024.0));
            else
                std::snprintf(text, sizeof text, "%.1f ms", v * 1000.0);
            return std::string(text);
        };
        char ratioText[16];
        char goalText[16];
        if (hasFloor) {
            std::snprintf(ratioText, sizeof ratioText, "%.2fx", ratio);
            std::snprintf(goalText, sizeof goalText, "%.1fx", f.goal);
        } else {
            std::snprintf(ratioText, sizeof ratioText, "-");
            std::snprintf(goalText, sizeof goalText, "%.0f ms", f.goal * 1000.0);
        }
        // The last column is "yes" when the ratio, or the bare value if there is no floor, is at
        // most the goal. Equality counts as holding.
        std::printf("%-18s %-34s %12s %12s %8s %7s  %s\n", f.window.c_str(), f.what.c_str(), shown(f.value).c_str(),
                    hasFloor ? shown(floor->second).c_str() : "-", ratioText, goalText,
                    (hasFloor ? ratio : f.value) <= f.goal ? "yes" : "NO");
    }
}

// The fastest and the mean of a few laps.
class Laps {
public:
    // Marks the start of one lap; each Start must be followed by a Stop before the next Start.
    void Start() { start_ = std::chrono::steady_clock::now(); }
    // The lap is the wall time since Start minus less. The first lap sets best_ outright, and
    // later laps keep the minimum, so Best() is the fastest lap after the pauses are taken out.
    void Stop(double less = 0) {
        const double lap = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() - less;
        best_ = count_ == 0 ? lap : std::min(best_, lap);
        total_ += lap;
        ++count_;
    }
    double Best() const { return best_; }
    // best_ms is always set. x_floor is added only when the named floor is already known and
    // positive; an empty name, as the floors themselves pass, gives best_ms alone.
    void Report(benchmark::State& state, const std::string& floor) const {
        state.counters["best_ms"] = best_ * 1000.0;
        const auto found = Floors().find(floor);
        if (!floor.empty() && found != Floors().end() && found->second > 0)
            state.counters["x_floor"] = best_ / found->second;
    }

private:
    std::chrono::steady_clock::time_point start_;
    double best_ = 0;
    double total_ = 0;
    // Lets Stop tell the first lap apart, since best_ has no lap to compare with before it.
    int count_ = 0;
};

// ---- the files ----

const durnapgen::InstallationPaths& Accounts(const std::string& copy = "shared") {
    // The copy name picks which installation of kAccounts accounts is returned. Open and action
    // benchmarks use "shared"; the floor and save benchmarks pass their own names, so files they
    // write over are not the ones the others read.
    return Installations::Get().Of(kAccounts, copy).paths;
}

// Each name is generated only once per process, by its first call, with seed 3. Later calls return
// the cached path. The reference stays valid because std::map never moves its nodes.
const std::filesystem::path& MadeFile(const std::string& name, int monsters, int items) {
    static std::map<std::string, std::filesystem::path> made;
    auto found = made.find(name);
    if (found != made.end()) return found->second;
    durnapgen::Options options;
    options.seed = 3;
    // Both counts are kept at 1 or more, although only one of the two files is written. For
    // example, ItemPath passes monsters = 0, which still becomes 1 here.
    options.monsters = std::max(1, monsters);
    options.items = std::max(1, items);
    const std::filesystem::path path = Installations::Get().Directory() / name;
    // A nonzero monsters count picks monster2.txt, and zero picks item_db2.txt. Binary mode writes
    // the generator's CRLF line ends byte for byte.
    std::ofstream(path, std::ios::binary)
        << (monsters ? durnapgen::MonsterText(options) : durnapgen::ItemDbText(options));
    return made.emplace(name, path).first->second;
}
const std::filesystem::path& MonsterPath() { return MadeFile("monster2.txt", kMonsters, 0); }
const std::filesystem::path& ItemPath() { return MadeFile("item_db2.txt", 0, kItems); }

// A copy of a file to save over, as it was made.
std::filesystem::path FreshCopy(const std::filesystem::path& from, const std::string& name) {
    // The copy overwrites the previous lap's file, so every save starts from the file as generated
    // and not from one the last lap changed.
    const std::filesystem::path to = Installations::Get().Directory() / name;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    return to;
}

void Quiet() {
    // The lambda runs only on the first call. Later calls find once already set and change
    // nothing, so hooks set later in a benchmark are not reset here.
    static const bool once = [] {
        const QString dir = PathText(Installations::Get().Directory());
        // The settings file and job pictures point into the benchmark's scratch directory.
        IniFile = dir + QStringLiteral("/Velkor.ini");
        JobImagesDir = dir + QStringLiteral("/no-job-pictures/");
        // Set to match the generator's default Layout::V110, which every generated file here uses.
        IsDurnapV110 = true; // the generator's layout
        FtpEnabled = false;
        // No box may wait for an answer during a run; questions get No.
        SetMsgBoxHook([](const MsgBoxRequest&, wMsgBoxEx&) { return std::optional<int>(kResultNo); });
        SetModalHook([](QDialog&) { return std::optional<int>(0); });
        return true;
    }();
    (void)once;
}

// Lets deleted windows go, so that the next load starts from what it found.
void Settle() {
    // Deletes the objects queued for deferred deletion by the window just destroyed. The next
    // LoadMemory::Start then measures from memory without those leftovers.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// ---- floors ----

void ReadFloor(benchmark::State& state, const std::vector<std::filesystem::path>& paths, const std::string& name) {
    Laps laps;
    for (auto _ : state) {
        velkor::bench::ResidentBytes(); // from memory given back, as a first opening reads
        laps.Start();
        for (const auto& path : paths) {
            velkor::bench::ReadBytes bytes;
            size_t pieces = 0;
            // Returning after SkipWithError ends this benchmark, and no floor is stored for the
            // name.
            if (!velkor::bench::ReadAndSplit(path, &bytes, &pieces)) return state.SkipWithError("unreadable");
            // Keeps the split count in use, so the search for separators is not optimized away.
            benchmark::DoNotOptimize(pieces);
        }
        laps.Stop();
    }
    // Only the fastest lap is kept as the floor, matching the editors' figures, which also use
    // their best lap.
    Floors()[name] = laps.Best();
    laps.Report(state, std::string());
}

// paths read and split first when read is set; their bytes written beside
// them, synced and renamed.
void SaveFloor(benchmark::State& state, const std::vector<std::filesystem::path>& paths, bool read,
               const std::string& name) {
    // With read false, the files are read and split once before any lap. The laps then time only
    // writing, as the Monster and Item Editors save bytes they already hold.
    std::vector<velkor::bench::ReadBytes> held(paths.size());
    if (!read) {
        for (size_t i = 0; i < paths.size(); ++i) {
            size_t pieces = 0;
            if (!velkor::bench::ReadAndSplit(paths[i], &held[i], &pieces)) return state.SkipWithError("unreadable");
        }
    }
    Laps laps;
    for (auto _ : state) {
        velkor::bench::ResidentBytes();
        laps.Start();
        for (size_t i = 0; i < paths.size(); ++i) {
            velkor::bench::ReadBytes bytes;
            if (read) {
                size_t pieces = 0;
                if (!velkor::bench::ReadAndSplit(paths[i], &bytes, &pieces)) return state.SkipWithError("unreadable");
            }
            // Points either at this lap's fresh read or at the bytes read before the laps, without
            // copying them.
            const velkor::bench::ReadBytes& out = read ? bytes : held[i];
            // Writing to path + ".floor" leaves the source untouched, so the next lap and the
            // editors read the same file. The temp file is renamed over the target as a save would
            // do.
            const std::string target = paths[i].string() + ".floor";
            const std::string temp = target + ".tmp";
            FILE* file = std::fopen(temp.c_str(), "wb");
            // The chain stops at the first failed step. fsync runs after fflush so the bytes are
            // on disk before the rename makes them visible.
            if (!file || std::fwrite(out.data.constData(), 1, out.size, file) != out.size || std::fflush(file) != 0 ||
                ::fsync(fileno(file)) != 0 || std::fclose(file) != 0 || std::rename(temp.c_str(), target.c_str()) != 0)
                return state.SkipWithError("cannot write");
        }
        laps.Stop();
    }
    Floors()[name] = laps.Best();
    laps.Report(state, std::string());
}

// Ranges 0 to 7 pair each read floor with its save floor: accounts, both account files, monsters
// and items. Cases 1 and 3 use the "floor" copy, so their writes beside the files stay away from
// the shared installation.
void BM_Floors(benchmark::State& state) {
    switch (state.range(0)) {
        case 0:
            return ReadFloor(state, {Accounts().accounts}, "read accounts");
        case 1:
            return SaveFloor(state, {Accounts("floor").players, Accounts("floor").accounts}, true, "save accounts");
        case 2:
            return ReadFloor(state, {Accounts().accounts, Accounts().players}, "read both");
        case 3:
            return SaveFloor(state, {Accounts("floor").players}, true, "save players");
        case 4:
            return ReadFloor(state, {MonsterPath()}, "read monsters");
        case 5:
            return SaveFloor(state, {MonsterPath()}, false, "save monsters");
        case 6:
            return ReadFloor(state, {ItemPath()}, "read items");
        case 7:
            return SaveFloor(state, {ItemPath()}, false, "save items");
        default:
            return;
    }
}
// DenseRange registers eight runs, one per case. Iterations(10) gives ten laps each, and
// UseRealTime reports wall time, as the laps measure.
BENCHMARK(BM_Floors)->DenseRange(0, 7)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's file size becomes its "size" floor, so held memory is compared as a multiple of
// what it read. For example, 25 MB held for a 10 MB file gives 2.50x against a goal of 3.0x. The
// peak figure is added only when a peakGoal is passed, as the Item Editor does.
void NoteMemory(const std::string& window, const LoadMemory& memory, double fileBytes, double heldGoal,
                double peakGoal = 0) {
    Floors()["size " + window] = fileBytes;
    Note({window, "memory held", memory.Held(), "size " + window, heldGoal, true});
    if (peakGoal > 0) Note({window, "memory peak of the load", memory.Peak(), "size " + window, peakGoal, true});
}

// ---- Account Editor ----

std::unique_ptr<wAccountsEditor> OpenAccountEditor(const durnapgen::InstallationPaths& paths) {
    // Both paths are set before the window is built and filled, so it loads the installation
    // passed in.
    AccountsFile = PathText(paths.accounts);
    PlayersFile = PathText(paths.players);
    auto window = std::make_unique<wAccountsEditor>();
    // The window is filled, shown, and events are run inside the timed part, so the open counts
    // until the list is drawn.
    window->FillAccountEditor();
    window->show();
    QApplication::processEvents();
    return window;
}

void BM_AccountEditorOpen(benchmark::State& state) {
    Quiet();
    LoadMemory memory;
    Laps laps;
    for (auto _ : state) {
        memory.Start();
        laps.Start();
        std::unique_ptr<wAccountsEditor> window = OpenAccountEditor(Accounts());
        laps.Stop();
        memory.Stop();
        // The count is checked after the lap and the memory window, so the check costs nothing in
        // either figure.
        if (window->lvwAccounts->Count() != kAccounts) return state.SkipWithError("not every account listed");
        // The window is destroyed and settled outside the timing, so each lap's load starts from
        // the same state.
        window.reset();
        Settle();
    }
    memory.Report(state, FileBytes(Accounts().accounts));
    laps.Report(state, "read accounts");
    // The open's goal is three times the read floor for accounts.txt alone.
    Note({"Account Editor", "open", laps.Best(), "read accounts", 3.0});
    NoteMemory("Account Editor", memory, FileBytes(Accounts().accounts), 3.0);
}
BENCHMARK(BM_AccountEditorOpen)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// Five accounts, spread over the list, get IDs no account has.
void ChangeFiveIds(ListView& list, int round) {
    // Rows are picked at max(2, count·k/5 − 1) on a list counted from 1. On 100,000 rows that
    // gives 19,999, 39,999 … 99,999. The floor of 2 means row 1 is never changed, even on very
    // short lists.
    for (int k = 1; k <= 5; ++k) {
        ListItem* row = list.Item(std::max(2, list.Count() * k / 5 - 1));
        // The new ID is 5,000,000 + round·10 + k, so round 2, k = 3 gives 5,000,023. With k at
        // most 5, no two rounds share an ID. That matters because each round reopens the file the
        // last round saved, so the IDs it wrote are still there.
        const QString id = QString::number(5000000 + round * 10 + k);
        row->SetText(id);
        // The row's tag carries the record, so its ACCOUNTID field is changed as well as the shown
        // text.
        row->SetTag(SetField(row->Tag(), QStringLiteral("ACCOUNTID"), id, RecordSeparator, RecordMark));
    }
}

// Opening and editing happen outside the lap; only SaveAccountChanges is timed. The checks and the
// teardown come after the lap is stopped.
void BM_AccountEditorSave(benchmark::State& state) {
    Quiet();
    const auto& paths = Accounts("account-save");
    Laps laps;
    int round = 0;
    for (auto _ : state) {
        std::unique_ptr<wAccountsEditor> window = OpenAccountEditor(paths);
        ChangeFiveIds(*window->lvwAccounts, round++);
        laps.Start();
        window->SaveAccountChanges();
        laps.Stop();
        // The check runs after the lap, so a failed save ends the benchmark without a figure
        // instead of giving a falsely fast one.
        if (!window->Saved()) return state.SkipWithError("the save failed");
        window.reset();
        Settle();
    }
    laps.Report(state, "save accounts");
    Note({"Account Editor", "save after five ID changes", laps.Best(), "save accounts", 1.5});
}
BENCHMARK(BM_AccountEditorSave)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// act receives the lap number, so actions can alternate between two targets. Events are run inside
// the lap, so drawing after the action counts toward the 100 ms.
template <typename Act>
void TimeAction(benchmark::State& state, const std::string& window, const std::string& what, Act&& act) {
    Laps laps;
    int n = 0;
    for (auto _ : state) {
        laps.Start();
        act(n++);
        QApplication::processEvents();
        laps.Stop();
    }
    laps.Report(state, std::string());
    Note({window, what, laps.Best(), std::string(), kActionLimit});
}

void BM_AccountEditorActions(benchmark::State& state) {
    Quiet();
    // The window is opened once per range value, outside TimeAction, so only the actions are timed
    // and not the load.
    std::unique_ptr<wAccountsEditor> window = OpenAccountEditor(Accounts());
    ListView& list = *window->lvwAccounts;
    switch (state.range(0)) {
        case 0:
            return TimeAction(state, "Account Editor", "click a row", [&](int n) {
                // Odd laps click row 2 and even laps the last row, so every click changes the
                // selection instead of repeating it.
                ListItem* row = list.Item(n % 2 ? 2 : list.Count());
                row->SetSelected(true);
                window->lvwAccounts_ItemClick(row);
            });
        case 1:
            return TimeAction(state, "Account Editor", "Create Account",
                              [&](int) { window->cmdCreateAccount_Click(); });
        case 2:
            // The middle row's checked state alternates between unchecked on even laps and checked
            // on odd ones. Each lap therefore flips the account back.
            return TimeAction(state, "Account Editor", "disable and enable an account", [&](int n) {
                ListItem* row = list.Item(list.Count() / 2);
                row->SetChecked(n % 2 == 1);
                window->ToggleAccountEnabled(row);
            });
        default:
            return;
    }
}
BENCHMARK(BM_AccountEditorActions)->DenseRange(0, 2)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Character Editor ----

std::unique_ptr<wPlayerEditor> OpenCharacterEditor(const durnapgen::InstallationPaths& paths) {
    AccountsFile = PathText(paths.accounts);
    PlayersFile = PathText(paths.players);
    auto window = std::make_unique<wPlayerEditor>();
    window->OpenCharacterEditor();
    window->show();
    QApplication::processEvents();
    return window;
}

// The tree's node at index Count(), which is its last node.
TreeNode* LastCharacter(const wPlayerEditor& window) { return window.tvwAccounts->Item(window.tvwAccounts->Count()); }

void BM_CharacterEditorOpen(benchmark::State& state) {
    Quiet();
    const double files = FileBytes(Accounts().accounts) + FileBytes(Accounts().players);
    LoadMemory memory;
    Laps laps;
    for (auto _ : state) {
        memory.Start();
        laps.Start();
        std::unique_ptr<wPlayerEditor> window = OpenCharacterEditor(Accounts());
        laps.Stop();
        memory.Stop();
        // The tree is whole only at exactly 400,001 nodes for kAccounts = 100,000.
        if (window->tvwAccounts->Count() != 1 + kAccounts * 4) return state.SkipWithError("the tree is not whole");
        window.reset();
        Settle();
    }
    memory.Report(state, files);
    laps.Report(state, "read both");
    // The open's goal is twice the floor for reading both files, and the memory goal is 1.5 times
    // their size.
    Note({"Character Editor", "open", laps.Best(), "read both", 2.0});
    NoteMemory("Character Editor", memory, files, 1.5);
}
BENCHMARK(BM_CharacterEditorOpen)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CharacterEditorSave(benchmark::State& state) {
    Quiet();
    const auto& paths = Accounts("character-save");
    Laps laps;
    int round = 0;
    for (auto _ : state) {
        std::unique_ptr<wPlayerEditor> window = OpenCharacterEditor(paths);
        // A few characters edited, the last one still shown at the save.
        for (int k = 1; k <= 5; ++k) {
            // The node index is kAccounts + 1 + k·kAccounts·3/5: 160,001 for k = 1 up to 400,001
            // for k = 5. That last one is the tree's last node, so it is still shown at the save.
            window->tvwAccounts_NodeClick(window->tvwAccounts->Item(kAccounts + 1 + k * kAccounts * 3 / 5));
            // The strength stays within 10 to 59 and shifts by one each round, so the saved values
            // differ from what the last round wrote.
            window->txtStrength->SetText(QString::number(10 + (round + k) % 50));
        }
        ++round;
        laps.Start();
        window->SaveCharacterChanges();
        laps.Stop();
        if (!window->Saved()) return state.SkipWithError("the save failed");
        window.reset();
        Settle();
    }
    laps.Report(state, "save players");
    Note({"Character Editor", "save after five edits", laps.Best(), "save players", 1.5});
}
BENCHMARK(BM_CharacterEditorSave)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CharacterEditorActions(benchmark::State& state) {
    Quiet();
    std::unique_ptr<wPlayerEditor> window = OpenCharacterEditor(Accounts());
    TreeView& tree = *window->tvwAccounts;
    switch (state.range(0)) {
        case 0:
            return TimeAction(state, "Character Editor", "click a character", [&](int n) {
                window->tvwAccounts_NodeClick(n % 2 ? LastCharacter(*window) : tree.Item(kAccounts + 2));
            });
        case 1: {
            // The last character gets a name to search for, and the dialog hook answers Find with
            // it. The search therefore has to go through to the end of the tree.
            const QString last = QStringLiteral("Zz-the-last-one");
            LastCharacter(*window)->SetText(last);
            SetDialogHook([last](const DialogRequest&) { return std::optional<QString>(last); });
            TimeAction(state, "Character Editor", "Find the last character",
                       [&](int) { window->FindCharacterByName(); });
            // The hook is reset to an empty answer, so later benchmarks are not answered with this
            // name.
            SetDialogHook([](const DialogRequest&) { return std::optional<QString>(QString()); });
            return;
        }
        case 2:
            // The last character is shown once before the laps, so each lap only types into its
            // box.
            window->tvwAccounts_NodeClick(LastCharacter(*window));
            return TimeAction(state, "Character Editor", "type into a box",
                              [&](int n) { window->txtStrength->SetText(QString::number(10 + n % 50)); });
        default:
            return;
    }
}
BENCHMARK(BM_CharacterEditorActions)->DenseRange(0, 2)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Monster Editor ----

std::unique_ptr<wMonsterEditor> OpenMonsterEditor(const std::filesystem::path& path) {
    MonsterFile = PathText(path);
    auto window = std::make_unique<wMonsterEditor>();
    window->FillMonsterEditor();
    QApplication::processEvents();
    return window;
}

void BM_MonsterEditorOpen(benchmark::State& state) {
    Quiet();
    LoadMemory memory;
    Laps laps;
    for (auto _ : state) {
        memory.Start();
        laps.Start();
        std::unique_ptr<wMonsterEditor> window = OpenMonsterEditor(MonsterPath());
        laps.Stop();
        memory.Stop();
        if (window->lvwMonsters->Count() != kMonsters) return state.SkipWithError("not every monster listed");
        window.reset();
        Settle();
    }
    memory.Report(state, FileBytes(MonsterPath()));
    laps.Report(state, "read monsters");
    Note({"Monster Editor", "open", laps.Best(), "read monsters", 3.0});
    NoteMemory("Monster Editor", memory, FileBytes(MonsterPath()), 3.0);
}
BENCHMARK(BM_MonsterEditorOpen)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rows are count·k/5, so on 50,000 rows they are 10,000, 20,000 … 50,000, the last. Only the
// tag's key field is set, to 12,345 + round, and the shown text is not.
void EditFiveRows(ListView& list, const QString& key, int round) {
    for (int k = 1; k <= 5; ++k) {
        ListItem* row = list.Item(list.Count() * k / 5);
        row->SetTag(SetField(row->Tag(), key, QString::number(12345 + round), RecordSeparator, RecordMark));
    }
}

void BM_MonsterEditorSave(benchmark::State& state) {
    Quiet();
    Laps laps;
    int round = 0;
    for (auto _ : state) {
        // Each lap opens a fresh copy, so five edits always land on the file as generated.
        std::unique_ptr<wMonsterEditor> window = OpenMonsterEditor(FreshCopy(MonsterPath(), "monster2-save.txt"));
        EditFiveRows(*window->lvwMonsters, QStringLiteral("HP"), round++);
        laps.Start();
        window->SaveMonsterChanges();
        // The two fixed pauses are taken out of the lap here, before it is compared with the save
        // floor.
        laps.Stop(kSavePauses);
        if (!window->Saved()) return state.SkipWithError("the save failed");
        window.reset();
        Settle();
    }
    laps.Report(state, "save monsters");
    Note({"Monster Editor", "save after five edits, pauses out", laps.Best(), "save monsters", 1.5});
}
BENCHMARK(BM_MonsterEditorSave)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same save without the window around it: the rows written through the
// data layer, nothing to draw while events run.
class MonsterRows : public MonsterListHost {
public:
    ListView* MonsterList() override { return &monsters; }
    ListView* DropsList() override { return &drops; }
    ProgressBar* MonsterProgress() override { return &progress; }
    void SetMonsterEditorEnabled(bool) override {}
    ListView monsters;
    ListView drops;
    ProgressBar progress;
    MonsterCarry carry;
};

void BM_MonsterRowsSave(benchmark::State& state) {
    Quiet();
    Laps laps;
    int round = 0;
    for (auto _ : state) {
        const QString copy = PathText(FreshCopy(MonsterPath(), "monster2-rows.txt"));
        auto host = std::make_unique<MonsterRows>();
        // The list gets one column for each of kMonsterValueCount values before LoadMonsterData
        // fills it.
        for (int i = 0; i < kMonsterValueCount; ++i) host->monsters.AddColumn(QString(), QString::number(i), 1000);
        if (!LoadMonsterData(*host, host->carry, copy)) return state.SkipWithError("the load failed");
        // Without this, the rows would not be in the list when the save reads it.
        QApplication::processEvents(); // the list takes its rows in, as the window's does before a save
        EditFiveRows(host->monsters, QStringLiteral("HP"), round++);
        laps.Start();
        // The host is rebuilt each lap and destroyed at the end of the loop body, outside the lap.
        const bool saved = SaveMonsterData(*host, host->carry, copy);
        laps.Stop(kSavePauses);
        if (!saved) return state.SkipWithError("the save failed");
    }
    laps.Report(state, "save monsters");
    Note({"Monster Editor", "the same save without its window", laps.Best(), "save monsters", 1.5});
}
BENCHMARK(BM_MonsterRowsSave)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MonsterEditorActions(benchmark::State& state) {
    Quiet();
    std::unique_ptr<wMonsterEditor> window = OpenMonsterEditor(MonsterPath());
    ListView& list = *window->lvwMonsters;
    switch (state.range(0)) {
        case 0:
            return TimeAction(state, "Monster Editor", "select a monster", [&](int n) {
                // Laps alternate between the first and the last row, so each selection changes
                // what is shown.
                ListItem* row = list.Item(n % 2 ? 1 : list.Count());
                row->SetSelected(true);
                window->SelectMonster(row);
            });
        case 1: {
            // The search answer is the last row's second column. The search must reach the end of
            // 50,000 rows to find it.
            const QString last = list.Item(list.Count())->SubItem(1);
            SetDialogHook([last](const DialogRequest&) { return std::optional<QString>(last); });
            TimeAction(state, "Monster Editor", "search the last monster", [&](int) { window->SearchMonster(); });
            SetDialogHook([](const DialogRequest&) { return std::optional<QString>(QString()); });
            return;
        }
        case 2:
            window->cboBatchType->setCurrentIndex(1); // HP, raised and lowered in turn
            window->txtBatchValue->SetText(QStringLiteral("10"));
            return TimeAction(state, "Monster Editor", "Perform on all items", [&](int n) {
                // Laps alternate direction by index 0 then 1, so HP goes up by 10 % and back down
                // and stays in range over the laps.
                window->cboBatchDirection->setCurrentIndex(n % 2);
                window->BatchAdjustAllMonsters();
            });
        default:
            return;
    }
}
BENCHMARK(BM_MonsterEditorActions)->DenseRange(0, 2)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Item Editor ----

std::unique_ptr<wItemEditor> OpenItemEditor(const std::filesystem::path& path) {
    ItemFile = PathText(path);
    auto window = std::make_unique<wItemEditor>();
    window->FillItemEditor();
    window->lvwItems->Flush();
    QApplication::processEvents();
    return window;
}

void BM_ItemEditorOpen(benchmark::State& state) {
    Quiet();
    LoadMemory memory;
    Laps laps;
    for (auto _ : state) {
        memory.Start();
        laps.Start();
        std::unique_ptr<wItemEditor> window = OpenItemEditor(ItemPath());
        laps.Stop();
        memory.Stop();
        if (window->lvwItems->Count() != kItems) return state.SkipWithError("not every item listed");
        window.reset();
        Settle();
    }
    memory.Report(state, FileBytes(ItemPath()));
    laps.Report(state, "read items");
    Note({"Item Editor", "open", laps.Best(), "read items", 3.0});
    NoteMemory("Item Editor", memory, FileBytes(ItemPath()), 3.0, 1.5);
}
BENCHMARK(BM_ItemEditorOpen)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The load's own part: item_db2.txt read and made the table the list shows.
void BM_ItemTableRead(benchmark::State& state) {
    LoadMemory memory;
    for (auto _ : state) {
        memory.Start();
        QByteArray bytes;
        if (!ReadWholeFile(PathText(ItemPath()), &bytes)) return state.SkipWithError("unreadable");
        // The bytes are moved into Parse, so the peak counts the file and the table without a
        // second copy of the file.
        const ItemEditorTable table = ItemEditorTable::Parse(std::move(bytes));
        memory.Stop();
        if (table.Count() != kItems) return state.SkipWithError("not every item read");
    }
    memory.Report(state, FileBytes(ItemPath()));
    // This figure's floor is the "size Item Editor" that BM_ItemEditorOpen notes. The summary
    // finds it because it reads floors only after every benchmark has run.
    Note({"Item Editor", "memory peak of reading the table", memory.Peak(), "size Item Editor", 1.5, true});
}
BENCHMARK(BM_ItemTableRead)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ItemEditorSave(benchmark::State& state) {
    Quiet();
    Laps laps;
    int round = 0;
    for (auto _ : state) {
        std::unique_ptr<wItemEditor> window = OpenItemEditor(FreshCopy(ItemPath(), "item_db2-save.txt"));
        EditFiveRows(*window->lvwItems, QStringLiteral("WEIGHT"), round++);
        laps.Start();
        window->SaveItemChanges();
        laps.Stop(kSavePauses);
        if (!window->Saved()) return state.SkipWithError("the save failed");
        window.reset();
        Settle();
    }
    laps.Report(state, "save items");
    Note({"Item Editor", "save after five edits, pauses out", laps.Best(), "save items", 1.5});
}
BENCHMARK(BM_ItemEditorSave)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Hands the item load and save a list and a progress bar without a window, like MonsterRows.
class ItemRows : public ItemEditorHost {
public:
    ListView* ItemList() override { return &list; }
    ProgressBar* ItemProgress() override { return &progress; }
    ListView list;
    ProgressBar progress;
};

void BM_ItemRowsSave(benchmark::State& state) {
    Quiet();
    Laps laps;
    int round = 0;
    for (auto _ : state) {
        const QString copy = PathText(FreshCopy(ItemPath(), "item_db2-rows.txt"));
        auto host = std::make_unique<ItemRows>();
        // The list gets kItemFieldCount − 1 columns before LoadItemsIntoEditor fills it.
        for (int i = 0; i < kItemFieldCount - 1; ++i) host->list.AddColumn(QString(), QString::number(i), 1000);
        if (!LoadItemsIntoEditor(*host, copy)) return state.SkipWithError("the load failed");
        QApplication::processEvents();
        EditFiveRows(host->list, QStringLiteral("WEIGHT"), round++);
        laps.Start();
        const bool saved = SaveItemsFromEditor(*host, copy);
        laps.Stop(kSavePauses);
        if (!saved) return state.SkipWithError("the save failed");
    }
    laps.Report(state, "save items");
    Note({"Item Editor", "the same save without its window", laps.Best(), "save items", 1.5});
}
BENCHMARK(BM_ItemRowsSave)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ItemEditorActions(benchmark::State& state) {
    Quiet();
    std::unique_ptr<wItemEditor> window = OpenItemEditor(ItemPath());
    ListView& list = *window->lvwItems;
    switch (state.range(0)) {
        case 0:
            return TimeAction(state, "Item Editor", "select an item", [&](int n) {
                ListItem* row = list.Item(n % 2 ? 1 : list.Count());
                row->SetSelected(true);
                window->SelectItem(row);
            });
        case 1: {
            const QString last = list.Item(list.Count())->SubItem(1);
            SetDialogHook([last](const DialogRequest&) { return std::optional<QString>(last); });
            TimeAction(state, "Item Editor", "search the last item", [&](int) { window->SearchItem(); });
            SetDialogHook([](const DialogRequest&) { return std::optional<QString>(QString()); });
            return;
        }
        case 2:
            return TimeAction(state, "Item Editor", "sort by a column",
                              [&](int n) { window->SortItemEditorList(list.Column(n % 2 ? 2 : 1)); });
        case 3:
            window->cboBatchType->setCurrentIndex(2); // Weight, raised and lowered in turn
            window->txtBatchValue->SetText(QStringLiteral("10"));
            return TimeAction(state, "Item Editor", "Perform on all items", [&](int n) {
                // Laps alternate direction, so the weight rises and falls by 10 % in turn.
                window->cboBatchDirection->setCurrentIndex(n % 2);
                window->BatchAdjustAllItems();
            });
        default:
            return;
    }
}
// Four runs, one per action: select, search, sort and the batch change.
BENCHMARK(BM_ItemEditorActions)->DenseRange(0, 3)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The summary is printed after every benchmark has run, so all figures and floors are known. The
// benchmarks' own result is still returned.
int main(int argc, char** argv) {
    const int result = RunWidgetBenchmarks(argc, argv);
    PrintSummary();
    return result;
}
