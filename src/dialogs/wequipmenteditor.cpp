/*
 * Builds the fixed-size quantity and refinement dialog and runs its exchange through the
 * EquipmentEditor globals. The constructor lays out the controls and then calls
 * FillEquipmentEditor, which reads EquipmentEditorMode and EquipmentEditorNotWeapon, so those must
 * be set before construction; the caller fills the four boxes afterwards. The slider buttons pass
 * a box to the shared slider popup through the Slider globals and copy an accepted result back.
 * Accept checks the quantity, writes the out-globals and, in edit mode, the row captured at load.
 * Cancel, Escape and closing the window all leave EquipmentEditorAccepted false, and finished_
 * keeps any exit from running twice.
 */
#include "dialogs/wequipmenteditor.h"

#include "core/numbers.h"
#include "core/settings.h"
#include "dialogs/dialog_art.h"
#include "dialogs/wslider.h"
#include "ui/controls/command_button.h"
#include "ui/controls/dialog_keys.h"
#include "ui/controls/etched_rule.h"
#include "ui/controls/listview.h"
#include "ui/controls/text_box.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "ui/window_parts.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>

#include <cmath>
#include <limits>

namespace velkor {
namespace {

// Converts the pixel positions in OpenValueSlider into the twips that SliderLeft and SliderTop
// take.
constexpr int kTwipsPerPixel = 15;
// These two bounds are exclusive: IDs 1101 and 2100 are not weapons, while 1102 and 2099 are.
constexpr int kFirstWeaponAbove = 1101;
constexpr int kLastWeaponBelow = 2100;

// A named text box inside parent with alignment code 2, which every text box of this dialog uses.
QelTextBoxXP* CentredBox(QWidget* parent, const QString& name) {
    auto* box = Named(new QelTextBoxXP(parent, name), name);
    box->SetAlignment(2);
    return box;
}

} // namespace

// Sets the exchange globals back to their declared values and clears the list pointer, so no
// earlier list is edited.
void ResetEquipmentEditorGlobals() {
    EquipmentEditorMode = 0;
    EquipmentEditorNotWeapon = 0;
    CurrentItemList = nullptr;
    EquipmentEditorAccepted = false;
    EquipmentEditorItemID = 0;
    EquipmentEditorName.clear();
    EquipmentEditorQuantity = 0;
    EquipmentEditorRefine.clear();
}

wEquipmentEditor::wEquipmentEditor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("wEquipmentEditor"));
    setWindowTitle(ProgramName + QStringLiteral(": Player's Equipment Editor"));
    SetFixedDialogLook(this);
    // 6180 x 2400 twips with the border and caption: the inside that leaves.
    setFixedSize(Twips(6090), Twips(1980));

    imgHeader = Named(new QLabel(this), QStringLiteral("imgHeader"));
    imgHeader->setPixmap(EquipmentHeaderPicture());
    imgHeader->setGeometry(Twips(120), Twips(90), Twips(480), Twips(480));
    labHeader = Named(new QLabel(this), QStringLiteral("labHeader"));
    labHeader->setText(QStringLiteral(
        "This window is used for editing the quantity and refinement level of the selected item. The Refinement "
        "level only applies if you are currently editing a weapon and not a standard item."));
    labHeader->setWordWrap(true);
    labHeader->setGeometry(Twips(690), Twips(60), Twips(5310), Twips(540));
    // Both rules are created here, but HRule(1) is placed only after the frames are laid out.
    for (int i = 0; i < 2; ++i) HRule[i] = Named(new MultiRule(this), QStringLiteral("HRule(%1)").arg(i));
    HRule[0]->setGeometry(0, Twips(630), width(), Twips(60));

    fraIDName = Named(new QGroupBox(QStringLiteral("ID - Name"), this), QStringLiteral("fraIDName"));
    fraIDName->setGeometry(Twips(90), Twips(720), Twips(2955), Twips(690));
    txtID = CentredBox(fraIDName, QStringLiteral("txtID"));
    txtID->SetLocked(true);
    txtID->setGeometry(Twips(120), Twips(270), Twips(735), Twips(315));
    txtName = CentredBox(fraIDName, QStringLiteral("txtName"));
    txtName->SetLocked(true);
    txtName->setGeometry(Twips(915), Twips(270), Twips(1920), Twips(315));

    fraQuantity = Named(new QGroupBox(QStringLiteral("Quantity"), this), QStringLiteral("fraQuantity"));
    fraQuantity->setGeometry(Twips(3105), Twips(720), Twips(1425), Twips(690));
    txtQuantity = CentredBox(fraQuantity, QStringLiteral("txtQuantity"));
    txtQuantity->SetInputType(1);
    txtQuantity->SetHighlightOnFocus(true);
    txtQuantity->setGeometry(Twips(120), Twips(270), Twips(855), Twips(315));

    fraRefinementLevel =
        Named(new QGroupBox(QStringLiteral("Refinement Lv"), this), QStringLiteral("fraRefinementLevel"));
    fraRefinementLevel->setGeometry(Twips(4590), Twips(720), Twips(1410), Twips(690));
    txtRefinementLevel = CentredBox(fraRefinementLevel, QStringLiteral("txtRefinementLevel"));
    txtRefinementLevel->SetLocked(true);
    txtRefinementLevel->SetHighlightOnFocus(true);
    txtRefinementLevel->setGeometry(Twips(120), Twips(270), Twips(855), Twips(315));

    QGroupBox* sliderFrames[2] = {fraQuantity, fraRefinementLevel};
    for (int i = 0; i < 2; ++i) {
        const QString name = QStringLiteral("cmdSlider(%1)").arg(i);
        cmdSlider[i] = Named(new xpcmdbutton(sliderFrames[i], name), name);
        cmdSlider[i]->SetCaption(QString());
        cmdSlider[i]->SetPictureNormal(SliderButtonPicture());
        cmdSlider[i]->setGeometry(Twips(1020), Twips(270), Twips(315), Twips(315));
        // i is captured by value, so button 0 always slides the quantity and button 1 the
        // refinement level.
        connect(cmdSlider[i], &xpcmdbutton::Click, this, [this, i] { OpenValueSlider(i); });
    }

    HRule[1]->setGeometry(0, Twips(1455), width(), Twips(60));
    cmdAccept = Named(new xpcmdbutton(this, QStringLiteral("cmdAccept")), QStringLiteral("cmdAccept"));
    cmdAccept->SetCaption(QStringLiteral("Accept"));
    cmdAccept->setToolTip(QStringLiteral("Save any changes made and close the window.."));
    cmdAccept->setGeometry(Twips(3480), Twips(1560), Twips(1230), Twips(345));
    cmdCancel = Named(new xpcmdbutton(this, QStringLiteral("cmdCancel")), QStringLiteral("cmdCancel"));
    cmdCancel->SetCaption(QStringLiteral("Cancel"));
    cmdCancel->setToolTip(QStringLiteral("Discard any changes made and close the window.."));
    cmdCancel->setGeometry(Twips(4770), Twips(1560), Twips(1230), Twips(345));

    // The caller fills txtID after construction, so a weapon ID reported through Change can switch
    // the quantity off after FillEquipmentEditor has enabled it.
    connect(txtID, &QelTextBoxXP::Change, this, &wEquipmentEditor::CheckWeaponID);
    connect(cmdAccept, &xpcmdbutton::Click, this, &wEquipmentEditor::AcceptEquipmentChanges);
    connect(cmdCancel, &xpcmdbutton::Click, this, &wEquipmentEditor::CancelEquipmentChanges);
    UseDialogKeys(
        this, [this] { AcceptEquipmentChanges(); }, [this] { CancelEquipmentChanges(); });

    CentreOnScreen(this);

    // The weapon switch is read only here, so setting it after construction has no effect.
    FillEquipmentEditor();
}

void wEquipmentEditor::FillEquipmentEditor() {
    // A stale acceptance from the last use must not reach this caller.
    EquipmentEditorAccepted = false;
    PlaceFrameCaption(fraIDName);
    PlaceFrameCaption(fraQuantity);
    PlaceFrameCaption(fraRefinementLevel);
    // Quantity and refinement exclude each other: NotWeapon non-zero enables the quantity frame,
    // box and slider and disables the three refinement ones, and 0 does the opposite.
    const bool quantity = EquipmentEditorNotWeapon != 0;
    txtQuantity->SetEnabled(quantity);
    fraQuantity->setEnabled(quantity);
    cmdSlider[0]->SetEnabled(quantity);
    fraRefinementLevel->setEnabled(!quantity);
    txtRefinementLevel->SetEnabled(!quantity);
    cmdSlider[1]->SetEnabled(!quantity);
    // Edit mode writes into the row selected now, whatever becomes current later.
    if (EquipmentEditorMode == 1 && CurrentItemList) {
        editedList_ = CurrentItemList;
        editedRow_ = CurrentItemList->SelectedItem();
    }
}

void wEquipmentEditor::CheckWeaponID() {
    const double id = LeadingDecimal(txtID->Text());
    // This only turns the quantity off: an ID moved back out of range leaves it disabled, and the
    // refinement controls are not touched.
    if (id > kFirstWeaponAbove && id < kLastWeaponBelow) {
        cmdSlider[0]->SetEnabled(false);
        txtQuantity->SetEnabled(false);
    }
}

void wEquipmentEditor::OpenValueSlider(int index) {
    QGroupBox* frame = index == 0 ? fraQuantity : fraRefinementLevel;
    xpcmdbutton* button = cmdSlider[index];
    QelTextBoxXP* target = index == 0 ? txtQuantity : txtRefinementLevel;
    // Screen twips: the frame inside the window, the window's outer place on
    // the screen, the button inside the frame; the popup opens just right of it.
    const QPoint outer = frameGeometry().topLeft();
    // Example: frame x 206, window x 100, button x 68 and button width 21 give
    // (206+100+68+21)*15+30 = 5955 twips.
    SliderLeft = (frame->x() + outer.x() + button->x() + button->width()) * kTwipsPerPixel + 30;
    SliderTop = (frame->y() + outer.y() + button->y()) * kTwipsPerPixel;
    // The quantity slides from 1 to 200 in steps of 10, and the refinement level from 0 to 10 in
    // steps of 1.
    if (index == 0) {
        SliderMin = QStringLiteral("1");
        SliderMax = 200;
        SliderStep = 10;
    } else {
        SliderMin = QStringLiteral("0");
        SliderMax = 10;
        SliderStep = 1;
    }
    SliderTarget = target;
    SliderValue = target->Text();
    // SliderAccepted and SliderResult are read right after this call returns.
    ShowSliderPopup(this);
    if (SliderAccepted) {
        target->SetText(SliderResult);
        // This runs after either slider, so the refinement box regains its "+" even when the
        // quantity was slid; SliderTarget is cleared only on acceptance.
        ValidateRefinementLevel();
        SliderTarget = nullptr;
    }
}

// Both flags are tested: the box's own flag and Qt's, which is also false while the frame around
// the box is disabled.
bool wEquipmentEditor::QuantityEnabled() const { return txtQuantity->Enabled() && txtQuantity->isEnabled(); }

void wEquipmentEditor::AcceptEquipmentChanges() {
    // The quantity is checked only where it can be edited: a weapon's travels
    // as the caller gave it (the row keeps its text; the 32-bit out-value
    // takes the nearest it can hold).
    if (QuantityEnabled()) {
        const QString title = QStringLiteral("Message");
        // The rounded value is used only for the range test below; the zero test reads the
        // unrounded number.
        const std::int64_t quantity = RoundHalfEven(LeadingDecimal(txtQuantity->Text()));
        if (LeadingDecimal(txtQuantity->Text()) == 0) {
            // An empty box is not zero: say which of the two it is.
            MsgBoxEx(txtQuantity->Text().trimmed().isEmpty()
                         ? QStringLiteral("The quantity box is empty. Please enter the quantity for this item (1 or "
                                          "more). If you want to remove it from this player's inventory, then use "
                                          "Remove.")
                         : QStringLiteral("You have entered zero as the quantity for this item. If you want to "
                                          "remove it from this player's inventory, then use Remove."),
                     kIconWarning, kButtonsOkay, title, 0, 0, false, false);
            return;
        }
        // Example: 3000000000 exceeds 2147483647 and is refused, with the maximum shown with
        // thousands separators; nothing is written and the dialog stays open.
        if (quantity > std::numeric_limits<std::int32_t>::max() ||
            quantity < std::numeric_limits<std::int32_t>::min()) {
            MsgBoxEx(QStringLiteral("The quantity %1 is too large: an item's quantity can be at most %2.")
                         .arg(txtQuantity->Text(), FormatThousands(std::numeric_limits<std::int32_t>::max())),
                     kIconWarning, kButtonsOkay, title, 0, 0, false, false);
            return;
        }
    }
    // This runs before the out-values are read, so EquipmentEditorRefine and the edited row carry
    // the leading "+".
    ValidateRefinementLevel();
    EquipmentEditorItemID = RoundedLeadingNumber32(txtID->Text());
    EquipmentEditorName = txtName->Text();
    // The out-globals hold rounded 32-bit numbers, while the edited row below keeps the box texts
    // as typed.
    EquipmentEditorQuantity = RoundedLeadingNumber32(txtQuantity->Text());
    EquipmentEditorRefine = txtRefinementLevel->Text();
    // The write goes into the row captured at load, not the current selection; only a list named
    // lvwWeapons gets the refinement in column 3.
    if (EquipmentEditorMode == 1 && editedList_ && editedRow_) {
        editedRow_->SetSubItem(2, txtQuantity->Text());
        if (editedList_->objectName() == QStringLiteral("lvwWeapons"))
            editedRow_->SetSubItem(3, txtRefinementLevel->Text());
    }
    EquipmentEditorAccepted = true;
    // finished_ is set before done, so the reject and closeEvent overrides do not cancel over the
    // acceptance.
    finished_ = true;
    done(QDialog::Accepted);
}

void wEquipmentEditor::CancelEquipmentChanges() {
    // Escape and the dialog keys also reach this, as does the first reject.
    EquipmentEditorAccepted = false;
    finished_ = true;
    done(QDialog::Rejected);
}

void wEquipmentEditor::ValidateRefinementLevel() {
    const QString text = txtRefinementLevel->Text();
    // Example: "5" becomes "+5", and "+3" is left as it is.
    if (!text.startsWith(u'+')) txtRefinementLevel->SetText(QStringLiteral("+") + text);
}

void wEquipmentEditor::closeEvent(QCloseEvent* event) {
    // A close through the window's button counts as a cancel; after Accept or Cancel, the flag
    // those already set is kept.
    if (!finished_) {
        EquipmentEditorAccepted = false;
        finished_ = true;
    }
    QDialog::closeEvent(event);
}

void wEquipmentEditor::reject() {
    // The first reject goes through CancelEquipmentChanges, which calls done itself; any later
    // reject falls through to QDialog.
    if (!finished_)
        CancelEquipmentChanges();
    else
        QDialog::reject();
}

} // namespace velkor
