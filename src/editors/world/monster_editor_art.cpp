/*
 * Draws the Monster Editor's three pictures with QPainter onto blank pixmaps of the requested
 * size. Body draws the rounded body, shine, eyes and smile, all as shares of its rect, so every
 * picture scales with its size. StandingMonster adds a soft shadow and places the body from a top
 * share of the height down to 0.88. The header and hidden pictures differ in top, colour and wink,
 * and the hidden one adds a hat. The status picture draws the body alone over nearly all of its
 * area.
 */
#include "editors/world/monster_editor_art.h"

#include "ui/artwork.h"

#include <QPainter>
#include <QPainterPath>

namespace velkor {
namespace {

// The monster's body within rect, with its eyes open or one of them winking.
void Body(QPainter& p, const QRectF& rect, const QColor& colour, bool winking) {
    const qreal w = rect.width();
    const qreal h = rect.height();
    QPainterPath body;
    // The outline starts at the bottom left and runs as two cubic curves over the top to the
    // bottom right. Control points 0.02w outside the rect make the sides bulge.
    body.moveTo(rect.left() + w * 0.08, rect.bottom());
    body.cubicTo(rect.left() - w * 0.02, rect.top() + h * 0.35, rect.left() + w * 0.25, rect.top(), rect.center().x(),
                 rect.top());
    body.cubicTo(rect.right() - w * 0.25, rect.top(), rect.right() + w * 0.02, rect.top() + h * 0.35,
                 rect.right() - w * 0.08, rect.bottom());
    body.closeSubpath();
    QLinearGradient shade(rect.topLeft(), rect.bottomRight());
    shade.setColorAt(0, colour.lighter(150));
    shade.setColorAt(1, colour.darker(130));
    p.setBrush(shade);
    // The outline is w/40 wide, but never thinner than 1: w 80 gives 2 and w 20 gives 1.
    p.setPen(QPen(colour.darker(200), std::max<qreal>(1, w / 40)));
    p.drawPath(body);

    // A shine on its head.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QRectF(rect.left() + w * 0.28, rect.top() + h * 0.12, w * 0.16, h * 0.1));

    const qreal eyeY = rect.top() + h * 0.5;
    const qreal eyeR = w * 0.07;
    p.setBrush(QColor(30, 30, 40));
    // Eyes are ellipses 0.8 times as wide as they are tall. The left one is at 0.36w, and the
    // right one is at 0.64w or replaced by a wink.
    p.drawEllipse(QPointF(rect.left() + w * 0.36, eyeY), eyeR * 0.8, eyeR);
    if (winking) {
        p.setPen(QPen(QColor(30, 30, 40), std::max<qreal>(1, w / 30), Qt::SolidLine, Qt::RoundCap));
        // The wink is a short line from 0.58w to 0.72w, rising by 0.03h, where the right eye would
        // be.
        p.drawLine(QPointF(rect.left() + w * 0.58, eyeY), QPointF(rect.left() + w * 0.72, eyeY - h * 0.03));
        p.setPen(Qt::NoPen);
    } else {
        p.drawEllipse(QPointF(rect.left() + w * 0.64, eyeY), eyeR * 0.8, eyeR);
    }
    // A small smile.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 30, 40), std::max<qreal>(1, w / 40), Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree: starting at 200 degrees and spanning 140 draws
    // the lower curve, the smile.
    p.drawArc(QRectF(rect.left() + w * 0.42, eyeY + h * 0.08, w * 0.16, h * 0.12), 200 * 16, 140 * 16);
}

// The monster standing on its shadow, its top at the given share of the height.
void StandingMonster(QPainter& p, QSize size, qreal top, const QColor& colour, bool winking) {
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QRectF(w * 0.15, h * 0.84, w * 0.7, h * 0.1));
    // The body runs from top × h down to 0.88h, so a top of 0.2 gives a body 0.68h tall. The
    // shadow at 0.84h to 0.94h lies under the body's bottom edge.
    Body(p, QRectF(w * 0.12, h * top, w * 0.76, h * (0.88 - top)), colour, winking);
}

} // namespace

QPixmap MonsterHeaderPicture(QSize size) {
    QPixmap picture = BlankPicture(size);
    QPainter p(&picture);
    StandingMonster(p, size, 0.2, QColor(232, 110, 150), false);
    return picture;
}

QPixmap MonsterHiddenPicture(QSize size) {
    QPixmap picture = BlankPicture(size);
    QPainter p(&picture);
    StandingMonster(p, size, 0.3, QColor(120, 190, 90), true);
    const qreal w = size.width();
    const qreal h = size.height();
    // The party hat.
    QPainterPath hat;
    // The hat's base at 0.33h lies just below the hidden monster's top at 0.3h, so it overlaps the
    // head. Its tip at 0.04h carries the yellow ball at 0.05h.
    hat.moveTo(w * 0.36, h * 0.33);
    hat.lineTo(w * 0.5, h * 0.04);
    hat.lineTo(w * 0.64, h * 0.33);
    hat.closeSubpath();
    p.setBrush(QColor(70, 120, 230));
    p.setPen(QPen(QColor(30, 60, 140), 1));
    p.drawPath(hat);
    p.setBrush(QColor(250, 210, 60));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w * 0.5, h * 0.05), w * 0.045, w * 0.045);
    return picture;
}

QPixmap MonsterStatusPicture(QSize size) {
    QPixmap picture = BlankPicture(size);
    QPainter p(&picture);
    // There is no StandingMonster here, so antialiasing is set directly.
    p.setRenderHint(QPainter::Antialiasing);
    Body(p, QRectF(size.width() * 0.05, size.height() * 0.1, size.width() * 0.9, size.height() * 0.85),
         QColor(232, 110, 150), false);
    return picture;
}

} // namespace velkor
