/*
 * Runs a frameless slider popup whose range, start value, tick step and screen place come from the
 * slider globals, and whose outcome goes back through SliderResult and SliderAccepted. The
 * constructor builds the controls and then calls FillSliderWindow, so the globals must be set
 * before construction. Scrolling updates labValue. Accept, carriage return or the accept key end
 * the popup through AcceptSliderValue, and Cancel, escape or a loss of activation end it through
 * CancelSliderValue. finished_ records that an outcome was written, so closeEvent, the destructor
 * and reject write the cancel result only when nothing else has.
 */
#include "dialogs/wslider.h"

#include "core/numbers.h"
#include "ui/controls/command_button.h"
#include "ui/controls/dialog_keys.h"
#include "ui/controls/etched_rule.h"
#include "ui/controls/slider.h"
#include "ui/controls/text_box.h"
#include "ui/modal.h"
#include "ui/twips.h"
#include "ui/window_parts.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace velkor {
namespace {

constexpr int kWidthTwips = 5175;
constexpr int kHeightTwips = 1140;
// Places are compared with the screen at 15 twips per pixel: a 1024-pixel-wide screen is 15360
// twips, so the 5175-twip popup may start at most at 10185.
constexpr int kTwipsPerPixel = 15;

QRect ScreenGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, a 1024 x 768 area is assumed.
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

} // namespace

void ResetSliderGlobals() {
    SliderMin.clear();
    SliderStep = 0;
    SliderValue.clear();
    SliderLeft = 0;
    SliderTop = 0;
    SliderTarget = nullptr;
    SliderAccepted = false;
}

wSlider::wSlider(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("wSlider"));
    // A fixed dialog border without a caption: a raised panel of its own.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFont(WindowFont());
    setFixedSize(Twips(kWidthTwips), Twips(kHeightTwips));
    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::Panel);
    border->setFrameShadow(QFrame::Raised);
    border->setLineWidth(2);
    // The frame covers the whole client area to draw the raised border that a window without a
    // caption lacks.
    border->setGeometry(rect());

    sliValue = Named(new Slider(this), QStringLiteral("sliValue"));
    sliValue->setGeometry(Twips(60), Twips(60), Twips(5055), Twips(450));
    MultiRule1 = Named(new MultiRule(this), QStringLiteral("MultiRule1"));
    MultiRule1->setGeometry(Twips(30), Twips(540), Twips(5115), Twips(60));
    labValue = Named(new QLabel(this), QStringLiteral("labValue"));
    labValue->move(Twips(150), Twips(750));
    cmdAccept = Named(new xpcmdbutton(this, QStringLiteral("cmdAccept")), QStringLiteral("cmdAccept"));
    cmdAccept->SetCaption(QStringLiteral("Accept"));
    cmdAccept->setGeometry(Twips(2580), Twips(675), Twips(1230), Twips(345));
    cmdCancel = Named(new xpcmdbutton(this, QStringLiteral("cmdCancel")), QStringLiteral("cmdCancel"));
    cmdCancel->SetCaption(QStringLiteral("Cancel"));
    cmdCancel->setGeometry(Twips(3870), Twips(675), Twips(1230), Twips(345));

    connect(sliValue, &Slider::Scroll, this, &wSlider::ShowSliderValueOnScroll);
    connect(sliValue, &Slider::Change, this, &wSlider::ShowSliderValueOnChange);
    connect(sliValue, &Slider::KeyPress, this, &wSlider::SliderKeyPress);
    connect(cmdAccept, &xpcmdbutton::Click, this, &wSlider::AcceptSliderValue);
    connect(cmdCancel, &xpcmdbutton::Click, this, &wSlider::CancelSliderValue);
    UseDialogKeys(
        this, [this] { AcceptSliderValue(); }, [this] { CancelSliderValue(); });

    FillSliderWindow();
}

wSlider::~wSlider() {
    // Gone without Accept or Cancel (a close from outside): a cancel all the same.
    if (!finished_) {
        SliderResult = QStringLiteral("1");
        SliderAccepted = false;
    }
}

void wSlider::FillSliderWindow() {
    // A stale acceptance from the last showing must not reach this caller.
    SliderAccepted = false;
    // The minimum arrives as text and is rounded to a whole number; SliderMax is already a number.
    sliValue->SetMin(RoundedLeadingNumber32(SliderMin));
    // Below the minimum, the control keeps the minimum alone.
    sliValue->SetMax(SliderMax);
    sliValue->SetValue(sliValue->Min());
    // Out of range (beyond 32 bits too) lands at the nearer end.
    sliValue->SetValue(RoundedLeadingNumber32(SliderValue));
    sliValue->SetTickFrequency(SliderStep);
    // The label first shows the caller's text as given, not the clamped value; only a scroll or a
    // change replaces it with the slider's number.
    labValue->setText(SliderValue);
    labValue->adjustSize();

    const QRect screen = ScreenGeometry();
    const int screenWidth = screen.width() * kTwipsPerPixel;
    const int screenHeight = screen.height() * kTwipsPerPixel;
    // The 64-bit sum keeps a huge place from overflowing the test. The place is pulled back so the
    // right and bottom edges stay on screen and is written back into the globals; a negative place
    // is left as it is.
    if (static_cast<qint64>(SliderLeft) + kWidthTwips > screenWidth) SliderLeft = screenWidth - kWidthTwips;
    if (static_cast<qint64>(SliderTop) + kHeightTwips > screenHeight) SliderTop = screenHeight - kHeightTwips;
    move(Twips(SliderLeft), Twips(SliderTop));
}

void wSlider::ShowSliderValueOnScroll() {
    labValue->setText(QString::number(sliValue->Value()));
    labValue->adjustSize();
}

void wSlider::ShowSliderValueOnChange() { ShowSliderValueOnScroll(); }

void wSlider::SliderKeyPress(int& keyAscii) {
    // Carriage return (13) accepts and escape (27) cancels, each zeroing the key through the
    // reference; other keys pass through unchanged.
    if (keyAscii == 13) {
        keyAscii = 0;
        AcceptSliderValue();
    } else if (keyAscii == 27) {
        keyAscii = 0;
        CancelSliderValue();
    }
}

void wSlider::AcceptSliderValue() {
    // The result is the slider's integer value as text.
    SliderResult = QString::number(sliValue->Value());
    SliderAccepted = true;
    Finish(true);
}

void wSlider::CancelSliderValue() {
    SliderResult = QStringLiteral("1");
    SliderAccepted = false;
    Finish(false);
}

void wSlider::CancelSliderOnFocusLoss() {
    // A focus loss after Accept or Cancel has already finished the popup is ignored.
    if (!finished_) CancelSliderValue();
}

void wSlider::Finish(bool accepted) {
    finished_ = true;
    done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

void wSlider::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The base handler runs first. Only activation changes matter here, and none once the popup
    // has finished.
    if (event->type() != QEvent::ActivationChange || finished_) return;
    // The popup itself losing the focus: the focus moving between its own
    // controls changes no activation.
    if (isActiveWindow())
        wasActive_ = true;
    else if (wasActive_)
        CancelSliderOnFocusLoss();
}

void wSlider::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Activating on show lets the slider take keys at once, and the activation sets wasActive_, so
    // a later loss cancels.
    activateWindow();
    sliValue->setFocus();
}

void wSlider::closeEvent(QCloseEvent* event) {
    if (!finished_) {
        SliderResult = QStringLiteral("1");
        SliderAccepted = false;
        finished_ = true;
    }
    QDialog::closeEvent(event);
}

void wSlider::reject() {
    if (!finished_)
        CancelSliderValue();
    else
        QDialog::reject();
}

bool ShowSliderPopup(QWidget* owner) {
    // ShowModal returns after the popup is done; its outcome is then read from SliderAccepted,
    // which FillSliderWindow cleared when the popup was built.
    wSlider popup(owner);
    ShowModal(popup);
    return SliderAccepted;
}

} // namespace velkor
