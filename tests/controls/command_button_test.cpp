/*
 * Tests the XP-style command button, xpcmdbutton, through synthetic mouse, key and focus events,
 * and through pictures grabbed from the screen. The fixture logs every signal as text, with its
 * button, shift state, coordinates or key code, so each test compares the log with the events it
 * expects. DisplayedCell() names which skin cell is on show, and the hover tests place the real
 * cursor, because Timer1 polls its position. The free tests at the end check the nine-piece
 * stretch of the skin cell and that the five cells differ from one another.
 */
#include "ui/controls/command_button.h"

#include "support/pointer.h"
#include "support/qt_print.h"
#include "ui/controls/skins.h"
#include "ui/text_room.h"

#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

using test::Move;
using test::Press;
using test::Release;

// A shown window holding one 99 x 23 button whose events are logged.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(200, 100);
        button = new xpcmdbutton(window.get(), QStringLiteral("cmdTest"));
        button->setGeometry(20, 30, 99, 23);
        window->show();
        QObject::connect(button, &xpcmdbutton::Click, [this] { log << "click"; });
        QObject::connect(button, &xpcmdbutton::MouseOut, [this] { log << "out"; });
        // The second number is the shift state. Shift alone logs 1 and Shift with Control logs 3.
        QObject::connect(button, &xpcmdbutton::MouseDown,
                         [this](int& b, int& s, float&, float&) { log << QStringLiteral("down %1 %2").arg(b).arg(s); });
        QObject::connect(button, &xpcmdbutton::MouseUp,
                         [this](int& b, int& s, float&, float&) { log << QStringLiteral("up %1 %2").arg(b).arg(s); });
        // Coordinates are logged in the button's own pixels, for example "move 0 10,5".
        QObject::connect(button, &xpcmdbutton::MouseMove, [this](int& b, int&, float& x, float& y) {
            log << QStringLiteral("move %1 %2,%3").arg(b).arg(x).arg(y);
        });
        QObject::connect(button, &xpcmdbutton::KeyDown,
                         [this](int& k, int& s) { log << QStringLiteral("keydown %1 %2").arg(k).arg(s); });
        QObject::connect(button, &xpcmdbutton::KeyPress,
                         [this](int& a) { log << QStringLiteral("keypress %1").arg(a); });
        QObject::connect(button, &xpcmdbutton::KeyUp,
                         [this](int& k, int& s) { log << QStringLiteral("keyup %1 %2").arg(k).arg(s); });
    }

    std::unique_ptr<QWidget> window;
    xpcmdbutton* button = nullptr;
    QStringList log;
};

TEST_F(ButtonTest, PressAndReleaseRaiseTheirEventsAndClickOnlyForALeftReleaseOverTheButton) {
    struct Case {
        const char* name;
        Qt::MouseButton button;
        QPointF release;
        QStringList events;
        int cellWhilePressed;
    };
    // Only a left release inside 0..99 by 0..23, both edges included, raises Click. A release at
    // 120 or at y -1 raises only down and up. Right and middle presses never show the pressed
    // cell.
    const Case cases[] = {
        {"left inside", Qt::LeftButton, {50, 10}, {"down 1 0", "up 1 0", "click"}, kButtonCellPressed},
        {"left dragged off", Qt::LeftButton, {120, 10}, {"down 1 0", "up 1 0"}, kButtonCellPressed},
        {"left above", Qt::LeftButton, {50, -1}, {"down 1 0", "up 1 0"}, kButtonCellPressed},
        {"left on the right and bottom edge",
         Qt::LeftButton,
         {99, 23},
         {"down 1 0", "up 1 0", "click"},
         kButtonCellPressed},
        {"left on the top-left corner", Qt::LeftButton, {0, 0}, {"down 1 0", "up 1 0", "click"}, kButtonCellPressed},
        {"right inside", Qt::RightButton, {50, 10}, {"down 2 0", "up 2 0"}, kButtonCellNormal},
        {"middle inside", Qt::MiddleButton, {50, 10}, {"down 4 0", "up 4 0"}, kButtonCellNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Press(button, {50, 10}, c.button);
        EXPECT_EQ(button->DisplayedCell(), c.cellWhilePressed);
        Release(button, c.release, c.button);
        EXPECT_EQ(log, c.events);
        // Whatever the button and release point, the cell is back to normal after the release.
        EXPECT_EQ(button->DisplayedCell(), kButtonCellNormal);
    }
}

TEST_F(ButtonTest, ShiftStateTravelsWithTheClick) {
    // The same shift state of 3 is carried by the press, the release and, as its effect, the
    // click.
    Press(button, {5, 5}, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    Release(button, {5, 5}, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(log, QStringList({"down 1 3", "up 1 3", "click"}));
}

TEST_F(ButtonTest, DisabledButtonShowsItsGreyCellAndTakesNoInput) {
    button->SetEnabled(false);
    EXPECT_EQ(button->DisplayedCell(), kButtonCellDisabled);
    // Disabled, the caption is drawn in a fixed grey. Enabled again, it is black.
    EXPECT_EQ(button->labCaption->palette().color(QPalette::WindowText), QColor(161, 161, 146));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(50, 10));
    Move(button, {50, 10});
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(button->DisplayedCell(), kButtonCellDisabled);

    button->SetEnabled(true);
    EXPECT_EQ(button->DisplayedCell(), kButtonCellNormal);
    EXPECT_EQ(button->labCaption->palette().color(QPalette::WindowText), QColor(0, 0, 0));

    // A button disabled with its window greys as well.
    window->setEnabled(false);
    EXPECT_EQ(button->DisplayedCell(), kButtonCellDisabled);
}

// Pixels of the picture that are clearly coloured (not a grey).
int ColouredPixels(QWidget* widget, const QRect& area) {
    // Only the given area is grabbed. A pixel counts as coloured when its HSV saturation is above
    // 100 on the 0 to 255 scale, so greys, whose saturation is near 0, never count.
    const QImage shot = widget->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    int coloured = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) coloured += shot.pixelColor(x, y).hsvSaturation() > 100;
    return coloured;
}

TEST_F(ButtonTest, ADisabledButtonsPictureDrawsGrey) {
    QPixmap picture(16, 16);
    // A fully saturated blue 16 x 16 picture gives up to 256 coloured pixels, so more than 100
    // means it is drawn in colour.
    picture.fill(QColor(0, 0, 255));
    button->SetPictureNormal(picture);
    const QRect icon = button->IconRect();
    ASSERT_FALSE(icon.isEmpty());
    EXPECT_GT(ColouredPixels(button, icon), 100);
    button->SetEnabled(false);
    EXPECT_EQ(ColouredPixels(button, icon), 0) << "a disabled button shows no coloured picture";
    button->SetEnabled(true);
    EXPECT_GT(ColouredPixels(button, icon), 100);
}

TEST_F(ButtonTest, MovesShowHoverOrPressedCellAndOnlyInsideRaiseMouseMove) {
    struct Case {
        const char* name;
        QPointF point;
        Qt::MouseButtons held;
        QStringList events;
        int cell;
    };
    // For moves, the far edge (99, 23) is inside and x 100 or -1 is outside. A held right button
    // still shows the hover cell; only a held left button shows the pressed one.
    const Case cases[] = {
        {"no button", {10, 5}, Qt::NoButton, {"move 0 10,5"}, kButtonCellHover},
        {"left held", {10, 5}, Qt::LeftButton, {"move 1 10,5"}, kButtonCellPressed},
        {"right held", {10, 5}, Qt::RightButton, {"move 2 10,5"}, kButtonCellHover},
        {"on the far edge", {99, 23}, Qt::NoButton, {"move 0 99,23"}, kButtonCellHover},
        {"past the right edge", {100, 5}, Qt::LeftButton, {}, kButtonCellNormal},
        {"left of the button", {-1, 5}, Qt::NoButton, {}, kButtonCellNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the normal state, and the Leave at the end of the loop ends its
        // hover, so the next case starts fresh.
        button->SetState(0); // back to rest
        log.clear();
        Move(button, c.point, c.held);
        EXPECT_EQ(log, c.events);
        EXPECT_EQ(button->DisplayedCell(), c.cell);
        test::Leave(button);
    }
}

TEST_F(ButtonTest, MouseOutComesOncePerHoverFromThePollOrTheLeaveEvent) {
    test::PlacedCursor cursor;
    cursor.Over(button, {10, 5});
    Move(button, {10, 5});
    EXPECT_TRUE(button->Timer1->isActive());
    // Timer1 polls every 10 ms, so a 40 ms wait gives several polls, each finding the cursor still
    // inside.
    EXPECT_EQ(button->Timer1->interval(), 10);
    QTest::qWait(40); // still over the button: the poll finds it inside
    EXPECT_FALSE(log.contains("out"));
    EXPECT_EQ(button->DisplayedCell(), kButtonCellHover);

    // The poll counts the right and bottom edges as inside, one pixel further as outside.
    cursor.Over(button, {99, 23});
    QTest::qWait(40);
    EXPECT_FALSE(log.contains("out"));
    cursor.Over(button, {100, 23});
    ASSERT_TRUE(test::WaitUntil([&] { return log.contains("out"); }));
    EXPECT_FALSE(button->Timer1->isActive());
    EXPECT_EQ(button->DisplayedCell(), kButtonCellNormal);
    // Once the poll has raised MouseOut, the later leave event must not raise it again; the count
    // stays at 1.
    test::Leave(button); // the leave event after the poll raises nothing more
    QTest::qWait(30);
    EXPECT_EQ(log.count("out"), 1);

    // A new hover, ended by the leave event before the poll sees the cursor go.
    log.clear();
    cursor.Over(button, {10, 5});
    Move(button, {10, 5});
    test::Leave(button);
    // A leave event that comes first raises MouseOut at once and stops Timer1, so the later move
    // of the cursor far away adds no second MouseOut.
    EXPECT_EQ(log, QStringList({"move 0 10,5", "out"}));
    EXPECT_FALSE(button->Timer1->isActive());
    cursor.FarAway();
    QTest::qWait(30);
    EXPECT_EQ(log.count("out"), 1);
}

TEST_F(ButtonTest, DefaultLookFollowsState) {
    struct Step {
        int state;
        int cell;
    };
    // 1 selects the default look, 0 the normal one, anything else keeps what was in use.
    const Step steps[] = {{1, kButtonCellDefault},
                          {2, kButtonCellDefault},
                          {0, kButtonCellNormal},
                          {-5, kButtonCellNormal},
                          {1, kButtonCellDefault}};
    // State() returns whatever was stored, even 2 or -5, while the cell follows the rule in the
    // steps. Traced: 1 gives default, 2 keeps default, 0 gives normal, -5 keeps normal, and 1
    // gives default again.
    for (const Step& step : steps) {
        button->SetState(step.state);
        EXPECT_EQ(button->State(), step.state);
        EXPECT_EQ(button->DisplayedCell(), step.cell) << "State " << step.state;
    }
    // After a click the resting cell is the default look again.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    // The state is still 1 from the last step, so after the click's pressed cell the button rests
    // on the default look.
    EXPECT_EQ(button->DisplayedCell(), kButtonCellDefault);
}

TEST_F(ButtonTest, KeysRaiseKeyEventsButNeverClick) {
    button->setFocus();
    // Space and Return raise KeyPress but never Click, F1 raises no KeyPress, and Shift is logged
    // as key 16 with its own down and up.
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_F1);
    QTest::keyClick(button, 'A', Qt::ShiftModifier);
    EXPECT_EQ(log, QStringList({"keydown 32 0", "keypress 32", "keyup 32 0", //
                                "keydown 13 0", "keypress 13", "keyup 13 0", //
                                "keydown 112 0", "keyup 112 0",              //
                                // Shift goes down and up itself around the letter.
                                "keydown 16 1", "keydown 65 1", "keypress 65", "keyup 65 1", "keyup 16 0"}));
}

TEST_F(ButtonTest, TabbingShowsAFocusMarkOnTheFocusedButtonOnly) {
    auto* other = new xpcmdbutton(window.get(), QStringLiteral("cmdOther"));
    other->setGeometry(20, 60, 99, 23);
    other->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The other button takes focus first, so the grabbed images hold both buttons without the
    // focus mark on the tested one.
    other->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    const QImage unfocused = button->grab().toImage();
    const QImage otherFocused = other->grab().toImage();

    // Tab from the other button moves focus to the tested one, which then draws its mark.
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    const QImage focused = button->grab().toImage();
    EXPECT_NE(focused, unfocused);
    // The mark lies inside the border: a dark dot on the inner rectangle's top edge, the centre unchanged.
    bool dotted = false;
    // Row 3 is the top edge of the inner rectangle. A pixel with qGray below 64 is taken as a dark
    // dot of the mark.
    for (int x = 3; x < focused.width() - 3; ++x)
        if (qGray(focused.pixel(x, 3)) < 64) dotted = true;
    EXPECT_TRUE(dotted);
    EXPECT_NE(other->grab().toImage(), otherFocused); // the other lost its mark

    QTest::keyClick(button, Qt::Key_Backtab);
    ASSERT_TRUE(other->hasFocus());
    // After Backtab the tested button must look exactly as before, with no trace of the mark left.
    EXPECT_EQ(button->grab().toImage(), unfocused);
}

TEST_F(ButtonTest, EnterAndEscapeOnAButtonDoNotCloseItsDialog) {
    QDialog dialog;
    auto* dialogButton = new xpcmdbutton(&dialog, QStringLiteral("cmdOk"));
    int clicks = 0;
    QObject::connect(dialogButton, &xpcmdbutton::Click, [&] { ++clicks; });
    dialog.show();
    dialogButton->setFocus();
    // Return and Escape are sent to a focused button inside a dialog. The dialog must stay visible
    // and the button must not click.
    QTest::keyClick(dialogButton, Qt::Key_Return);
    QTest::keyClick(dialogButton, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, CaptionCentresAndRecentresWhenItChanges) {
    for (const QString caption : {QStringLiteral("View"), QStringLiteral("Hide"), QStringLiteral("Account Editor")}) {
        button->SetCaption(caption);
        const QFontMetrics metrics(button->labCaption->font());
        const QRect place = button->labCaption->geometry();
        EXPECT_EQ(button->labCaption->text(), caption);
        // The whole caption, its last fraction of a pixel included.
        EXPECT_EQ(place.width(), TextWidth(button->labCaption->font(), caption));
        // The caption is centred one pixel right of the exact middle. For example, a 25-pixel
        // caption gives (99 - 25) / 2 + 1 = 38.
        EXPECT_EQ(place.left(), (99 - place.width()) / 2 + 1) << caption.toStdString();
        EXPECT_EQ(place.top(), (23 - place.height()) / 2);
    }
    // No picture was set, so IconRect() is a null rectangle.
    EXPECT_TRUE(button->IconRect().isNull());
}

// The focus rectangle lies 3 pixels inside the border: a caption keeps a
// pixel clear of it, drawn a little narrower when the button is tight for it
// (the editors' 84-pixel "Cancel Changes"), and in the button's own font otherwise.
TEST_F(ButtonTest, ACaptionKeepsClearOfTheFocusRectangle) {
    const QFont buttonFont = button->font();
    for (const int width : {99, 84}) {
        SCOPED_TRACE(width);
        button->resize(width, 23);
        button->SetCaption(QStringLiteral("Cancel Changes"));
        // The dotted lines are drawn on the columns 3 and width - 4.
        const QRect caption = button->labCaption->geometry();
        // The dotted lines lie on columns 3 and width - 4, and one clear pixel on each side bounds
        // the caption to columns 5 through width - 6. At width 84 that is columns 5 to 78.
        EXPECT_GE(caption.left(), 3 + 2);
        EXPECT_LE(caption.right(), width - 4 - 2);
        EXPECT_EQ(caption.width(), TextWidth(button->labCaption->font(), QStringLiteral("Cancel Changes")));
        // From column 5 to column width - 6 there are width - 10 pixels, 89 at width 99. A caption
        // that fits there keeps the button's font; otherwise the font is narrowed with a stretch
        // below 100.
        if (TextWidth(buttonFont, QStringLiteral("Cancel Changes")) <= width - 10)
            EXPECT_EQ(button->labCaption->font(), buttonFont);
        else
            EXPECT_LT(button->labCaption->font().stretch(), 100);
    }
    // Only a little narrower: a button much too narrow shows its caption plainly cut.
    button->resize(60, 23);
    EXPECT_EQ(button->labCaption->font(), buttonFont);
    // A caption that fits goes back to the button's font.
    button->resize(99, 23);
    button->SetCaption(QStringLiteral("View"));
    EXPECT_EQ(button->labCaption->font(), buttonFont);
}

TEST_F(ButtonTest, IconAndCaptionAreCentredAsOneGroup) {
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    button->resize(100, 24);
    button->SetPictureNormal(icon);
    button->SetCaption(QString());
    // Alone, the icon stands near the middle: (W - IW) / 2 + 3.
    EXPECT_EQ(button->IconRect(), QRect((100 - 16) / 2 + 3, button->labCaption->y() / 2, 16, 16));

    // With a caption of even width, icon, gap and caption share the middle.
    QString caption = QStringLiteral("Settings");
    const QFont font = button->labCaption->font();
    // Up to two spaces are added so that the width is even and (100 - w - 16) / 2 needs no
    // rounding. For w = 48, the icon is at 18 and the caption at 18 + 16 + 3 = 37.
    if (TextWidth(font, caption) % 2 != 0) caption += QStringLiteral(" ");
    if (TextWidth(font, caption) % 2 != 0) caption += QStringLiteral(" ");
    button->SetCaption(caption);
    const int captionWidth = TextWidth(font, caption);
    ASSERT_EQ(captionWidth % 2, 0);
    EXPECT_EQ(button->IconRect().left(), (100 - captionWidth - 16) / 2);
    EXPECT_EQ(button->labCaption->x(), button->IconRect().left() + 16 + 3);

    // The icon is painted there.
    const QImage shot = button->grab().toImage();
    EXPECT_EQ(shot.pixelColor(button->IconRect().center()), QColor(Qt::red));
}

TEST(ButtonSkin, NinePiecesStretchTheCellWithFixedCorners) {
    // A 99 x 23 button is drawn from an 18 x 21 cell. The four 3 x 3 corners are copied unscaled,
    // the edges stretch in one direction only and the centre 12 x 15 stretches to 93 x 17.
    const auto pieces = ButtonSkinPieces(QSize(99, 23));
    const SkinPiece expected[] = {
        {{0, 0, 3, 3}, {0, 0, 3, 3}},   {{96, 0, 3, 3}, {15, 0, 3, 3}},   {{96, 20, 3, 3}, {15, 18, 3, 3}},
        {{0, 20, 3, 3}, {0, 18, 3, 3}}, {{3, 0, 93, 3}, {3, 0, 12, 3}},   {{96, 3, 3, 17}, {15, 3, 3, 15}},
        {{0, 3, 3, 17}, {0, 3, 3, 15}}, {{3, 20, 93, 3}, {3, 18, 12, 3}}, {{3, 3, 93, 17}, {3, 3, 12, 15}},
    };
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(pieces[i].target, expected[i].target) << "piece " << i;
        EXPECT_EQ(pieces[i].source, expected[i].source) << "piece " << i;
    }
}

TEST_F(ButtonTest, PaintsTheCornersOfTheCellOnShowUnstretched) {
    button->SetCaption(QString());
    for (const int state : {0, 1}) {
        button->SetState(state);
        const QImage shot = button->grab().toImage();
        const QImage cell = ButtonSkinCell(button->DisplayedCell()).toImage();
        for (int dx = 0; dx < 3; ++dx) {
            for (int dy = 0; dy < 3; ++dy) {
                // Only fully opaque cell pixels are compared, because translucent ones blend with
                // what lies beneath. The second check maps the cell's bottom-right corner at (15,
                // 18) to the button's at (96, 20).
                if (cell.pixelColor(dx, dy).alpha() == 255)
                    EXPECT_EQ(shot.pixelColor(dx, dy), cell.pixelColor(dx, dy)) << dx << "," << dy;
                if (cell.pixelColor(15 + dx, 18 + dy).alpha() == 255)
                    EXPECT_EQ(shot.pixelColor(96 + dx, 20 + dy), cell.pixelColor(15 + dx, 18 + dy)) << dx << "," << dy;
            }
        }
    }
    // The five cells differ from one another.
    for (int a = 0; a < kButtonCellCount; ++a)
        for (int b = a + 1; b < kButtonCellCount; ++b)
            EXPECT_NE(ButtonSkinCell(a).toImage(), ButtonSkinCell(b).toImage()) << a << " " << b;
    // The strip holds the cells side by side: five 18 x 21 cells make 90 x 21.
    EXPECT_EQ(ButtonSkinStrip().size(), QSize(90, 21));
}

TEST_F(ButtonTest, AHandlerMayDeleteTheButton) {
    // This handler runs after the fixture's logger, so "click" is still logged. The empty child
    // list shows the delete ran during the click, and the click handling must then return without
    // using the deleted button.
    QObject::connect(button, &xpcmdbutton::Click, [this] { delete button; });
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(log.contains("click"));
    EXPECT_TRUE(window->findChildren<xpcmdbutton*>().isEmpty());
}

} // namespace
} // namespace velkor
