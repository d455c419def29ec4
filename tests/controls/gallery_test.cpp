// All the program's own controls drawn together in their states. The grab is
// saved as controls.png in the directory VELKOR_SCREENSHOT_DIR names, for a
// person to look at.

#include "support/pointer.h"
#include "ui/artwork.h"
#include "ui/controls/check_box.h"
#include "ui/controls/command_button.h"
#include "ui/controls/etched_rule.h"
#include "ui/controls/skins.h"
#include "ui/controls/text_box.h"

#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Collects the distinct colours inside area; QRect's right and bottom are the last pixels inside
// it, so both loops use <= to include them.
QSet<QRgb> ColoursIn(const QImage& image, const QRect& area) {
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) colours.insert(image.pixel(x, y));
    return colours;
}

TEST(ControlsGallery, EveryControlIsDrawnInItsStates) {
    QWidget window;
    window.setObjectName(QStringLiteral("wGallery"));
    window.resize(470, 215);
    // Children inherit this font, so every caption is measured and drawn in Tahoma at 8.25 points.
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    window.setFont(font);

    // Every button is 23 pixels tall; only position and width vary, and the object name is cmd
    // followed by the caption.
    const auto button = [&](const QString& caption, int x, int y, int width = 99) {
        auto* b = new xpcmdbutton(&window, QStringLiteral("cmd%1").arg(caption));
        b->setGeometry(x, y, width, 23);
        b->SetCaption(caption);
        return b;
    };
    xpcmdbutton* normal = button(QStringLiteral("Account Editor"), 8, 8);
    xpcmdbutton* defaultLook = button(QStringLiteral("Save Changes"), 115, 8);
    defaultLook->SetState(1);
    xpcmdbutton* hovered = button(QStringLiteral("Settings"), 222, 8);
    xpcmdbutton* pressed = button(QStringLiteral("About"), 329, 8);
    xpcmdbutton* disabled = button(QStringLiteral("View"), 8, 38, 51);
    disabled->SetEnabled(false);
    xpcmdbutton* withIcon = button(QStringLiteral("Durnap Server Control"), 66, 38, 242);
    withIcon->SetPictureNormal(ProgramIcon().pixmap(16, 16));
    // With no caption, the 30-pixel button shows only the icon.
    xpcmdbutton* iconOnly = button(QString(), 315, 38, 30);
    iconOnly->SetPictureNormal(ProgramIcon().pixmap(16, 16));

    // Both rules keep the default orientation, so the wide one lays out horizontally and the 4 by
    // 120 one vertically, by their shapes.
    auto* rule = new MultiRule(&window, QStringLiteral("linRule"));
    rule->setGeometry(8, 70, 454, 6);
    auto* vertical = new MultiRule(&window, QStringLiteral("linVertical"));
    vertical->setGeometry(230, 84, 4, 120);

    // The object name comes from the row, so both boxes on a row share it.
    const auto textBox = [&](const QString& text, int x, int y) {
        auto* t = new QelTextBoxXP(&window, QStringLiteral("txt%1").arg(y));
        t->setGeometry(x, y, 107, 21);
        t->SetText(text);
        return t;
    };
    textBox(QStringLiteral("Velkor"), 8, 86);
    QelTextBoxXP* digits = textBox(QStringLiteral("-1250"), 120, 86);
    digits->SetInputType(1);
    textBox(QStringLiteral("secret"), 8, 114)->SetPasswordChar(QStringLiteral("*"));
    QelTextBoxXP* locked = textBox(QStringLiteral("Disabled text"), 120, 114);
    locked->SetEnabled(false);
    auto* wide = textBox(QStringLiteral("Right aligned"), 8, 142);
    wide->resize(219, 21);
    wide->SetAlignment(1);

    // Check boxes are only moved, never resized, so each keeps the size it gives itself.
    const auto checkBox = [&](const QString& caption, int y, int value) {
        auto* c = new QelCheckBoxXP(&window, QStringLiteral("chk%1").arg(y));
        c->move(242, y);
        c->SetCaption(caption);
        c->SetValue(value);
        return c;
    };
    QelCheckBoxXP* unchecked = checkBox(QStringLiteral("Write In Unix Format"), 88, 0);
    QelCheckBoxXP* checked = checkBox(QStringLiteral("Hide To Systray"), 108, 1);
    QelCheckBoxXP* checkedOff = checkBox(QStringLiteral("Disabled, checked"), 128, 1);
    checkedOff->SetEnabled(false);
    checkBox(QStringLiteral("Disabled"), 148, 0)->SetEnabled(false);
    QelCheckBoxXP* hoverCheck = checkBox(QStringLiteral("Hovered"), 168, 0);
    checkBox(QString(), 188, 1);

    window.show();
    // Hovering both places the pointer over the control and sends the control a move event.
    test::PlacedCursor cursor;
    cursor.Over(hovered, {10, 10});
    test::Move(hovered, {10, 10});
    // The press is not released until the end of the test, so the button is still drawn pressed
    // when the window is grabbed.
    test::Press(pressed, {10, 10});
    cursor.Over(hoverCheck, {5, 5});
    test::Move(hoverCheck, {5, 5});
    // The states are asserted before the grab, so a missing hover or press stops the test instead
    // of comparing unchanged pictures.
    ASSERT_EQ(hovered->DisplayedCell(), kButtonCellHover);
    ASSERT_EQ(pressed->DisplayedCell(), kButtonCellPressed);
    ASSERT_EQ(hoverCheck->DisplayedPicture(), kCheckUncheckedHover);

    const QImage shot = window.grab().toImage();
    // The pictures are written only when VELKOR_SCREENSHOT_DIR is set and not empty; mkpath
    // creates the directory when needed.
    if (const QByteArray dir = qgetenv("VELKOR_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/controls.png")));
        // Three times as large, each pixel a square, to judge the skins.
        EXPECT_TRUE(shot.scaled(shot.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                        .save(QString::fromLocal8Bit(dir) + QStringLiteral("/controls-x3.png")));
    }

    // Each state looks different from the resting one.
    const auto area = [&](QWidget* w) { return shot.copy(w->geometry()); };
    // Inside each button the face is a 12 by 15 rectangle starting 3 pixels in, just right of the
    // 3-pixel left edge.
    const QRect face(3, 3, 12, 15);
    const QRect leftEdge(0, 0, 3, 23); // the hover and default rims lie in the edges
    EXPECT_NE(area(normal).copy(leftEdge), area(hovered).copy(leftEdge));
    EXPECT_NE(area(normal).copy(face), area(pressed).copy(face));
    EXPECT_NE(area(normal).copy(leftEdge), area(defaultLook).copy(leftEdge));
    // The first 13 by 13 pixels of a check box hold its box, which changes with the value and with
    // hover.
    EXPECT_NE(area(unchecked).copy(0, 0, 13, 13), area(checked).copy(0, 0, 13, 13));
    EXPECT_NE(area(unchecked).copy(0, 0, 13, 13), area(hoverCheck).copy(0, 0, 13, 13));
    // Captions, icons and texts are painted: more than the skin's few colours.
    for (QWidget* w : {static_cast<QWidget*>(normal), static_cast<QWidget*>(withIcon), static_cast<QWidget*>(iconOnly),
                       static_cast<QWidget*>(digits), static_cast<QWidget*>(checked)})
        EXPECT_GT(ColoursIn(shot, w->geometry()).size(), 8) << w->objectName().toStdString();
    // A rule paints only shadow and highlight, so more than one colour is all it needs.
    EXPECT_GT(ColoursIn(shot, rule->geometry()).size(), 1);

    // Releases the press made above, so the button is not left held when the window is destroyed.
    test::Release(pressed, {10, 10});
}

} // namespace
} // namespace velkor
