/*
 * Draws the 32 x 32 header pictures of the drop-rate dialog and the item picker, antialiased, on
 * blank pixmaps.
 */
#include "dialogs/item_dialog_art.h"

#include "ui/artwork.h"

#include <QPainter>
#include <QPainterPath>

namespace velkor {

QPixmap DropRateHeaderPicture() {
    QPixmap picture = BlankPicture(QSize(32, 32));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(240, 200, 70));
    // A 22-pixel coin; the diagonal line and the two small circles inside it form a percent sign.
    p.drawEllipse(QRectF(3, 3, 22, 22));
    p.setPen(QPen(QColor(150, 110, 20), 2));
    p.drawLine(QPointF(9, 19), QPointF(19, 9));
    p.drawEllipse(QRectF(8, 8, 4, 4));
    p.drawEllipse(QRectF(16, 16, 4, 4));
    // The fall.
    p.setPen(QPen(QColor(0, 69, 214), 2, Qt::SolidLine, Qt::RoundCap));
    // A shaft at x 28 from y 6 to 26, with two strokes back to (25,23) and (31,23), makes a
    // downward arrow.
    p.drawLine(QPointF(28, 6), QPointF(28, 26));
    p.drawLine(QPointF(28, 26), QPointF(25, 23));
    p.drawLine(QPointF(28, 26), QPointF(31, 23));
    return picture;
}

QPixmap ItemsListHeaderPicture() {
    QPixmap picture = BlankPicture(QSize(32, 32));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bag;
    bag.moveTo(4, 14);
    // Two quadratic curves from (4,14) down to the bottom at y 30 and back up to (22,14) give the
    // bag's body.
    bag.quadTo(2, 30, 13, 30);
    bag.quadTo(24, 30, 22, 14);
    bag.closeSubpath();
    p.setPen(QColor(110, 70, 30));
    p.setBrush(QColor(180, 120, 60));
    p.drawPath(bag);
    p.drawRoundedRect(QRectF(6, 10, 14, 5), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // A white sheet on the right with four blue lines at y 4.5, 7.5, 10.5 and 13.5.
    p.drawRect(QRectF(20, 2, 11, 15));
    p.setBrush(QColor(0, 69, 214));
    for (int i = 0; i < 4; ++i) p.drawRect(QRectF(22, 4.5 + i * 3, 7, 1.5));
    return picture;
}

} // namespace velkor
