/*
 * Draws the Account Editor's two 24-pixel toolbar pictures with antialiased QPainter calls onto a
 * blank picture.
 */
#include "editors/accounts/accounts_editor_art.h"

#include "ui/artwork.h"

#include <QPainter>
#include <QPainterPath>

namespace velkor {
namespace {

constexpr int kSize = 24;

// Draws one figure: a head circle of radius 3.5 times scale, and shoulders as a closed cubic curve
// 12 times scale wide and 8 high, starting 4.5 times scale below the head's centre.
void Person(QPainter& p, QPointF head, qreal scale, const QColor& colour) {
    p.setBrush(colour);
    p.setPen(QPen(colour.darker(150), 1));
    p.drawEllipse(head, 3.5 * scale, 3.5 * scale);
    QPainterPath body;
    const QPointF top(head.x(), head.y() + 4.5 * scale);
    body.moveTo(top.x() - 6 * scale, top.y() + 8 * scale);
    body.cubicTo(top.x() - 6 * scale, top.y(), top.x() + 6 * scale, top.y(), top.x() + 6 * scale, top.y() + 8 * scale);
    body.closeSubpath();
    p.drawPath(body);
}

} // namespace

QPixmap AccountsPagePicture() {
    QPixmap picture = BlankPicture(QSize(kSize, kSize));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The back figure is drawn first, smaller and paler, so the front one covers part of it.
    Person(p, QPointF(15.5, 6.5), 0.9, QColor(120, 150, 200));
    Person(p, QPointF(9, 9), 1.0, QColor(40, 90, 190));
    return picture;
}

QPixmap PruningPagePicture() {
    QPixmap picture = BlankPicture(QSize(kSize, kSize));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The list being pruned.
    p.setPen(QPen(QColor(110, 110, 110), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 2.5, 12, 16));
    // Four rules spaced 3.5 apart stand for the list's lines.
    for (int i = 0; i < 4; ++i) p.drawLine(QPointF(6, 6.5 + i * 3.5), QPointF(13, 6.5 + i * 3.5));
    // The shears.
    p.setPen(QPen(QColor(60, 60, 60), 1.6));
    p.drawLine(QPointF(9, 12), QPointF(21, 21));
    p.drawLine(QPointF(21, 12), QPointF(9, 21));
    p.setBrush(QColor(200, 40, 40));
    p.setPen(QPen(QColor(120, 20, 20), 1));
    // The two red circles are the handles at the lower ends of the crossed blades.
    p.drawEllipse(QPointF(8.5, 20.5), 2.5, 2.5);
    p.drawEllipse(QPointF(21.5, 20.5), 2.5, 2.5);
    return picture;
}

} // namespace velkor
