#pragma once
// The quantity and refinement dialog for one inventory item: the item's ID
// and name read-only, a quantity box for ordinary items and a refinement
// level ("+n") for weapons, each with a button that opens the slider popup.
// It exchanges its values through the EquipmentEditor globals; only Accept
// sets EquipmentEditorAccepted, every other way out is a cancel.

#include <QDialog>
#include <QPointer>

#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;

namespace velkor {

class ListItem;
class ListView;
class MultiRule;
class QelTextBoxXP;
class xpcmdbutton;

// In: 1 edits the selected row of CurrentItemList, 0 supplies a new row's values.
inline int EquipmentEditorMode = 0;
// In, read at load: non-zero enables the quantity, 0 the refinement level.
inline int EquipmentEditorNotWeapon = 0;
// The Character Editor's inventory list on show; its inventory page sets it.
inline QPointer<ListView> CurrentItemList;
// Out: true only when the dialog closed through Accept.
inline bool EquipmentEditorAccepted = false;
inline std::int32_t EquipmentEditorItemID = 0;
inline QString EquipmentEditorName;
inline std::int32_t EquipmentEditorQuantity = 0;
inline QString EquipmentEditorRefine;

// The globals above back at their start values.
void ResetEquipmentEditorGlobals();

class wEquipmentEditor : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog (FillEquipmentEditor); the caller then fills the four boxes.
    explicit wEquipmentEditor(QWidget* parent = nullptr);

    void FillEquipmentEditor();
    // On each change of txtID: an ID above 1101 and below 2100 is a weapon,
    // which takes no quantity.
    void CheckWeaponID();
    // cmdSlider(index) clicked: 0 the quantity, 1 the refinement level.
    void OpenValueSlider(int index);
    void AcceptEquipmentChanges();
    void CancelEquipmentChanges();
    // Puts "+" in front of the refinement text unless it begins with one.
    void ValidateRefinementLevel();

    // The row Accept writes into in edit mode: the one selected at load.
    ListItem* EditedRow() const { return editedRow_; }

    QLabel* imgHeader = nullptr;
    QLabel* labHeader = nullptr;
    std::array<MultiRule*, 2> HRule{};
    QGroupBox* fraIDName = nullptr;
    QelTextBoxXP* txtID = nullptr;
    QelTextBoxXP* txtName = nullptr;
    QGroupBox* fraQuantity = nullptr;
    QelTextBoxXP* txtQuantity = nullptr;
    QGroupBox* fraRefinementLevel = nullptr;
    QelTextBoxXP* txtRefinementLevel = nullptr;
    std::array<xpcmdbutton*, 2> cmdSlider{};
    xpcmdbutton* cmdAccept = nullptr;
    xpcmdbutton* cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool QuantityEnabled() const;

    QPointer<ListView> editedList_;
    ListItem* editedRow_ = nullptr;
    bool finished_ = false;
};

} // namespace velkor
