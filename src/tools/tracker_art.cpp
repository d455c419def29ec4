/*
 * Paints the tracker window's icons with QPainter onto blank pixmaps: a globe with an arc for the
 * header, and a card whose number of lines tells the basic page (one line) from the additional
 * page (three).
 */
#include "tools/tracker_art.h"

#include "ui/artwork.h"

#include <QPainter>
#include <QPainterPath>

namespace velkor {
namespace {

QPixmap Card(int lines) {
    QPixmap picture = BlankPicture(QSize(24, 24));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 70, 140), 1.2));
    painter.setBrush(QColor(245, 248, 255));
    painter.drawRoundedRect(QRectF(2.5, 4.5, 19, 15), 2, 2);
    painter.setPen(QPen(QColor(0, 69, 214), 1.6));
    // Lines start at y 9 and step 3.5 down, so three lines sit at 9, 12.5 and 16, above the card's
    // lower edge at 19.5; the first reaches x 18, the others 15.
    for (int i = 0; i < lines; ++i) painter.drawLine(QPointF(6, 9 + i * 3.5), QPointF(i == 0 ? 18 : 15, 9 + i * 3.5));
    return picture;
}

} // namespace

QPixmap TrackerHeaderPicture() {
    QPixmap picture = BlankPicture(QSize(40, 40));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 60, 130), 1.5));
    painter.setBrush(QColor(110, 170, 235));
    painter.drawEllipse(QRectF(4, 8, 26, 26));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(11, 8, 12, 26));
    painter.drawLine(QPointF(4, 21), QPointF(30, 21));
    painter.setPen(QPen(QColor(230, 120, 20), 2));
    // Arc angles are in sixteenths of a degree: 90 * 16 draws a quarter from the 3 o'clock point
    // anticlockwise to 12 o'clock.
    painter.drawArc(QRectF(22, 2, 14, 14), 0, 90 * 16);
    painter.drawArc(QRectF(26, 6, 6, 6), 0, 90 * 16);
    return picture;
}

QPixmap TrackerBasicPagePicture() { return Card(1); }

QPixmap TrackerAdditionalPagePicture() { return Card(3); }

} // namespace velkor
