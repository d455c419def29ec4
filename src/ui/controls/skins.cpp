/*
 * Draws the command button's strip and the check box's state pictures in code, pixel by pixel with
 * QPainter, and caches them in function-local statics built on first use. LookOf and CheckLookOf
 * map a cell or state index to a set of colours, and PaintButtonCell and MakeCheckBoxPicture draw
 * one image from those colours, with Mix for every gradient. ButtonSkinCell copies a cell out of
 * the cached strip, while CheckBoxStatePicture returns a reference into the cached array.
 */
#include "ui/controls/skins.h"

#include <QLinearGradient>
#include <QPainter>

#include <array>

namespace velkor {
namespace {

const QColor kRimBlue(0, 60, 116);
const QColor kRimGrey(201, 199, 186);

// Colours of one button cell: the ends of the face gradient, the outer rim, and the top and bottom
// of the inner rim, which is drawn only when innerTop is valid.
struct ButtonLook {
    QColor faceTop;
    QColor faceBottom;
    QColor rim;
    QColor innerTop; // invalid: no inner rim
    QColor innerBottom;
};

// kButtonCellNormal and any unknown index fall to the default case: the same face and rim as the
// hover and default cells, but no inner rim.
ButtonLook LookOf(int cell) {
    switch (cell) {
        case kButtonCellPressed:
            return {QColor(209, 208, 200), QColor(233, 232, 226), kRimBlue, QColor(), QColor()};
        case kButtonCellDisabled:
            return {QColor(245, 244, 234), QColor(245, 244, 234), kRimGrey, QColor(), QColor()};
        case kButtonCellHover:
            return {QColor(255, 255, 255), QColor(226, 223, 214), kRimBlue, QColor(255, 240, 207), QColor(229, 151, 0)};
        case kButtonCellDefault:
            return {QColor(255, 255, 255), QColor(226, 223, 214), kRimBlue, QColor(206, 231, 255),
                    QColor(105, 130, 238)};
        default:
            return {QColor(255, 255, 255), QColor(226, 223, 214), kRimBlue, QColor(), QColor()};
    }
}

// Linear interpolation per channel, alpha included: t = 0 gives a and t = 1 gives b; mixing red 0
// and 200 at t = 0.35 gives 70.
QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// One cell: a rounded rim of one pixel, a two-pixel inner rim for the hover
// and default looks, and the face shaded from top to bottom. The outer
// corner pixels stay transparent so the button's background shows there.
void PaintButtonCell(QPainter& painter, int x0, int cell) {
    const ButtonLook look = LookOf(cell);
    const int w = kButtonCellWidth;
    const int h = kButtonCellHeight;
    for (int y = 1; y < h - 1; ++y) {
        // Rows 1 to h - 2 run t from 0 to 1: with h = 21, row 1 takes faceTop and row 19 takes
        // exactly faceBottom, since (19 - 1) / 18 = 1.
        const QColor face = Mix(look.faceTop, look.faceBottom, double(y - 1) / (h - 3));
        painter.setPen(face);
        painter.drawLine(x0 + 1, y, x0 + w - 2, y);
    }
    if (look.innerTop.isValid()) {
        // Two inner rings, each one pixel further in; ring 2 moves its ends 35% towards each
        // other, so it is softer than ring 1.
        for (int ring = 1; ring <= 2; ++ring) {
            const QColor top = ring == 1 ? look.innerTop : Mix(look.innerTop, look.innerBottom, 0.35);
            const QColor bottom = ring == 1 ? look.innerBottom : Mix(look.innerBottom, look.innerTop, 0.35);
            painter.setPen(top);
            painter.drawLine(x0 + ring, ring, x0 + w - 1 - ring, ring);
            painter.setPen(bottom);
            painter.drawLine(x0 + ring, h - 1 - ring, x0 + w - 1 - ring, h - 1 - ring);
            for (int y = ring + 1; y < h - 1 - ring; ++y) {
                // The sides of a ring shade from its top colour to its bottom colour; for ring 1
                // with h = 21 the divisor is 18, so the side pixels run from t = 1/18 to 17/18.
                const QColor side = Mix(top, bottom, double(y - ring) / (h - 1 - 2 * ring));
                painter.setPen(side);
                painter.drawPoint(x0 + ring, y);
                painter.drawPoint(x0 + w - 1 - ring, y);
            }
        }
    }
    // The rim is drawn last, over the face and the inner rings, and stops two pixels short of each
    // corner; the corner pixels drawn below fill those gaps.
    painter.setPen(look.rim);
    painter.drawLine(x0 + 2, 0, x0 + w - 3, 0);
    painter.drawLine(x0 + 2, h - 1, x0 + w - 3, h - 1);
    painter.drawLine(x0, 2, x0, h - 3);
    painter.drawLine(x0 + w - 1, 2, x0 + w - 1, h - 3);
    // Rounded corners: one rim pixel on the diagonal, half-tone beside it.
    QColor soft = look.rim;
    soft.setAlpha(110);
    // The pixel one step in on each diagonal takes the full rim colour; the eight pixels beside
    // them take it at alpha 110, and the very corner pixel is left untouched.
    for (const QPoint& corner : {QPoint(1, 1), QPoint(w - 2, 1), QPoint(1, h - 2), QPoint(w - 2, h - 2)}) {
        painter.setPen(look.rim);
        painter.drawPoint(x0 + corner.x(), corner.y());
    }
    painter.setPen(soft);
    for (const QPoint& p : {QPoint(1, 0), QPoint(0, 1), QPoint(w - 2, 0), QPoint(w - 1, 1), QPoint(0, h - 2),
                            QPoint(1, h - 1), QPoint(w - 1, h - 2), QPoint(w - 2, h - 1)})
        painter.drawPoint(x0 + p.x(), p.y());
}

// The strip starts transparent, so the four outer corner pixels of each cell, which
// PaintButtonCell never paints, stay see-through.
QPixmap MakeButtonStrip() {
    QPixmap strip(kButtonCellWidth * kButtonCellCount, kButtonCellHeight);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    for (int cell = 0; cell < kButtonCellCount; ++cell) PaintButtonCell(painter, cell * kButtonCellWidth, cell);
    return strip;
}

struct CheckLook {
    QColor border;
    QColor faceTop;
    QColor faceBottom;
    QColor glow; // invalid: none
    QColor tick; // invalid: no tick
};

// Unchecked shares the default case. The pressed states use the darker face pair and the disabled
// states a grey border on a white face; only the two hover states have a glow, and only checked
// states have a tick.
CheckLook CheckLookOf(int index) {
    const QColor blue(28, 81, 128);
    const QColor grey(202, 200, 187);
    const QColor light1(220, 220, 215);
    const QColor light2(255, 255, 255);
    const QColor pressed1(176, 176, 167);
    const QColor pressed2(234, 233, 227);
    const QColor orange(248, 179, 48);
    const QColor green(33, 161, 33);
    switch (index) {
        case kCheckUncheckedHover:
            return {blue, light1, light2, orange, QColor()};
        case kCheckChecked:
            return {blue, light1, light2, QColor(), green};
        case kCheckCheckedHover:
            return {blue, light1, light2, orange, green};
        case kCheckCheckedPressed:
            return {blue, pressed1, pressed2, QColor(), green};
        case kCheckCheckedDisabled:
            return {grey, light2, light2, QColor(), grey};
        case kCheckUncheckedDisabled:
            return {grey, light2, light2, QColor(), QColor()};
        case kCheckUncheckedPressed:
            return {blue, pressed1, pressed2, QColor(), QColor()};
        default:
            return {blue, light1, light2, QColor(), QColor()};
    }
}

QPixmap MakeCheckBoxPicture(int index) {
    const CheckLook look = CheckLookOf(index);
    const int s = kCheckBoxSide;
    QPixmap picture(s, s);
    // Filling the whole picture with the border colour first leaves a one-pixel frame once the
    // face covers the interior.
    picture.fill(look.border);
    QPainter painter(&picture);
    // The face, lit from the lower right as the platform's own boxes are.
    for (int y = 1; y < s - 1; ++y) {
        for (int x = 1; x < s - 1; ++x) {
            // t runs along the diagonal: with s = 13, pixel (1,1) gets faceTop and pixel (11,11)
            // gets faceBottom, since (11 + 11 - 2) / 20 = 1.
            painter.setPen(Mix(look.faceTop, look.faceBottom, double(x + y - 2) / (2 * (s - 3))));
            painter.drawPoint(x, y);
        }
    }
    if (look.glow.isValid()) {
        QColor outer = look.glow;
        QColor inner = Mix(look.glow, QColor(255, 240, 207), 0.6);
        painter.setPen(outer);
        // With a one-pixel pen drawRect covers width + 1 pixels, so s - 3 spans pixels 1 to s - 2,
        // just inside the border; the inner ring lies one pixel further in.
        painter.drawRect(1, 1, s - 3, s - 3);
        painter.setPen(inner);
        painter.drawRect(2, 2, s - 5, s - 5);
    }
    if (look.tick.isValid()) {
        // A tick of three pixels' stroke: down from (3,5) to (5,7), then up to (9,3).
        painter.setPen(look.tick);
        for (int i = 0; i < 3; ++i) {
            // Each pass shifts both strokes down one pixel, which makes the tick three pixels
            // tall.
            painter.drawLine(3, 5 + i, 5, 7 + i);
            painter.drawLine(5, 7 + i, 9, 3 + i);
        }
    }
    return picture;
}

} // namespace

const QPixmap& ButtonSkinStrip() {
    // Built once on the first call; every later call returns a reference to the same pixmap.
    static const QPixmap strip = MakeButtonStrip();
    return strip;
}

QPixmap ButtonSkinCell(int index) {
    if (index < 0 || index >= kButtonCellCount) index = 0;
    return ButtonSkinStrip().copy(index * kButtonCellWidth, 0, kButtonCellWidth, kButtonCellHeight);
}

const QPixmap& CheckBoxStatePicture(int index) {
    // All eight pictures are drawn together on the first call, so later calls only index the
    // array.
    static const std::array<QPixmap, kCheckBoxPictureCount> pictures = [] {
        std::array<QPixmap, kCheckBoxPictureCount> all;
        for (int i = 0; i < kCheckBoxPictureCount; ++i) all[i] = MakeCheckBoxPicture(i);
        return all;
    }();
    if (index < 0 || index >= kCheckBoxPictureCount) index = 0;
    return pictures[index];
}

} // namespace velkor
