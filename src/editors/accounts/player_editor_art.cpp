/*
 * Paints the editor's small pictures with QPainter on blank pixmaps, with antialiasing on in each.
 * The 32x32 header is a ruled sheet with a figure; the 16x16 ones are a green tick for the status,
 * a map with a pin, and one icon per page key. Figure draws a round head over an arched body,
 * scaled from the head's centre, and serves both the header and the attributes page. Sheet draws a
 * bordered white rectangle with evenly spaced ruled lines.
 */
#include "editors/accounts/player_editor_art.h"

#include "ui/artwork.h"

#include <QPainter>
#include <QPainterPath>

namespace velkor {
namespace {

// The head has radius 2.5*scale, and the body's top point sits 3.2*scale below the head's centre.
// The body is a cubic arch 9*scale wide whose base lies 6*scale below that top point, closed by a
// straight line. At scale 2.0 on (10,10), as in the header: head radius 5, top at y 16.4, base at
// y 28.4 from x 1 to 19.
void Figure(QPainter& p, QPointF head, qreal scale, const QColor& colour) {
    p.setBrush(colour);
    p.setPen(QPen(colour.darker(150), 1));
    p.drawEllipse(head, 2.5 * scale, 2.5 * scale);
    QPainterPath body;
    const QPointF top(head.x(), head.y() + 3.2 * scale);
    body.moveTo(top.x() - 4.5 * scale, top.y() + 6 * scale);
    body.cubicTo(top.x() - 4.5 * scale, top.y(), top.x() + 4.5 * scale, top.y(), top.x() + 4.5 * scale,
                 top.y() + 6 * scale);
    body.closeSubpath();
    p.drawPath(body);
}

void Sheet(QPainter& p, const QRectF& rect, int lines) {
    p.setPen(QPen(QColor(110, 110, 110), 1));
    p.setBrush(Qt::white);
    p.drawRect(rect);
    // Lines are spread over the height less 4, and qMax keeps a line count of 0 from dividing by
    // zero. For the header's 22-high sheet with 5 lines the step is 3.6, giving lines at y 7.5,
    // 11.1, 14.7, 18.3 and 21.9.
    const qreal step = (rect.height() - 4) / qMax(lines, 1);
    for (int i = 0; i < lines; ++i)
        p.drawLine(QPointF(rect.left() + 2, rect.top() + 3 + i * step),
                   QPointF(rect.right() - 2, rect.top() + 3 + i * step));
}

} // namespace

QPixmap PlayerEditorHeaderPicture() {
    QPixmap picture = BlankPicture(QSize(32, 32));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The sheet is drawn first so that the figure, reaching x 19, covers its left edge at 14.5.
    Sheet(p, QRectF(14.5, 4.5, 15, 22), 5);
    Figure(p, QPointF(10, 10), 2.0, QColor(40, 90, 190));
    return picture;
}

QPixmap PlayerEditorStatusPicture() {
    QPixmap picture = BlankPicture(QSize(16, 16));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 100, 30), 1));
    p.setBrush(QColor(90, 190, 80));
    p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    p.setPen(QPen(Qt::white, 1.6));
    p.drawLine(QPointF(5.2, 8.2), QPointF(7.3, 10.4));
    p.drawLine(QPointF(7.3, 10.4), QPointF(11, 5.8));
    return picture;
}

QPixmap MapButtonPicture() {
    QPixmap picture = BlankPicture(QSize(16, 16));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 110, 60), 1));
    p.setBrush(QColor(170, 210, 140));
    p.drawRect(QRectF(1.5, 3.5, 13, 10));
    p.setPen(QPen(QColor(60, 120, 200), 1));
    p.drawLine(QPointF(2, 10), QPointF(14, 6));
    p.setPen(QPen(QColor(130, 20, 20), 1));
    p.setBrush(QColor(220, 40, 40));
    p.drawEllipse(QPointF(8, 5), 2.5, 2.5);
    p.drawLine(QPointF(8, 7.5), QPointF(8, 11));
    return picture;
}

QPixmap PlayerEditorPagePicture(const QString& key) {
    QPixmap picture = BlankPicture(QSize(16, 16));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    if (key == u"_statistics") {
        // A bar chart.
        p.setPen(Qt::NoPen);
        const QColor bars[] = {QColor(40, 90, 190), QColor(60, 160, 80), QColor(200, 120, 30)};
        const qreal heights[] = {7, 11, 5};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(bars[i]);
            // Bars stand on y 14 at x 2, 6.5 and 11, each 3.5 wide, so their tops lie at y 7, 3
            // and 9.
            p.drawRect(QRectF(2 + i * 4.5, 14 - heights[i], 3.5, heights[i]));
        }
        p.setPen(QPen(QColor(80, 80, 80), 1));
        p.drawLine(QPointF(1, 14.5), QPointF(15, 14.5));
    } else if (key == u"_attributes") {
        // At scale 1.3 the body's base lands at y 15.96 (4 + 4.16 + 7.8), just inside the picture.
        Figure(p, QPointF(8, 4), 1.3, QColor(40, 90, 190));
    } else if (key == u"_equipment" || key == u"_general") {
        // A bag.
        p.setPen(QPen(QColor(110, 70, 30), 1));
        p.setBrush(QColor(190, 140, 80));
        p.drawRoundedRect(QRectF(2.5, 5.5, 11, 9), 2, 2);
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: 0 to 180*16 is the upper half, a handle over the
        // bag.
        p.drawArc(QRectF(5, 2, 6, 7), 0, 180 * 16);
    } else if (key == u"_location") {
        p.setPen(QPen(QColor(130, 20, 20), 1));
        p.setBrush(QColor(220, 40, 40));
        QPainterPath pin;
        pin.moveTo(8, 15);
        pin.cubicTo(2, 8, 3, 1.5, 8, 1.5);
        pin.cubicTo(13, 1.5, 14, 8, 8, 15);
        p.drawPath(pin);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 6), 2, 2);
    } else if (key == u"_weapon") {
        p.setPen(QPen(QColor(90, 90, 100), 2));
        p.drawLine(QPointF(3, 13), QPointF(13, 3));
        p.setPen(QPen(QColor(120, 70, 30), 2));
        p.drawLine(QPointF(2, 10), QPointF(6, 14));
    } else if (key == u"_wearable") {
        // A helmet.
        p.setPen(QPen(QColor(80, 80, 90), 1));
        p.setBrush(QColor(170, 170, 185));
        // As with the bag's handle, the chord keeps the upper half of the ellipse, a dome.
        p.drawChord(QRectF(2.5, 3.5, 11, 13), 0, 180 * 16);
        p.drawRect(QRectF(2.5, 9.5, 11, 2));
    } else if (key == u"_cards") {
        p.setPen(QPen(QColor(110, 90, 30), 1));
        p.setBrush(QColor(240, 220, 150));
        p.drawRoundedRect(QRectF(3.5, 1.5, 9, 13), 1.5, 1.5);
        p.setBrush(QColor(200, 60, 60));
        p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
    } else if (key == u"_petitems") {
        // A paw.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 80, 50));
        p.drawEllipse(QPointF(8, 10.5), 3.5, 3);
        for (const QPointF toe : {QPointF(3.5, 6.5), QPointF(6.5, 4), QPointF(9.5, 4), QPointF(12.5, 6.5)})
            p.drawEllipse(toe, 1.6, 1.8);
    } else {
        // Any other key gets a plain grey square.
        p.setPen(QPen(QColor(110, 110, 110), 1));
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
    }
    return picture;
}

} // namespace velkor
