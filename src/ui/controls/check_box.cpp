/*
 * Implements a check box drawn from state pictures: a picture label and a caption label sit inside
 * it, both transparent to the mouse, so the widget itself gets every pointer event. value_ holds 0
 * or 1, and every redraw goes through ShowPicture, which picks among the checked, unchecked,
 * pressed, hover and disabled pictures. A left click released inside the widget, or a Space press
 * and release, calls Toggle, which flips the value and emits Click; SetValue changes the value
 * without Click. A HoverPoll timer tracks hovering, and its end restores the picture and emits
 * MouseOut. The widget resizes itself to fit its caption.
 */
#include "ui/controls/check_box.h"

#include "ui/controls/control_events.h"
#include "ui/controls/hover_poll.h"
#include "ui/controls/skins.h"
#include "ui/text_room.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace velkor {
namespace {

// Poll period of the hover timer, in milliseconds.
constexpr int kHoverPollMs = 25;
// The caption's left edge in pixels, to the right of the box picture; the focus frame is placed
// from it too.
constexpr int kCaptionLeft = 18;

} // namespace

QelCheckBoxXP::QelCheckBoxXP(QWidget* parent, const QString& name) : PointerControl(parent) {
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);

    hover_ = new HoverPoll(this, QStringLiteral("tmrHover"), kHoverPollMs, HoverPoll::Edges::Outside);
    tmrHover = hover_->Timer();
    connect(hover_, &HoverPoll::Ended, this, &QelCheckBoxXP::EndHover);

    // The control takes the picture's and the caption's pointer events itself.
    imgCheckBoxXP = new QLabel(this);
    imgCheckBoxXP->setObjectName(QStringLiteral("imgCheckBoxXP"));
    imgCheckBoxXP->setGeometry(0, 0, kCheckBoxSide, kCheckBoxSide);
    imgCheckBoxXP->setAttribute(Qt::WA_TransparentForMouseEvents);
    labLabel = new QLabel(this);
    labLabel->setObjectName(QStringLiteral("labLabel"));
    labLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    SetBackColor(QApplication::palette().color(QPalette::Button));
    SetForeColor(QColor(0, 0, 0));
    labLabel->setText(name);
    DrawCheckBox();
    Refit();
}

void QelCheckBoxXP::SetValue(int value) {
    // Out-of-range values are clamped, 5 to 1 and -1 to 0; no Click is emitted.
    value_ = std::clamp(value, 0, 1);
    DrawCheckBox();
}

QString QelCheckBoxXP::Caption() const { return labLabel->text(); }

void QelCheckBoxXP::SetCaption(const QString& caption) {
    labLabel->setText(caption);
    Refit();
}

void QelCheckBoxXP::SetToolTipText(const QString& text) {
    toolTipText_ = text;
    imgCheckBoxXP->setToolTip(text);
    labLabel->setToolTip(text);
}

void QelCheckBoxXP::SetBackColor(const QColor& colour) {
    backColor_ = colour;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour);
    setPalette(palette);
}

void QelCheckBoxXP::SetForeColor(const QColor& colour) {
    foreColor_ = colour;
    // A colour set while disabled is stored but not applied to the caption.
    if (!isEnabled()) return;
    // The disabled group keeps its grey, so a disabled caption stays greyed.
    QPalette palette = labLabel->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    labLabel->setPalette(palette);
}

void QelCheckBoxXP::ShowPicture(int index) {
    // The current index is cached, so a repeated request does not reset the pixmap.
    if (index == displayedPicture_) return;
    displayedPicture_ = index;
    imgCheckBoxXP->setPixmap(CheckBoxStatePicture(index));
}

void QelCheckBoxXP::DrawCheckBox() {
    if (!isEnabled()) {
        DrawDisabledCheckBox();
        return;
    }
    ShowPicture(value_ == 1 ? kCheckChecked : kCheckUnchecked);
}

void QelCheckBoxXP::DrawDisabledCheckBox() {
    ShowPicture(value_ == 1 ? kCheckCheckedDisabled : kCheckUncheckedDisabled);
}

// Only as wide as the caption's right edge, and no higher than the box
// unless the caption's font needs it.
void QelCheckBoxXP::Refit() {
    const QString caption = labLabel->text();
    const QFontMetrics metrics(labLabel->font());
    const int captionWidth = TextWidth(labLabel->font(), caption);
    const int captionHeight = metrics.height();
    labLabel->setGeometry(kCaptionLeft, 0, captionWidth, captionHeight);
    // Example: a caption 60 pixels wide and 16 high gives a width of 78 and a height of the larger
    // of kCheckBoxSide and 16; with no caption the widget is just the box.
    const QSize fitted = caption.isEmpty() ? QSize(kCheckBoxSide, kCheckBoxSide)
                                           : QSize(kCaptionLeft + captionWidth, std::max(kCheckBoxSide, captionHeight));
    // Resizing only when the size differs ends the loop with resizeEvent, which calls Refit again.
    if (size() != fitted) resize(fitted);
}

void QelCheckBoxXP::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Refit();
}

void QelCheckBoxXP::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Enabling or disabling swaps between the normal and disabled pictures; a font change refits
    // the caption.
    if (event->type() == QEvent::EnabledChange)
        DrawCheckBox();
    else if (event->type() == QEvent::FontChange)
        Refit();
}

void QelCheckBoxXP::mousePressEvent(QMouseEvent* event) {
    // Taken whatever the button, so that its release comes back here.
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    leftPressed_ = true;
    ShowPicture(value_ == 1 ? kCheckCheckedPressed : kCheckUncheckedPressed);
    MouseArguments arguments = MouseArgumentsOf(*event);
    emit MouseDown(arguments.button, arguments.shift, arguments.x, arguments.y);
}

void QelCheckBoxXP::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    // Moves outside the strict window rectangle neither start the hover nor update the picture.
    if (!WindowRectOf(*this).ContainsStrictly(event->globalPosition().toPoint())) return;
    hover_->Begin();
    MouseArguments arguments = MouseArgumentsOf(*event);
    // The handlers may delete the control, so the guard is checked before the control is touched
    // again.
    QPointer<QelCheckBoxXP> self(this);
    emit MouseMove(arguments.button, arguments.shift, arguments.x, arguments.y);
    if (!self || !isEnabled()) return;
    if (arguments.button == 1)
        ShowPicture(value_ == 1 ? kCheckCheckedPressed : kCheckUncheckedPressed);
    else
        ShowPicture(value_ == 1 ? kCheckCheckedHover : kCheckUncheckedHover);
}

void QelCheckBoxXP::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool inside = InsideWithEdges(*this, event->position());
    // A click needs the left button pressed here and released within the edges; a left release
    // elsewhere only restores the normal picture.
    const bool click = event->button() == Qt::LeftButton && leftPressed_ && inside;
    if (event->button() == Qt::LeftButton) leftPressed_ = false;
    MouseArguments arguments = MouseArgumentsOf(*event);
    QPointer<QelCheckBoxXP> self(this);
    // MouseUp is raised before the toggle, so its handlers still see the old value.
    emit MouseUp(arguments.button, arguments.shift, arguments.x, arguments.y);
    if (!self) return;
    if (!click) {
        if (event->button() == Qt::LeftButton) DrawCheckBox();
        return;
    }
    Toggle();
}

void QelCheckBoxXP::Toggle() {
    value_ = value_ == 1 ? 0 : 1;
    DrawCheckBox();
    emit Click();
}

bool QelCheckBoxXP::Hovering() const { return hover_->Hovering(); }

void QelCheckBoxXP::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hover_->End();
}

void QelCheckBoxXP::EndHover() {
    DrawCheckBox();
    emit MouseOut();
}

// Space presses the box as the left button does and toggles it when it comes
// up, unless a KeyPress handler cancelled it (key code 0).
void QelCheckBoxXP::keyPressEvent(QKeyEvent* event) {
    const bool space = event->key() == Qt::Key_Space && !event->isAutoRepeat() && event->modifiers() == Qt::NoModifier;
    QPointer<QelCheckBoxXP> self(this);
    const int keyAscii = RaiseKeyDownAndPress(this, event);
    // Space cannot press the box while the left button holds it, nor while the control is
    // disabled.
    if (!self || !space || keyAscii == 0 || leftPressed_ || !isEnabled()) return;
    spacePressed_ = true;
    ShowPicture(value_ == 1 ? kCheckCheckedPressed : kCheckUncheckedPressed);
}

void QelCheckBoxXP::keyReleaseEvent(QKeyEvent* event) {
    const bool space = event->key() == Qt::Key_Space && !event->isAutoRepeat();
    QPointer<QelCheckBoxXP> self(this);
    RaiseKeyUp(this, event);
    // Only a Space press accepted here can toggle; if the control was disabled meanwhile, the
    // release just clears the flag.
    if (!self || !space || !spacePressed_) return;
    spacePressed_ = false;
    if (isEnabled()) Toggle();
}

void QelCheckBoxXP::focusInEvent(QFocusEvent* event) {
    PointerControl::focusInEvent(event);
    update();
}

void QelCheckBoxXP::focusOutEvent(QFocusEvent* event) {
    PointerControl::focusOutEvent(event);
    // A Space still held when the focus goes toggles nothing.
    if (spacePressed_) {
        spacePressed_ = false;
        DrawCheckBox();
    }
    update();
}

// The focus frame: a dotted rectangle round the caption (round the box when
// there is none), drawn under the caption's text.
void QelCheckBoxXP::paintEvent(QPaintEvent* event) {
    PointerControl::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::WindowText));
    pen.setDashPattern({1, 1});
    pen.setCosmetic(true);
    painter.setPen(pen);
    // With a caption, the frame starts 2 pixels left of it, at x = 16, and runs to the right edge;
    // the adjustment keeps the one-pixel line inside the widget.
    const QRect around = labLabel->text().isEmpty()
                             ? QRect(0, 0, width(), height())
                             : QRect(kCaptionLeft - 2, 0, width() - (kCaptionLeft - 2), height());
    painter.drawRect(around.adjusted(0, 0, -1, -1));
}

} // namespace velkor
