/*
 * Runs a modal dialog for one drop rate and talks to its callers through globals. AskDropRate sets
 * DropRateValue and DropRateFormat, shows the dialog and returns DropRateAccepted. Form_Load reads
 * those globals into the controls and clears the acceptance. Switching the format converts the
 * typed number by a factor of 100, using tag_ to remember the format the number is in. Accept
 * refuses non-numbers, brings a number into the format's range and writes the globals back, while
 * cancelling clears the acceptance. LoadingControls keeps the format handler quiet while controls
 * are being set.
 */
#include "dialogs/wdroprate.h"

#include "core/numbers.h"
#include "core/settings.h"
#include "dialogs/item_dialog_art.h"
#include "ui/controls/command_button.h"
#include "ui/controls/dialog_keys.h"
#include "ui/controls/etched_rule.h"
#include "ui/controls/text_box.h"
#include "ui/modal.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "ui/window_parts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <limits>

namespace velkor {

namespace {

// The format codes index optDropRateFormat, kStoredRates and the columns of kPresets.
constexpr int kOriginal = 0; // percent * 100, as monster2.txt stores it
constexpr int kPercentage = 1;

// What the rate box lets the administrator type, and the numbers Accept
// takes (a caller may pass a negative rate, which becomes 0).
constexpr NumberRange kTypedRates{0, std::numeric_limits<std::int64_t>::max(), true};
// With every int64 allowed, the check at Accept only asks whether the text is a number; the range
// is applied afterwards.
constexpr NumberRange kAnyRate{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                               true};
// The rates a drop can have, by format: Accept brings a number into them.
constexpr NumberRange kStoredRates[2] = {{0, 10000, true}, {0, 100, true}};

// The preset texts by button (Common, Standard, Card) and format.
const char* const kPresets[3][2] = {{"8000", "80"}, {"5000", "50"}, {"0.005", "0.00005"}};

} // namespace

// A value that is not above 0 (NaN included) gives "0". Percentage text passes unchanged; any
// other format is divided by 100, so "8000" becomes Format15(80).
QString DropRateAnswerText(const QString& value, int format) {
    const double number = LeadingDecimal(value);
    if (!(number > 0)) return QStringLiteral("0");
    return format != kOriginal ? value : Format15(number / 100);
}

// The globals are set before construction because the constructor's Form_Load reads them.
bool AskDropRate(QWidget* owner, const QString& value, int format) {
    DropRateValue = value;
    DropRateFormat = format;
    // This covers construction; Form_Load sets it false again before the dialog is shown.
    LoadingControls = true;
    {
        // The block destroys the dialog before DropRateAccepted is read; Accept and reject set it
        // before closing.
        wDropRate dialog(owner);
        ShowModal(dialog);
    }
    LoadingControls = false;
    return DropRateAccepted;
}

wDropRate::wDropRate(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("wDropRate"));
    setWindowTitle(QStringLiteral("Velkor: Items - Drop Rate"));
    SetFixedDialogLook(this);
    // 6225 x 2745 twips with the border and caption.
    setFixedSize(Twips(6135), Twips(2325));

    imgHeader = Named(new QLabel(this), QStringLiteral("imgHeader"));
    imgHeader->setPixmap(DropRateHeaderPicture());
    imgHeader->setGeometry(Twips(90), Twips(90), Twips(480), Twips(480));
    labHeader = Named(new QLabel(this), QStringLiteral("labHeader"));
    labHeader->setText(QStringLiteral(
        "This is the drop rate window. It allows you to enter the drop-rate for the selected item, either in a "
        "percentage (0-100%) or as a multiplication (percentage * 100) as is in the monster2.txt database file."));
    labHeader->setWordWrap(true);
    labHeader->setGeometry(Twips(660), Twips(60), Twips(5385), Twips(630));
    // width() is already fixed here, so both rules span the whole dialog.
    for (int i = 0; i < 2; ++i) HRule[i] = new MultiRule(this, QStringLiteral("HRule(%1)").arg(i));
    HRule[0]->setGeometry(0, Twips(735), width(), Twips(60));
    HRule[1]->setGeometry(0, Twips(1875), width(), Twips(60));

    labDropRate = Named(new QLabel(QStringLiteral("Drop Rate"), this), QStringLiteral("labDropRate"));
    labDropRate->setGeometry(Twips(120), Twips(885), Twips(2160), Twips(210));
    txtDropRate = new QelTextBoxXP(this, QStringLiteral("txtDropRate"));
    // Digits and one point: the rate is a number with a fraction.
    txtDropRate->SetNumberRange(kTypedRates);
    txtDropRate->SetAlignment(2);
    txtDropRate->setGeometry(Twips(120), Twips(1095), Twips(2160), Twips(315));
    // Under the rate box, each wide enough for its caption inside its rim.
    static const char* const kPresetCaptions[3] = {"Common", "Standard", "Card"};
    // Lefts and widths leave a 30-twip gap: 120 + 810 + 30 = 960, and 960 + 810 + 30 = 1800.
    static const int kPresetLeft[3] = {120, 960, 1800};
    static const int kPresetWidth[3] = {810, 810, 480};
    for (int i = 0; i < 3; ++i) {
        cmdPreset[i] = new xpcmdbutton(this, QStringLiteral("cmdPreset(%1)").arg(i));
        cmdPreset[i]->SetCaption(QString::fromLatin1(kPresetCaptions[i]));
        cmdPreset[i]->setGeometry(Twips(kPresetLeft[i]), Twips(1470), Twips(kPresetWidth[i]), Twips(315));
        connect(cmdPreset[i], &xpcmdbutton::Click, this, [this, i] { cmdPreset_Click(i); });
    }

    fraDropRateFormat =
        Named(new QGroupBox(QStringLiteral("Drop Rate Format"), this), QStringLiteral("fraDropRateFormat"));
    fraDropRateFormat->setGeometry(Twips(2400), Twips(855), Twips(3615), Twips(930));
    formats_ = new QButtonGroup(this);
    // Percentage sits on the left although its code is 1; the group's button ids are the format
    // codes.
    optDropRateFormat[kPercentage] = Named(new QRadioButton(QStringLiteral("Percentage"), fraDropRateFormat),
                                           QStringLiteral("optDropRateFormat(1)"));
    optDropRateFormat[kPercentage]->setGeometry(Twips(120), Twips(390), Twips(1200), Twips(285));
    optDropRateFormat[kOriginal] =
        Named(new QRadioButton(QStringLiteral("Original (percent * 100)"), fraDropRateFormat),
              QStringLiteral("optDropRateFormat(0)"));
    optDropRateFormat[kOriginal]->setGeometry(Twips(1350), Twips(390), Twips(2190), Twips(285));
    for (int i = 0; i < 2; ++i) {
        formats_->addButton(optDropRateFormat[i], i);
        connect(optDropRateFormat[i], &QRadioButton::clicked, this, [this, i] { optDropRateFormat_Click(i); });
    }

    cmdAccept = new xpcmdbutton(this, QStringLiteral("cmdAccept"));
    cmdAccept->SetCaption(QStringLiteral("Accept"));
    cmdAccept->setToolTip(QStringLiteral("Save any changes made and close the window.."));
    cmdAccept->setGeometry(Twips(3495), Twips(1950), Twips(1260), Twips(345));
    connect(cmdAccept, &xpcmdbutton::Click, this, &wDropRate::cmdAccept_Click);
    cmdCancel = new xpcmdbutton(this, QStringLiteral("cmdCancel"));
    cmdCancel->SetCaption(QStringLiteral("Cancel"));
    cmdCancel->setToolTip(QStringLiteral("Discard any changes made and close the window.."));
    cmdCancel->setGeometry(Twips(4815), Twips(1950), Twips(1260), Twips(345));
    connect(cmdCancel, &xpcmdbutton::Click, this, &wDropRate::cmdCancel_Click);

    // The dialog keys reach the same handlers as the buttons, so they check the rate and set the
    // acceptance the same way.
    UseDialogKeys(
        this, [this] { cmdAccept_Click(); }, [this] { cmdCancel_Click(); });
    CentreOnScreen(this);
    // Form_Load runs last, once every control it sets exists.
    Form_Load();
}

void wDropRate::Form_Load() {
    IncrementUsageCounter(QStringLiteral("DropRate Launch Total"));
    // A stale acceptance of an earlier opening must never reach this caller.
    DropRateAccepted = false;
    LoadingControls = true;
    PlaceFrameCaption(fraDropRateFormat);
    txtDropRate->SetText(DropRateValue);
    // Any format other than 0 is shown as Percentage.
    const int format = DropRateFormat == kOriginal ? kOriginal : kPercentage;
    optDropRateFormat[format]->setChecked(true);
    // LoadingControls is true, so the handler returns at once; tag_ is then set directly.
    optDropRateFormat_Click(format);
    tag_ = QString::number(format);
    LoadingControls = false;
}

// Anything not Original counts as Percentage.
int wDropRate::SelectedFormat() const { return optDropRateFormat[kOriginal]->isChecked() ? kOriginal : kPercentage; }

void wDropRate::cmdPreset_Click(int index) {
    if (index < 0 || index > 2) return;
    // The preset goes in the currently selected format, with no conversion.
    txtDropRate->SetText(QString::fromLatin1(kPresets[index][SelectedFormat()]));
}

void wDropRate::optDropRateFormat_Click(int index) {
    if (LoadingControls) return;
    const double number = LeadingDecimal(txtDropRate->Text());
    // For zero or a non-number, only the new format is recorded. Otherwise, 8000 in Original
    // becomes 80 when Percentage is clicked, and clicking the format already in tag_ changes
    // nothing.
    if (number != 0) {
        if (LeadingNumber(tag_) == index) return;
        txtDropRate->SetText(Format15(index == kPercentage ? number / 100 : number * 100));
    }
    tag_ = QString::number(index);
}

void wDropRate::cmdAccept_Click() {
    QString value = txtDropRate->Text();
    const int format = SelectedFormat();
    // A trailing "%" is dropped, so "50%" is read as 50.
    if (value.endsWith(u'%')) value.chop(1);
    // What is no number is refused, never stored as a rate of 0; a number
    // out of the range is brought into it below.
    const NumberRange& range = kStoredRates[format];
    const QString rateName = QStringLiteral("Drop Rate");
    if (CheckNumberText(value, kAnyRate) != NumberCheck::kNumber) {
        // The message shows the text as typed, "%" included, and the selected format's range.
        MsgBoxEx(NumberRefusedText(rateName, txtDropRate->Text(), range), kIconWarning, kButtonsOkay,
                 QStringLiteral("Message"), 0, 0, false, false);
        txtDropRate->txtText->setFocus();
        return;
    }
    const double number = LeadingDecimal(value);
    QString bound;
    // For example, Percentage 150 is stored as "100", and a negative rate passed in by a caller is
    // stored as "0".
    if (number < static_cast<double>(range.minimum)) {
        bound = QString::number(range.minimum);
    } else if (number > static_cast<double>(range.maximum)) {
        bound = QString::number(range.maximum);
    }
    if (!bound.isEmpty()) {
        // The rate goes in at the nearest end of the range, and the administrator is told.
        MsgBoxEx(rateName + QStringLiteral(" takes ") + DescribeNumberRange(range) + QStringLiteral("; ") +
                     txtDropRate->Text() + QStringLiteral(" is stored as ") + bound + QStringLiteral("."),
                 kIconInformation, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
        // A rate within the range keeps its typed text, minus any "%".
        value = bound;
    }
    LoadingControls = true;
    DropRateValue = value;
    DropRateFormat = format;
    DropRateAccepted = true;
    LoadingControls = false;
    // done is called directly, so the override of reject, which clears the acceptance, does not
    // run.
    done(QDialog::Accepted);
}

void wDropRate::cmdCancel_Click() { reject(); }

// QDialog also routes Escape and closing the window through reject, so every way out except Accept
// leaves DropRateAccepted false.
void wDropRate::reject() {
    DropRateAccepted = false;
    QDialog::reject();
}

} // namespace velkor
