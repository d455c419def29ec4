#pragma once
// The value slider popup: a caller puts a range, a start value and a place
// into the slider globals, shows the popup modally and, when SliderAccepted
// is true afterwards, puts SliderResult into its box. The popup never
// touches the caller's controls. Every way out but Accept is a cancel.

#include "core/settings.h" // SliderResult and SliderMax start there

#include <QDialog>
#include <QPointer>

class QLabel;

namespace velkor {

class MultiRule;
class QelTextBoxXP;
class Slider;
class xpcmdbutton;

// The rest of the slider's exchange globals. Min and value are texts, as the
// caller's boxes hold them; places are screen twips.
inline QString SliderMin;
inline int SliderStep = 0;
inline QString SliderValue;
inline int SliderLeft = 0;
inline int SliderTop = 0;
// The box that takes the result: set and cleared by the caller only.
inline QPointer<QelTextBoxXP> SliderTarget;
inline bool SliderAccepted = false;

// The globals above back at their start values (SliderResult and SliderMax
// are the settings' own).
void ResetSliderGlobals();

class wSlider : public QDialog {
    Q_OBJECT
public:
    // Loads the popup from the globals (FillSliderWindow).
    explicit wSlider(QWidget* parent = nullptr);
    ~wSlider() override;

    void FillSliderWindow();
    void ShowSliderValueOnScroll();
    void ShowSliderValueOnChange();
    void SliderKeyPress(int& keyAscii);
    void AcceptSliderValue();
    void CancelSliderValue();
    void CancelSliderOnFocusLoss();

    Slider* sliValue = nullptr;
    MultiRule* MultiRule1 = nullptr;
    QLabel* labValue = nullptr;
    xpcmdbutton* cmdAccept = nullptr;
    xpcmdbutton* cmdCancel = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void Finish(bool accepted);

    bool finished_ = false;
    bool wasActive_ = false;
};

// Shows the popup modally, loaded from the globals; true when it was accepted.
bool ShowSliderPopup(QWidget* owner);

} // namespace velkor
