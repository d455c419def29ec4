#pragma once
// The Character Editor: a tree of every account and its characters from
// accounts.txt and players.txt, and four pages for the character loaded from
// it (Statistics, Attributes, Equipment, Location). Edits go into that
// character's record at once; Save Changes writes players.txt from the tree.
//
// The window keeps the character node it loaded (ShownNode): every box, the
// job list, the slider and map buttons and the inventory write into that
// node only, never into whatever node Qt happens to make current. Removing
// the node forgets it.

#include "data/character_file.h"
#include "data/equipment_value.h"
#include "editors/accounts/character_tree.h"
#include "editors/accounts/database_copies.h"
#include "editors/accounts/database_window.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;

namespace velkor {

class ImageList;
class ListView;
class MultiRule;
class QelCheckBoxXP;
class QelTextBoxXP;
class Toolbar;
class ToolbarButton;
class TreeNode;
class TreeView;
class WindowInputBlocker;
struct ColumnHeader;
class xpcmdbutton;

// The kinds of node of the account tree, told apart by depth alone.
enum class CharacterNodeKind { Root, Account, Character };
CharacterNodeKind NodeKindOf(const TreeNode* node);

class wPlayerEditor : public DatabaseEditorWindow, public CharacterTreeHost {
    Q_OBJECT
public:
    // The 27 boxes of the Attributes and Location pages, in this order.
    static constexpr int kFieldCount = 27;
    static constexpr int kSliderCount = 14;

    explicit wPlayerEditor(QWidget* parent = nullptr);
    ~wPlayerEditor() override;

    // The loaded Character Editor (also while it loads), or null.
    static wPlayerEditor* Instance();

    // The window's load: counter, toolbars, FTP copies, the tree.
    void OpenCharacterEditor();
    void SetupCharacterEditorToolbars();

    // What the loader and the export use.
    TreeView* AccountTree() override;
    void DisableSaveChanges() override;
    void SetCharacterEditorStatus(const QString& text) override;
    // A refused change on the status line, until the next change goes in.
    void ShowRefusal(const QString& text);

    void tvwAccounts_NodeClick(TreeNode* node);
    // The counts of the General list (any type but 1) or the Weapon list (1):
    // its rows, or the sum of their quantities.
    std::int64_t CountItems(int ItemType, bool bUniqueOnly) const;

    // Event handlers.
    void FindCharacterByName();
    void ShowEditorPage(ToolbarButton* button);
    void ExportSelectedCharacter();
    void RemoveSelectedCharacter();
    void SaveCharacterChanges();
    void CancelCharacterChanges();

    // The attribute and location pages.
    void StoreName();
    void StoreBaseLevel();
    void StoreJobLevel();
    void StoreExperience();
    void StoreJobExperience();
    void StoreHP();
    void StoreMaxHP();
    void StoreSP();
    void StoreMaxSP();
    void StoreStatPoints();
    void StoreSkillPoints();
    void StoreStrength();
    void StoreAgility();
    void StoreVitality();
    void StoreIntelligence();
    void StoreDexterity();
    void StoreLuck();
    void StoreZeny();
    void StoreHairType();
    void StoreHairColour();
    void StoreClothesColour();
    void StoreCurrentMap();
    void StoreCurrentMapX();
    void StoreCurrentMapY();
    void StoreSaveMap();
    void StoreSaveMapX();
    void StoreSaveMapY();
    void ChangeJob();
    void OpenAttributeSlider(int index);
    void SelectCurrentLocation();
    void SelectSavedLocation();

    // The Equipment page. The lists hold the inventory of the shown
    // character; BuildEquipmentData folds them into its record, and leaves
    // the record untouched while they would write what they were filled with.
    ListView* ResolveListView(const QString& sKey) const;
    void ParseEquipmentData(const QString& value);
    void BuildEquipmentData();
    // One list's rows as entries, each followed by a blank.
    QString BuildItemData(const ListView* lvwListView) const;
    void ClearPlacementBoxes();
    void ClearInventoryLists();
    // Empties the boxes that the record's PLACEMENT names.
    void ClearItemPlacement(const QString& record);
    void UpdateItemButtons();
    void ShowInventoryCategory(ToolbarButton* button);
    void AddInventoryItem();
    void EditInventoryItem();
    void RemoveSelectedItems();
    void ClearAllItems();
    void ShowItemInfo();
    void SortGeneralItemsList(const ColumnHeader& header);
    void SortWeaponsList(const ColumnHeader& header);
    void EditGeneralItemsRow();
    void EditWeaponsRow();

    // The character node the pages show and write into; null when none.
    TreeNode* ShownNode() const { return shown_; }
    // The files this opening works on (the FTP copies or the configured files).
    // Whether both FTP copies were downloaded by this opening.
    // Whether the window's load has ended.
    bool LoadEnded() const { return loaded_; }
    // Whether Save Changes wrote players.txt.
    bool Saved() const { return saved_; }
    // Where a players.txt that could not be uploaded was kept; "" when none.
    const QString& KeptPlayersFile() const { return keptPlayers_; }
    // The job picture on show, "" when none.
    const QString& JobPictureFile() const { return jobPicture_; }

    // The gender letter of the job picture names.
    QString sGender;

    QLabel* imgHeader = nullptr;
    QLabel* labHeader = nullptr;
    QLabel* labAvailablePlayerAccounts = nullptr;
    TreeView* tvwAccounts = nullptr;
    xpcmdbutton* cmdFindChar = nullptr;
    Toolbar* tbrSections = nullptr;
    Toolbar* tbrEquipment = nullptr;
    ImageList* imlImages = nullptr;
    std::array<QFrame*, 5> fraContainer{};
    std::array<MultiRule*, 9> HRule{};
    QLabel* imgStatus = nullptr;
    QLabel* labStatus = nullptr;
    xpcmdbutton* cmdSaveChanges = nullptr;
    xpcmdbutton* cmdCloseWindow = nullptr;

    // Statistics.
    QLabel* labAccountName = nullptr;
    QLabel* labAccountID = nullptr;
    QLabel* labUsername = nullptr;
    QLabel* labLastLoggedIn = nullptr;
    QLabel* labLoginTotal = nullptr;
    QLabel* labTotalPlayers = nullptr;
    QLabel* labGender = nullptr;
    QLabel* labUniqueWeapons = nullptr;
    QLabel* labTotalWeapons = nullptr;
    QLabel* labUniqueItems = nullptr;
    QLabel* labTotalItems = nullptr;
    QLabel* labUniqueOverall = nullptr;
    QLabel* labTotalOverall = nullptr;
    QGroupBox* fraCharacterControl = nullptr;
    xpcmdbutton* cmdCharacterCreate = nullptr;
    xpcmdbutton* cmdCharacterImport = nullptr;
    xpcmdbutton* cmdCharacterRemove = nullptr;
    xpcmdbutton* cmdCharacterExport = nullptr;

    // Attributes and Location.
    QelTextBoxXP* txtName = nullptr;
    QelTextBoxXP* txtBaseLevel = nullptr;
    QelTextBoxXP* txtJobLevel = nullptr;
    QelTextBoxXP* txtExperience = nullptr;
    QelTextBoxXP* txtJobExperience = nullptr;
    QelTextBoxXP* txtHP = nullptr;
    QelTextBoxXP* txtMaxHP = nullptr;
    QelTextBoxXP* txtSP = nullptr;
    QelTextBoxXP* txtMaxSP = nullptr;
    QelTextBoxXP* txtFreeStatusPoints = nullptr;
    QelTextBoxXP* txtFreeSkillPoints = nullptr;
    QelTextBoxXP* txtStrength = nullptr;
    QelTextBoxXP* txtAgility = nullptr;
    QelTextBoxXP* txtVitality = nullptr;
    QelTextBoxXP* txtIntelligence = nullptr;
    QelTextBoxXP* txtDexterity = nullptr;
    QelTextBoxXP* txtLuck = nullptr;
    QelTextBoxXP* txtZeny = nullptr;
    QelTextBoxXP* txtHairType = nullptr;
    QelTextBoxXP* txtHairColour = nullptr;
    QelTextBoxXP* txtClothesColour = nullptr;
    QelTextBoxXP* txtCurrentLocation = nullptr;
    QelTextBoxXP* txtCurrentLocationX = nullptr;
    QelTextBoxXP* txtCurrentLocationY = nullptr;
    QelTextBoxXP* txtSavedLocation = nullptr;
    QelTextBoxXP* txtSavedLocationX = nullptr;
    QelTextBoxXP* txtSavedLocationY = nullptr;
    QGroupBox* fraCurrentJob = nullptr;
    QComboBox* cboJob = nullptr;
    QLabel* imgJob = nullptr;
    std::array<xpcmdbutton*, kSliderCount> cmdSlider{};
    xpcmdbutton* cmdCurrentLocationSelector = nullptr;
    xpcmdbutton* cmdSavedLocationSelector = nullptr;

    // Equipment.
    QelTextBoxXP* txtPlacementLeftHead = nullptr;
    QelTextBoxXP* txtPlacementMiddleHead = nullptr;
    QelTextBoxXP* txtPlacementRightHead = nullptr;
    QelTextBoxXP* txtPlacementLeftHand = nullptr;
    QelTextBoxXP* txtPlacementBody = nullptr;
    QelTextBoxXP* txtPlacementRightHand = nullptr;
    QelTextBoxXP* txtPlacementLeftAccessory = nullptr;
    QelTextBoxXP* txtPlacementRobe = nullptr;
    QelTextBoxXP* txtPlacementRightAccessory = nullptr;
    QelTextBoxXP* txtPlacementShoes = nullptr;
    std::array<QFrame*, 5> fraEquipment{};
    ListView* lvwItems = nullptr;
    ListView* lvwWeapons = nullptr;
    ListView* lvwWearable = nullptr;
    ListView* lvwCards = nullptr;
    ListView* lvwPetItems = nullptr;
    xpcmdbutton* cmdItemsAdd = nullptr;
    xpcmdbutton* cmdItemsEdit = nullptr;
    xpcmdbutton* cmdItemsRemove = nullptr;
    xpcmdbutton* cmdItemsClearAll = nullptr;
    QelCheckBoxXP* chkIdentified = nullptr;
    xpcmdbutton* cmdItemsInfo = nullptr;

    // The boxes in the order of the field table, and the placement boxes.
    const std::array<QelTextBoxXP*, kFieldCount>& FieldBoxes() const { return fields_; }
    const std::array<QelTextBoxXP*, 10>& PlacementBoxes() const { return placements_; }

protected:
private:
    void BuildStatisticsPage();
    void BuildAttributesPage();
    void BuildLocationPage();
    void BuildEquipmentPage();
    void SetCharacterButtonsEnabled(bool removeEnabled, bool exportEnabled);
    void ClearAccountInfoLabels();
    void SetFieldsEnabled(bool enabled, bool blank);
    void SetLocationButtonsEnabled(bool enabled);
    // The pages emptied as for an account: nothing loaded.
    void EmptyPages();
    void LoadCharacter(TreeNode* node);
    // Writes the box's text into the shown character's record, or refuses it.
    void StoreField(int field);
    // The user leaves the field box: a number it refused gives way to the
    // value it had when the user entered it, in the box and the record, and
    // the status says so; else a refusal on the status line ends.
    void LeaveFieldBox(int field);
    // With a number box holding a refused text: its page shown, the box
    // named in a message, and true (nothing may be saved then).
    bool RefuseUnstoredNumber();
    // A name the game cannot tell apart (none, or another character's) is
    // not stored; true when the name box holds one, after saying so.
    bool RefuseName(const QString& name);
    bool RefuseUnstoredName();
    int CharactersNamed(const QString& name);
    void SetRecordField(const QString& key, const QString& value);
    // Selects the job list's entry and runs its handler, as a click would.
    void SetJobSelection(int index);
    void ShowJobPicture(int job);
    void ClearJobPicture();
    void SelectLocation(QelTextBoxXP* map, QelTextBoxXP* x, QelTextBoxXP* y);
    // The inventory: a list's rows as the value's writer reads them, the
    // value the five lists make, one list sorted once by a column.
    ListView* InventoryList(InventoryCategory category) const;
    std::vector<InventoryRow> InventoryRows(const ListView* list) const;
    QString InventoryValue() const;
    void SortInventoryList(ListView* list, const ColumnHeader& header);
    void UploadPlayers();
    void UnloadWindow() override;
    // The status picture of a load that failed, in place of the tick.
    void ShowLoadFailed();

    std::array<QelTextBoxXP*, kFieldCount> fields_{};
    std::array<QelTextBoxXP*, 10> placements_{};
    CharactersCarry carry_;
    TreeNode* shown_ = nullptr;
    // The shown character's EQUIPMENT as read, and what the lists made of it.
    QString filledEquipment_;
    QString filledValue_;
    // The job pictures by lower-case file name, read once per opening.
    QHash<QString, QString> jobPictures_;
    bool jobPicturesRead_ = false;
    QString jobPicture_;
    QString keptPlayers_;
    bool refusing_ = false;
    // A refusal on the status line, and the status it covers until the next edit goes in.
    bool refusalShown_ = false;
    QString statusUnderRefusal_;
    // The number boxes whose text was refused and is not in the record.
    std::bitset<kFieldCount> refusedNumbers_;
    // Why the name box's text is not in the record ("" when it is).
    QString refusedName_;
    // The characters by name, counted at the first rename and kept since.
    QHash<QString, int> nameCounts_;
    bool namesCounted_ = false;
    QString numberRefusal_; // the status that says a box's number is refused
    // The status of a box that went back as the focus moved to the tree: the
    // node click that follows shows it again.
    QString leaveNote_;
    bool saved_ = false;
    bool loaded_ = false;
    // The loader met a failure: the tree is not the whole of the files.
    bool loadFailed_ = false;
};

// Opens the Character Editor modally; nothing when one is open or loading.
void OpenPlayerEditor(QWidget* owner);

} // namespace velkor
