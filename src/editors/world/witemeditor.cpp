/*
 * Builds the Item Editor window and runs it over item_db2.txt. FillItemEditor records the window
 * as the loaded one, fills the rows through LoadItemsIntoEditor while input is blocked, and locks
 * the window when no row came in. The value box reads and writes one field of shownItem_, chosen
 * through shownField_, with the field row's index doubling as the item column's index. Search and
 * Find Next walk the Name sub-item from a row number kept as text, and a header click sorts once.
 * Batch tools go through RunWindowBatch, and Save Changes writes the rows to itemFile_ before
 * closing.
 */
#include "editors/world/witemeditor.h"

#include "core/numbers.h"
#include "core/record.h"
#include "core/settings.h"
#include "dialogs/item_dialog_art.h"
#include "editors/world/batch_list.h"
#include "ui/controls/column_fit.h"
#include "ui/controls/command_button.h"
#include "ui/controls/etched_rule.h"
#include "ui/controls/listview.h"
#include "ui/controls/placed_controls.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/statusbar.h"
#include "ui/controls/text_box.h"
#include "ui/dialogs.h"
#include "ui/fixed_window.h"
#include "ui/loading.h"
#include "ui/twips.h"
#include "ui/window_parts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>

namespace velkor {
namespace {

// Search and Find Next compare the typed text with this sub-item of each row, the one under the
// "_NAME" column.
constexpr int kNameSubItem = 1;
// ASCII carriage return: the key AdvanceItemField turns into a move to the next field row.
constexpr int kEnterKey = 13;
// The field row whose caption FillItemEditor replaces; counted from 1 it is the 22nd column,
// "_WLV", captioned "wLV" in the list.
constexpr int kWeaponLevelField = 22;

// One column of lvwItems: its sub-item key (with a leading underscore that is removed to name the
// record field), its header caption and the width passed to AddColumn.
struct ItemColumn {
    const char* key;
    const char* caption;
    int width;
};
// The 36 columns of the item list: every field of item_db2.txt but JNAME.
constexpr ItemColumn kItemColumns[] = {{"_ID", "ID", 1147},       {"_NAME", "Name", 3649},
                                       {"_TYPE", "Type", 1005},   {"_PRICE", "Price", 1288},
                                       {"_SELL", "Sell", 1111},   {"_WEIGHT", "Weight", 1376},
                                       {"_ATK", "Attack", 1376},  {"_MATK", "Magic ATK", 1614},
                                       {"_DEF", "Defense", 1852}, {"_MDEF", "Magic DEF", 1764},
                                       {"_RANGE", "Range", 1138}, {"_SLOT", "Slot", 2540},
                                       {"_STR", "STR", 1235},     {"_AGI", "AGI", 1235},
                                       {"_VIT", "VIT", 1235},     {"_INT", "INT", 1235},
                                       {"_DEX", "DEX", 1235},     {"_LUK", "LUK", 1235},
                                       {"_JOB", "Job", 1587},     {"_GENDER", "Gender", 1587},
                                       {"_LOC", "Loc", 1587},     {"_WLV", "wLV", 1940},
                                       {"_ELV", "eLV", 1940},     {"_VIEW", "View", 2540},
                                       {"_ELE", "Element", 2540}, {"_EFF", "Eff", 1764},
                                       {"_HP1", "Min HP", 1587},  {"_HP2", "Max HP", 1587},
                                       {"_SP1", "Min SP", 1587},  {"_SP2", "Max SP", 1587},
                                       {"_RARE", "Rare", 1764},   {"_BOX", "Box", 1764},
                                       {"_HIT", "Hit", 1411},     {"_CRITICAL", "Critical", 1587},
                                       {"_FLEE", "Flee", 1411},   {"_SKILLID", "Skill ID", 1764}};
// Taken from the table itself, so adding or removing a column keeps the count right (36 now).
constexpr int kItemColumnCount = static_cast<int>(std::size(kItemColumns));

// The statistics the batch tools change; the item data is the sub-item.
constexpr BatchStatistic kBatchStatistics[] = {
    {"Price", 3},         {"Sell", 4},      {"Weight", 5},  {"Attack", 6},  {"Magic Attack", 7}, {"Defense", 8},
    {"Magic Defense", 9}, {"Range", 10},    {"STR", 12},    {"AGI", 13},    {"VIT", 14},         {"INT", 15},
    {"DEX", 16},          {"LUK", 17},      {"Min HP", 26}, {"Max HP", 27}, {"Min SP", 28},      {"Max SP", 29},
    {"Hit", 32},          {"Critical", 33}, {"Flee", 34}};

// The one loaded editor, shared by Instance and OpenItemEditor; being a QPointer it reads null
// once the window is destroyed, and UnloadEditor clears it sooner.
QPointer<wItemEditor>& Loaded() {
    static QPointer<wItemEditor> window;
    return window;
}

// What happened first, so that the two lines of the status line hold it.
QString RefusedCharactersStatus() {
    // Shown through ShowRefusal when StoreItemField had characters taken out of the box.
    return QStringLiteral(
        "Left out of the value: commas (a comma would shift every later field of the item), tabs, line breaks and "
        "characters that item_db2.txt cannot hold..");
}

// The servers read every item field but the names as a 32-bit signed
// integer, none meaning anything below 0; the file leaves some of them
// empty, which stays possible, but an item always has an ID of 1 or more.
NumberRange ItemFieldRange(int index) {
    // Field row 1 is the ID: it alone gets a minimum of 1 and is left without the blank flag;
    // every other numeric field may be left empty.
    NumberRange range;
    if (index == 1)
        range.minimum = 1;
    else
        range.blank = true;
    return range;
}

} // namespace

// Null before the first load, after UnloadEditor and after the window is deleted.
wItemEditor* wItemEditor::Instance() { return Loaded().data(); }

wItemEditor::wItemEditor() {
    setObjectName(QStringLiteral("wItemEditor"));
    setWindowTitle(ProgramName + QStringLiteral(": Item Editor"));
    // 11040 x 6120 twips with the border and caption: the inside that leaves.
    SetupFixedWindow(this, 10950, 5700);
    BuildControls();

    // While a routine such as the load or save runs, Busy() is true and clicks on the list are
    // ignored.
    connect(lvwItems, &ListView::ItemClick, this, [this](ListItem* row) {
        if (!Busy()) SelectItem(row);
    });
    connect(lvwItems, &ListView::ColumnClick, this, [this](const ColumnHeader& header) {
        if (!Busy()) SortItemEditorList(header);
    });
    // The box is left first, while it still belongs to the old field, and only then does
    // shownField_ move and the new value show.
    connect(lvwFields, &ListView::ItemClick, this, [this](ListItem* row) {
        if (Busy() || !row) return;
        LeaveValueBox();
        shownField_ = row;
        ShowItemField();
    });
    // However the highlight moves, the value box follows whether it is on the shown item.
    connect(lvwItems->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { FollowHighlight(); });
    connect(txtValue, &QelTextBoxXP::Change, this, [this] { StoreItemField(); });
    connect(txtValue, &QelTextBoxXP::KeyPress, this, [this](int& key) { AdvanceItemField(key); });
    connect(txtValue, &QelTextBoxXP::InvalidKeyPressed, this,
            [this](int& type, int& key) { ForwardInvalidValueKey(type, key); });
    connect(cmdSearch, &xpcmdbutton::Click, this, [this] { SearchItem(); });
    connect(cmdFindNext, &xpcmdbutton::Click, this, [this] { FindNextItem(); });
    connect(cmdSaveChanges, &xpcmdbutton::Click, this, [this] { SaveItemChanges(); });
    connect(cmdCloseWindow, &xpcmdbutton::Click, this, [this] { CancelItemChanges(); });
    MarkCloseControl(cmdCloseWindow);
    ConnectValueBoxes();
    connect(txtBatchValue, &QelTextBoxXP::Change, this, [this] { UpdateItemBatchButtons(); });
    connect(cmdPerformBatchSelected, &xpcmdbutton::Click, this, [this] { BatchAdjustSelectedItem(); });
    connect(cmdPerformBatch, &xpcmdbutton::Click, this, [this] { BatchAdjustAllItems(); });
}

wItemEditor::~wItemEditor() { Unload(); }

// Creates every child at a fixed twips rectangle; the item list starts hidden behind a loading
// label that FillItemEditor swaps out after the load.
void wItemEditor::BuildControls() {
    imgHeader = Named(new QLabel(this), QStringLiteral("imgHeader"));
    imgHeader->setGeometry(TwipsRect(90, 75, 780, 780));
    imgHeader->setPixmap(
        ItemsListHeaderPicture().scaled(imgHeader->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    labHeader = PlacedLabel(
        this, QStringLiteral("labHeader"),
        QStringLiteral(
            "The item editor allows you to edit each and every item that is in your Items_db2.txt database file. "
            "Please note that at the time of Velkor's release, not all items in this database have a filled-in Field "
            "value. You can see these incomplete items in the list below as they have a blank value in their "
            "column(s). Also note, saving the items database can take a few seconds due to the amount of data being "
            "processed."),
        TwipsRect(960, 75, 9900, 780));

    HRule[0] = new MultiRule(this, QStringLiteral("HRule(0)"));
    // The rule spans the full client width fixed just before by SetupFixedWindow.
    HRule[0]->setGeometry(0, Twips(900), width(), Twips(60));

    lvwItems = Named(new ListView(this), QStringLiteral("lvwItems"));
    lvwItems->setGeometry(TwipsRect(90, 990, 10770, 2300));
    for (const ItemColumn& column : kItemColumns)
        lvwItems->AddColumn(QString::fromLatin1(column.key), QString::fromLatin1(column.caption), column.width);
    lvwItems->hide();
    // The label takes the item list's rectangle exactly, so it stands where the list will appear.
    labLoading = AddLoadingLabel(this, QStringLiteral(".. loading items database .."), lvwItems->geometry());

    lvwFields = Named(new ListView(this), QStringLiteral("lvwFields"));
    lvwFields->setGeometry(TwipsRect(90, 3360, 3300, 1620));
    lvwFields->AddColumn(QStringLiteral("_field"), QStringLiteral("Select a Field to Edit its Value"), 4789);
    // The one column is stretched or shrunk to the view so no horizontal scroll bar shows.
    FitColumnsToView(lvwFields);

    fraValue = Named(new QGroupBox(QStringLiteral("Value"), this), QStringLiteral("fraValue"));
    fraValue->setGeometry(TwipsRect(3480, 3360, 3000, 1620));
    labValue = PlacedLabel(fraValue, QStringLiteral("labValue"),
                           QStringLiteral("Enter the new value for the selected field into this text box below."),
                           TwipsRect(120, 270, 2760, 600));
    txtValue = PlacedTextBox(fraValue, QStringLiteral("txtValue"), TwipsRect(120, 960, 2760, 285));
    txtValue->SetAlignment(2);

    fraTools = Named(new QGroupBox(QStringLiteral("Tools"), this), QStringLiteral("fraTools"));
    fraTools->setGeometry(TwipsRect(6570, 3360, 4290, 1620));
    cmdSearch = EditorButton(fraTools, QStringLiteral("cmdSearch"), QStringLiteral("Search"), QString(),
                             TwipsRect(120, 255, 1950, 345));
    cmdFindNext = EditorButton(fraTools, QStringLiteral("cmdFindNext"), QStringLiteral("Find Next"), QString(),
                               TwipsRect(2220, 255, 1950, 345));
    // Enabled only by SearchItem after a hit with rows left below it.
    cmdFindNext->SetEnabled(false);
    linTools = new MultiRule(fraTools, QStringLiteral("linTools"));
    linTools->setGeometry(TwipsRect(120, 690, 4050, 30));
    cboBatchDirection = Named(new QComboBox(fraTools), QStringLiteral("cboBatchDirection"));
    // Wide enough for "Decrease" and every statistic's name.
    cboBatchDirection->setGeometry(TwipsRect(120, 780, 1110, 315));
    cboBatchType = Named(new QComboBox(fraTools), QStringLiteral("cboBatchType"));
    cboBatchType->setGeometry(TwipsRect(1275, 780, 1470, 315));
    labBy = PlacedLabel(fraTools, QStringLiteral("labBy"), QStringLiteral("by"), TwipsRect(2790, 810, 250, 255));
    txtBatchValue = PlacedTextBox(fraTools, QStringLiteral("txtBatchValue"), TwipsRect(3080, 780, 700, 315));
    txtBatchValue->SetInputType(1);
    txtBatchValue->SetAlignment(2);
    labBatchPercentage = PlacedLabel(fraTools, QStringLiteral("labBatchPercentage"), QStringLiteral("%"),
                                     TwipsRect(3840, 810, 250, 255));
    cmdPerformBatchSelected =
        EditorButton(fraTools, QStringLiteral("cmdPerformBatchSelected"), QStringLiteral("Perform on selected"),
                     QString(), TwipsRect(120, 1170, 1950, 345));
    cmdPerformBatch = EditorButton(fraTools, QStringLiteral("cmdPerformBatch"), QStringLiteral("Perform on all items"),
                                   QString(), TwipsRect(2220, 1170, 1950, 345));
    // Both stay off until UpdateItemBatchButtons judges the batch inputs.
    cmdPerformBatchSelected->SetEnabled(false);
    cmdPerformBatch->SetEnabled(false);

    HRule[1] = new MultiRule(this, QStringLiteral("HRule(1)"));
    HRule[1]->setGeometry(0, Twips(5040), width(), Twips(60));
    imgStatus = Named(new QLabel(this), QStringLiteral("imgStatus"));
    imgStatus->setGeometry(TwipsRect(90, 5175, 240, 240));
    imgStatus->setPixmap(
        ItemsListHeaderPicture().scaled(imgStatus->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    labStatus =
        NewStatusLine(this, QStringLiteral("labStatus"), QStringLiteral("Waiting .."), TwipsRect(390, 5115, 7800, 390));
    prgProgress = Named(new ProgressBar(this), QStringLiteral("prgProgress"));
    prgProgress->setGeometry(TwipsRect(390, 5175, 7700, 255));
    prgProgress->hide();
    cmdSaveChanges =
        EditorButton(this, QStringLiteral("cmdSaveChanges"), QStringLiteral("Save Changes"),
                     QStringLiteral("Save any changes made and close the window.."), TwipsRect(8280, 5130, 1260, 345));
    cmdCloseWindow = EditorButton(this, QStringLiteral("cmdCloseWindow"), QStringLiteral("Cancel Changes"),
                                  QStringLiteral("Discard any changes made and close the window.."),
                                  TwipsRect(9600, 5130, 1260, 345));
}

// ---- opening ----

void wItemEditor::FillItemEditor() {
    // Set first, so Instance already finds this window while the load below runs.
    Loaded() = this;
    // Until the load has ended nothing may act (a click on Save Changes would
    // write an empty item_db2.txt), and a close waits for its end.
    const WindowRoutine loading(this, CloseWhileRunning::kWaits, RoutineInput::kBlocked);
    // The file of this opening: a settings save while the window is open
    // must not send these rows into another installation's file.
    itemFile_ = ItemFile;

    setWindowTitle(ProgramName + QStringLiteral(": Item Editor"));
    PlaceFrameCaption(fraValue);
    PlaceFrameCaption(fraTools);

    // One field row per item column, in the same order, which is what lets a field row's index
    // pick the item column.
    FillFieldList(lvwFields, lvwItems);
    lvwFields->Item(kWeaponLevelField)->SetText(QStringLiteral("Weapon Level"));
    SetStatus(QStringLiteral("Please wait, loading items database..."));
    SetupItemEditorLists();

    // Show, repaint and process events so the window and its loading label are drawn before the
    // load blocks the event loop.
    show();
    repaint();
    QCoreApplication::processEvents();

    // Fills lvwItems through this window's ItemList and ItemProgress, from the file captured above
    // rather than the live setting.
    LoadItemsIntoEditor(*this, itemFile_);
    ShowLoading(false);
    lvwItems->show();
    labLoading->hide();

    const int rows = lvwItems->Count();
    // No row at all: locked_ shuts off storing, search, sorting, saving and batches, and the
    // controls are disabled to match.
    if (rows == 0) {
        locked_ = true;
        SetStatus(QStringLiteral("There was an error while loading the Items database! (item_db2.txt empty?)"));
        lvwFields->setEnabled(false);
        lvwItems->setEnabled(false);
        txtValue->SetEnabled(false);
        cmdSearch->SetEnabled(false);
        cmdSaveChanges->SetEnabled(false);
        // With no item a batch has nothing to act on: its controls look as idle as they are.
        for (QWidget* batch : std::initializer_list<QWidget*>{cboBatchDirection, cboBatchType, labBy, labBatchPercentage})
            batch->setEnabled(false);
        txtBatchValue->SetEnabled(false);
        // With locked_ set this turns both batch buttons off.
        UpdateItemBatchButtons();
    } else {
        // In FTP mode the file is the program's own copy: the server's is never transferred.
        SetStatus(QStringLiteral("Items database loaded: ") + FormatThousands(rows) +
                  (FtpEnabled ? QStringLiteral(" items of the program directory's copy (not the FTP server's) found "
                                               "and listed. Waiting for input..")
                              : QStringLiteral(" items found and listed. Waiting for input..")));
        // Rows are counted from 1: the first item and first field become the shown pair, so the
        // box has a value straight away.
        ListItem* first = lvwItems->Item(1);
        first->SetSelected(true);
        shownItem_ = first;
        ListItem* firstField = lvwFields->Item(1);
        firstField->SetSelected(true);
        shownField_ = firstField;
        ShowItemField();
    }
}

void wItemEditor::SetupItemEditorLists() { FillBatchCombos(cboBatchDirection, cboBatchType, kBatchStatistics); }

ListView* wItemEditor::ItemList() { return lvwItems; }

ProgressBar* wItemEditor::ItemProgress() { return prgProgress; }

void wItemEditor::SetStatus(const QString& text) {
    labStatus->setText(text);
    labStatus->repaint();
}

// ---- the shown item and field ----

void wItemEditor::ShowItemField() {
    // SetText below raises Change; with LoadingControls set, StoreItemField returns at once
    // instead of writing the shown value back.
    LoadingControls = true;
    QString value;
    if (shownItem_ && shownField_) {
        // Field row 2, for example, picks column "_NAME", whose key without the underscore,
        // "NAME", is the field read from the row's record in its Tag.
        const QString key = lvwItems->Column(shownField_->Index()).key.remove(u'_');
        value = GetField(shownItem_->Tag(), key, RecordSeparator, RecordMark);
    }
    // A value the box refused goes: the box shows what the record holds.
    ForgetRefusedNumber();
    txtValue->SetText(value);
    // The Name field is free text and gets no number range; every other field gets the range
    // ItemFieldRange gives for its index.
    const bool name = shownField_ && shownField_->Text() == QStringLiteral("Name");
    txtValue->SetNumberRange(name ? std::nullopt : std::optional(ItemFieldRange(shownField_->Index())));
    LoadingControls = false;
    // Re-enables or disables the box by whether the shown item is still highlighted.
    FollowHighlight();
}

void wItemEditor::SelectItem(ListItem* row) {
    if (!row) return;
    LeaveValueBox();
    shownItem_ = row;
    ShowItemField();
}

void wItemEditor::StoreItemField() {
    // Stores only for a real edit: not while controls are loading, during a routine, in a locked
    // window, or when the shown item has lost its highlight.
    if (LoadingControls || Busy() || locked_ || !shownItem_ || !shownField_ || !shownItem_->Selected()) return;
    // Commas are refused besides line breaks because a comma would split the field in the saved
    // line.
    if (RefuseLineBreakers(txtValue, u',')) {
        // The cleaned text came back through this handler and is stored.
        ShowRefusal(RefusedCharactersStatus());
        return;
    }
    const int index = shownField_->Index();
    const QString key = lvwItems->Column(index).key.remove(u'_');
    // A field row without a keyed column has nothing to store into.
    if (key.isEmpty()) return;
    // A number outside the field's range is held in the box, not written to the record.
    if (RefuseUnstoredNumber(shownField_->Text())) return;
    StoreRowField(shownItem_, index, key, txtValue->Text());
}

QString wItemEditor::ShownFieldName() const { return shownField_ ? shownField_->Text() : QString(); }

void wItemEditor::RestoreShownValue(const QString& value) {
    if (!shownItem_ || !shownField_) return;
    const int index = shownField_->Index();
    StoreRowField(shownItem_, index, lvwItems->Column(index).key.remove(u'_'), value);
}

// Enter moves the box to the next field row; on the last row (index equal to Count, 36 of 36) it
// only swallows the key.
void wItemEditor::AdvanceItemField(int& KeyAscii) {
    if (KeyAscii != kEnterKey) return;
    // Enter never reaches the box.
    KeyAscii = 0;
    if (!shownField_ || Busy()) return;
    const int index = shownField_->Index();
    if (index >= lvwFields->Count()) return;
    ListItem* next = lvwFields->Item(index + 1);
    LeaveValueBox();
    // The highlight, shownField_ and the value all move together so the box never shows one field
    // while writing another.
    next->SetSelected(true);
    shownField_ = next;
    ShowItemField();
    next->EnsureVisible();
}

// Invalid keys are offered to AdvanceItemField too, so Enter still moves on in a box that refuses
// the key.
void wItemEditor::ForwardInvalidValueKey(int& CurrentInputType, int& KeyAscii) {
    AdvanceItemField(KeyAscii);
    // The box puts back the type handed out here: keep the one the new field set.
    CurrentInputType = txtValue->InputType();
}

// ---- search and sorting ----

void wItemEditor::ShowFound(ListItem* row) {
    GoToRow(lvwItems, row);
    SelectItem(row);
    // Find Next resumes on the row after the hit: a hit on row 5 stores "6".
    findNextTag_ = QString::number(row->Index() + 1);
    SetStatus(QStringLiteral("Search item found.."));
}

void wItemEditor::SearchItem() {
    if (Busy() || locked_ || !cmdSearch->Enabled()) return;
    SetStatus(QStringLiteral("Enter your search string into the input box.."));
    const QString answer =
        InputBox(QStringLiteral("Enter the (partial) name of the item you would like to search for.."),
                 QStringLiteral("Search"), QString(), this);
    // Every new search restarts Find Next from row 1, whatever its outcome.
    findNextTag_ = QStringLiteral("1");
    if (answer.isEmpty()) {
        SetStatus(QStringLiteral("Search aborted - no string entered.."));
        cmdFindNext->SetEnabled(false);
        searchTag_.clear();
        return;
    }
    SetStatus(QStringLiteral("Searching..."));
    // The first search always starts at row 1.
    ListItem* row = FindRowContaining(lvwItems, 1, kNameSubItem, answer);
    if (!row) {
        SetStatus(QStringLiteral("Sorry, I was unable to find your search string within the list.."));
        cmdFindNext->SetEnabled(false);
        searchTag_.clear();
        return;
    }
    ShowFound(row);
    searchTag_ = answer;
    // A hit on the last row leaves nothing to search below it, so Find Next stays off.
    if (row->Index() == lvwItems->Count()) {
        cmdFindNext->SetEnabled(false);
        searchTag_.clear();
    } else {
        cmdFindNext->SetEnabled(true);
    }
}

void wItemEditor::FindNextItem() {
    if (Busy() || locked_ || !cmdFindNext->Enabled()) return;
    if (findNextTag_.isEmpty()) {
        SetStatus(QStringLiteral("Er.. the Find Next button shouldn't have been enabled..."));
        cmdFindNext->SetEnabled(false);
        return;
    }
    SetStatus(QStringLiteral("Searching..."));
    // The start row is read back from its decimal text.
    const int start = RoundedLeadingNumber32(findNextTag_);
    if (ListItem* row = FindRowContaining(lvwItems, start, kNameSubItem, searchTag_)) {
        ShowFound(row);
        // Rows remain below the hit: Find Next stays on; otherwise the search ends.
        if (row->Index() < lvwItems->Count()) return;
    } else {
        SetStatus(QStringLiteral("Sorry, I was unable to find any more occurences of your search term.."));
    }
    EndFindNext();
}

// Returns the search to its idle state: no term, Find Next off, and a restart at row 1.
void wItemEditor::EndFindNext() {
    searchTag_.clear();
    cmdFindNext->SetEnabled(false);
    findNextTag_ = QStringLiteral("1");
}

void wItemEditor::SortItemEditorList(const ColumnHeader& header) {
    // Header indexes count from 1; anything below that is not a column.
    if (Busy() || locked_ || header.index < 1) return;
    // Once, by the column's text; rows keep their records and the lines that travel with them.
    lvwItems->SetSortKey(header.index - 1);
    // Turning sorting on and straight off again sorts once, so later edits do not reorder rows
    // under the box.
    lvwItems->SetSorted(true);
    lvwItems->SetSorted(false);
    // The item the value box edits keeps its highlight: bring it into view
    // (in the column clicked, so the list does not jump sideways) so that
    // what is drawn says which item that is.
    if (shownItem_ && shownItem_->Selected())
        lvwItems->scrollTo(lvwItems->model()->index(shownItem_->Index() - 1, header.index - 1));
    FollowHighlight();
}

// The value box edits the shown item only while that item shows highlighted.
void wItemEditor::FollowHighlight() {
    // In a locked window the box stays disabled whatever the highlight.
    if (!locked_) txtValue->SetEnabled(shownItem_ && shownItem_->Selected());
}

// ---- batch changes ----

// A window locked for want of items has no batch to run.
void wItemEditor::UpdateItemBatchButtons() { UpdateBatchButtons(*this, !locked_); }

void wItemEditor::BatchAdjustSelectedItem() { RunItemBatch(false); }

void wItemEditor::BatchAdjustAllItems() { RunItemBatch(true); }

void wItemEditor::RunItemBatch(bool allRows) {
    // A batch request during a running routine is dropped.
    if (Busy()) return;
    // A refused number in the value box is no value to work on.
    LeaveValueBox();
    const ListBatch batch = RunWindowBatch(
        *this, *lvwItems, shownItem_, allRows, [this](const QString& text) { SetStatus(text); }, QString());
    // The value box would otherwise write its old value back at the next key.
    if (batch.outcome.changed > 0 && shownField_ &&
        BatchRecordKey(lvwItems->Column(shownField_->Index()).key) == batch.request.recordKey)
        ShowItemField();
}

// ---- Save and Cancel ----

void wItemEditor::SaveItemChanges() {
    if (Busy() || locked_ || !cmdSaveChanges->Enabled()) return;
    // A refused number in the box stops the save rather than being lost or written.
    if (shownField_ && NumberStopsSave(shownField_->Text())) return;
    bool written = false;
    {
        // A close asked for while the file is written is refused.
        const WindowRoutine saving(this, CloseWhileRunning::kRefused, RoutineInput::kBlocked);
        // The whole window is disabled while the file is written; the routine's scope ends before
        // the outcome is handled.
        setEnabled(false);
        SetStatus(QStringLiteral("Please wait, saving items database ..."));
        written = SaveItemsFromEditor(*this, itemFile_);
    }
    // A failed write leaves the file untouched, so everything is re-enabled and the edits stay for
    // another try.
    if (!written) {
        // Nothing was replaced: the window stays ready with every edit.
        setEnabled(true);
        prgProgress->hide();
        SetStatus(QStringLiteral("The save failed: item_db2.txt has not been changed and your edits are kept.."));
        return;
    }
    // Marked saved before closing, so the close does not treat the edits as discarded.
    saved_ = true;
    CloseWindow();
}

void wItemEditor::CancelItemChanges() { CloseWindow(); }

void wItemEditor::UnloadEditor() {
    // Cleared only when this window is the one recorded, so a later editor's entry is not wiped.
    if (Loaded() == this) Loaded() = nullptr;
}

// At most one editor through this path: an open one is raised, else a new one is created, deleted
// on close and loaded before it is returned.
QWidget* OpenItemEditor() {
    if (wItemEditor* open = wItemEditor::Instance()) {
        BringEditorToFront(open);
        return open;
    }
    auto* window = new wItemEditor;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->FillItemEditor();
    return window;
}

} // namespace velkor
