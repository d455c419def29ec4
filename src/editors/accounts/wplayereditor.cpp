/*
 * Runs the character editor: a tree of accounts and their characters, beside four pages
 * (Statistics, Attributes, Location, Equipment) that show and edit the character whose node is
 * clicked. Each character node's Tag holds its players.txt record. LoadCharacter fills the boxes
 * and inventory lists from that record; each box's Change handler writes back into it through
 * StoreField and SetRecordField; and BuildEquipmentData writes the inventory lists back into its
 * EQUIPMENT field when the node is left, exported or saved. shown_ is the one node the pages write
 * into, and it is null while none is loaded. LoadingControls is raised while the code itself fills
 * boxes, so their handlers store nothing. Save Changes writes players.txt from the tree and
 * uploads it when the copies came from the server. OpenPlayerEditor creates the window modally and
 * lets only one exist at a time.
 */
#include "editors/accounts/wplayereditor.h"

#include "core/numbers.h"
#include "core/record.h"
#include "core/settings.h"
#include "data/items.h"
#include "data/temp_files.h"
#include "dialogs/dialog_art.h"
#include "dialogs/item_lists.h"
#include "dialogs/wequipmenteditor.h"
#include "dialogs/witemslist.h"
#include "dialogs/wmapselector.h"
#include "dialogs/wslider.h"
#include "editors/accounts/job_classes.h"
#include "editors/accounts/player_editor_art.h"
#include "platform/private_dir.h"
#include "remote/ftp_transfer.h"
#include "remote/server_change.h"
#include "remote/upload_display.h"
#include "ui/controls/check_box.h"
#include "ui/controls/column_fit.h"
#include "ui/controls/command_button.h"
#include "ui/controls/etched_rule.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/listview.h"
#include "ui/controls/pages.h"
#include "ui/controls/placed_controls.h"
#include "ui/controls/statusbar.h"
#include "ui/controls/text_box.h"
#include "ui/controls/toolbar.h"
#include "ui/controls/treeview.h"
#include "ui/dialogs.h"
#include "ui/input_blocker.h"
#include "ui/loading.h"
#include "ui/modal.h"
#include "ui/msgbox.h"
#include "ui/shell.h"
#include "ui/twips.h"
#include "ui/window_parts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QStyle>

#include <limits>
#include <utility>

namespace velkor {
namespace {

// Tags of the four section pages and the five inventory categories. The same strings key the
// toolbar buttons, their pictures and the frames' widget tags, and a clicked button's tag is what
// ShowEditorPage and ShowInventoryCategory pass on.
const QString kStatisticsPage = QStringLiteral("_statistics");
const QString kAttributesPage = QStringLiteral("_attributes");
const QString kEquipmentPage = QStringLiteral("_equipment");
const QString kLocationPage = QStringLiteral("_location");
const QString kGeneral = QStringLiteral("_general");
const QString kWearable = QStringLiteral("_wearable");
const QString kWeapon = QStringLiteral("_weapon");
const QString kCards = QStringLiteral("_cards");
const QString kPetItems = QStringLiteral("_petitems");

const QString kDesignStatus = QStringLiteral("All accounts information has been loaded..");
// Shown in every statistics label while no character is loaded.
const QString kNoValue = QStringLiteral("--");

// The field table: box name, record key, label caption, page (1 Attributes,
// 3 Location), column and row of the page's grid, and whether the field is a
// number. The servers read every number here as a 32-bit signed integer, and
// none of them means anything below 0: the boxes take 0 to 2,147,483,647.
struct FieldRow {
    const char* box;
    const char* key;
    const char* caption;
    int page;
    int column;
    int row;
    bool number = true;
};
// Indexed by field number. The same index picks the box in fields_, its Store handler in the
// constructor's table and the target field of kSliders, so entries must keep this order.
constexpr FieldRow kFields[wPlayerEditor::kFieldCount] = {
    {"txtName", "NAME", "Name", 1, 0, 0, false},
    {"txtBaseLevel", "LEVEL", "Base Level", 1, 0, 1},
    {"txtJobLevel", "JOBLEVEL", "Job Level", 1, 0, 2},
    {"txtExperience", "EXP", "Experience", 1, 0, 3},
    {"txtJobExperience", "JOBEXP", "Job Exp.", 1, 0, 4},
    {"txtHP", "HP", "Hit Points", 1, 0, 6},
    {"txtMaxHP", "MAXHP", "Max HP", 1, 0, 7},
    {"txtSP", "SP", "Spell Points", 1, 0, 8},
    {"txtMaxSP", "MAXSP", "Max SP", 1, 0, 9},
    {"txtFreeStatusPoints", "STATPOINTS", "Stat Points", 1, 0, 10},
    {"txtFreeSkillPoints", "SKILLPOINTS", "Skill Points", 1, 1, 0},
    {"txtStrength", "STR", "Strength", 1, 1, 1},
    {"txtAgility", "AGI", "Agility", 1, 1, 2},
    {"txtVitality", "VIT", "Vitality", 1, 1, 3},
    {"txtIntelligence", "INT", "Intelligence", 1, 1, 4},
    {"txtDexterity", "DEX", "Dexterity", 1, 1, 5},
    {"txtLuck", "LUK", "Luck", 1, 1, 6},
    {"txtZeny", "ZENY", "Zeny", 1, 0, 5},
    {"txtHairType", "HAIRTYPE", "Hair Type", 1, 1, 7},
    {"txtHairColour", "HAIRCOLOR", "Hair Colour", 1, 1, 8},
    {"txtClothesColour", "CLOTHESCOLOR", "Clothes Col", 1, 1, 9},
    {"txtCurrentLocation", "CURRENTMAP", "Player's Current Location", 3, 0, 0, false},
    {"txtCurrentLocationX", "CURRENTMAPX", "X Position", 3, 0, 1},
    {"txtCurrentLocationY", "CURRENTMAPY", "Y Position", 3, 1, 1},
    {"txtSavedLocation", "SAVEMAP", "Player's Saved Location", 3, 0, 2, false},
    {"txtSavedLocationX", "SAVEMAPX", "X Position", 3, 0, 3},
    {"txtSavedLocationY", "SAVEMAPY", "Y Position", 3, 1, 3},
};
// The name box uses tab as its separator and goes through RefuseName. Every other box uses comma.
constexpr int kNameField = 0;

QString LoadedStatus(const QString& name) {
    return QStringLiteral("The character data for ") + name + QStringLiteral(" has been loaded..");
}
QString LoadedStatus(const TreeNode* node) { return LoadedStatus(node->Text()); }

// The box as messages name it: its caption; a coordinate by its location.
QString FieldName(int field) {
    // For example, field 25 (SAVEMAPX: page 3, column 0, row 3) gives "Saved location X", and
    // field 23 (row 1, column 1) gives "Current location Y". Map names and Attributes fields use
    // their caption.
    const FieldRow& row = kFields[field];
    if (row.page != 3 || !row.number) return QLatin1String(row.caption);
    return (row.row < 2 ? QStringLiteral("Current location ") : QStringLiteral("Saved location ")) +
           (row.column == 0 ? u'X' : u'Y');
}

// The slider table: the field of its box, minimum, maximum (-1: the field
// named by maxField at the click), tick step.
struct SliderRow {
    int field;
    int minimum;
    int maximum;
    int step;
    int maxField;
};
// Each row's first value is an index into kFields. The first slider drives field 1 (Base Level)
// from 0 to 199 in steps of 5. The HP and SP sliders (fields 5 and 7) have maximum -1 and take it,
// when opened, from Max HP and Max SP (fields 6 and 8).
constexpr SliderRow kSliders[wPlayerEditor::kSliderCount] = {
    {1, 0, 199, 5, -1},  {2, 0, 50, 2, -1},       {11, 1, 150, 5, -1}, {12, 1, 150, 5, -1}, {13, 1, 150, 5, -1},
    {14, 1, 150, 5, -1}, {15, 1, 150, 5, -1},     {16, 1, 150, 5, -1}, {18, 0, 17, 1, -1},  {19, 0, 8, 1, -1},
    {20, 0, 4, 1, -1},   {6, 1, 30000, 1000, -1}, {5, 1, -1, 1000, 6}, {7, 1, -1, 1000, 8},
};

// The editor that is open now. QPointer turns null by itself once the window is destroyed, and
// UnloadWindow clears it earlier than that.
QPointer<wPlayerEditor>& Loaded() {
    static QPointer<wPlayerEditor> window;
    return window;
}

// Reads one key from a record using the program's record separator and mark.
QString Field(const QString& record, const QString& key) { return GetField(record, key, RecordSeparator, RecordMark); }

// Adds without wrapping. On overflow the sum is clamped to the int64 maximum when b is positive
// and to the minimum otherwise, so the overall counts on the Statistics page cannot wrap around.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

// The page frame a twips grid is laid on.
QFrame* NewPage(QWidget* parent, const QString& name) {
    auto* frame = Named(new QFrame(parent), name);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setAutoFillBackground(true);
    return frame;
}

// All geometry is given in twips and converted through Twips. A label given an empty name keeps no
// objectName.
QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                 int height = 225) {
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty()) label->setObjectName(name);
    label->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    return label;
}

xpcmdbutton* NewButton(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                       int height = 345) {
    auto* button = new xpcmdbutton(parent, name);
    button->SetCaption(caption);
    button->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    return button;
}

// A small picture button without caption, disabled until a character is loaded.
xpcmdbutton* NewPictureButton(QWidget* parent, const QString& name, const QPixmap& picture, int left, int top) {
    xpcmdbutton* button = NewButton(parent, name, QString(), left, top, 315, 315);
    button->SetCaption(QString());
    button->SetPictureNormal(picture);
    button->SetEnabled(false);
    return button;
}

QelTextBoxXP* NewTextBox(QWidget* parent, const QString& name, int left, int top, int width, int alignment) {
    auto* box = new QelTextBoxXP(parent, name);
    box->SetAlignment(alignment);
    box->setGeometry(Twips(left), Twips(top), Twips(width), Twips(300));
    return box;
}

// Each inventory list has ID, name and quantity columns, plus Refine Lev only for weapons, whose
// name column is narrower to make room. Lists are multi-select so that Remove can take several
// rows at once.
ListView* NewInventoryList(QWidget* frame, const QString& name, const QString& itemsCaption, bool refinement) {
    auto* list = Named(new ListView(frame), name);
    list->setGeometry(Twips(30), Twips(60), Twips(4425), Twips(2430));
    list->SetMultiSelect(true);
    list->AddColumn(QStringLiteral("_id"), QStringLiteral("ID"), 900);
    list->AddColumn(QStringLiteral("_name"), itemsCaption, refinement ? 1900 : 2500);
    list->AddColumn(QStringLiteral("_quantity"), QStringLiteral("Quantity"), 900);
    if (refinement) list->AddColumn(QStringLiteral("_refine"), QStringLiteral("Refine Lev"), 900);
    return list;
}

// What happened first, so that the two lines of the status line hold it.
QString RefusedStatus(bool nameBox) {
    return nameBox ? QStringLiteral(
                         "The change was refused: tabs, line breaks and characters players.txt cannot store are "
                         "not allowed in a name..")
                   : QStringLiteral(
                         "The change was refused: commas, tabs, line breaks and characters players.txt cannot store "
                         "are not allowed here..");
}

QChar FieldSeparatorOf(int field) { return field == kNameField ? QChar(u'\t') : QChar(u','); }

// True as soon as any character would break a players.txt line for that separator, as
// BreaksDatabaseLine judges it.
bool BreaksLine(const QString& text, QChar separator) {
    for (QChar ch : text)
        if (BreaksDatabaseLine(ch, separator)) return true;
    return false;
}

// The sum of a list's quantities (sub-item 2, last row first), rounded after each addition.
std::int64_t QuantityTotal(const ListView& list) {
    std::int64_t total = 0;
    for (int i = list.Count(); i >= 1; --i)
        total = RoundHalfEven(static_cast<double>(total) + LeadingDecimal(list.Item(i)->SubItem(2)));
    return total;
}

// Sub-item of an inventory row that no column shows: the entry it was read from.
constexpr int kEntrySubItem = 4;

// What each inventory page adds to, asks the picker for and opens for Info.
struct InventoryPage {
    ItemsListTargetKind target;
    std::int32_t filter;
    const QString* infoPrefix; // null: no information page
};

// Any key not named here falls to the General page. Pet items get filter -1 and no information
// page, so Info always answers that nothing is available for them.
InventoryPage InventoryPageOf(const QString& key) {
    if (key == kWeapon) return {ItemsListTargetKind::Weapons, 4, &ItemInfoUrlWeapons};
    if (key == kWearable) return {ItemsListTargetKind::Wearable, 5, &ItemInfoUrlEquip};
    if (key == kCards) return {ItemsListTargetKind::Cards, 6, &ItemInfoUrlCards};
    if (key == kPetItems) return {ItemsListTargetKind::PetItems, -1, nullptr};
    return {ItemsListTargetKind::GeneralItems, 3, &ItemInfoUrlItems};
}

} // namespace

// The kind comes from depth alone. No parent means the root, a parent without a parent means an
// account, and anything deeper is a character. A null node counts as the root.
CharacterNodeKind NodeKindOf(const TreeNode* node) {
    if (!node || !node->Parent()) return CharacterNodeKind::Root;
    if (!node->Parent()->Parent()) return CharacterNodeKind::Account;
    return CharacterNodeKind::Character;
}

wPlayerEditor* wPlayerEditor::Instance() { return Loaded().data(); }

// Builds every control in twips on a fixed-size window, then connects the handlers. Nothing is
// loaded until OpenCharacterEditor runs.
wPlayerEditor::wPlayerEditor(QWidget* parent) : DatabaseEditorWindow(parent) {
    setObjectName(QStringLiteral("wPlayerEditor"));
    setWindowTitle(QStringLiteral("Velkor: Player Editor"));
    SetFixedDialogLook(this);
    setFixedSize(Twips(7755), Twips(7665));

    imgHeader = Named(new QLabel(this), QStringLiteral("imgHeader"));
    imgHeader->setPixmap(PlayerEditorHeaderPicture());
    imgHeader->setGeometry(Twips(120), Twips(120), Twips(480), Twips(480));
    labHeader = NewLabel(this, QStringLiteral("labHeader"),
                         QStringLiteral("The Character editor is used to edit individual characters within accounts. "
                                        "Please note that this editor is not yet complete and does not safe-guard you "
                                        "against setting the Quantity value above 1 for items that can only take 1 "
                                        "slot and setting the refinement level of arrows."),
                         690, 75, 6975, 630);
    labHeader->setWordWrap(true);

    // Nine rules are made here. Rules 4 to 8 are moved onto the pages by the Build methods, which
    // reparent them.
    for (int i = 0; i < 9; ++i) HRule[i] = new MultiRule(this, QStringLiteral("HRule(%1)").arg(i));
    HRule[0]->setGeometry(0, Twips(735), width(), Twips(60));

    labAvailablePlayerAccounts = NewLabel(this, QStringLiteral("labAvailablePlayerAccounts"),
                                          QStringLiteral("Available Player Accounts"), 90, 840, 1920);
    tvwAccounts = Named(new TreeView(this), QStringLiteral("tvwAccounts"));
    tvwAccounts->setGeometry(Twips(90), Twips(1080), Twips(1920), Twips(5310));
    cmdFindChar =
        NewButton(this, QStringLiteral("cmdFindChar"), QStringLiteral("Find Character by Name"), 90, 6480, 1920);
    cmdFindChar->setToolTip(QStringLiteral("Search for a character via it's name"));
    HRule[1]->setGeometry(Twips(2070), Twips(765), Twips(30), Twips(6345));
    HRule[1]->SetOrientation(2);

    imlImages = new ImageList(this);
    imlImages->setObjectName(QStringLiteral("imlImages"));
    for (const QString& key : {kStatisticsPage, kAttributesPage, kEquipmentPage, kLocationPage, kGeneral, kWearable,
                               kWeapon, kCards, kPetItems})
        imlImages->Add(key, PlayerEditorPagePicture(key));
    tbrSections = Named(new Toolbar(this), QStringLiteral("tbrSections"));
    tbrSections->setGeometry(Twips(2160), Twips(780), Twips(5505), Twips(420));
    // Four pages with pictures and captions: small pictures keep them all on the bar.
    tbrSections->setIconSize(QSize(16, 16));
    HRule[2]->setGeometry(Twips(2100), Twips(1200), width() - Twips(2100), Twips(60));

    // Five frames share one rectangle and are told apart by their tags. Frame 2 gets no tag.
    for (int i = 0; i < 5; ++i) {
        fraContainer[i] = NewPage(this, QStringLiteral("fraContainer(%1)").arg(i));
        fraContainer[i]->setGeometry(Twips(2130), Twips(1260), Twips(5595), Twips(5850));
    }
    SetWidgetTag(fraContainer[0], kStatisticsPage);
    SetWidgetTag(fraContainer[1], kAttributesPage);
    SetWidgetTag(fraContainer[3], kLocationPage);
    SetWidgetTag(fraContainer[4], kEquipmentPage);
    fraContainer[2]->hide(); // no page of its own
    BuildStatisticsPage();
    // Attributes must be built before Location. BuildAttributesPage creates the location boxes on
    // frame 3, and BuildLocationPage places its map buttons beside those boxes.
    BuildAttributesPage();
    BuildLocationPage();
    BuildEquipmentPage();

    HRule[3]->setGeometry(0, Twips(7125), width(), Twips(60));
    imgStatus = Named(new QLabel(this), QStringLiteral("imgStatus"));
    imgStatus->setPixmap(PlayerEditorStatusPicture());
    imgStatus->setGeometry(Twips(120), Twips(7290), Twips(240), Twips(240));
    // Two lines beside the buttons, so that the longer messages wrap rather than end mid-word.
    labStatus = NewStatusLine(this, QStringLiteral("labStatus"), kDesignStatus, TwipsRect(420, 7200, 4500, 450));
    cmdSaveChanges =
        NewButton(this, QStringLiteral("cmdSaveChanges"), QStringLiteral("Save Changes"), 4995, 7230, 1290);
    cmdSaveChanges->setToolTip(QStringLiteral("Save any changes made and close the window.."));
    cmdCloseWindow =
        NewButton(this, QStringLiteral("cmdCloseWindow"), QStringLiteral("Cancel Changes"), 6375, 7230, 1290);
    cmdCloseWindow->setToolTip(QStringLiteral("Discard any changes made and close the window.."));

    // The tree click is wrapped so that a revert note survives the click's own status. earlier is
    // the note LeaveFieldBox left when focus moved to the tree, and now is any note set during the
    // click. The later one wins; with neither, the click's status stands.
    connect(tvwAccounts, &TreeView::NodeClick, this, [this](TreeNode* node) {
        // A box that went back as the focus came to the tree still says so.
        const QString earlier = std::exchange(leaveNote_, QString());
        tvwAccounts_NodeClick(node);
        const QString now = std::exchange(leaveNote_, QString());
        if (!now.isEmpty() || !earlier.isEmpty()) SetCharacterEditorStatus(now.isEmpty() ? earlier : now);
    });
    connect(cmdFindChar, &xpcmdbutton::Click, this, [this] { FindCharacterByName(); });
    connect(tbrSections, &Toolbar::ButtonClick, this, [this](ToolbarButton* button) { ShowEditorPage(button); });
    connect(tbrEquipment, &Toolbar::ButtonClick, this,
            [this](ToolbarButton* button) { ShowInventoryCategory(button); });
    connect(cmdCharacterExport, &xpcmdbutton::Click, this, [this] { ExportSelectedCharacter(); });
    connect(cmdCharacterRemove, &xpcmdbutton::Click, this, [this] { RemoveSelectedCharacter(); });
    connect(cmdSaveChanges, &xpcmdbutton::Click, this, [this] { SaveCharacterChanges(); });
    connect(cmdCloseWindow, &xpcmdbutton::Click, this, [this] { CancelCharacterChanges(); });
    MarkCloseControl(cmdCloseWindow);

    using Store = void (wPlayerEditor::*)();
    // One member function per field, in kFields order, so the Change signal of fields_[i] ends in
    // StoreField(i).
    static constexpr Store kStores[kFieldCount] = {
        &wPlayerEditor::StoreName,          &wPlayerEditor::StoreBaseLevel,
        &wPlayerEditor::StoreJobLevel,      &wPlayerEditor::StoreExperience,
        &wPlayerEditor::StoreJobExperience, &wPlayerEditor::StoreHP,
        &wPlayerEditor::StoreMaxHP,         &wPlayerEditor::StoreSP,
        &wPlayerEditor::StoreMaxSP,         &wPlayerEditor::StoreStatPoints,
        &wPlayerEditor::StoreSkillPoints,   &wPlayerEditor::StoreStrength,
        &wPlayerEditor::StoreAgility,       &wPlayerEditor::StoreVitality,
        &wPlayerEditor::StoreIntelligence,  &wPlayerEditor::StoreDexterity,
        &wPlayerEditor::StoreLuck,          &wPlayerEditor::StoreZeny,
        &wPlayerEditor::StoreHairType,      &wPlayerEditor::StoreHairColour,
        &wPlayerEditor::StoreClothesColour, &wPlayerEditor::StoreCurrentMap,
        &wPlayerEditor::StoreCurrentMapX,   &wPlayerEditor::StoreCurrentMapY,
        &wPlayerEditor::StoreSaveMap,       &wPlayerEditor::StoreSaveMapX,
        &wPlayerEditor::StoreSaveMapY,
    };
    for (int i = 0; i < kFieldCount; ++i) connect(fields_[i], &QelTextBoxXP::Change, this, kStores[i]);
    for (int i = 0; i < kFieldCount; ++i) {
        connect(fields_[i], &QelTextBoxXP::InputRefused, this, [this, i](const QString& refused, bool inserted) {
            // A refusal is shown only while a character is loaded and no save or routine runs.
            if (!Busy() && shown_) ShowRefusal(InputRefusedText(FieldName(i), refused, inserted, fields_[i]->Range()));
        });
        connect(fields_[i], &QelTextBoxXP::LostFocus, this, [this, i] {
            // Save Changes, clicked, stops and names the refused number itself.
            if (!Busy() && QApplication::focusWidget() != cmdSaveChanges) LeaveFieldBox(i);
        });
    }
    // QComboBox::activated fires only on a user's choice, not on setCurrentIndex, which is why
    // SetJobSelection calls ChangeJob itself.
    connect(cboJob, &QComboBox::activated, this, [this](int) { ChangeJob(); });
    for (int i = 0; i < kSliderCount; ++i)
        connect(cmdSlider[i], &xpcmdbutton::Click, this, [this, i] { OpenAttributeSlider(i); });
    connect(cmdCurrentLocationSelector, &xpcmdbutton::Click, this, [this] { SelectCurrentLocation(); });
    connect(cmdSavedLocationSelector, &xpcmdbutton::Click, this, [this] { SelectSavedLocation(); });

    // The Statistics frame is raised so that it is the page shown first.
    fraContainer[0]->raise();
    CentreOnScreen(this);
}

wPlayerEditor::~wPlayerEditor() { Unload(); }

// ---- the pages ----

void wPlayerEditor::BuildStatisticsPage() {
    // Each heading and value pair sits 285 twips below the previous one, with 60 more after Login
    // Total and after Gender. The rule under the list therefore lands at 90 + 13 × 285 + 120 =
    // 3915 twips, and the Character Control frame starts 150 below it.
    QFrame* page = fraContainer[0];
    struct Row {
        const char* heading;
        QLabel** value;
        const char* name;
    };
    const Row rows[] = {
        {"Account Name", &labAccountName, "labAccountName"},
        {"Account ID", &labAccountID, "labAccountID"},
        {"Username", &labUsername, "labUsername"},
        {"Last Logged In", &labLastLoggedIn, "labLastLoggedIn"},
        {"Login Total", &labLoginTotal, "labLoginTotal"},
        {"Total Players", &labTotalPlayers, "labTotalPlayers"},
        {"Gender", &labGender, "labGender"},
        {"Unique Weapons", &labUniqueWeapons, "labUniqueWeapons"},
        {"Total Weapons", &labTotalWeapons, "labTotalWeapons"},
        {"Unique Items", &labUniqueItems, "labUniqueItems"},
        {"Total Items", &labTotalItems, "labTotalItems"},
        {"Unique Overall", &labUniqueOverall, "labUniqueOverall"},
        {"Total Overall", &labTotalOverall, "labTotalOverall"},
    };
    QFont bold = WindowFont();
    bold.setBold(true);
    int top = 90;
    for (const Row& row : rows) {
        QLabel* heading = NewLabel(page, QString(), QLatin1String(row.heading), 120, top, 1800);
        heading->setFont(bold);
        *row.value = NewLabel(page, QLatin1String(row.name), kNoValue, 2040, top, 3435);
        top += 285;
        // Rules between the account, the character and the inventory counts.
        if (row.value == &labLoginTotal || row.value == &labGender) top += 60;
    }
    HRule[4]->setParent(page);
    HRule[4]->setGeometry(Twips(60), Twips(top), Twips(5475), Twips(60));

    fraCharacterControl =
        Named(new QGroupBox(QStringLiteral("Character Control"), page), QStringLiteral("fraCharacterControl"));
    fraCharacterControl->setGeometry(Twips(120), Twips(top + 150), Twips(5355), Twips(780));
    const auto button = [this](const QString& name, const QString& caption, int left) {
        return NewButton(fraCharacterControl, name, caption, left, 300, 1215);
    };
    cmdCharacterCreate = button(QStringLiteral("cmdCharacterCreate"), QStringLiteral("Create"), 120);
    cmdCharacterImport = button(QStringLiteral("cmdCharacterImport"), QStringLiteral("Import"), 1425);
    cmdCharacterRemove = button(QStringLiteral("cmdCharacterRemove"), QStringLiteral("Remove"), 2730);
    cmdCharacterExport = button(QStringLiteral("cmdCharacterExport"), QStringLiteral("Export"), 4035);
    // All four start disabled. LoadCharacter later enables Remove and Export through
    // SetCharacterButtonsEnabled.
    cmdCharacterCreate->SetEnabled(false);
    cmdCharacterImport->SetEnabled(false);
    cmdCharacterRemove->SetEnabled(false);
    cmdCharacterExport->SetEnabled(false);
}

void wPlayerEditor::BuildAttributesPage() {
    QFrame* page = fraContainer[1];
    QFrame* location = fraContainer[3];
    // Page-1 example: Luck (column 1, row 6) gets its label at left 2895, top 90 + 6 × 360 + 45 =
    // 2295, and its box at left 4110, top 2250.
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldRow& row = kFields[i];
        QelTextBoxXP*& box = fields_[i];
        if (row.page == 1) {
            const int left = row.column == 0 ? 120 : 2895;
            const int top = 90 + row.row * 360;
            NewLabel(page, QString(), QLatin1String(row.caption), left, top + 45, 1200);
            box = NewTextBox(page, QLatin1String(row.box), left + 1215, top, 1095, 2);
        } else {
            // The Location page: a map row across, then its X and Y boxes.
            const bool mapRow = row.row % 2 == 0;
            const int block = row.row / 2 * 1710;
            const int left = row.column == 0 ? 120 : 2835;
            const int top = 120 + block + (mapRow ? 0 : 690);
            NewLabel(location, QString(), QLatin1String(row.caption), left, top, mapRow ? 4500 : 2500);
            box = NewTextBox(location, QLatin1String(row.box), left, top + 255, mapRow ? 4800 : 2520, 2);
        }
        // Number boxes get a default NumberRange, which CheckNumber tests later. Every box starts
        // disabled until a character loads.
        if (row.number) box->SetNumberRange(NumberRange{});
        box->SetEnabled(false);
    }
    // Named members alias the same boxes as fields_, for code that refers to a box by its name.
    txtName = fields_[0];
    txtBaseLevel = fields_[1];
    txtJobLevel = fields_[2];
    txtExperience = fields_[3];
    txtJobExperience = fields_[4];
    txtHP = fields_[5];
    txtMaxHP = fields_[6];
    txtSP = fields_[7];
    txtMaxSP = fields_[8];
    txtFreeStatusPoints = fields_[9];
    txtFreeSkillPoints = fields_[10];
    txtStrength = fields_[11];
    txtAgility = fields_[12];
    txtVitality = fields_[13];
    txtIntelligence = fields_[14];
    txtDexterity = fields_[15];
    txtLuck = fields_[16];
    txtZeny = fields_[17];
    txtHairType = fields_[18];
    txtHairColour = fields_[19];
    txtClothesColour = fields_[20];
    txtCurrentLocation = fields_[21];
    txtCurrentLocationX = fields_[22];
    txtCurrentLocationY = fields_[23];
    txtSavedLocation = fields_[24];
    txtSavedLocationX = fields_[25];
    txtSavedLocationY = fields_[26];

    // Each slider button sits to the right of its target box. The box's pixel right edge is times
    // 15 plus 30, and its top is times 15 less 8, giving the twips that NewPictureButton takes.
    // The target boxes must already be placed. Only slider 0 gets a picture here.
    for (int i = 0; i < kSliderCount; ++i) {
        const QelTextBoxXP* target = fields_[kSliders[i].field];
        const QString name = QStringLiteral("cmdSlider(%1)").arg(i);
        cmdSlider[i] = NewPictureButton(page, name, i == 0 ? SliderButtonPicture() : QPixmap(),
                                        (target->x() + target->width()) * 15 + 30, target->y() * 15 - 8);
        cmdSlider[i]->setObjectName(name);
    }

    HRule[5]->setParent(page);
    HRule[5]->setGeometry(Twips(60), Twips(4095), Twips(5475), Twips(60));
    fraCurrentJob = Named(new QGroupBox(QStringLiteral("Current Job"), page), QStringLiteral("fraCurrentJob"));
    // The frame ends inside the page, and the job picture inside the frame's line.
    fraCurrentJob->setGeometry(Twips(120), Twips(4170), Twips(5355), Twips(1650));
    cboJob = Named(new QComboBox(fraCurrentJob), QStringLiteral("cboJob"));
    cboJob->setGeometry(Twips(150), Twips(330), Twips(3000), Twips(315));
    cboJob->setEnabled(false);
    imgJob = Named(new QLabel(fraCurrentJob), QStringLiteral("imgJob"));
    imgJob->setGeometry(Twips(3660), Twips(240), Twips(960), Twips(1350));
    imgJob->setAlignment(Qt::AlignCenter);
}

void wPlayerEditor::BuildLocationPage() {
    QFrame* page = fraContainer[3];
    const auto mapButton = [&](const QString& name, const QelTextBoxXP* box) {
        // The same placement as the slider buttons, but 60 twips right of the map box.
        return NewPictureButton(page, name, MapButtonPicture(), (box->x() + box->width()) * 15 + 60, box->y() * 15 - 8);
    };
    cmdCurrentLocationSelector = mapButton(QStringLiteral("cmdCurrentLocationSelector"), txtCurrentLocation);
    cmdSavedLocationSelector = mapButton(QStringLiteral("cmdSavedLocationSelector"), txtSavedLocation);
    HRule[6]->setParent(page);
    HRule[6]->setGeometry(Twips(60), Twips(1620), Twips(5475), Twips(60));
}

void wPlayerEditor::BuildEquipmentPage() {
    QFrame* page = fraContainer[4];
    struct Placement {
        QelTextBoxXP** box;
        const char* name;
        const char* caption;
        int column;
        int top;
    };
    // The order of this table is the index order of placements_, which PlacementBox values index
    // into.
    const Placement placements[] = {
        {&txtPlacementLeftHead, "txtPlacementLeftHead", "Head - Left", 0, 570},
        {&txtPlacementMiddleHead, "txtPlacementMiddleHead", "Head - Face", 1, 570},
        {&txtPlacementRightHead, "txtPlacementRightHead", "Right - Head", 2, 570},
        {&txtPlacementLeftHand, "txtPlacementLeftHand", "Hand - Left", 0, 1200},
        {&txtPlacementBody, "txtPlacementBody", "Body", 1, 1200},
        {&txtPlacementRightHand, "txtPlacementRightHand", "Right - Hand", 2, 1200},
        {&txtPlacementLeftAccessory, "txtPlacementLeftAccessory", "Accessory - Left", 0, 1830},
        {&txtPlacementRobe, "txtPlacementRobe", "Robe", 1, 1830},
        {&txtPlacementRightAccessory, "txtPlacementRightAccessory", "Right - Accessory", 2, 1830},
        {&txtPlacementShoes, "txtPlacementShoes", "Shoes", 1, 2475},
    };
    constexpr int kColumnLeft[] = {225, 2010, 3795};
    constexpr Qt::Alignment kCaptionAlign[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    // The text box's alignment codes: 0 left, 2 centred, 1 right.
    constexpr int kBoxAlign[] = {0, 2, 1};
    int n = 0;
    for (const Placement& p : placements) {
        QLabel* caption = NewLabel(page, QString(), QLatin1String(p.caption), kColumnLeft[p.column], p.top - 255, 1635);
        caption->setAlignment(kCaptionAlign[p.column] | Qt::AlignVCenter);
        *p.box = NewTextBox(page, QLatin1String(p.name), kColumnLeft[p.column], p.top, 1635, kBoxAlign[p.column]);
        (*p.box)->SetLocked(true);
        placements_[n++] = *p.box;
    }
    HRule[7]->setParent(page);
    HRule[7]->setGeometry(Twips(60), Twips(2835), Twips(5475), Twips(60));
    tbrEquipment = Named(new Toolbar(page), QStringLiteral("tbrEquipment"));
    tbrEquipment->setGeometry(Twips(75), Twips(2880), Twips(5460), Twips(360));
    // Five categories in a narrow bar: tight buttons keep all of them on it.
    tbrEquipment->setIconSize(QSize(16, 16));
    tbrEquipment->setStyleSheet(
        QStringLiteral("QToolBar { spacing: 0px; padding: 0px; } QToolButton { padding: 0px; margin: 0px; }"));
    tbrEquipment->layout()->setSpacing(0);
    HRule[8]->setParent(page);
    HRule[8]->setGeometry(Twips(60), Twips(3240), Twips(5475), Twips(60));

    // The key order gives the fraEquipment index: 0 General, 1 Pet Items, 2 Cards, 3 Wearable, 4
    // Weapon. The lists created below follow the same order.
    const QString keys[] = {kGeneral, kPetItems, kCards, kWearable, kWeapon};
    for (int i = 0; i < 5; ++i) {
        fraEquipment[i] = NewPage(page, QStringLiteral("fraEquipment(%1)").arg(i));
        fraEquipment[i]->setGeometry(Twips(75), Twips(3285), Twips(4500), Twips(2565));
        SetWidgetTag(fraEquipment[i], keys[i]);
    }
    lvwItems = NewInventoryList(fraEquipment[0], QStringLiteral("lvwItems"), QStringLiteral("Items"), false);
    lvwPetItems = NewInventoryList(fraEquipment[1], QStringLiteral("lvwPetItems"), QStringLiteral("Items"), false);
    lvwCards = NewInventoryList(fraEquipment[2], QStringLiteral("lvwCards"), QStringLiteral("Items"), false);
    lvwWearable = NewInventoryList(fraEquipment[3], QStringLiteral("lvwWearable"), QStringLiteral("Items"), false);
    lvwWeapons = NewInventoryList(fraEquipment[4], QStringLiteral("lvwWeapons"), QStringLiteral("Weapons"), true);
    fraEquipment[0]->raise();
    for (ListView* list : {lvwItems, lvwPetItems, lvwCards, lvwWearable, lvwWeapons}) FitColumnsToView(list);

    const auto button = [page](const QString& name, const QString& caption, int top) {
        xpcmdbutton* b = NewButton(page, name, caption, 4650, top, 885);
        b->SetEnabled(false);
        return b;
    };
    cmdItemsAdd = button(QStringLiteral("cmdItemsAdd"), QStringLiteral("Add"), 3285);
    cmdItemsEdit = button(QStringLiteral("cmdItemsEdit"), QStringLiteral("Edit"), 3690);
    cmdItemsRemove = button(QStringLiteral("cmdItemsRemove"), QStringLiteral("Remove"), 4095);
    cmdItemsClearAll = button(QStringLiteral("cmdItemsClearAll"), QStringLiteral("Clear All"), 4500);
    chkIdentified = new QelCheckBoxXP(page, QStringLiteral("chkIdentified"));
    chkIdentified->SetCaption(QStringLiteral("Identified"));
    chkIdentified->SetValue(1);
    chkIdentified->SetEnabled(false);
    // Under the buttons, its caption inside the page.
    chkIdentified->move(Twips(4575), Twips(4950));
    cmdItemsInfo = button(QStringLiteral("cmdItemsInfo"), QStringLiteral("Info.."), 5505);

    connect(cmdItemsAdd, &xpcmdbutton::Click, this, [this] { AddInventoryItem(); });
    connect(cmdItemsEdit, &xpcmdbutton::Click, this, [this] { EditInventoryItem(); });
    connect(cmdItemsRemove, &xpcmdbutton::Click, this, [this] { RemoveSelectedItems(); });
    connect(cmdItemsClearAll, &xpcmdbutton::Click, this, [this] { ClearAllItems(); });
    connect(cmdItemsInfo, &xpcmdbutton::Click, this, [this] { ShowItemInfo(); });
    connect(lvwItems, &ListView::ColumnClick, this, &wPlayerEditor::SortGeneralItemsList);
    connect(lvwWeapons, &ListView::ColumnClick, this, &wPlayerEditor::SortWeaponsList);
    // Double-click edits only when the list has rows. EditInventoryItem then works on the selected
    // row of the current category's list.
    connect(lvwItems, &ListView::DblClick, this, &wPlayerEditor::EditGeneralItemsRow);
    connect(lvwWeapons, &ListView::DblClick, this, &wPlayerEditor::EditWeaponsRow);
    // The other three lists sort and edit as the General list does.
    for (ListView* list : {lvwWearable, lvwCards, lvwPetItems}) {
        connect(list, &ListView::ColumnClick, this,
                [this, list](const ColumnHeader& header) { SortInventoryList(list, header); });
        connect(list, &ListView::DblClick, this, [this, list] {
            if (list->Count() > 0) EditInventoryItem();
        });
    }
}

// ---- opening ----

void wPlayerEditor::OpenCharacterEditor() {
    // The window registers first, so OpenPlayerEditor finds it and refuses a second editor while
    // the download lets events run.
    Loaded() = this;
    setWindowTitle(ProgramName + QStringLiteral(": Character Editor"));
    IncrementUsageCounter(QStringLiteral("Player Launch Total"));
    // The item picker and item buttons start on the General list, matching the General button that
    // SetupCharacterEditorToolbars checks.
    CurrentItemList = ResolveListView(kGeneral);
    SetWidgetTag(cmdItemsAdd, kGeneral);
    sGender = QStringLiteral("m");
    PlaceFrameCaption(fraCharacterControl);
    PlaceFrameCaption(fraCurrentJob);
    // LoadingControls stays up through the load, so the boxes the loader fills store nothing.
    LoadingControls = true;
    SetupCharacterEditorToolbars();

    // The window's own copies stand in for the shared temporary files. The
    // window shows first, then downloads: meanwhile only Cancel Changes and
    // the close box act, and a close waits for the download's end.
    if (!ShowAndFetchDatabaseCopies(tvwAccounts,
                                    [this](const QString& text) { SetCharacterEditorStatus(text); })) {
        // When the fetch gives up, the load ends here with LoadingControls lowered again.
        LoadingControls = false;
        return;
    }

    // Without a local accounts.txt the loader's message would name the local path, not the server.
    if (HasFilesToLoad()) LoadAccountsIntoPlayerEditor(*this, carry_, files_.Accounts(), files_.Players());
    // The boxes stay disabled until a character node is clicked.
    SetFieldsEnabled(false, false);
    LoadingControls = false;
    // Raised for the window's life; UnloadWindow lowers it.
    LockItemsListFilter = true;
    ShowLoading(false);
    // From here on, DisableSaveChanges no longer counts a failure as a failed load.
    loaded_ = true;
    const QString failedDownload = FailedDownloadStatus();
    // The status cases are checked in order: an empty tree, a partial load, a failed download,
    // then a server load. A local load that went well keeps the status the loader left.
    if (tvwAccounts->Count() == 0) {
        SetCharacterEditorStatus(failedDownload.isEmpty()
                                     ? QStringLiteral("There was an error while loading the accounts file!")
                                     : failedDownload);
        cmdSaveChanges->SetEnabled(false);
        ShowLoadFailed();
    } else if (loadFailed_) {
        // The design text would report a whole load that did not happen.
        SetCharacterEditorStatus(
            QStringLiteral("Not every character could be loaded; Save Changes is disabled so that none is lost.."));
        ShowLoadFailed();
    } else if (!failedDownload.isEmpty()) {
        SetCharacterEditorStatus(failedDownload);
    } else if (files_.FromServer()) {
        // The line named the file downloaded; the design text says the load is done.
        SetCharacterEditorStatus(kDesignStatus);
    }
}

void wPlayerEditor::SetupCharacterEditorToolbars() {
    tbrSections->SetImageList(imlImages);
    tbrEquipment->SetImageList(imlImages);
    // Buttons are added only on the first call, so calling again adds no duplicates. The checked
    // buttons are reset on every call.
    if (tbrSections->Count() == 0) {
        const auto add = [](Toolbar* bar, const QString& key, const QString& caption) {
            bar->AddButton(key, caption, ButtonStyle::Check, key)->SetTag(key);
        };
        add(tbrSections, kStatisticsPage, QStringLiteral("Statistics "));
        tbrSections->AddButton(QString(), QString(), ButtonStyle::Separator);
        add(tbrSections, kAttributesPage, QStringLiteral("Attributes"));
        add(tbrSections, kEquipmentPage, QStringLiteral("Equipment"));
        tbrSections->AddButton(QString(), QString(), ButtonStyle::Separator);
        add(tbrSections, kLocationPage, QStringLiteral("Location  "));
        add(tbrEquipment, kGeneral, QStringLiteral("General  "));
        add(tbrEquipment, kWeapon, QStringLiteral("Weapon  "));
        add(tbrEquipment, kWearable, QStringLiteral("Wearable"));
        add(tbrEquipment, kCards, QStringLiteral("Cards    "));
        add(tbrEquipment, kPetItems, QStringLiteral("Pet Items"));
    }
    tbrSections->Button(kStatisticsPage)->SetValue(1);
    tbrEquipment->Button(kGeneral)->SetValue(1);
    // The job list is filled only once, with the same argument each time.
    if (cboJob->count() == 0) FillJobClassList(cboJob, 1);
    // Every slider gets the picture that slider 0 was given at construction.
    for (int i = 1; i < kSliderCount; ++i) cmdSlider[i]->SetPictureNormal(cmdSlider[0]->PictureNormal());
}

// ---- host of the loader ----

TreeView* wPlayerEditor::AccountTree() { return tvwAccounts; }

void wPlayerEditor::DisableSaveChanges() {
    // The loader disables the save for every failure it meets.
    if (!loaded_) loadFailed_ = true;
    cmdSaveChanges->SetEnabled(false);
}

void wPlayerEditor::ShowLoadFailed() {
    // The status picture becomes the style's critical icon, drawn at the picture's own width.
    const int side = imgStatus->width();
    imgStatus->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(side, side));
}

void wPlayerEditor::SetCharacterEditorStatus(const QString& text) {
    // Any plain status ends a refusal, so refusalShown_ is cleared. repaint() draws the text at
    // once, since callers may be in the middle of long work.
    refusalShown_ = false;
    labStatus->setText(text);
    labStatus->setToolTip(text);
    labStatus->repaint();
}

void wPlayerEditor::ShowRefusal(const QString& text) {
    // The text under a refusal is kept so LeaveFieldBox can put it back. When one refusal replaces
    // another, the status under the first is kept, not the first refusal. The order of the three
    // steps matters, because SetCharacterEditorStatus clears refusalShown_.
    const QString covered = refusalShown_ ? statusUnderRefusal_ : labStatus->text();
    SetCharacterEditorStatus(text);
    statusUnderRefusal_ = covered;
    refusalShown_ = true;
}

// ---- the tree ----

void wPlayerEditor::SetCharacterButtonsEnabled(bool removeEnabled, bool exportEnabled) {
    cmdCharacterRemove->SetEnabled(removeEnabled);
    cmdCharacterExport->SetEnabled(exportEnabled);
}

void wPlayerEditor::ClearAccountInfoLabels() {
    for (QLabel* label :
         {labAccountName, labAccountID, labUsername, labLastLoggedIn, labLoginTotal, labTotalPlayers, labGender,
          labUniqueWeapons, labTotalWeapons, labUniqueItems, labTotalItems, labUniqueOverall, labTotalOverall})
        label->setText(kNoValue);
}

void wPlayerEditor::EmptyPages() {
    // Disables and blanks everything a loaded character enables. The click handler raises
    // LoadingControls before calling it.
    SetCharacterButtonsEnabled(false, false);
    SetLocationButtonsEnabled(false);
    SetFieldsEnabled(false, true);
    cmdItemsAdd->SetEnabled(false);
    ClearAccountInfoLabels();
    ClearInventoryLists();
}

void wPlayerEditor::tvwAccounts_NodeClick(TreeNode* node) {
    if (Busy() || !node) return;
    // A number the boxes refused gives way to the value the box had before.
    for (int i = 0; i < kFieldCount; ++i)
        if (refusedNumbers_.test(static_cast<size_t>(i))) LeaveFieldBox(i);
    // The record never took a refused name, so on leaving there is nothing to keep for it.
    refusedName_.clear();
    // The inventory of the character being left goes into its record first,
    // so that coming back to it keeps the edits.
    if (shown_) BuildEquipmentData();
    shown_ = nullptr;
    LoadingControls = true;
    // Only these two lists are cleared here. EmptyPages and ParseEquipmentData clear all five on
    // the paths below.
    lvwWeapons->Clear();
    lvwItems->Clear();
    switch (NodeKindOf(node)) {
        case CharacterNodeKind::Root:
            SetCharacterEditorStatus(QStringLiteral("This is the list of accounts on your server.."));
            EmptyPages();
            txtName->SetText(QString());
            LoadingControls = false;
            UpdateItemButtons();
            return;
        case CharacterNodeKind::Account:
            SetCharacterEditorStatus(QStringLiteral("Please wait, loading player data.."));
            EmptyPages();
            SetCharacterEditorStatus(node->Children() > 0
                                         ? QStringLiteral("This account has ") + QString::number(node->Children()) +
                                               QStringLiteral(" character(s) ..")
                                         : QStringLiteral("This account has no characters.."));
            txtName->SetText(QString());
            LoadingControls = false;
            UpdateItemButtons();
            return;
        case CharacterNodeKind::Character:
            SetCharacterEditorStatus(QStringLiteral("Please wait, loading player data.."));
            LoadCharacter(node);
            return;
    }
}

// Fills every page from the node's record while LoadingControls is up, and sets shown_ only at the
// end. Neither a box's Change handler nor ChangeJob therefore writes into the record while it is
// being read.
void wPlayerEditor::LoadCharacter(TreeNode* node) {
    const QString record = node->Tag();
    const TreeNode* accountNode = node->Parent();
    const QString account = accountNode->Tag();
    const QString gender = Field(account, QStringLiteral("GENDER"));
    const QString upperGender = gender.toUpper();
    // Gender S marks a server account. Its characters show job 0 with no picture, and the job list
    // stays disabled for them.
    const bool serverAccount = upperGender == u"S";

    // Job.
    cboJob->setPlaceholderText(QString());
    if (!serverAccount) {
        // sGender is kept for the file name ShowJobPicture builds.
        sGender = gender;
        const QString job = Field(record, QStringLiteral("JOB"));
        // JOB is read as its leading decimal, rounded. A value outside the list, negative or past
        // the last class, is shown as stored in the placeholder with no class selected, and
        // ChangeJob stores nothing while the index is -1.
        const std::int64_t number = RoundHalfEven(LeadingDecimal(job));
        if (number >= 0 && number < cboJob->count()) {
            ShowJobPicture(static_cast<int>(number));
            // SetJobSelection calls ChangeJob, which while LoadingControls is up only updates the
            // picture and tooltip.
            SetJobSelection(static_cast<int>(number));
        } else {
            // A job the list does not know: shown as stored, nothing stored.
            const QString unknown = QStringLiteral("Unknown (") + job + u')';
            ClearJobPicture();
            cboJob->setCurrentIndex(-1);
            cboJob->setPlaceholderText(unknown);
            imgJob->setToolTip(unknown);
        }
    } else {
        ClearJobPicture();
        SetJobSelection(0);
    }

    // The boxes, exactly as the record holds them.
    for (int i = 0; i < kFieldCount; ++i) fields_[i]->SetText(Field(record, QLatin1String(kFields[i].key)));

    // Fills the inventory lists and placement boxes, and records what they were filled from.
    ParseEquipmentData(Field(record, QStringLiteral("EQUIPMENT")));

    // Statistics.
    labAccountName->setText(accountNode->Text());
    labAccountID->setText(Field(account, QStringLiteral("ACCOUNTID")));
    labUsername->setText(txtName->Text());
    labLastLoggedIn->setText(Field(account, QStringLiteral("LOGINDATE")));
    labLoginTotal->setText(Field(account, QStringLiteral("LOGINTOTAL")));
    labTotalPlayers->setText(QString::number(accountNode->Children()));
    labGender->setText(upperGender == u"M"   ? QStringLiteral("Male")
                       : upperGender == u"F" ? QStringLiteral("Female")
                       : serverAccount       ? QStringLiteral("Server")
                                             : QStringLiteral("Unknown!?"));
    // Weapons are counted from the Weapons list and items from the General list only. The unique
    // count is the number of rows; the total is the sum of quantities.
    const std::int64_t uniqueWeapons = CountItems(1, true);
    const std::int64_t totalWeapons = CountItems(1, false);
    const std::int64_t uniqueItems = CountItems(0, true);
    const std::int64_t totalItems = CountItems(0, false);
    labUniqueWeapons->setText(QString::number(uniqueWeapons));
    labTotalWeapons->setText(QString::number(totalWeapons));
    labUniqueItems->setText(QString::number(uniqueItems));
    labTotalItems->setText(QString::number(totalItems));
    labUniqueOverall->setText(QString::number(SaturatingAdd(uniqueItems, uniqueWeapons)));
    labTotalOverall->setText(QString::number(SaturatingAdd(totalItems, totalWeapons)));

    SetLocationButtonsEnabled(true);
    SetFieldsEnabled(true, false);
    if (serverAccount) cboJob->setEnabled(false);
    SetCharacterEditorStatus(LoadedStatus(node));
    SetCharacterButtonsEnabled(true, true);
    cmdItemsAdd->SetEnabled(true);
    // Set only now, so that from here each box's Change writes into this node's record.
    shown_ = node;
    LoadingControls = false;
    UpdateItemButtons();
}

std::int64_t wPlayerEditor::CountItems(int ItemType, bool bUniqueOnly) const {
    const ListView* list = ItemType == 1 ? lvwWeapons : lvwItems;
    if (bUniqueOnly) return list->Count();
    return QuantityTotal(*list);
}

// ---- search, pages, export, remove ----

void wPlayerEditor::FindCharacterByName() {
    // Searches the tree in index order and stops at the first node whose text contains the answer,
    // ignoring case. The root is skipped, but an account node can still be the match.
    if (Busy()) return;
    const QString answer =
        InputBox(QStringLiteral("Enter a partial or the full name of the character you would like to find.."),
                 QStringLiteral("Find Character by Name.."), QString(), this);
    // Busy() is checked again because the window may have turned busy while the input box was
    // open.
    if (answer.isEmpty() || Busy()) return;
    TreeNode* found = nullptr;
    const int count = tvwAccounts->Count();
    for (int i = 1; i <= count && !found; ++i) {
        TreeNode* node = tvwAccounts->Item(i);
        if (node->Parent() && node->Text().contains(answer, Qt::CaseInsensitive)) found = node;
    }
    if (!found) {
        SetCharacterEditorStatus(QStringLiteral("The ") + answer + QStringLiteral(" character was not found."));
        return;
    }
    // A character's account is expanded so the found node can be seen.
    if (NodeKindOf(found) == CharacterNodeKind::Character) found->Parent()->SetExpanded(true);
    found->EnsureVisible();
    found->SetExpanded(true);
    found->SetSelected(true);
    tvwAccounts->setFocus();
    // The click handler is called directly so the found node loads as if it had been clicked. Its
    // status is then replaced by the found message.
    tvwAccounts_NodeClick(found);
    SetCharacterEditorStatus(QStringLiteral("The ") + answer + QStringLiteral(" character was found."));
}

void wPlayerEditor::ShowEditorPage(ToolbarButton* button) {
    if (Busy() || !button) return;
    ShowPage(fraContainer, button->Tag(), tbrSections, button->Index(), false);
    tbrSections->raise();
}

void wPlayerEditor::ExportSelectedCharacter() {
    if (Busy() || !shown_) return;
    const QString path = ShowFileDialog(this, true, QStringLiteral("Enter filename for this character.."), QString(),
                                        QStringLiteral("(*.*) All Files¬*.*"), QString(), QString());
    // shown_ is checked again because the node may have been left while the file dialog was open.
    if (path.isEmpty() || !shown_) return;
    // The export writes the inventory as the lists show it.
    BuildEquipmentData();
    ExportCharacter(*this, path, shown_->Tag());
}

// Removes only the node the pages show. An account or the root is refused, and a highlighted node
// that is not shown_ is ignored.
void wPlayerEditor::RemoveSelectedCharacter() {
    if (Busy()) return;
    TreeNode* node = tvwAccounts->SelectedItem();
    if (!node) node = shown_;
    if (!node) return;
    switch (NodeKindOf(node)) {
        case CharacterNodeKind::Root:
            return;
        case CharacterNodeKind::Account:
            SetCharacterEditorStatus(QStringLiteral("Use the Account Editor to remove an entire account."));
            return;
        case CharacterNodeKind::Character:
            break;
    }
    // Only the character the pages show, never one merely highlighted.
    if (node != shown_) return;
    // The pages are emptied below: the character they showed keeps its
    // inventory, and nothing writes into the removed node or a neighbour.
    if (shown_ && shown_ != node) BuildEquipmentData();
    shown_ = nullptr;
    const QString name = node->Text();
    // These refusals belonged to the removed character's boxes, so they are dropped rather than
    // reverted.
    refusedNumbers_.reset();
    refusedName_.clear();
    // Once counting has started, the name's count drops with the node, and the entry goes at zero.
    if (namesCounted_ && --nameCounts_[name] <= 0) nameCounts_.remove(name);
    tvwAccounts->Remove(node);
    LoadingControls = true;
    EmptyPages();
    UpdateItemButtons();
    LoadingControls = false;
    // The status no longer speaks of the removed character as loaded.
    SetCharacterEditorStatus(QStringLiteral("The character ") + name +
                             QStringLiteral(" has been removed; players.txt loses it when the changes are saved.."));
}

// ---- Save and Cancel ----

void wPlayerEditor::SaveCharacterChanges() {
    // Refused names and numbers stop the save first, each showing its page and a message. Only
    // after that are the buttons disabled.
    if (Busy() || !cmdSaveChanges->Enabled()) return;
    if (RefuseUnstoredName() || RefuseUnstoredNumber()) return;
    cmdSaveChanges->SetEnabled(false);
    cmdCloseWindow->SetEnabled(false);
    repaint();

    {
        // The upload needs the window's copy: until players.txt is written
        // and sent nothing of the window acts and a close is refused.
        const WindowRoutine saving(this, CloseWhileRunning::kRefused, RoutineInput::kBlocked);
        // The shown character's inventory lists go into its record before the tree is written.
        BuildEquipmentData();
        if (!SaveCharacterData(*tvwAccounts, carry_, files_.Players())) {
            // The edits stay: the administrator may free the disk or the path and save again.
            cmdSaveChanges->SetEnabled(true);
            cmdCloseWindow->SetEnabled(true);
            SetCharacterEditorStatus(QStringLiteral("Nothing was saved: players.txt has not been changed.."));
            return;
        }
        // Set once players.txt is written, even if the upload below fails.
        saved_ = true;
        if (files_.FromServer()) {
            SetCharacterEditorStatus(QStringLiteral("Saving changes to FTP server ..."));
            UploadPlayers();
        } else if (FtpEnabled) {
            MsgBoxEx(QStringLiteral("Your changes were saved to the local file:|") + files_.Players() +
                         QStringLiteral("||Nothing was uploaded to the FTP server, because the characters could not "
                                        "be downloaded from it when the Character Editor opened."),
                     kIconWarning, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
        }
    }
    // The window closes after a successful local write, whatever the upload did.
    CloseWindow();
}

void wPlayerEditor::UploadPlayers() {
    // accounts.txt is the login server's: its old copy is never sent back.
    const std::vector<ServerFileChange> files{{kFtpPlayers, files_.Players()}};
    ServerChangeOutcome outcome;
    {
        UploadDisplay display(this, nullptr);
        outcome = ChangeServerFiles(files, AskStoreInPlace, display.Progress());
    }
    if (!outcome.done) {
        // Keep the saved file under a name that no window deletes, and say where.
        keptPlayers_ = files_.Keep(kFtpPlayers, QStringLiteral("players-not-uploaded"));
    }
    files_.Delete();
    if (outcome.done) return;
    MsgBoxEx(QStringLiteral("Your changes were saved, but players.txt could not be put on the FTP server (the FTP "
                            "Log window lists every step).||") +
                 ServerChangeFailureText(files, outcome) +
                 (keptPlayers_.isEmpty()
                      ? QStringLiteral("||The saved file could not be kept.")
                      : QStringLiteral("||The saved file is kept here whole; upload it to the server yourself:|") +
                            keptPlayers_),
             kIconWarning, kButtonsOkay, QStringLiteral("Upload Failed.."), 0, 0, false, true);
}

// As the close box: the window's close drops the copies and the edits.
void wPlayerEditor::CancelCharacterChanges() { close(); }

void wPlayerEditor::UnloadWindow() {
    // shown_ is dropped first, so nothing the teardown triggers writes into a node.
    shown_ = nullptr;
    // Boxes that lose the focus while the window goes have nothing to give back.
    for (QelTextBoxXP* box : fields_) disconnect(box, &QelTextBoxXP::LostFocus, this, nullptr);
    // The picker serves other windows with a free category again.
    LockItemsListFilter = false;
    // CurrentItemList is shared, so it is cleared only when it still points into this window.
    if (CurrentItemList && CurrentItemList->window() == this) CurrentItemList = nullptr;
    if (Loaded() == this) Loaded() = nullptr;
}

// ---- the attribute and location pages ----

void wPlayerEditor::SetRecordField(const QString& key, const QString& value) {
    // The record is rewritten only when the value differs, so an unchanged box never touches the
    // node's tag. Callers must have shown_ set.
    const QString record = shown_->Tag();
    if (Field(record, key) == value) return;
    shown_->SetTag(SetField(record, key, value, RecordSeparator, RecordMark));
}

void wPlayerEditor::StoreField(int field) {
    // Ignored while loading, while busy, with no character, or while this method resets a box
    // itself (refusing_). In that last case the box's SetText would otherwise re-enter through its
    // Change signal.
    if (LoadingControls || Busy() || !shown_ || refusing_) return;
    leaveNote_.clear();
    QelTextBoxXP* box = fields_[field];
    const QString key = QLatin1String(kFields[field].key);
    const QString text = box->Text();
    // The separator is tab for the name and comma for every other box.
    if (BreaksLine(text, FieldSeparatorOf(field))) {
        // The box goes back to what the record holds; nothing is stored.
        refusing_ = true;
        box->SetText(Field(shown_->Tag(), key));
        refusing_ = false;
        ShowRefusal(RefusedStatus(field == kNameField));
        return;
    }
    // A refused name stays in the box but not in the record. refusedName_ then blocks Save until
    // the character gets a name of its own.
    if (field == kNameField && RefuseName(text)) return;
    if (box->CheckNumber() != NumberCheck::kNumber) {
        // The record holds the number the box had when the user entered it
        // (not the last one typed on the way); Save waits until the box holds one.
        SetRecordField(key, box->EntryText());
        // The field's bit makes Save stop, and makes leaving the box or the node revert it.
        refusedNumbers_.set(static_cast<size_t>(field));
        numberRefusal_ = NumberRefusedText(FieldName(field), text, *box->Range());
        ShowRefusal(numberRefusal_);
        return;
    }
    // A valid number clears the field's refusal. The loaded status returns only when no field is
    // still refused and the status still shows this refusal's text.
    if (refusedNumbers_.test(static_cast<size_t>(field))) {
        refusedNumbers_.reset(static_cast<size_t>(field));
        // A refusal of a key typed since then stays on show.
        if (refusedNumbers_.none() && labStatus->text() == numberRefusal_)
            SetCharacterEditorStatus(LoadedStatus(shown_));
    }
    SetRecordField(key, text);
    if (field == kNameField) {
        // nameCounts_ is kept only after CharactersNamed has counted once. For example, renaming
        // Ann to Bo lowers Ann's count, dropping the entry at zero, and raises Bo's.
        if (namesCounted_ && text != shown_->Text()) {
            if (--nameCounts_[shown_->Text()] <= 0) nameCounts_.remove(shown_->Text());
            ++nameCounts_[text];
        }
        labUsername->setText(text);
        // The tree node shows the new name at once.
        shown_->SetText(text);
    }
}

int wPlayerEditor::CharactersNamed(const QString& name) {
    // Counts names over the whole tree on first use only. Later renames and removals keep the
    // counts current.
    if (!namesCounted_) {
        namesCounted_ = true;
        for (int i = 1; i <= tvwAccounts->Count(); ++i) {
            const TreeNode* node = tvwAccounts->Item(i);
            if (NodeKindOf(node) == CharacterNodeKind::Character) ++nameCounts_[node->Text()];
        }
    }
    return nameCounts_.value(name);
}

bool wPlayerEditor::RefuseName(const QString& name) {
    QString why;
    if (name.isEmpty()) {
        why = QStringLiteral("A character needs a name: an empty name is not stored..");
    } else if (name != shown_->Text() && CharactersNamed(name) > 0) {
        // The name the character has stays its own, even where the file holds it twice.
        why = QStringLiteral("Another character is already named ") + name +
              QStringLiteral(": two characters cannot share a name, so it is not stored..");
    }
    // When a name passes after an earlier refusal, the refusal text gives way to the loaded
    // status.
    if (why.isEmpty()) {
        if (!refusedName_.isEmpty()) {
            refusedName_.clear();
            SetCharacterEditorStatus(LoadedStatus(name));
        }
        return false;
    }
    refusedName_ = why;
    SetCharacterEditorStatus(why);
    return true;
}

bool wPlayerEditor::RefuseUnstoredName() {
    // Shows the Attributes page, focuses the name box and repeats why the name was refused.
    if (refusedName_.isEmpty()) return false;
    ShowEditorPage(tbrSections->Button(kAttributesPage));
    txtName->txtText->setFocus();
    MsgBoxEx(refusedName_ + QStringLiteral("||Please give the character a name of its own before saving; nothing "
                                           "has been saved."),
             kIconWarning, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
    return true;
}

void wPlayerEditor::LeaveFieldBox(int field) {
    QelTextBoxXP* box = fields_[field];
    // If the box is not refused, leaving it only ends a refusal message. Otherwise the box and the
    // record get back the text the box held on entry, under LoadingControls so StoreField does not
    // run. For example, a box entered holding 99 and left holding x goes back to 99.
    if (!refusedNumbers_.test(static_cast<size_t>(field)) || !shown_) {
        // Leaving the box ends what a refusal in it said.
        if (refusalShown_) SetCharacterEditorStatus(statusUnderRefusal_);
        return;
    }
    refusedNumbers_.reset(static_cast<size_t>(field));
    const QString refused = box->Text();
    const QString restored = box->EntryText();
    LoadingControls = true;
    box->SetText(restored);
    LoadingControls = false;
    SetRecordField(QLatin1String(kFields[field].key), restored);
    const QString status =
        NumberRevertedText(FieldName(field), refused, restored, box->Range().value_or(NumberRange{}));
    // The note is kept only when focus moved to the tree, where the node click's own status would
    // otherwise cover it.
    leaveNote_ = QApplication::focusWidget() == tvwAccounts ? status : QString();
    SetCharacterEditorStatus(status);
}

bool wPlayerEditor::RefuseUnstoredNumber() {
    int field = 0;
    while (field < kFieldCount && !refusedNumbers_.test(static_cast<size_t>(field))) ++field;
    if (field == kFieldCount) return false;
    QelTextBoxXP* box = fields_[field];
    const QString page = kFields[field].page == 1 ? kAttributesPage : kLocationPage;
    ShowEditorPage(tbrSections->Button(page));
    box->txtText->setFocus();
    MsgBoxEx(NumberStopsSaveText(FieldName(field), box->Text(), *box->Range()), kIconWarning, kButtonsOkay,
             QStringLiteral("Message"), 0, 0, false, false);
    return true;
}

// One slot per field, for the constructor's table of member pointers.
void wPlayerEditor::StoreName() { StoreField(0); }
void wPlayerEditor::StoreBaseLevel() { StoreField(1); }
void wPlayerEditor::StoreJobLevel() { StoreField(2); }
void wPlayerEditor::StoreExperience() { StoreField(3); }
void wPlayerEditor::StoreJobExperience() { StoreField(4); }
void wPlayerEditor::StoreHP() { StoreField(5); }
void wPlayerEditor::StoreMaxHP() { StoreField(6); }
void wPlayerEditor::StoreSP() { StoreField(7); }
void wPlayerEditor::StoreMaxSP() { StoreField(8); }
void wPlayerEditor::StoreStatPoints() { StoreField(9); }
void wPlayerEditor::StoreSkillPoints() { StoreField(10); }
void wPlayerEditor::StoreStrength() { StoreField(11); }
void wPlayerEditor::StoreAgility() { StoreField(12); }
void wPlayerEditor::StoreVitality() { StoreField(13); }
void wPlayerEditor::StoreIntelligence() { StoreField(14); }
void wPlayerEditor::StoreDexterity() { StoreField(15); }
void wPlayerEditor::StoreLuck() { StoreField(16); }
void wPlayerEditor::StoreZeny() { StoreField(17); }
void wPlayerEditor::StoreHairType() { StoreField(18); }
void wPlayerEditor::StoreHairColour() { StoreField(19); }
void wPlayerEditor::StoreClothesColour() { StoreField(20); }
void wPlayerEditor::StoreCurrentMap() { StoreField(21); }
void wPlayerEditor::StoreCurrentMapX() { StoreField(22); }
void wPlayerEditor::StoreCurrentMapY() { StoreField(23); }
void wPlayerEditor::StoreSaveMap() { StoreField(24); }
void wPlayerEditor::StoreSaveMapX() { StoreField(25); }
void wPlayerEditor::StoreSaveMapY() { StoreField(26); }

void wPlayerEditor::ClearJobPicture() {
    imgJob->clear();
    jobPicture_.clear();
}

void wPlayerEditor::ShowJobPicture(int job) {
    // The directory is listed once per window, keyed by lower-case name, so names match in any
    // case. For example, job 7 with gender m looks for 07m.gif.
    if (!jobPicturesRead_) {
        // One look at the directory per opening: names are matched ignoring case.
        jobPicturesRead_ = true;
        for (const QString& file : QDir(JobImagesDir).entryList(QDir::Files | QDir::Hidden))
            jobPictures_.insert(file.toLower(), file);
    }
    const QString name = QStringLiteral("%1").arg(job, 2, 10, QLatin1Char('0')) + sGender + QStringLiteral(".gif");
    ClearJobPicture();
    // A name with a path in it (server data) matches no file of the directory.
    const QString file = name.contains(u'/') || name.contains(u'\\') ? QString() : jobPictures_.value(name.toLower());
    if (file.isEmpty()) return;
    const QString path = QDir(JobImagesDir).filePath(file);
    QPixmap picture;
    // A file that will not load leaves the picture empty, because jobPicture_ was cleared above.
    if (!picture.load(path)) return;
    // A picture taller than its place is shown whole, made smaller.
    if (picture.height() > imgJob->height() || picture.width() > imgJob->width())
        picture = picture.scaled(imgJob->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    imgJob->setPixmap(picture);
    jobPicture_ = path;
}

void wPlayerEditor::SetJobSelection(int index) {
    cboJob->setCurrentIndex(index);
    ChangeJob();
}

void wPlayerEditor::ChangeJob() {
    // The picture and tooltip follow the list even while loading. The record changes only on a
    // user choice while a character is shown. A new job stores JOB as the list index and sets the
    // hair type, hair colour and clothes colour boxes to 0, and their Change handlers store those
    // zeros too.
    const int index = cboJob->currentIndex();
    if (index >= 0) {
        cboJob->setPlaceholderText(QString());
        ShowJobPicture(index);
        imgJob->setToolTip(cboJob->currentText());
    }
    if (LoadingControls) return;
    if (Busy() || !shown_ || index < 0) return;
    SetRecordField(QStringLiteral("JOB"), QString::number(index));
    txtHairColour->SetText(QStringLiteral("0"));
    txtHairType->SetText(QStringLiteral("0"));
    txtClothesColour->SetText(QStringLiteral("0"));
}

void wPlayerEditor::OpenAttributeSlider(int index) {
    // The popup is set up through the shared Slider globals: a position in twips, a range and step
    // from kSliders, and the target box. For example, the HP slider (index 12) takes its maximum
    // from the Max HP box's text when it opens.
    if (Busy() || !shown_ || index < 0 || index >= kSliderCount) return;
    const SliderRow& row = kSliders[index];
    QelTextBoxXP* target = fields_[row.field];
    const xpcmdbutton* button = cmdSlider[index];
    const QFrame* frame = fraContainer[1];
    SliderLeft = static_cast<int>(RoundHalfEven((x() + frame->x() + button->x() + button->width()) * 15.0 + 30));
    SliderTop = (y() + frame->y() + button->y()) * 15;
    SliderMin = QString::number(row.minimum);
    SliderMax = row.maxField < 0 ? row.maximum : RoundedLeadingNumber32(fields_[row.maxField]->Text());
    SliderStep = row.step;
    SliderTarget = target;
    SliderValue = target->Text();
    // Nothing is written when the popup is refused or cancelled, or when the character was left
    // meanwhile. A result goes into the box, whose Change handler stores it.
    if (!ShowSliderPopup(this) || !SliderAccepted || !shown_) return;
    target->SetText(SliderResult);
    SliderTarget = nullptr;
}

void wPlayerEditor::SelectLocation(QelTextBoxXP* map, QelTextBoxXP* x, QelTextBoxXP* y) {
    // Hands the map name and rounded coordinates to the map selector through its globals, and
    // writes the answer back into the three boxes, each stored by its own handler. A picked map
    // name that would break a comma-separated line is refused whole, coordinates included.
    if (Busy() || !shown_) return;
    MapSelectorMap = map->Text();
    MapSelectorX = RoundedLeadingNumber32(x->Text());
    MapSelectorY = RoundedLeadingNumber32(y->Text());
    MapSelectorAccepted = false;
    ShowMapSelector(this);
    if (!MapSelectorAccepted || !shown_) return;
    if (BreaksLine(MapSelectorMap, u',')) {
        ShowRefusal(RefusedStatus(false));
        return;
    }
    map->SetText(MapSelectorMap);
    x->SetText(QString::number(MapSelectorX));
    y->SetText(QString::number(MapSelectorY));
}

void wPlayerEditor::SelectCurrentLocation() {
    SelectLocation(txtCurrentLocation, txtCurrentLocationX, txtCurrentLocationY);
}

void wPlayerEditor::SelectSavedLocation() { SelectLocation(txtSavedLocation, txtSavedLocationX, txtSavedLocationY); }

void wPlayerEditor::SetFieldsEnabled(bool enabled, bool blank) {
    for (QelTextBoxXP* box : fields_) box->SetEnabled(enabled);
    cboJob->setEnabled(enabled);
    for (xpcmdbutton* button : cmdSlider) button->SetEnabled(enabled);
    // Blanking also empties the ten placement boxes.
    if (!blank) return;
    for (QelTextBoxXP* box : fields_) box->SetText(QString());
    for (QelTextBoxXP* box : placements_) box->SetText(QString());
}

void wPlayerEditor::SetLocationButtonsEnabled(bool enabled) {
    cmdSavedLocationSelector->SetEnabled(enabled);
    cmdCurrentLocationSelector->SetEnabled(enabled);
}

// ---- the Equipment page ----

ListView* wPlayerEditor::ResolveListView(const QString& sKey) const {
    if (sKey == kWeapon) return lvwWeapons;
    if (sKey == kWearable) return lvwWearable;
    if (sKey == kCards) return lvwCards;
    if (sKey == kPetItems) return lvwPetItems;
    return lvwItems;
}

// Each equipment entry becomes a row in the list of its item type's category, and its name is
// echoed into the placement boxes the entry names. Both the raw value and the value the lists
// rebuild are kept, so BuildEquipmentData can tell whether the lists were changed.
void wPlayerEditor::ParseEquipmentData(const QString& value) {
    ClearPlacementBoxes();
    ClearInventoryLists();
    for (const QString& entry : EquipmentEntries(value)) {
        const InventoryRow row = InventoryRowOf(entry, ResolveItemID(entry.section(u',', 1, 1)));
        ListView* list = InventoryList(InventoryCategoryOfType(ResolveItemIDType(NumberText(row.id))));
        ListItem* item = list->Add(row.id);
        item->SetSubItem(1, row.name);
        item->SetSubItem(2, row.quantity);
        item->SetSubItem(3, row.refinement);
        // Shown by no column: what the entry holds beyond the record.
        item->SetSubItem(kEntrySubItem, row.entry);
        item->SetTag(row.record);
        // A later entry's name replaces an earlier one in the same box.
        for (const PlacementBox box : PlacementBoxesOf(PlacementOf(row.record)))
            placements_[static_cast<size_t>(box)]->SetText(row.name);
    }
    filledEquipment_ = value;
    filledValue_ = InventoryValue();
}

void wPlayerEditor::BuildEquipmentData() {
    // Only into the character the lists were filled from, while it is in the tree.
    if (!shown_) return;
    const QString value = InventoryValue();
    // Lists that would write what they were filled with give the value back as read.
    const QString wanted = value == filledValue_ ? filledEquipment_ : value;
    const QString record = shown_->Tag();
    // If the field already holds the wanted value, nothing is written and the tag stays untouched.
    if (Field(record, QStringLiteral("EQUIPMENT")) == wanted) return;
    const QString changed = SetField(record, QStringLiteral("EQUIPMENT"), wanted, RecordSeparator, RecordMark);
    if (changed != record) shown_->SetTag(changed);
}

QString wPlayerEditor::BuildItemData(const ListView* lvwListView) const {
    return InventoryListText(InventoryRows(lvwListView), lvwListView == lvwWeapons);
}

std::vector<InventoryRow> wPlayerEditor::InventoryRows(const ListView* list) const {
    std::vector<InventoryRow> rows;
    rows.reserve(static_cast<size_t>(list->Count()));
    for (int i = 1; i <= list->Count(); ++i) {
        const ListItem* item = list->Item(i);
        rows.push_back({item->Text(), item->SubItem(1), item->SubItem(2), item->SubItem(3), item->Tag(),
                        item->SubItem(kEntrySubItem)});
    }
    return rows;
}

QString wPlayerEditor::InventoryValue() const {
    // Weapons are passed apart from the other four lists, which go in General, Wearable, Cards and
    // Pet Items order.
    return BuildEquipmentValue(InventoryRows(lvwWeapons), {InventoryRows(lvwItems), InventoryRows(lvwWearable),
                                                           InventoryRows(lvwCards), InventoryRows(lvwPetItems)});
}

ListView* wPlayerEditor::InventoryList(InventoryCategory category) const {
    switch (category) {
        case InventoryCategory::Weapon:
            return lvwWeapons;
        case InventoryCategory::Wearable:
            return lvwWearable;
        case InventoryCategory::Cards:
            return lvwCards;
        case InventoryCategory::PetItems:
            return lvwPetItems;
        case InventoryCategory::General:
            break;
    }
    return lvwItems;
}

void wPlayerEditor::ClearPlacementBoxes() {
    for (QelTextBoxXP* box : placements_) box->SetText(QString());
}

void wPlayerEditor::ClearInventoryLists() {
    for (ListView* list : {lvwItems, lvwWeapons, lvwWearable, lvwCards, lvwPetItems}) list->Clear();
}

void wPlayerEditor::ClearItemPlacement(const QString& record) {
    // Emptied even when another remaining row names the same box.
    for (const PlacementBox box : PlacementBoxesOf(PlacementOf(record)))
        placements_[static_cast<size_t>(box)]->SetText(QString());
}

void wPlayerEditor::UpdateItemButtons() {
    // The item buttons follow only whether the current category's list has rows. Add is enabled by
    // the character load instead.
    const bool rows = CurrentItemList && CurrentItemList->Count() > 0;
    cmdItemsClearAll->SetEnabled(rows);
    cmdItemsEdit->SetEnabled(rows);
    cmdItemsRemove->SetEnabled(rows);
    cmdItemsInfo->SetEnabled(rows);
}

void wPlayerEditor::ShowInventoryCategory(ToolbarButton* button) {
    if (Busy() || !button) return;
    ShowPage(fraEquipment, button->Tag(), tbrEquipment, button->Index(), false);
    tbrEquipment->raise();
    // cmdItemsAdd's tag records the current category; Add, Edit and Info read it.
    SetWidgetTag(cmdItemsAdd, button->Tag());
    CurrentItemList = ResolveListView(button->Tag());
    UpdateItemButtons();
}

void wPlayerEditor::AddInventoryItem() {
    if (Busy() || !shown_ || !cmdItemsAdd->Enabled()) return;
    const InventoryPage page = InventoryPageOf(WidgetTag(cmdItemsAdd));
    ListView* list = ResolveListView(WidgetTag(cmdItemsAdd));
    // The picker is pointed at this list and filtered for its category through shared globals.
    // They are reset after it closes so later uses see no stale target.
    ItemsListTarget = InventoryItemsListTarget(page.target, *list);
    ItemsListFilterType = page.filter;
    {
        wItemsList picker(this);
        ShowModal(picker);
    }
    ItemsListFilterType = kItemFilterAll;
    ItemsListTarget = {};
    if (list->Count() > 0) list->Item(list->Count())->EnsureVisible();
    UpdateItemButtons();
}

void wPlayerEditor::EditInventoryItem() {
    if (Busy() || !shown_ || !CurrentItemList) return;
    const ListItem* row = CurrentItemList->SelectedItem();
    if (!row) return;
    // Weapon or not is decided by the current category, which also decides whether the refinement
    // level is filled in.
    const bool weapon = WidgetTag(cmdItemsAdd) == kWeapon;
    EquipmentEditorMode = 1;
    EquipmentEditorNotWeapon = weapon ? 0 : 1;
    {
        wEquipmentEditor dialog(this);
        dialog.txtID->SetText(row->Text());
        dialog.txtName->SetText(row->SubItem(1));
        dialog.txtQuantity->SetText(row->SubItem(2));
        if (weapon) dialog.txtRefinementLevel->SetText(row->SubItem(3));
        ShowModal(dialog);
    }
    UpdateItemButtons();
}

void wPlayerEditor::EditGeneralItemsRow() {
    if (lvwItems->Count() > 0) EditInventoryItem();
}

void wPlayerEditor::EditWeaponsRow() {
    if (lvwWeapons->Count() > 0) EditInventoryItem();
}

void wPlayerEditor::RemoveSelectedItems() {
    if (Busy() || !CurrentItemList) return;
    ListView* list = CurrentItemList;
    const std::vector<ListItem*> selected = list->SelectedItems();
    QString names;
    for (const ListItem* row : selected)
        names += QStringLiteral("|      ID: ") + row->Text() + QStringLiteral(" - ITEM: ") + row->SubItem(1);
    std::size_t removed = 0;
    if (MsgBoxExResult(QStringLiteral("Are you sure you want to remove the following selected items?|      ") + names,
                       kIconQuestion, kButtonsYesNo, QStringLiteral("Message"), 0, 0, false, false) == kResultYes) {
        SetCharacterEditorStatus(QStringLiteral("Removing selected items.."));
        // Last to first, and all in one removal: thousands of rows stay quick.
        const std::vector<ListItem*> rows(selected.rbegin(), selected.rend());
        // The placement boxes named by the removed rows are emptied before the rows go.
        for (const ListItem* row : rows) ClearItemPlacement(row->Tag());
        list->Remove(rows);
        removed = rows.size();
    }
    UpdateItemButtons();
    SetCharacterEditorStatus(QStringLiteral("The ") + QString::number(removed) +
                             QStringLiteral(" selected item(s) have been removed."));
}

void wPlayerEditor::ClearAllItems() {
    if (Busy() || !CurrentItemList) return;
    ListView* list = CurrentItemList;
    // In 64 bits: a few large quantities overflow 32.
    const std::int64_t total = QuantityTotal(*list);
    const QString text = QStringLiteral("There are currently ") + FormatThousands(total) + QStringLiteral(" items (") +
                         FormatThousands(list->Count()) +
                         QStringLiteral(
                             " of which are unique) in the selected player's inventory (excluding "
                             "weapons). Are you sure you want to remove them all?");
    if (MsgBoxExResult(text, kIconQuestion, kButtonsYesNo, QStringLiteral("Message"), 0, 0, false, false) ==
        kResultYes) {
        // Every row's placement boxes are emptied before the list is cleared.
        for (int i = 1; i <= list->Count(); ++i) ClearItemPlacement(list->Item(i)->Tag());
        list->Clear();
    }
    UpdateItemButtons();
}

void wPlayerEditor::ShowItemInfo() {
    if (Busy()) return;
    const QString key = WidgetTag(cmdItemsAdd);
    const ListItem* row = ResolveListView(key)->SelectedItem();
    if (!row) return;
    const QString* prefix = InventoryPageOf(key).infoPrefix;
    // Only a web page opens: never a local file named by the settings.
    if (!prefix || !IsWebAddress(*prefix)) {
        MsgBoxEx(QStringLiteral("Sorry, there is no information available on this selected item."), kIconWarning,
                 kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
        return;
    }
    // The address is the category's prefix followed by the item name as ItemInfoAddressName makes
    // it.
    ShellExe(*prefix + ItemInfoAddressName(row->SubItem(1)), QString(), nullptr, 1, QString());
}

void wPlayerEditor::SortInventoryList(ListView* list, const ColumnHeader& header) {
    if (Busy()) return;
    // Sorted once; rows added later are appended unsorted.
    list->SetSortKey(header.index - 1);
    list->SetSorted(true);
    list->SetSorted(false);
}

void wPlayerEditor::SortGeneralItemsList(const ColumnHeader& header) { SortInventoryList(lvwItems, header); }

void wPlayerEditor::SortWeaponsList(const ColumnHeader& header) { SortInventoryList(lvwWeapons, header); }

// ---- opening from the main window ----

void OpenPlayerEditor(QWidget* owner) {
    // A second click or F2 while the editor loads (downloads let events run)
    // opens no second editor.
    if (wPlayerEditor* open = wPlayerEditor::Instance()) {
        // Its load hides the label the click showed; once loaded, this does.
        if (open->LoadEnded()) ShowLoading(false);
        return;
    }
    // The window lives on this stack frame. ShowModal returns once it closes, and the window is
    // destroyed when this function returns.
    wPlayerEditor window(owner);
    // Modal from the moment it shows, before its download.
    window.setWindowModality(Qt::ApplicationModal);
    // OpenCharacterEditor registers the window, so a second call during the download meets the
    // check above.
    window.OpenCharacterEditor();
    // Closed while it downloaded: nothing is left to show.
    if (!window.Unloaded()) ShowModal(window);
}

} // namespace velkor
