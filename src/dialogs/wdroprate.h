#pragma once
// The drop-rate dialog: the rate of one monster drop, typed as a percentage
// or as monster2.txt stores it (the percentage times 100), with three preset
// rates and a switch of the form that converts the value shown.
//
// Exchange (core/settings.h): DropRateValue and DropRateFormat in and out,
// DropRateAccepted out. The caller sets the two values, sets LoadingControls,
// shows the dialog modally, clears LoadingControls and reads the values only
// when DropRateAccepted is true. Every way out but Accept is Cancel.

#include <QDialog>
#include <QString>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace velkor {

class MultiRule;
class QelTextBoxXP;
class xpcmdbutton;

// The rate text a caller stores from the dialog's answer (without "%"): the
// value as returned when it was given in percent, else its leading number
// divided by 100; "0" when that number is not above 0.
QString DropRateAnswerText(const QString& value, int format);

// The calling sequence above, for callers that have nothing else to do
// around it; true when the dialog was accepted.
bool AskDropRate(QWidget* owner, const QString& value, int format);

class wDropRate : public QDialog {
    Q_OBJECT
public:
    explicit wDropRate(QWidget* parent = nullptr);

    // The format last shown: the window's tag.
    const QString& Tag() const { return tag_; }

    void cmdPreset_Click(int index);
    void optDropRateFormat_Click(int index);
    void cmdAccept_Click();
    void cmdCancel_Click();

    QLabel* imgHeader = nullptr;
    QLabel* labHeader = nullptr;
    MultiRule* HRule[2] = {nullptr, nullptr};
    QLabel* labDropRate = nullptr;
    QelTextBoxXP* txtDropRate = nullptr;
    xpcmdbutton* cmdPreset[3] = {nullptr, nullptr, nullptr};
    QGroupBox* fraDropRateFormat = nullptr;
    QRadioButton* optDropRateFormat[2] = {nullptr, nullptr};
    xpcmdbutton* cmdAccept = nullptr;
    xpcmdbutton* cmdCancel = nullptr;

protected:
    void reject() override;

private:
    void Form_Load();
    int SelectedFormat() const;

    QButtonGroup* formats_ = nullptr;
    QString tag_ = QStringLiteral("1");
};

} // namespace velkor
