/*
 * Runs the monster editor dialog, which loads every monster record into a list whose rows keep the
 * whole record in their tag. Picking a row fills the drop list and the value box. Edits to drops,
 * fields and batch adjustments are written back into that row's tag, and Save writes all rows to
 * the file. When FTP is on, the server's monster2.txt is downloaded into a per-window temporary
 * copy, and the global MonsterFile points at that copy until RestorePath puts the configured path
 * back. The copy is uploaded again after a successful save. The constructor only builds and wires
 * controls; FillMonsterEditor must run to load data. Loaded() holds the single open window, and
 * LoadingControls stops change handlers from storing while values are set from code.
 */
#include "editors/world/wmonstereditor.h"

#include "core/general.h"
#include "core/numbers.h"
#include "core/record.h"
#include "core/settings.h"
#include "data/items.h"
#include "dialogs/item_lists.h"
#include "dialogs/wdroprate.h"
#include "dialogs/witemslist.h"
#include "editors/world/batch_list.h"
#include "editors/world/hidden.h"
#include "editors/world/monster_editor_art.h"
#include "net/ftp_client.h"
#include "platform/private_dir.h"
#include "remote/ftp_transfer.h"
#include "remote/server_change.h"
#include "remote/upload_display.h"
#include "ui/controls/column_fit.h"
#include "ui/controls/command_button.h"
#include "ui/controls/etched_rule.h"
#include "ui/controls/listview.h"
#include "ui/controls/placed_controls.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/statusbar.h"
#include "ui/controls/text_box.h"
#include "ui/dialogs.h"
#include "ui/loading.h"
#include "ui/modal.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "ui/window_parts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>

#include <cstdlib>
#include <optional>

namespace velkor {
namespace {

// Subitem indexes in the drop list: column 0 holds the item ID as row text, subitem 1 the item
// name and subitem 2 the rate.
constexpr int kDropNameColumn = 1;
constexpr int kDropRateColumn = 2;
// Subitem 1 of the monster list is the "Name" column; the ID is the row text.
constexpr int kNameColumn = 1;
// The hidden picture shows when the draw of 0 to 23 gives this.
constexpr int kHiddenDraw = 14;
// SelectMonster treats a row whose leading ID is at or below this as an NPC, whatever its drops.
constexpr int kNpcIdLimit = 1000;

// One monster-list column: its caption and the width passed to AddColumn.
struct MonsterColumn {
    const char* caption;
    int width;
};
// Columns 1 to 24 of the monster list; the keys are "_id" and MonsterColumnKeys().
constexpr MonsterColumn kMonsterColumns[kMonsterValueCount] = {
    {"ID", 1147},        {"Name", 3649},      {"JName", 3792},        {"Level", 1005},      {"HP", 1109},
    {"Exp", 1111},       {"Job Exp", 1376},   {"Attack Range", 2117}, {"Attack 1", 1376},   {"Attack 2", 1614},
    {"Defense 1", 1614}, {"Defense 2", 1614}, {"MDefense 1", 1852},   {"MDefense 2", 1852}, {"Hit", 1614},
    {"Flee", 873},       {"Scale", 1614},     {"Race", 1614},         {"Ele", 1614},        {"Mode", 1614},
    {"Speed", 1614},     {"aDelay", 1614},    {"aMotion", 1614},      {"dMotion", 1614}};

// Each number matches the 0-based position of that statistic in kMonsterColumns: 3 is "Level" and
// 23 is "dMotion".
constexpr BatchStatistic kBatchStatistics[] = {
    {"LV", 3},    {"HP", 4},    {"EXP", 5},    {"JEXP", 6},   {"Range", 7},   {"ATK1", 8},     {"ATK2", 9},
    {"DEF1", 10}, {"DEF2", 11}, {"MDEF1", 12}, {"MDEF2", 13}, {"HIT", 14},    {"FLEE", 15},    {"Scale", 16},
    {"Race", 17}, {"Ele", 18},  {"Mode", 19},  {"Speed", 20}, {"ADelay", 21}, {"aMotion", 22}, {"dMotion", 23}};

// Starts empty, and MonsterEditorClock then falls back to the real time. Setting it fixes the time
// used for the random seed and the hidden message.
std::function<QTime()>& Clock() {
    static std::function<QTime()> clock;
    return clock;
}

// A QPointer, so it reads null once the window object is deleted, even if UnloadEditor never
// cleared it.
QPointer<wMonsterEditor>& Loaded() {
    static QPointer<wMonsterEditor> window;
    return window;
}

// The numbers the value box takes for field row index (from 1): the servers
// read every value but the names as a 32-bit signed integer, none of them
// meaning anything below 0, and an ID below 1 is no monster's.
std::optional<NumberRange> MonsterFieldRange(int index) {
    // Example: index 1 (ID) gets a range with minimum 1, and index 4 (Level) gets a
    // default-constructed range; the two name rows take free text.
    if (index == 2 || index == 3) return std::nullopt; // Name, JName
    NumberRange range;
    if (index == 1) range.minimum = 1;
    return range;
}

// The name shown for a drop's item ID: "" for an ID the item table lacks.
QString DropItemName(const QString& id) { return ResolveItemID(id); }

// What happened first, so that the two lines of the status line hold it.
QString RefusedCharactersStatus() {
    return QStringLiteral(
        "Left out of the value: commas, tabs, line breaks and characters that monster2.txt cannot hold are not "
        "allowed in a monster's values..");
}

// Converts the Latin-1 literals to QString and leaves building and placing the button to
// EditorButton.
xpcmdbutton* Button(QWidget* parent, const char* name, const char* caption, const char* tip, const QRect& place) {
    return EditorButton(parent, QString::fromLatin1(name), QString::fromLatin1(caption), QString::fromLatin1(tip),
                        place);
}

} // namespace

// An empty function puts the real time back in use.
void SetMonsterEditorClock(std::function<QTime()> clock) { Clock() = std::move(clock); }

QTime MonsterEditorClock() { return Clock() ? Clock()() : QTime::currentTime(); }

// Null when no editor is loaded or the loaded one has been deleted; OpenMonsterEditor uses this to
// keep a single window.
wMonsterEditor* wMonsterEditor::Instance() { return Loaded().data(); }

// Only builds and wires the controls; the monster list stays hidden and empty until
// FillMonsterEditor runs.
wMonsterEditor::wMonsterEditor(QWidget* mainWindow) : mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("wMonsterEditor"));
    setWindowTitle(ProgramName + QStringLiteral(": Monster Editor"));
    // With CustomizeWindowHint only the listed title, system menu and close button decorations
    // appear, so there is no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);
    // 11040 x 6990 twips with the border and caption: the inside that leaves.
    setFixedSize(Twips(10950), Twips(6570));
    BuildControls();

    // While a routine runs (Busy) clicks on rows are dropped, so the shown monster cannot change
    // mid-load or mid-save.
    connect(lvwMonsters, &ListView::ItemClick, this, [this](ListItem* row) {
        if (!Busy()) SelectMonster(row);
    });
    connect(lvwMonsters, &ListView::ColumnClick, this, [this](const ColumnHeader&) { RefuseMonsterSort(); });
    // LeaveValueBox settles the value box for the old field before shownField_ moves to the new
    // row.
    connect(lvwFields, &ListView::ItemClick, this, [this](ListItem* row) {
        if (Busy() || !row) return;
        LeaveValueBox();
        shownField_ = row;
        ShowMonsterField();
    });
    connect(lvwDrops, &ListView::ItemClick, this, [this](ListItem* row) {
        if (!Busy()) SelectDrop(row);
    });
    connect(lvwDrops, &ListView::DblClick, this, [this] { RateDropOnDoubleClick(); });
    connect(cmdDropsAdd, &xpcmdbutton::Click, this, [this] { AddMonsterDrop(); });
    connect(cmdDropsRemove, &xpcmdbutton::Click, this, [this] { RemoveMonsterDrop(); });
    connect(cmdDropRate, &xpcmdbutton::Click, this, [this] { RateMonsterDrop(); });
    connect(txtBatchValue, &QelTextBoxXP::Change, this, [this] { UpdateMonsterBatchButtons(); });
    connect(cmdPerformBatchSelected, &xpcmdbutton::Click, this, [this] { BatchAdjustSelectedMonster(); });
    connect(cmdPerformBatch, &xpcmdbutton::Click, this, [this] { BatchAdjustAllMonsters(); });
    // Every keystroke is stored straight into the record; there is no separate apply step.
    // ShowFieldOf's LoadingControls guard keeps values set from code from being stored back.
    connect(txtValue, &QelTextBoxXP::Change, this, [this] { StoreMonsterField(); });
    connect(cmdSearch, &xpcmdbutton::Click, this, [this] { SearchMonster(); });
    connect(cmdSaveChanges, &xpcmdbutton::Click, this, [this] { SaveMonsterChanges(); });
    connect(cmdCloseWindow, &xpcmdbutton::Click, this, [this] { CancelMonsterChanges(); });
    MarkCloseControl(cmdCloseWindow);
    ConnectValueBoxes();
    // Header clicks arrive through eventFilter, where a left-button release reveals the hidden
    // message.
    imgHeader->installEventFilter(this);
}

wMonsterEditor::~wMonsterEditor() { Unload(); }

void wMonsterEditor::BuildControls() {
    imgHeader = Named(new QLabel(this), QStringLiteral("imgHeader"));
    imgHeader->setGeometry(Twips(90), Twips(75), Twips(780), Twips(780));
    imgHeader->setPixmap(MonsterHeaderPicture(imgHeader->size()));
    // Shares the header picture's geometry; FillMonsterEditor shows at most one of the two.
    imgHidden = Named(new QLabel(this), QStringLiteral("imgHidden"));
    imgHidden->setGeometry(imgHeader->geometry());
    imgHidden->setPixmap(MonsterHiddenPicture(imgHidden->size()));
    imgHidden->setToolTip(QStringLiteral("You've found a hidden image! Oooh, whoop fer you!"));
    imgHidden->hide();

    labHeader = Named(new QLabel(this), QStringLiteral("labHeader"));
    labHeader->setText(QStringLiteral(
        "The Monster editor allows you to edit each monster within the Ragnarok world. Select a monster from the lits "
        "below and then use the available controls to set its individual parameters. Please note that not all "
        "parameters are displayed - this is because it is currently unknown what they all do. If you have any further "
        "information on them, then please let me know."));
    labHeader->setWordWrap(true);
    labHeader->setGeometry(Twips(960), Twips(75), Twips(9900), Twips(780));

    HRule[0] = new MultiRule(this, QStringLiteral("HRule(0)"));
    HRule[0]->setGeometry(0, Twips(900), width(), Twips(60));

    // Row text is the monster ID (key "_id"). The other columns pair kMonsterColumns[i] with
    // MonsterColumnKeys()[i - 1], so "Name" at index 1 takes the first key.
    lvwMonsters = Named(new ListView(this), QStringLiteral("lvwMonsters"));
    lvwMonsters->setGeometry(Twips(90), Twips(990), Twips(10770), Twips(2410));
    lvwMonsters->AddColumn(QStringLiteral("_id"), QString::fromLatin1(kMonsterColumns[0].caption),
                           kMonsterColumns[0].width);
    for (int i = 1; i < kMonsterValueCount; ++i)
        lvwMonsters->AddColumn(MonsterColumnKeys()[i - 1], QString::fromLatin1(kMonsterColumns[i].caption),
                               kMonsterColumns[i].width);
    // Hidden until the load ends; the loading label takes its place in the same rectangle.
    lvwMonsters->hide();
    labLoading = AddLoadingLabel(this, QStringLiteral(".. loading monster database .."), lvwMonsters->geometry());
    labLoading->hide();

    lvwFields = Named(new ListView(this), QStringLiteral("lvwFields"));
    lvwFields->setGeometry(Twips(90), Twips(3480), Twips(3300), Twips(2420));
    lvwFields->AddColumn(QStringLiteral("_field"), QStringLiteral("Select a Field to Edit its Value"), 4789);
    FitColumnsToView(lvwFields);

    fraValue = Named(new QGroupBox(QStringLiteral("Value"), this), QStringLiteral("fraValue"));
    fraValue->setGeometry(Twips(3480), Twips(3480), Twips(3500), Twips(900));
    labValue = Named(
        new QLabel(QStringLiteral("Enter the new value for the selected field into this text box below."), fraValue),
        QStringLiteral("labValue"));
    labValue->setWordWrap(true);
    labValue->setGeometry(Twips(120), Twips(210), Twips(3260), Twips(390));
    txtValue = new QelTextBoxXP(fraValue, QStringLiteral("txtValue"));
    txtValue->SetAlignment(2);
    txtValue->setGeometry(Twips(120), Twips(570), Twips(3260), Twips(285));

    fraBatch = Named(new QGroupBox(QStringLiteral("Batch Operations"), this), QStringLiteral("fraBatch"));
    fraBatch->setGeometry(Twips(3480), Twips(4420), Twips(3500), Twips(1480));
    cboBatchDirection = Named(new QComboBox(fraBatch), QStringLiteral("cboBatchDirection"));
    // Wide enough for "Decrease" and every statistic's name.
    cboBatchDirection->setGeometry(Twips(120), Twips(255), Twips(1110), Twips(315));
    cboBatchType = Named(new QComboBox(fraBatch), QStringLiteral("cboBatchType"));
    cboBatchType->setGeometry(Twips(1275), Twips(255), Twips(1000), Twips(315));
    labBy = Named(new QLabel(QStringLiteral("by"), fraBatch), QStringLiteral("labBy"));
    labBy->setGeometry(Twips(2320), Twips(285), Twips(210), Twips(255));
    txtBatchValue = new QelTextBoxXP(fraBatch, QStringLiteral("txtBatchValue"));
    txtBatchValue->SetInputType(1);
    txtBatchValue->SetAlignment(2);
    txtBatchValue->setGeometry(Twips(2550), Twips(255), Twips(540), Twips(315));
    labBatchPercentage = Named(new QLabel(QStringLiteral("%"), fraBatch), QStringLiteral("labBatchPercentage"));
    labBatchPercentage->setGeometry(Twips(3140), Twips(285), Twips(240), Twips(255));
    cmdPerformBatchSelected =
        Button(fraBatch, "cmdPerformBatchSelected", "Perform on selected", "", TwipsRect(120, 660, 1600, 345));
    // Both batch buttons start off; UpdateMonsterBatchButtons turns them on as the batch value box
    // changes.
    cmdPerformBatchSelected->SetEnabled(false);
    cmdPerformBatch = Button(fraBatch, "cmdPerformBatch", "Perform on all items", "", TwipsRect(1780, 660, 1600, 345));
    cmdPerformBatch->SetEnabled(false);
    linBatch = new MultiRule(fraBatch, QStringLiteral("linBatch"));
    linBatch->setGeometry(Twips(120), Twips(1065), Twips(3260), Twips(30));
    cmdSearch = Button(fraBatch, "cmdSearch", "Search for a specified monster..", "", TwipsRect(120, 1110, 3260, 330));

    fraItemDrops = Named(new QGroupBox(QStringLiteral("Item Drops"), this), QStringLiteral("fraItemDrops"));
    fraItemDrops->setGeometry(Twips(7070), Twips(3480), Twips(3790), Twips(2420));
    lvwDrops = Named(new ListView(fraItemDrops), QStringLiteral("lvwDrops"));
    lvwDrops->setGeometry(Twips(120), Twips(240), Twips(3550), Twips(1650));
    lvwDrops->AddColumn(QStringLiteral("_itemid"), QStringLiteral("Item ID"), 1295);
    // The rate column holds the smallest preset, "0.00005%", whole.
    lvwDrops->AddColumn(QStringLiteral("_name"), QStringLiteral("Slots - Item Drops"), 3502);
    lvwDrops->AddColumn(QStringLiteral("_rate"), QStringLiteral("Drop Rate"), 1902);
    FitColumnsToView(lvwDrops);
    labDrops = Named(new QLabel(QStringLiteral("Drops"), fraItemDrops), QStringLiteral("labDrops"));
    labDrops->setGeometry(Twips(120), Twips(2025), Twips(800), Twips(255));
    cmdDropsAdd = Button(fraItemDrops, "cmdDropsAdd", "Add", "Add a new drop to the selected monster..",
                         TwipsRect(1000, 1965, 860, 345));
    cmdDropsRemove = Button(fraItemDrops, "cmdDropsRemove", "Remove",
                            "Remove the selected drop from the seelcted monster..", TwipsRect(1900, 1965, 860, 345));
    cmdDropRate = Button(fraItemDrops, "cmdDropRate", "Rate", "", TwipsRect(2800, 1965, 860, 345));
    // The drop buttons start off; SelectDrop and SetDropButtons turn them on once a filled drop
    // row is on show.
    for (xpcmdbutton* button : {cmdDropsAdd, cmdDropsRemove, cmdDropRate}) button->SetEnabled(false);

    HRule[1] = new MultiRule(this, QStringLiteral("HRule(1)"));
    HRule[1]->setGeometry(0, Twips(5955), width(), Twips(60));
    imgStatus = Named(new QLabel(this), QStringLiteral("imgStatus"));
    imgStatus->setGeometry(Twips(90), Twips(6090), Twips(240), Twips(240));
    imgStatus->setPixmap(MonsterStatusPicture(imgStatus->size()));
    labStatus =
        NewStatusLine(this, QStringLiteral("labStatus"), QStringLiteral("Waiting .."), TwipsRect(390, 6030, 7800, 390));
    prgProgress = Named(new ProgressBar(this), QStringLiteral("prgProgress"));
    // Sits over the status line's rectangle and starts hidden.
    prgProgress->setGeometry(Twips(390), Twips(6090), Twips(7700), Twips(255));
    prgProgress->hide();
    cmdSaveChanges = Button(this, "cmdSaveChanges", "Save Changes", "Save any changes made and close the window..",
                            TwipsRect(8280, 6045, 1260, 345));
    cmdCloseWindow = Button(this, "cmdCloseWindow", "Cancel Changes", "Cancel any changes made and close the window..",
                            TwipsRect(9600, 6045, 1260, 345));
}

// ---- opening ----

void wMonsterEditor::FillMonsterEditor() {
    // Set first, so Instance already returns this window while the load is running.
    Loaded() = this;
    // Until the load has ended nothing may act (a click on Save Changes would
    // write an empty monster2.txt), and a close waits for its end.
    const WindowRoutine loading(this, CloseWhileRunning::kWaits, RoutineInput::kBlocked);

    // The main window stays hidden while the editor is open; UnloadEditor shows it again.
    if (mainWindow_) mainWindow_->hide();
    IncrementUsageCounter(QStringLiteral("Monster Launch Total"));
    setWindowTitle(ProgramName + QStringLiteral(": Monster Editor"));
    for (QGroupBox* frame : {fraValue, fraBatch, fraItemDrops}) PlaceFrameCaption(frame);

    lvwMonsters->hide();
    // Pumping events here lets the hidden list and the loading label paint before the blocking
    // load starts.
    QCoreApplication::processEvents();
    labLoading->show();
    labLoading->repaint();
    show();
    repaint();
    QCoreApplication::processEvents();

    SetupMonsterEditorLists();
    // The shared temporary pair belongs to no window: this one works on a
    // copy of its own and leaves the pair alone.
    QCoreApplication::processEvents();

    // Keeps the path the settings named, so RestorePath can put it back after MonsterFile has been
    // pointed at the downloaded copy.
    configuredMonsterFile_ = MonsterFile;
    monsterFile_ = MonsterFile;
    // On a successful download the window works on its own temporary copy and marks the global
    // path as changed. On failure the temporary file is deleted and the local file is loaded
    // instead.
    if (FtpEnabled) {
        copy_ = std::make_unique<WindowTempFiles>();
        ftpCopy_ = DownloadServerFile(kFtpMonsters, copy_->File1());
        if (ftpCopy_) {
            monsterFile_ = copy_->File1();
            MonsterFile = monsterFile_;
            pathChanged_ = true;
        } else {
            copy_->Delete();
        }
    }

    // A failed load locks the window: locked_ stops every edit handler and
    // SetMonsterEditorEnabled(true) from acting.
    if (!LoadMonsterData(*this, carry_, monsterFile_)) locked_ = true;
    lvwMonsters->show();
    labLoading->hide();

    const int rows = lvwMonsters->Count();
    // Zero rows means nothing usable was read, so the window is disabled and locked for good.
    if (rows == 0) {
        SetMonsterEditorStatus(QStringLiteral(
            "Couldn't load Monster2.txt - please check the Settings window (or is Monster2.txt empty?) ..."));
        SetMonsterEditorEnabled(false);
        locked_ = true;
    } else {
        // LoadingControls keeps the automatic selection of the first monster and field from
        // storing anything. The first row of each list is index 1.
        LoadingControls = true;
        ListItem* first = lvwMonsters->Item(1);
        first->SetSelected(true);
        SelectMonster(first);
        ListItem* firstField = lvwFields->Item(1);
        firstField->SetSelected(true);
        shownField_ = firstField;
        ShowMonsterField();
        LoadingControls = false;
        SetMonsterEditorStatus(QStringLiteral("Loaded ") + FormatThousands(rows) +
                               QStringLiteral(" monsters from the database .."));
    }
    // The administrator learns at once that the server's file is not the one shown.
    if (FtpEnabled && !ftpCopy_) {
        // This message replaces the "Loaded N monsters" status. Example: with 1,500 rows it says
        // the local file's 1,500 monsters are shown and that a save writes the local file.
        const QString reason =
            FtpLastError.trimmed().isEmpty() ? QStringLiteral("the FTP Log says why") : FtpLastError.trimmed();
        SetMonsterEditorStatus(QStringLiteral("Couldn't download monster2.txt from the FTP server (") + reason +
                               (rows > 0 ? QStringLiteral("); the local file's ") + FormatThousands(rows) +
                                               QStringLiteral(" monsters are shown, and a save writes the local file..")
                                         : QStringLiteral("), and there is no local file to show..")));
    }

    const QTime now = MonsterEditorClock();
    // Seeds rand with the seconds since midnight, so the draw below changes from second to second:
    // at 00:01:40 the seed is 100.
    std::srand(static_cast<unsigned>(QTime(0, 0).secsTo(now)));
    if (RandomRange(0, 23) == kHiddenDraw) {
        imgHeader->hide();
        imgHidden->show();
    }
    ShowLoading(false);
}

void wMonsterEditor::SetupMonsterEditorLists() {
    FillBatchCombos(cboBatchDirection, cboBatchType, kBatchStatistics);

    // No pointer to a row of the old field list is kept while FillFieldList fills it again.
    shownField_ = nullptr;
    FillFieldList(lvwFields, lvwMonsters);
}

// ---- host of the loader ----

ListView* wMonsterEditor::MonsterList() { return lvwMonsters; }

ListView* wMonsterEditor::DropsList() { return lvwDrops; }

ProgressBar* wMonsterEditor::MonsterProgress() { return prgProgress; }

// Turns every edit control on or off together. Called with false after a failed load and with true
// after a failed save.
void wMonsterEditor::SetMonsterEditorEnabled(bool enabled) {
    // A window that could not read its file never becomes ready again.
    if (enabled && locked_) return;
    cmdSaveChanges->SetEnabled(enabled);
    for (QWidget* control :
         std::initializer_list<QWidget*>{lvwFields, labValue, lvwMonsters, lvwDrops, cboBatchDirection, cboBatchType,
                                         labBy, labBatchPercentage, cmdSearch})
        control->setEnabled(enabled);
    txtValue->SetEnabled(enabled);
    txtBatchValue->SetEnabled(enabled);
    cmdDropsAdd->SetEnabled(enabled);
    // Enabling turns Remove and Rate on whatever drop is shown; callers that re-enable, like the
    // failed-save path, call SelectDrop afterwards to narrow them.
    SetDropButtons(enabled, enabled);
    // Enabled again (after a failed save) the batch buttons follow the box.
    if (enabled) {
        UpdateMonsterBatchButtons();
    } else {
        cmdPerformBatchSelected->SetEnabled(false);
        cmdPerformBatch->SetEnabled(false);
    }
}

// locked_ wins over both wishes, so a locked window never offers Remove or Rate.
void wMonsterEditor::SetDropButtons(bool removeWanted, bool rateWanted) {
    cmdDropsRemove->SetEnabled(removeWanted && !locked_);
    cmdDropRate->SetEnabled(rateWanted && !locked_);
}

// The tooltip carries the full text when it is too long for the label. The repaint makes it show
// at once, even during blocking work.
void wMonsterEditor::SetMonsterEditorStatus(const QString& text) {
    labStatus->setText(text);
    labStatus->setToolTip(text);
    labStatus->repaint();
}

// ---- showing a monster ----

void wMonsterEditor::SelectMonster(ListItem* row) {
    // Rebuilds the drop rows from the record's drops field, sets a status for the monster and
    // shows its value for the current field.
    if (!row) return;
    // The value box going back, now or as the focus came to the list, is
    // still said once the monster's own status is shown.
    QString note = TakeLeaveNote(lvwMonsters);
    // When LeaveValueBox reports something, that report is now the status text. It is taken as the
    // note before the monster's own status overwrites it.
    if (LeaveValueBox()) {
        note = labStatus->text();
        TakeLeaveNote(lvwMonsters); // said below, not again at the next click
    }
    shownMonster_ = row;
    SetMonsterEditorStatus(QStringLiteral("Resolving items.."));

    // Each slot becomes one row. Rows for non-drop slots get no name and no tag, and only rows for
    // real drops count toward the status.
    const std::vector<DropSlot> entries = DropSlotsOf(GetField(row->Tag(), kDropsKey, RecordSeparator, RecordMark));
    // Cleared before the rows are deleted, so no pointer to an old drop row is kept.
    shownDrop_ = nullptr;
    lvwDrops->Clear();
    int drops = 0;
    for (const DropSlot& slot : entries) {
        ListItem* dropRow = lvwDrops->Add(slot.text);
        dropRow->SetSubItem(kDropNameColumn, slot.isDrop ? DropItemName(slot.tag) : QString());
        dropRow->SetSubItem(kDropRateColumn, slot.rate);
        if (slot.isDrop) {
            dropRow->SetTag(slot.tag);
            ++drops;
        }
    }
    // The first drop row is selected through SelectDrop, which sets the buttons; with no rows both
    // buttons go off.
    if (lvwDrops->Count() > 0) {
        ListItem* first = lvwDrops->Item(1);
        first->SetSelected(true);
        SelectDrop(first);
        first->EnsureVisible();
    } else {
        SetDropButtons(false, false);
    }

    const QString name = row->SubItem(kNameColumn);
    // Example: ID 999 gives the NPC message even when it has drops, while ID 1002 with three drops
    // reports "3 item drop(s)".
    if (LeadingNumber(row->Text()) <= kNpcIdLimit) {
        SetMonsterEditorStatus(QStringLiteral("You have selected what appears to be an NPC .."));
    } else if (drops > 0) {
        SetMonsterEditorStatus(QStringLiteral("The selected ") + name + QStringLiteral(" monster has ") +
                               QString::number(drops) + QStringLiteral(" item drop(s).."));
    } else {
        SetMonsterEditorStatus(QStringLiteral("The selected ") + name +
                               QStringLiteral(" monster doesn't appear to have any item drops.."));
    }
    ShowMonsterField();
    // Set last, so a note from leaving the value box wins over the monster's own status.
    if (!note.isEmpty()) SetMonsterEditorStatus(note);
}

void wMonsterEditor::SelectDrop(ListItem* row) {
    if (!row) return;
    shownDrop_ = row;
    // Remove needs a filled slot; Rate also needs rate text. A slot holding an ID with an empty
    // rate can be removed but not rated.
    SetDropButtons(!row->Text().isEmpty(), !row->Text().isEmpty() && !row->SubItem(kDropRateColumn).isEmpty());
}

// ---- drop changes ----

QString wMonsterEditor::SelectedMonsterName() {
    return shownMonster_ ? shownMonster_->SubItem(kNameColumn) : QString();
}

// Writes the drop list as it stands now back into the shown monster's record under kDropsKey.
void wMonsterEditor::StoreRebuiltDrops() {
    if (!shownMonster_) return;
    shownMonster_->SetTag(
        SetField(shownMonster_->Tag(), kDropsKey, RebuildDropsList(*lvwDrops), RecordSeparator, RecordMark));
}

void wMonsterEditor::AddMonsterDrop() {
    if (Busy() || locked_ || !shownMonster_ || !cmdDropsAdd->Enabled()) return;
    // These globals steer the item picker: drops of this window, every item type, filter unlocked.
    // They are reset once the picker, scoped in the block below, has been destroyed.
    ItemsListTarget = DropsItemsListTarget(*this);
    ItemsListFilterType = kItemFilterAll;
    LockItemsListFilter = false;
    {
        wItemsList picker(this);
        ShowModal(picker);
    }
    LockItemsListFilter = true;
    // The target points at this window: it must not outlive the pick.
    ItemsListTarget = {};
    // A slot the pick filled may be the drop row on show.
    if (shownDrop_) SelectDrop(shownDrop_);
}

void wMonsterEditor::RemoveMonsterDrop() {
    if (Busy() || locked_ || !shownMonster_ || !shownDrop_ || !cmdDropsRemove->Enabled()) return;
    ListItem* drop = shownDrop_;
    const int answer =
        MsgBoxExResult(QStringLiteral("Are you sure you want to remove the ") +
                           drop->SubItem(kDropNameColumn).toUpper() + QStringLiteral(" item drop from the ") +
                           shownMonster_->SubItem(kNameColumn).toUpper() + QStringLiteral(" monster?"),
                       kIconQuestion, kButtonsYesNo, QStringLiteral("Message"), 0, 0, false, false);
    // Nothing is removed if the user said no, or if the shown drop changed while the question box
    // was open.
    if (answer != kResultYes || drop != shownDrop_) return;
    // The slot is emptied rather than deleted, so the row stays in its place, and the rebuilt
    // drops field is then stored.
    drop->SetText(QString());
    drop->SetSubItem(kDropNameColumn, QString());
    drop->SetSubItem(kDropRateColumn, QString());
    drop->SetTag(QString());
    StoreRebuiltDrops();
    // The emptied slot can be neither removed nor rated.
    SelectDrop(drop);
}

void wMonsterEditor::RateMonsterDrop() {
    if (Busy() || locked_ || !cmdDropRate->Enabled()) return;
    EditDropRate();
}

// Only acts when there is a drop row and Rate is allowed for the one shown, the same as pressing
// Rate.
void wMonsterEditor::RateDropOnDoubleClick() {
    if (Busy() || locked_) return;
    if (lvwDrops->Count() > 0 && cmdDropRate->Enabled()) EditDropRate();
}

void wMonsterEditor::EditDropRate() {
    ListItem* drop = shownDrop_;
    // A rate is only ever given to a filled slot, which the rebuild stores.
    if (!shownMonster_ || !drop || drop->Text().isEmpty()) return;
    // The rate is passed to the dialog without its percent sign, so "5%" goes in as "5"; the
    // answer is formatted from DropRateValue and DropRateFormat and gets "%" back.
    QString value = drop->SubItem(kDropRateColumn);
    value.remove(u'%');
    if (!AskDropRate(this, value, 1)) return;
    drop->SetSubItem(kDropRateColumn, DropRateAnswerText(DropRateValue, DropRateFormat) + u'%');
    StoreRebuiltDrops();
}

// ---- batch changes ----

void wMonsterEditor::UpdateMonsterBatchButtons() { UpdateBatchButtons(*this, !locked_ && txtBatchValue->Enabled()); }

void wMonsterEditor::BatchAdjustSelectedMonster() { RunMonsterBatch(false); }

void wMonsterEditor::BatchAdjustAllMonsters() { RunMonsterBatch(true); }

void wMonsterEditor::RunMonsterBatch(bool allRows) {
    if (Busy() || locked_) return;
    // A refused number in the value box is no value to work on.
    LeaveValueBox();
    const ListBatch batch = RunWindowBatch(
        *this, *lvwMonsters, shownMonster_, allRows, [this](const QString& text) { SetMonsterEditorStatus(text); },
        QStringLiteral("."));
    // The value box would otherwise write its old value back at the next key.
    if (batch.outcome.changed > 0 && shownField_ &&
        MonsterValueKeys().value(shownField_->Index() - 1) == batch.request.recordKey)
        ShowMonsterField();
}

void wMonsterEditor::ShowMonsterField() { ShowFieldOf(shownMonster_, shownField_); }

// A null field clears the range and the text. A null monster leaves the box empty. LoadingControls
// keeps the SetText from storing the value again.
void wMonsterEditor::ShowFieldOf(ListItem* monster, ListItem* field) {
    LoadingControls = true;
    // A value the box refused goes: the box shows what the record holds.
    ForgetRefusedNumber();
    txtValue->SetNumberRange(field ? MonsterFieldRange(field->Index()) : std::nullopt);
    QString value;
    if (monster && field) {
        // Field rows are 1-based and the key list is 0-based, so row 4 reads the fourth key.
        const QString& key = MonsterValueKeys().value(field->Index() - 1);
        value = GetField(monster->Tag(), key, RecordSeparator, RecordMark);
    }
    txtValue->SetText(value);
    LoadingControls = false;
}

// ---- the value box ----

bool wMonsterEditor::RefuseBadCharacters() {
    // Setting the cleaned text runs the change handler again, which stores it.
    if (!RefuseLineBreakers(txtValue, u',')) return false;
    ShowRefusal(RefusedCharactersStatus());
    return true;
}

void wMonsterEditor::StoreMonsterField() {
    // Refuses while loading or busy, when locked, or when no monster or field is on show.
    if (LoadingControls || Busy() || locked_ || !shownMonster_ || !shownField_) return;
    // When characters were cut, the change handler ran again on the cleaned text, so this pass
    // stops here.
    if (RefuseBadCharacters()) return;
    const int index = shownField_->Index();
    const QString& key = MonsterValueKeys().value(index - 1);
    // A field row with no record key has nowhere to store its value.
    if (key.isEmpty()) return;
    // A number the value box refuses for this field never reaches the record.
    if (RefuseUnstoredNumber(shownField_->Text())) return;
    StoreRowField(shownMonster_, index, key, txtValue->Text());
}

QString wMonsterEditor::ShownFieldName() const { return shownField_ ? shownField_->Text() : QString(); }

// Writes the given value into the shown monster's record under the shown field's key, without
// going through the value box.
void wMonsterEditor::RestoreShownValue(const QString& value) {
    if (!shownMonster_ || !shownField_) return;
    const int index = shownField_->Index();
    StoreRowField(shownMonster_, index, MonsterValueKeys().value(index - 1), value);
}

// ---- search and sorting ----

void wMonsterEditor::SearchMonster() {
    if (Busy() || locked_ || !cmdSearch->isEnabled()) return;
    SetMonsterEditorStatus(QStringLiteral("Enter your search terms into the input box.."));
    const QString answer =
        InputBox(QStringLiteral("Enter the (partial) name of the monster or NPC you would like to search for.."),
                 QStringLiteral("Search"), QString(), this);
    // An empty answer is treated as an abort.
    if (answer.isEmpty()) {
        SetMonsterEditorStatus(QStringLiteral("Search aborted - no string entered.."));
        return;
    }
    SetMonsterEditorStatus(QStringLiteral("Searching..."));
    // Takes the first row, from row 1 on, whose name contains the answer; that row is scrolled
    // into view and selected like a click.
    if (ListItem* row = FindRowContaining(lvwMonsters, 1, kNameColumn, answer)) {
        GoToRow(lvwMonsters, row);
        SelectMonster(row);
        SetMonsterEditorStatus(QStringLiteral("Search item found.."));
        return;
    }
    SetMonsterEditorStatus(QStringLiteral("Sorry, I was unable to find your search term within the list.."));
}

// Sorting is refused so the rows, and the order the save writes, stay as they were loaded.
void wMonsterEditor::RefuseMonsterSort() {
    if (Busy()) return;
    MsgBoxEx(QStringLiteral("Sorry, column sorting isn't available. The reason for this is that the order of the "
                            "monsters when saved would be changed. It is better to keep them in their current "
                            "positions incase manual editing of the monster database is required."),
             kIconInformation, kButtonsOkay, QStringLiteral("Sorting unavailable.."), 0, 0, false, false);
}

void wMonsterEditor::RevealHiddenMessage() {
    if (Busy()) return;
    ShowHiddenMessage(MonsterEditorClock());
}

bool wMonsterEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == imgHeader && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left-button release that is still inside the picture counts, so pressing and
        // dragging off it does nothing. Every event still goes on to the base filter.
        if (mouse->button() == Qt::LeftButton && imgHeader->rect().contains(mouse->position().toPoint()))
            RevealHiddenMessage();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Save and Cancel ----

void wMonsterEditor::SaveMonsterChanges() {
    if (Busy() || locked_ || !cmdSaveChanges->Enabled()) return;
    // A number the box will not store stops the save before anything is written.
    if (shownField_ && NumberStopsSave(shownField_->Text())) return;
    {
        // Until the file is written and sent a close is refused: the upload
        // still needs the window's copy.
        const WindowRoutine saving(this, CloseWhileRunning::kRefused, RoutineInput::kBlocked);
        SetMonsterEditorStatus(QStringLiteral("Please wait, saving the database.."));
        // When the write fails, the controls come back on and SelectDrop narrows the drop buttons
        // that SetMonsterEditorEnabled(true) turned on.
        if (!SaveMonsterData(*this, carry_, monsterFile_)) {
            // Nothing was replaced: the window stays ready with every edit.
            prgProgress->hide();
            SetMonsterEditorEnabled(true);
            if (shownDrop_)
                SelectDrop(shownDrop_);
            else
                SetDropButtons(false, false);
            SetMonsterEditorStatus(QStringLiteral("Nothing was saved: monster2.txt has not been changed.."));
            return;
        }
        saved_ = true;
        // Only a copy that was downloaded is uploaded. With FTP on but no download, the user is
        // warned that only the local file changed.
        if (ftpCopy_) {
            SetMonsterEditorStatus(QStringLiteral("Saving changes to FTP server ..."));
            UploadCopy();
        } else if (FtpEnabled) {
            MsgBoxEx(QStringLiteral("Your changes were saved to the local file:|") + monsterFile_ +
                         QStringLiteral("||Nothing was uploaded to the FTP server, because monster2.txt could not be "
                                        "downloaded from it when the Monster Editor opened."),
                     kIconWarning, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
        }
    }
    // Runs after the block so the saving routine, which refuses a close, has ended first.
    CloseWindow();
}

// On success the temporary copy is deleted. On failure it is renamed to a private file name and
// the message says where it is kept, or that it could not be kept.
void wMonsterEditor::UploadCopy() {
    const std::vector<ServerFileChange> files{{kFtpMonsters, copy_->File1()}};
    ServerChangeOutcome outcome;
    {
        // Scoped so the upload display is gone before any message box appears.
        UploadDisplay display(this, prgProgress);
        outcome = ChangeServerFiles(files, AskStoreInPlace, display.Progress());
    }
    if (outcome.done) {
        copy_->Delete();
        return;
    }
    // Keep the saved file under a name that no window deletes, and say where.
    const QString kept = NewPrivateFileName(QStringLiteral("monster2-not-uploaded"));
    const bool moved = QFile::rename(copy_->File1(), kept);
    MsgBoxEx(QStringLiteral("Your changes were saved, but monster2.txt could not be put on the FTP server (the FTP "
                            "Log window lists every step).||") +
                 ServerChangeFailureText(files, outcome) +
                 (moved ? QStringLiteral("||The saved file is kept here whole; upload it to the server yourself:|") +
                              kept
                        : QStringLiteral("||The saved file could not be kept.")),
             kIconWarning, kButtonsOkay, QStringLiteral("Upload Failed.."), 0, 0, false, true);
}

void wMonsterEditor::CancelMonsterChanges() { CloseWindow(); }

// Puts the configured path back only while MonsterFile still names this window's copy.
void wMonsterEditor::RestorePath() {
    if (!pathChanged_) return;
    pathChanged_ = false;
    // Settings read again meanwhile have named the configured file already.
    if (MonsterFile == monsterFile_) MonsterFile = configuredMonsterFile_;
}

// Restores the path, deletes the temporary copy, clears Loaded() if it names this window and shows
// the main window again unless the program is quitting.
void wMonsterEditor::UnloadEditor() {
    RestorePath();
    if (copy_) copy_->Delete();
    if (Loaded() == this) Loaded() = nullptr;
    // A main window unloaded meanwhile stays closed.
    if (mainWindow_ && !QuittingFlag) mainWindow_->show();
}

// ---- opening ----

QWidget* OpenMonsterEditor(QWidget* mainWindow) {
    // At most one editor exists: an open one is brought to the front and returned. A new one
    // deletes itself on close and loads at once.
    if (wMonsterEditor* open = wMonsterEditor::Instance()) {
        BringEditorToFront(open);
        return open;
    }
    auto* window = new wMonsterEditor(mainWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->FillMonsterEditor();
    return window;
}

} // namespace velkor
