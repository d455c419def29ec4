/*
 * Draws two small pictures, a slider glyph and a blade with a blue plus, on blank pixmaps from
 * BlankPicture. Each function paints in fixed pixel coordinates with its own painter and returns
 * the pixmap.
 */
#include "dialogs/dialog_art.h"

#include "ui/artwork.h"

#include <QPainter>
#include <QPainterPath>

namespace velkor {

QPixmap SliderButtonPicture() {
    QPixmap picture = BlankPicture(QSize(16, 16));
    QPainter p(&picture);
    // A dark line with a white line one pixel below gives the groove an etched look.
    p.setPen(QColor(90, 90, 100));
    p.drawLine(2, 8, 13, 8);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(2, 9, 13, 9);
    // These are tick dots at x 2, 5, 8 and 11 on row 13.
    for (int x = 2; x <= 13; x += 3) {
        p.setPen(QColor(120, 120, 130));
        p.drawPoint(x, 13);
    }
    // The handle is a pentagon, 7 to 11 wide, whose tip at (9,11) points down across the groove.
    QPainterPath handle;
    handle.moveTo(7, 3);
    handle.lineTo(11, 3);
    handle.lineTo(11, 9);
    handle.lineTo(9, 11);
    handle.lineTo(7, 9);
    handle.closeSubpath();
    // Antialiasing is turned on only here, so the groove and the ticks drawn before stay
    // pixel-sharp.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(30, 70, 160));
    p.setBrush(QColor(90, 140, 230));
    p.drawPath(handle);
    return picture;
}

QPixmap EquipmentHeaderPicture() {
    QPixmap picture = BlankPicture(QSize(32, 32));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The blade, from the lower left to the upper right.
    QPainterPath blade;
    blade.moveTo(6, 22);
    blade.lineTo(22, 6);
    blade.lineTo(26, 4);
    blade.lineTo(24, 8);
    blade.lineTo(8, 24);
    blade.closeSubpath();
    p.setPen(QColor(80, 86, 100));
    p.setBrush(QColor(214, 220, 232));
    p.drawPath(blade);
    p.setPen(QPen(QColor(150, 100, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(4, 20, 10, 26); // the guard
    p.setPen(QPen(QColor(110, 70, 30), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(6, 26, 3, 29); // the grip
    // The plus of a refinement.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 69, 214));
    // The 13-pixel circle at (18,18) reaches 31, the last column of the 32-pixel picture.
    p.drawEllipse(QRectF(18, 18, 13, 13));
    p.setBrush(Qt::white);
    // Two 2 x 8 bars centred on (24.5,24.5), the circle's centre, form the plus.
    p.drawRect(QRectF(23.5, 20.5, 2, 8));
    p.drawRect(QRectF(20.5, 23.5, 8, 2));
    return picture;
}

} // namespace velkor
