/*
 * Draws the Helper Tools window's small pictures with QPainter on antialiased blank pictures of
 * 32, 24 or 16 pixels. Disk, Folder and Sheet lay out their parts as fractions of the box they are
 * given, so a picture only chooses a box and a colour. FitStatusLine prepares the status text so
 * that a wrapped line can always break.
 */
#include "tools/helper_tools_art.h"

#include "ui/artwork.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace velkor {
namespace {

// The outline is the fill darkened. The top part covers the middle half of the width and 35% of
// the height. The lower part covers 20% to 80% of the width and the bottom 45% of the height.
void Disk(QPainter& p, QRectF box, const QColor& colour) {
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    p.drawRoundedRect(box, 2, 2);
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(QRectF(box.left() + box.width() * 0.25, box.top(), box.width() * 0.5, box.height() * 0.35));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(box.left() + box.width() * 0.2, box.top() + box.height() * 0.55, box.width() * 0.6,
                      box.height() * 0.45));
}

// The back is one path, drawn lighter. Its tab rises from 20% of the height to the top, between
// 40% and 50% of the width. The front face, in the given colour, covers the lower 65%.
void Folder(QPainter& p, QRectF box, const QColor& colour) {
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(colour.lighter(115));
    QPainterPath tab;
    tab.moveTo(box.left(), box.top() + box.height() * 0.2);
    tab.lineTo(box.left() + box.width() * 0.4, box.top() + box.height() * 0.2);
    tab.lineTo(box.left() + box.width() * 0.5, box.top());
    tab.lineTo(box.right(), box.top());
    tab.lineTo(box.right(), box.bottom());
    tab.lineTo(box.left(), box.bottom());
    tab.closeSubpath();
    p.drawPath(tab);
    p.setBrush(colour);
    p.drawRect(QRectF(box.left(), box.top() + box.height() * 0.35, box.width(), box.height() * 0.65));
}

// The rules lie at i/4.5 of the height. For the 18-high sheet of RegistrationPagePicture they sit
// 4, 8 and 12 pixels below the top, 2.5 in from each side.
void Sheet(QPainter& p, QRectF box) {
    p.setPen(QPen(QColor(110, 110, 110), 1));
    p.setBrush(Qt::white);
    p.drawRect(box);
    for (int i = 1; i <= 3; ++i) {
        const qreal y = box.top() + box.height() * i / 4.5;
        p.drawLine(QPointF(box.left() + 2.5, y), QPointF(box.right() - 2.5, y));
    }
}

} // namespace

QPixmap HelperToolsHeaderPicture() {
    QPixmap picture = BlankPicture(QSize(32, 32));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // A spanner over a box of tools.
    p.setPen(QPen(QColor(90, 60, 20), 1));
    p.setBrush(QColor(200, 60, 40));
    p.drawRoundedRect(QRectF(3.5, 15.5, 25, 13), 2, 2);
    // A thick round-capped stroke for the handle. An unfilled ring is then centred near its upper
    // end at (24.5, 5.5).
    p.setPen(QPen(QColor(120, 120, 130), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 22), QPointF(24, 6));
    p.setPen(QPen(QColor(120, 120, 130), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(24.5, 5.5), 3.5, 3.5);
    return picture;
}

QPixmap BackupPagePicture() {
    QPixmap picture = BlankPicture(QSize(24, 24));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    Disk(p, QRectF(3.5, 3.5, 17, 17), QColor(50, 90, 180));
    return picture;
}

QPixmap RegistrationPagePicture() {
    QPixmap picture = BlankPicture(QSize(24, 24));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    Sheet(p, QRectF(4.5, 2.5, 13, 18));
    p.setPen(QPen(QColor(30, 130, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
    // The tick starts on the sheet and reaches past its right edge at 17.5, out to x = 21.
    p.drawLine(QPointF(12, 17), QPointF(15, 20));
    p.drawLine(QPointF(15, 20), QPointF(21, 12));
    return picture;
}

QPixmap StatusPicture() {
    QPixmap picture = BlankPicture(QSize(16, 16));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 70, 160), 1));
    p.setBrush(QColor(90, 140, 220));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Qt::white, 1.6));
    p.drawLine(QPointF(8, 7), QPointF(8, 12));
    p.drawPoint(QPointF(8, 4.5));
    return picture;
}

QPixmap FolderButtonPicture() {
    QPixmap picture = BlankPicture(QSize(16, 16));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    Folder(p, QRectF(1.5, 3.5, 13, 10), QColor(230, 190, 70));
    return picture;
}

QPixmap MenuArrowPicture() {
    QPixmap picture = BlankPicture(QSize(16, 16));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    QPainterPath arrow;
    // The filled triangle points right and has no outline.
    arrow.moveTo(5, 3);
    arrow.lineTo(11, 8);
    arrow.lineTo(5, 13);
    arrow.closeSubpath();
    p.drawPath(arrow);
    return picture;
}

QString FitStatusLine(const QString& text, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    // Splitting on single spaces keeps runs of spaces as empty words, so the join gives back the
    // same spacing. Only words wider than width change; each is cut to width with "…" in its
    // middle.
    QStringList words = text.split(u' ');
    for (QString& word : words)
        if (metrics.horizontalAdvance(word) > width) word = metrics.elidedText(word, Qt::ElideMiddle, width);
    return words.join(u' ');
}

} // namespace velkor
