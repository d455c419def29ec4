#include "ui/controls/command_button.h"

#include "ui/controls/control_events.h"
#include "ui/controls/hover_poll.h"
#include "ui/controls/skins.h"
#include "ui/text_room.h"
#include "ui/twips.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>

namespace velkor {
namespace {

constexpr int kHoverPollMs = 10;
constexpr int kIconSide = 16;

const QColor kCaptionEnabled(0, 0, 0);
const QColor kCaptionDisabled(161, 161, 146);
const QColor kFocusMark(0, 0, 0);
// The focus rectangle lies this far inside the border; a caption keeps a
// pixel clear of it on either side.
constexpr int kFocusInset = 3;
constexpr int kCaptionRoom = kFocusInset + 2;
constexpr int kNarrowestStretch = 90;

} // namespace

std::array<SkinPiece, 9> ButtonSkinPieces(QSize size) {
    const int w = size.width();
    const int h = size.height();
    return {{
        {{0, 0, 3, 3}, {0, 0, 3, 3}},           // top-left corner
        {{w - 3, 0, 3, 3}, {15, 0, 3, 3}},      // top-right corner
        {{w - 3, h - 3, 3, 3}, {15, 18, 3, 3}}, // bottom-right corner
        {{0, h - 3, 3, 3}, {0, 18, 3, 3}},      // bottom-left corner
        {{3, 0, w - 6, 3}, {3, 0, 12, 3}},      // top edge
        {{w - 3, 3, 3, h - 6}, {15, 3, 3, 15}}, // right edge
        {{0, 3, 3, h - 6}, {0, 3, 3, 15}},      // left edge
        {{3, h - 3, w - 6, 3}, {3, 18, 12, 3}}, // bottom edge
        {{3, 3, w - 6, h - 6}, {3, 3, 12, 15}}, // centre
    }};
}

xpcmdbutton::xpcmdbutton(QWidget* parent, const QString& name) : PointerControl(parent) {
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);

    hover_ = new HoverPoll(this, QStringLiteral("Timer1"), kHoverPollMs, HoverPoll::Edges::Inside);
    Timer1 = hover_->Timer();
    connect(hover_, &HoverPoll::Ended, this, &xpcmdbutton::EndHover);

    labCaption = new QLabel(this);
    labCaption->setObjectName(QStringLiteral("labCaption"));
    labCaption->setAlignment(Qt::AlignCenter);
    // The button takes the label's pointer events itself, in its own coordinates.
    labCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = labCaption->palette();
    palette.setColor(QPalette::WindowText, kCaptionEnabled);
    labCaption->setPalette(palette);

    SetCaption(name);
    resize(Twips(1485), Twips(345));
    RedrawState();
}

void xpcmdbutton::SetCaption(const QString& caption) {
    caption_ = caption;
    labCaption->setText(caption);
    PlaceCaption();
}

void xpcmdbutton::SetState(int state) {
    state_ = state;
    RedrawState();
}

void xpcmdbutton::SetPictureNormal(const QPixmap& picture) {
    picture_ = picture;
    RedrawState();
    PlaceCaption();
}

void xpcmdbutton::RedrawState() {
    if (state_ == 1)
        normalCell_ = kButtonCellDefault;
    else if (state_ == 0)
        normalCell_ = kButtonCellNormal;
    DrawCell(isEnabled() ? normalCell_ : kButtonCellDisabled);
}

void xpcmdbutton::DrawCell(int cell) {
    if (cell == displayedCell_) return;
    displayedCell_ = cell;
    update();
}

// The caption is centred; with an icon, icon, a 3-pixel gap and caption are
// centred as one group (an icon alone stands near the middle).
void xpcmdbutton::PlaceCaption() {
    // A caption too wide to keep clear of the focus rectangle is drawn a
    // little narrower, as far as it needs; any other takes the button's font.
    labCaption->setFont(QFont());
    const int room = width() - 2 * kCaptionRoom;
    const int fullWidth = caption_.isEmpty() ? 0 : TextWidth(font(), caption_);
    if (picture_.isNull() && room > 0 && fullWidth > room) {
        // Only a little: a button much too narrow for its caption stays plainly so.
        QFont narrower = font();
        for (int stretch = 99; stretch >= kNarrowestStretch; --stretch) {
            narrower.setStretch(stretch);
            if (TextWidth(narrower, caption_) <= room) {
                labCaption->setFont(narrower);
                break;
            }
        }
    }
    const QFontMetrics metrics(labCaption->font());
    const int captionWidth = caption_.isEmpty() ? 0 : TextWidth(labCaption->font(), caption_);
    const int captionHeight = metrics.height();
    const int top = (height() - captionHeight) / 2;
    int left = (width() - captionWidth) / 2 + 1;
    if (!picture_.isNull()) {
        const int iconWidth = qRound(picture_.deviceIndependentSize().width());
        left = (width() - captionWidth) / 2 + iconWidth / 2 + (caption_.isEmpty() ? 6 : 3);
    }
    labCaption->setGeometry(left, top, captionWidth, captionHeight);
    update();
}

QRect xpcmdbutton::IconRect() const {
    if (picture_.isNull()) return QRect();
    const int iconWidth = qRound(picture_.deviceIndependentSize().width());
    return QRect(labCaption->x() - iconWidth - 3, labCaption->y() / 2, kIconSide, kIconSide);
}

void xpcmdbutton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPixmap cell = ButtonSkinCell(displayedCell_);
    for (const SkinPiece& piece : ButtonSkinPieces(size())) {
        if (piece.target.width() <= 0 || piece.target.height() <= 0) continue;
        painter.drawPixmap(piece.target, cell, piece.source);
    }
    if (!picture_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Disabled, the picture greys with the caption.
        if (isEnabled()) {
            painter.drawPixmap(IconRect(), picture_);
        } else {
            QStyleOption option;
            option.initFrom(this);
            painter.drawPixmap(IconRect(), style()->generatedIconPixmap(QIcon::Disabled, picture_, &option));
        }
    }
    if (hasFocus()) {
        // The keyboard focus: a dotted rectangle inside the border.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setPen(QPen(kFocusMark, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1));
    }
}

void xpcmdbutton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void xpcmdbutton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void xpcmdbutton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RedrawState();
    PlaceCaption();
}

void xpcmdbutton::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    RedrawState();
}

void xpcmdbutton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        RedrawState();
        QPalette palette = labCaption->palette();
        const QColor colour = isEnabled() ? kCaptionEnabled : kCaptionDisabled;
        // A disabled label paints from the disabled group, so both groups get the colour.
        palette.setColor(QPalette::Active, QPalette::WindowText, colour);
        palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
        palette.setColor(QPalette::Disabled, QPalette::WindowText, colour);
        labCaption->setPalette(palette);
    } else if (event->type() == QEvent::FontChange) {
        PlaceCaption();
    }
}

void xpcmdbutton::mousePressEvent(QMouseEvent* event) {
    event->accept();
    MouseArguments arguments = MouseArgumentsOf(*event);
    QPointer<xpcmdbutton> self(this);
    emit MouseDown(arguments.button, arguments.shift, arguments.x, arguments.y);
    if (self && arguments.button == 1) DrawCell(kButtonCellPressed);
}

void xpcmdbutton::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!InsideWithEdges(*this, event->position())) return;
    // The hover lasts until the poll or the leave event finds the cursor gone.
    hover_->Begin();
    MouseArguments arguments = MouseArgumentsOf(*event);
    QPointer<xpcmdbutton> self(this);
    emit MouseMove(arguments.button, arguments.shift, arguments.x, arguments.y);
    if (!self) return;
    DrawCell(arguments.button == 1 ? kButtonCellPressed : kButtonCellHover);
}

void xpcmdbutton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool inside = InsideWithEdges(*this, event->position());
    RedrawState();
    MouseArguments arguments = MouseArgumentsOf(*event);
    QPointer<xpcmdbutton> self(this);
    emit MouseUp(arguments.button, arguments.shift, arguments.x, arguments.y);
    if (self && inside && arguments.button == 1) emit Click();
}

bool xpcmdbutton::Hovering() const { return hover_->Hovering(); }

void xpcmdbutton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hover_->End();
}

void xpcmdbutton::EndHover() {
    QPointer<xpcmdbutton> self(this);
    emit MouseOut();
    if (self) RedrawState();
}

void xpcmdbutton::keyPressEvent(QKeyEvent* event) { RaiseKeyDownAndPress(this, event); }

void xpcmdbutton::keyReleaseEvent(QKeyEvent* event) { RaiseKeyUp(this, event); }

} // namespace velkor
