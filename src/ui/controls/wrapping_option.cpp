/*
 * Draws a radio button whose caption wraps inside the style's contents rectangle. paintEvent has
 * the style draw only the indicator, with an empty caption and no focus state. It then draws the
 * caption itself with kCaptionFlags and, while focused, a focus frame around the wrapped text.
 * hitButton accepts a click anywhere in the widget.
 */
#include "ui/controls/wrapping_option.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace velkor {

QRect WrappingOption::CaptionRoom() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
}

void WrappingOption::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // With the caption cleared and the focus bit removed, the style draws neither a caption nor a
    // focus frame; both are drawn below at the wrapped size.
    option.text.clear();
    option.state &= ~QStyle::State_HasFocus;
    painter.drawControl(QStyle::CE_RadioButton, option);
    const QRect room = CaptionRoom();
    painter.drawItemText(room, kCaptionFlags, option.palette, isEnabled(), caption, QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The frame hugs the text as laid out with the same flags, widened by one pixel on each
        // side.
        focus.rect = painter.fontMetrics().boundingRect(room, kCaptionFlags, caption).adjusted(-1, 0, 1, 0);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool WrappingOption::hitButton(const QPoint& pos) const { return rect().contains(pos); }

} // namespace velkor
