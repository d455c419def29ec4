#pragma once
// What the Monster and Item Editors share: the life of a modeless editor
// that lets pending events run while it loads and saves, and the pieces of
// its field list, value box and search.
//
// The opening and Save Changes run as the window's routines (ui/window_routine):
// meanwhile the editor is busy, no input reaches its controls but Cancel
// Changes, and a close (Cancel Changes or the close box alike) asked for
// during the load happens once the load has ended; during a save it is
// refused. Escape never drops the edits.

#include "ui/window_routine.h"

#include <QDialog>

#include <array>
#include <span>

class QComboBox;
class QGroupBox;
class QLabel;
class QRect;

namespace velkor {

class ListItem;
class ListView;
class MultiRule;
class ProgressBar;
class QelTextBoxXP;
class xpcmdbutton;

class WorldEditorWindow : public QDialog {
    Q_OBJECT
public:
    ~WorldEditorWindow() override;

    // True from the opening until the load has ended, and while Save runs.
    bool Busy() const { return RoutineRunning(this); }

    // The controls both editors have; each editor makes and places them.
    QLabel* imgHeader = nullptr;
    QLabel* labHeader = nullptr;
    QLabel* labLoading = nullptr;
    ListView* lvwFields = nullptr;
    QGroupBox* fraValue = nullptr;
    QLabel* labValue = nullptr;
    QelTextBoxXP* txtValue = nullptr;
    xpcmdbutton* cmdSearch = nullptr;
    QComboBox* cboBatchDirection = nullptr;
    QComboBox* cboBatchType = nullptr;
    QLabel* labBy = nullptr;
    QelTextBoxXP* txtBatchValue = nullptr;
    QLabel* labBatchPercentage = nullptr;
    xpcmdbutton* cmdPerformBatchSelected = nullptr;
    xpcmdbutton* cmdPerformBatch = nullptr;
    ProgressBar* prgProgress = nullptr;
    QLabel* imgStatus = nullptr;
    QLabel* labStatus = nullptr;
    xpcmdbutton* cmdSaveChanges = nullptr;
    xpcmdbutton* cmdCloseWindow = nullptr;
    std::array<MultiRule*, 2> HRule{};

protected:
    WorldEditorWindow();

    // Cancel Changes, and the end of a Save: closes as the close box does.
    void CloseWindow() { close(); }
    // Runs UnloadEditor once; the derived destructor calls it too.
    void Unload();
    // What the editor does when it goes, once, whichever way it goes.
    virtual void UnloadEditor() {}

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

    // A refusal on the status line stays while the user types on in the box
    // it is about and ends when the user leaves that box: ShowRefusal shows
    // it and keeps the status it covers; EndRefusal shows that status again
    // while the refusal is still the status on show.
    void ShowRefusal(const QString& text);
    void EndRefusal();
    // The user leaves the value box (the focus goes elsewhere, or another
    // row or field is about to be shown): a number the box refused gives way
    // to the value it had when the user entered it, on screen and in the
    // record, and the status says so (true then); a refusal ends.
    bool LeaveValueBox();
    // Connects the value and percentage boxes' refusals and leaving.
    void ConnectValueBoxes();
    // The status of a value box that went back as the focus moved to the
    // control, once: a click there that sets a status of its own shows it
    // again, so that the user still learns of it.
    QString TakeLeaveNote(const QWidget* control);

    // The editor's status line.
    virtual void ShowEditorStatus(const QString& text) = 0;
    // The shown field's name, for the status ("" when none is shown).
    virtual QString ShownFieldName() const = 0;
    // Writes the value into the shown row's record for the shown field, and its cell.
    virtual void RestoreShownValue(const QString& value) = 0;

    // Before the value box of a number field is stored: true when it holds
    // no number of its range, so the record holds the value the box had when
    // the user entered it, the status names the field and Save waits; false
    // when the box may be stored.
    bool RefuseUnstoredNumber(const QString& fieldName);
    // At Save: true, with a message naming the field, while the value box
    // holds a number it refused (the focus given back to it).
    bool NumberStopsSave(const QString& fieldName);
    // The box shows a record's value again: nothing refused is left.
    void ForgetRefusedNumber() { refusedNumber_ = false; }

private:
    bool closing_ = false;
    bool unloaded_ = false;
    QString refusal_;
    QString statusUnderRefusal_;
    QString numberRefusal_;      // the status that says the value box's number is refused
    QString leaveNote_;          // the status of the last going back, and where the focus went
    const QWidget* leaveNoteFocus_ = nullptr;
    bool refusedNumber_ = false; // the value box holds a number that is in no record
};

// Shows, raises and activates an open editor window.
void BringEditorToFront(QWidget* window);

// A command button at the place, with a tooltip unless it is empty.
xpcmdbutton* EditorButton(QWidget* parent, const QString& name, const QString& caption, const QString& tip,
                          const QRect& place);

// The label shown over the list while the file is read.
QLabel* AddLoadingLabel(QWidget* parent, const QString& text, const QRect& place);

// Fills the field list with one row per column of the list: key "_" and the
// column number, text the column's caption.
void FillFieldList(ListView* fields, const ListView* list);

// Takes out of the box's text what would break a database line whose
// fields are separated by fieldSeparator; true when something was taken out
// (the box then holds the cleaned text, and its change handler ran again).
bool RefuseLineBreakers(QelTextBoxXP* box, QChar fieldSeparator);

// Writes the value into the row's record under the key, and shows what the
// record then holds in the row's cell of list column `column` (1 the row's
// text).
void StoreRowField(ListItem* row, int column, const QString& key, const QString& value);

// The first row from row `from` (1-based) whose sub-item holds the text,
// without regard to letter case; null when none.
ListItem* FindRowContaining(const ListView* list, int from, int subItem, const QString& text);

// A statistic the batch tools change: the combo's text and, as its item
// data, the list sub-item that holds it.
struct BatchStatistic {
    const char* text;
    int subItem;
};

// Fills the batch combos: "Increase" and "Decrease", then the statistics;
// the first row of each selected.
void FillBatchCombos(QComboBox* direction, QComboBox* type, std::span<const BatchStatistic> statistics);

// Selects the row, scrolls it into view and gives the list the focus.
void GoToRow(ListView* list, ListItem* row);

} // namespace velkor
