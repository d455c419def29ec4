/*
 * Checks where MultiRule places its two etched lines for each size and orientation, how a new size
 * reuses what the last layout left, and which colours the lines paint. Line ends are kept at 15
 * times the pixel size: a 439-pixel-wide rule ends at 6585, and a 26-pixel-tall one at 390. Each
 * case drives the rule through SetOrientation, resize and show, then reads linHiLite and linLoLite
 * back.
 */
#include "ui/controls/etched_rule.h"

#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

namespace velkor {

// Lets gtest print a RuleLine as its two end points when an EXPECT_EQ on lines fails, instead of
// raw bytes.
void PrintTo(const RuleLine& line, std::ostream* out) {
    *out << "(" << line.x1 << ", " << line.y1 << ") to (" << line.x2 << ", " << line.y2 << ")";
}

namespace {

struct LayoutCase {
    const char* name;
    QSize pixels;
    // 0 picks by shape, with a square counting as vertical; 1 forces horizontal, 2 forces
    // vertical, and 3 leaves the lines as they are.
    int orientation;
    RuleLine hiLite;
    RuleLine loLite;
};

TEST(EtchedRule, LinePlacesByShapeAndOrientation) {
    const LayoutCase cases[] = {
        {"wide", {439, 6}, 0, {0, 20, 6585, 20}, {0, 0, 6585, 0}},
        {"tall", {4, 26}, 0, {20, 30, 20, 390}, {2, 45, 2, 390}},
        {"square is vertical", {20, 20}, 0, {20, 30, 20, 300}, {2, 45, 2, 300}},
        {"forced horizontal on a tall rule", {4, 26}, 1, {0, 20, 60, 20}, {0, 0, 60, 0}},
        {"forced vertical on a wide rule", {439, 6}, 2, {20, 30, 20, 90}, {2, 45, 2, 90}},
        // 3 leaves the lines at their design places.
        {"orientation 3", {4, 26}, 3, {0, 60, 4200, 60}, {0, 45, 4200, 45}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        MultiRule rule;
        rule.SetOrientation(c.orientation);
        rule.resize(c.pixels);
        rule.show(); // the resize event comes with the show
        EXPECT_EQ(rule.linHiLite(), c.hiLite);
        EXPECT_EQ(rule.linLoLite(), c.loLite);
    }
}

TEST(EtchedRule, EachLayoutKeepsTheShadowStartItDoesNotSet) {
    MultiRule rule;
    rule.resize(4, 26);
    rule.show(); // vertical: the shadow keeps its start row of 45
    EXPECT_EQ(rule.linLoLite(), (RuleLine{2, 45, 2, 390}));
    rule.resize(100, 6); // horizontal: keeps its start column of 2
    // Only the end column follows the width, 100 times 15 giving 1500, and both rows become 0.
    EXPECT_EQ(rule.linLoLite(), (RuleLine{2, 0, 1500, 0}));
    rule.resize(4, 26); // vertical again: start row now 0
    EXPECT_EQ(rule.linLoLite(), (RuleLine{2, 0, 2, 390}));
    rule.SetOrientation(3); // stays
    rule.resize(100, 6);
    EXPECT_EQ(rule.linLoLite(), (RuleLine{2, 0, 2, 390}));
    rule.SetOrientation(1); // laid out again at once
    EXPECT_EQ(rule.linLoLite(), (RuleLine{2, 0, 1500, 0}));
}

TEST(EtchedRule, WideningStretchesBothLinesAndPaintsShadowAboveHighlight) {
    MultiRule rule;
    rule.show();
    rule.resize(200, 6);
    // Two resizes in a row: the second must stretch lines already laid out, 300 times 15 giving
    // 4500.
    rule.resize(300, 6);
    EXPECT_EQ(rule.linHiLite().x2, 4500);
    EXPECT_EQ(rule.linLoLite().x2, 4500);

    QPalette palette = rule.palette();
    palette.setColor(QPalette::Dark, QColor(128, 128, 128));
    palette.setColor(QPalette::Light, QColor(255, 255, 255));
    palette.setColor(QPalette::Window, QColor(10, 10, 10));
    rule.setPalette(palette);
    rule.setAutoFillBackground(true);
    const QImage shot = rule.grab().toImage();
    // Row 0 is the shadow in the Dark colour, row 1 the highlight in Light, and row 2 shows the
    // Window fill.
    EXPECT_EQ(shot.pixelColor(150, 0), QColor(128, 128, 128));
    EXPECT_EQ(shot.pixelColor(150, 1), QColor(255, 255, 255));
    EXPECT_EQ(shot.pixelColor(299, 1), QColor(255, 255, 255));
    EXPECT_EQ(shot.pixelColor(150, 2), QColor(10, 10, 10));

    rule.resize(4, 26);
    const QImage tall = rule.grab().toImage();
    EXPECT_EQ(tall.pixelColor(0, 10), QColor(128, 128, 128));
    EXPECT_EQ(tall.pixelColor(1, 10), QColor(255, 255, 255));
    EXPECT_EQ(tall.pixelColor(1, 1), QColor(10, 10, 10)); // the highlight starts 2 pixels down
    EXPECT_EQ(tall.pixelColor(2, 10), QColor(10, 10, 10));
}

} // namespace
} // namespace velkor
