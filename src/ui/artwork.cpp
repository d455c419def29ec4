/*
 * Draws the program's pictures with QPainter at run time: a blue shield emblem bearing a V, a
 * banner that puts the emblem beside a title and a subtitle, and an icon holding the emblem at
 * three sizes. Each picture scales from the size passed in, so callers choose the pixel size.
 */
#include "ui/artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace velkor {
namespace {

// A shield-like emblem: the letter V on a blue gradient.
void DrawEmblem(QPainter& painter, const QRectF& box) {
    // The gradient runs from top to bottom, light blue to dark.
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, QColor(40, 110, 220));
    gradient.setColorAt(1, QColor(10, 40, 120));
    QPainterPath shield;
    shield.moveTo(box.left(), box.top());
    shield.lineTo(box.right(), box.top());
    // The sides run straight down to 55% of the height, then two quadratic curves meet at the
    // bottom centre to form the pointed base.
    shield.lineTo(box.right(), box.top() + box.height() * 0.55);
    shield.quadTo(box.right(), box.bottom(), box.center().x(), box.bottom());
    shield.quadTo(box.left(), box.bottom(), box.left(), box.top() + box.height() * 0.55);
    shield.closeSubpath();
    painter.fillPath(shield, gradient);
    // The outline width is a sixteenth of the box width, never under one pixel.
    painter.setPen(QPen(QColor(220, 230, 255), std::max(1.0, box.width() / 16)));
    painter.drawPath(shield);
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    font.setPixelSize(std::max(6, int(box.height() * 0.62)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("V"));
}

// Everything scales with the height. For 100 pixels the emblem is 68 by 80 at (10, 10), the
// 42-pixel title sits in a band 68 pixels tall starting at x = 98, and the 16-pixel subtitle sits
// in the 32 pixels below.
QPixmap Banner(QSize size, const QString& subtitle) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = size.height() * 0.8;
    const QRectF emblem(size.height() * 0.1, size.height() * 0.1, side * 0.85, side);
    DrawEmblem(painter, emblem);
    QFont title(QStringLiteral("Tahoma"));
    title.setBold(true);
    title.setPixelSize(std::max(8, int(size.height() * 0.42)));
    painter.setFont(title);
    painter.setPen(QColor(10, 40, 120));
    const QRectF textBox(emblem.right() + size.height() * 0.2, 0, size.width() - emblem.right(), size.height() * 0.68);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Velkor"));
    QFont small(QStringLiteral("Tahoma"));
    small.setPixelSize(std::max(6, int(size.height() * 0.16)));
    painter.setFont(small);
    painter.setPen(QColor(90, 90, 90));
    painter.drawText(QRectF(textBox.left(), textBox.bottom(), textBox.width(), size.height() - textBox.bottom()),
                     Qt::AlignLeft | Qt::AlignTop, subtitle);
    return pixmap;
}

} // namespace

QPixmap SplashPicture(QSize size) { return Banner(size, QStringLiteral("Durnap server administration - loading..")); }

QPixmap LogoPicture(QSize size) { return Banner(size, QStringLiteral("Durnap server administration")); }

QIcon ProgramIcon() {
    QIcon icon;
    for (int side : {16, 32, 48}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // For 16 pixels the emblem box is 12.8 by 15 at (1.6, 0.5), centred across and half a
        // pixel below the top.
        DrawEmblem(painter, QRectF(side * 0.1, 0.5, side * 0.8, side - 1.0));
        // Painting is ended before the pixmap is added, so the icon takes the finished drawing.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap BlankPicture(QSize size) {
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace velkor
