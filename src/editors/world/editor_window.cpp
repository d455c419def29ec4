/*
 * Gives the editor windows their shared close and unload path, blocks Escape, and keeps track of
 * refusals shown for the value and percentage boxes. It also holds free helpers for placing
 * controls, filling lists and finding or storing rows. ShowRefusal keeps the status it covers, and
 * EndRefusal puts it back. LeaveValueBox reverts a refused number when the user leaves the box.
 * RefuseUnstoredNumber runs before a store and NumberStopsSave runs at Save. These methods share
 * refusal_, statusUnderRefusal_, numberRefusal_, refusedNumber_ and the leave note, so each checks
 * what the others left on the status line.
 */
#include "editors/world/editor_window.h"

#include "core/record.h"
#include "core/settings.h"
#include "ui/controls/command_button.h"
#include "ui/controls/listview.h"
#include "ui/controls/placed_controls.h"
#include "ui/controls/text_box.h"
#include "ui/msgbox.h"
#include "ui/window_parts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

namespace velkor {

WorldEditorWindow::WorldEditorWindow() : QDialog(nullptr) {}

WorldEditorWindow::~WorldEditorWindow() = default;

void WorldEditorWindow::Unload() {
    // unloaded_ lets closeEvent and the derived destructor both call Unload while UnloadEditor
    // runs only once.
    if (unloaded_) return;
    unloaded_ = true;
    // Boxes that lose the focus while the window goes have nothing to give back.
    if (txtValue) disconnect(txtValue, &QelTextBoxXP::LostFocus, this, nullptr);
    if (txtBatchValue) disconnect(txtBatchValue, &QelTextBoxXP::LostFocus, this, nullptr);
    UnloadEditor();
}

// A close asked for while the load or a save runs never gets here: the
// window's routine holds it back or refuses it.
void WorldEditorWindow::closeEvent(QCloseEvent* event) {
    // QDialog::closeEvent closes through reject, and reject hides only once closing_ is set, so
    // the flag must be set before the base handler runs.
    closing_ = true;
    Unload();
    QDialog::closeEvent(event);
}

void WorldEditorWindow::keyPressEvent(QKeyEvent* event) {
    // Escape does not throw the edits away; only Cancel Changes and the close box do.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the key keeps QDialog's own Escape handling, which would call reject, from
        // running.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void WorldEditorWindow::reject() {
    // Only a close that closeEvent allowed hides the window.
    if (closing_) QDialog::reject();
}

void WorldEditorWindow::ShowRefusal(const QString& text) {
    // When the status on show is still the last refusal, the status under that refusal is kept
    // instead. A chain of refusals therefore ends back at the status from before the first one.
    const QString covered = labStatus->text() == refusal_ ? statusUnderRefusal_ : labStatus->text();
    ShowEditorStatus(text);
    refusal_ = text;
    statusUnderRefusal_ = covered;
}

void WorldEditorWindow::EndRefusal() {
    if (refusal_.isEmpty()) return;
    // If something else has replaced the refusal on the status line, that status stays; refusal_
    // is cleared either way.
    if (labStatus->text() == refusal_) ShowEditorStatus(statusUnderRefusal_);
    refusal_.clear();
}

bool WorldEditorWindow::LeaveValueBox() {
    if (!refusedNumber_) {
        EndRefusal();
        return false;
    }
    refusedNumber_ = false;
    // The covered status is not restored here because the revert note below replaces it.
    refusal_.clear();
    const QString refused = txtValue->Text();
    const QString restored = txtValue->EntryText();
    // LoadingControls is raised only around SetText, so handlers that check it take the restored
    // text as loaded rather than typed.
    LoadingControls = true;
    txtValue->SetText(restored);
    LoadingControls = false;
    RestoreShownValue(restored);
    leaveNote_ = NumberRevertedText(ShownFieldName(), refused, restored, txtValue->Range().value_or(NumberRange{}));
    // LostFocus arrives after the focus has moved, so this is the control the user went to.
    // TakeLeaveNote hands the note only to that control.
    leaveNoteFocus_ = QApplication::focusWidget();
    ShowEditorStatus(leaveNote_);
    return true;
}

QString WorldEditorWindow::TakeLeaveNote(const QWidget* control) {
    // The note is given at most once: it is cleared whether or not the control matches.
    const QString note = leaveNoteFocus_ == control ? leaveNote_ : QString();
    leaveNote_.clear();
    leaveNoteFocus_ = nullptr;
    return note;
}

void WorldEditorWindow::ConnectValueBoxes() {
    connect(txtValue, &QelTextBoxXP::InputRefused, this, [this](const QString& refused, bool inserted) {
        // While Busy, refusals are not shown.
        if (!Busy()) ShowRefusal(InputRefusedText(ShownFieldName(), refused, inserted, txtValue->Range()));
    });
    connect(txtBatchValue, &QelTextBoxXP::InputRefused, this, [this](const QString& refused, bool inserted) {
        if (!Busy())
            ShowRefusal(InputRefusedText(QStringLiteral("The percentage"), refused, inserted, txtBatchValue->Range()));
    });
    connect(txtValue, &QelTextBoxXP::LostFocus, this, [this] {
        // Save Changes, clicked, stops and names the refused number itself.
        if (Busy() || QApplication::focusWidget() == cmdSaveChanges) return;
        LeaveValueBox();
    });
    connect(txtBatchValue, &QelTextBoxXP::LostFocus, this, [this] {
        // The percentage box has no record value to revert, so leaving it only ends its refusal.
        if (!Busy()) EndRefusal();
    });
}

bool WorldEditorWindow::RefuseUnstoredNumber(const QString& fieldName) {
    // An attempt to store makes any earlier revert note stale.
    leaveNote_.clear();
    if (txtValue->CheckNumber() != NumberCheck::kNumber) {
        // The record holds only values the box showed as taken: while it
        // refuses, the one it had when the user entered it.
        RestoreShownValue(txtValue->EntryText());
        refusedNumber_ = true;
        // Range is dereferenced without a check, as this runs for number fields only.
        numberRefusal_ = NumberRefusedText(fieldName, txtValue->Text(), *txtValue->Range());
        ShowRefusal(numberRefusal_);
        return true;
    }
    if (refusedNumber_) {
        refusedNumber_ = false;
        // A refusal of a key typed since then stays on show.
        if (labStatus->text() == numberRefusal_) {
            refusal_.clear();
            ShowEditorStatus(fieldName + QStringLiteral(" has been stored.."));
        }
    }
    return false;
}

bool WorldEditorWindow::NumberStopsSave(const QString& fieldName) {
    if (!refusedNumber_) return false;
    // The focus goes to the inner text control so the user lands in the box to correct the number.
    txtValue->txtText->setFocus();
    MsgBoxEx(NumberStopsSaveText(fieldName, txtValue->Text(), *txtValue->Range()), kIconWarning, kButtonsOkay,
             QStringLiteral("Message"), 0, 0, false, false);
    return true;
}

void BringEditorToFront(QWidget* window) {
    // A minimized window is restored first, so that raise and activateWindow act on a visible one.
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

xpcmdbutton* EditorButton(QWidget* parent, const QString& name, const QString& caption, const QString& tip,
                          const QRect& place) {
    xpcmdbutton* button = PlacedButton(parent, name, caption, place);
    if (!tip.isEmpty()) button->setToolTip(tip);
    return button;
}

QLabel* AddLoadingLabel(QWidget* parent, const QString& text, const QRect& place) {
    auto* label = Named(new QLabel(text, parent), QStringLiteral("labLoading"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(20.25);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(place);
    return label;
}

void FillFieldList(ListView* fields, const ListView* list) {
    fields->Clear();
    // Columns are 1-based, up to ColumnCount, so the keys run "_1", "_2" and so on.
    for (int i = 1; i <= list->ColumnCount(); ++i)
        fields->Add(QStringLiteral("_") + QString::number(i), list->Column(i).text);
}

bool RefuseLineBreakers(QelTextBoxXP* box, QChar fieldSeparator) {
    const QString text = box->Text();
    const QString clean = WithoutLineBreakers(text, fieldSeparator);
    // Nothing is written back when nothing was removed, so the box's change handler does not run
    // again.
    if (clean == text) return false;
    box->SetText(clean);
    return true;
}

void StoreRowField(ListItem* row, int column, const QString& key, const QString& value) {
    row->SetTag(SetField(row->Tag(), key, value, RecordSeparator, RecordMark));
    // The cell shows what the record holds after SetField, not the value passed in. Column 1 is
    // the row's text, and column 3, for example, is sub-item 2.
    const QString stored = GetField(row->Tag(), key, RecordSeparator, RecordMark);
    if (column == 1)
        row->SetText(stored);
    else
        row->SetSubItem(column - 1, stored);
}

ListItem* FindRowContaining(const ListView* list, int from, int subItem, const QString& text) {
    // A from below 1 starts at row 1, and a from past Count finds nothing. The match is a
    // substring match that ignores letter case.
    for (int n = std::max(from, 1); n <= list->Count(); ++n) {
        ListItem* row = list->Item(n);
        if (row->SubItem(subItem).contains(text, Qt::CaseInsensitive)) return row;
    }
    return nullptr;
}

void FillBatchCombos(QComboBox* direction, QComboBox* type, std::span<const BatchStatistic> statistics) {
    direction->clear();
    direction->addItems({QStringLiteral("Increase"), QStringLiteral("Decrease")});
    // Index 1 is "Decrease", which RunWindowBatch reads as the direction.
    direction->setCurrentIndex(0);
    type->clear();
    for (const BatchStatistic& statistic : statistics)
        type->addItem(QString::fromLatin1(statistic.text), statistic.subItem);
    type->setCurrentIndex(0);
}

void GoToRow(ListView* list, ListItem* row) {
    row->SetSelected(true);
    row->EnsureVisible();
    list->setFocus();
}

} // namespace velkor
