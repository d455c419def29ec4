/*
 * Tests the XP-style check box, QelCheckBoxXP, through the events a user would send it. The
 * fixture puts one box in a 300 x 100 window and connects every signal to a handler that appends a
 * short line to `log`. Each test then compares that log, the box's Value() and its
 * DisplayedPicture() with the expected sequence. The helpers Press, Release and Move from the
 * pointer support send synthetic mouse events, and PlacedCursor moves the real cursor, because the
 * hover poll reads the cursor position and not the events. The last test checks the stand-alone
 * table of state pictures.
 */
#include "ui/controls/check_box.h"

#include "support/pointer.h"
#include "support/qt_print.h"
#include "ui/controls/skins.h"
#include "ui/text_room.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

using test::Move;
using test::Press;
using test::Release;

class CheckBoxTest : public ::testing::Test {
protected:
    // The box is created at (20, 30) and its caption is set before the window is shown, so it is
    // already laid out when a test starts. The handlers are connected after show(), so nothing
    // raised while the window appears reaches the log.
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(300, 100);
        check = new QelCheckBoxXP(window.get(), QStringLiteral("chkTest"));
        check->move(20, 30);
        check->SetCaption(QStringLiteral("Hide To Systray"));
        window->show();
        // The logged value is read while Click is being raised, so "click 1" proves the value had
        // already flipped when Click fired.
        QObject::connect(check, &QelCheckBoxXP::Click,
                         [this] { log << QStringLiteral("click %1").arg(check->Value()); });
        // MouseOut logs the picture on show at that moment; the hover tests use this to prove the
        // box was back at its resting picture before MouseOut came.
        QObject::connect(check, &QelCheckBoxXP::MouseOut,
                         [this] { log << QStringLiteral("out %1").arg(check->DisplayedPicture()); });
        // Only the button code is logged. In these tests left is 1, right 2 and middle 4.
        QObject::connect(check, &QelCheckBoxXP::MouseDown,
                         [this](int& b, int&, float&, float&) { log << QStringLiteral("down %1").arg(b); });
        QObject::connect(check, &QelCheckBoxXP::MouseUp,
                         [this](int& b, int&, float&, float&) { log << QStringLiteral("up %1").arg(b); });
        QObject::connect(check, &QelCheckBoxXP::MouseMove,
                         [this](int& b, int&, float&, float&) { log << QStringLiteral("move %1").arg(b); });
        // Key codes are logged as raised: Space 32, Return 13 and F2 113 in the tests below.
        QObject::connect(check, &QelCheckBoxXP::KeyDown,
                         [this](int& k, int&) { log << QStringLiteral("keydown %1").arg(k); });
        QObject::connect(check, &QelCheckBoxXP::KeyPress,
                         [this](int& a) { log << QStringLiteral("keypress %1").arg(a); });
        QObject::connect(check, &QelCheckBoxXP::KeyUp,
                         [this](int& k, int&) { log << QStringLiteral("keyup %1").arg(k); });
    }

    // A control beside the box that can take the focus from it, in the active window.
    QWidget* Neighbour() {
        // The neighbour is parented to the window, so the fixture's unique_ptr deletes it too.
        // activateWindow() is needed because setFocus only takes effect in an active window, and
        // callers wait for that with qWaitForWindowActive.
        auto* other = new QWidget(window.get());
        other->setFocusPolicy(Qt::StrongFocus);
        other->setGeometry(200, 60, 20, 20);
        other->show();
        window->activateWindow();
        return other;
    }

    std::unique_ptr<QWidget> window;
    QelCheckBoxXP* check = nullptr;
    QStringList log;
};

TEST_F(CheckBoxTest, ValueSetByCodeIsClampedAndRaisesNothing) {
    struct Case {
        int set;
        int value;
        int picture;
    };
    // Any positive value sets 1 and any negative one sets 0, for example 5 gives 1 and -3 gives 0.
    // The empty log afterwards shows that setting the value by code raises no Click.
    const Case cases[] = {{1, 1, kCheckChecked},
                          {0, 0, kCheckUnchecked},
                          {5, 1, kCheckChecked},
                          {-3, 0, kCheckUnchecked},
                          {1000000, 1, kCheckChecked}};
    for (const Case& c : cases) {
        check->SetValue(c.set);
        EXPECT_EQ(check->Value(), c.value) << c.set;
        EXPECT_EQ(check->DisplayedPicture(), c.picture) << c.set;
    }
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(CheckBoxTest, LeftClickOnBoxGapOrCaptionTogglesOnce) {
    // The caption label's centre is taken before the loop; clicks never resize the box, so it
    // stays valid for every case.
    const int captionMiddle = check->labLabel->geometry().center().x();
    struct Case {
        const char* name;
        QPointF point;
    };
    // The picture is 13 pixels wide and the caption starts at x 18, so x 6 is on the picture, x 15
    // is in the gap between them and captionMiddle is on the label.
    const Case cases[] = {{"box", {6, 6}}, {"gap", {15, 6}}, {"caption", {double(captionMiddle), 6}}};
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Press(check, c.point);
        // While pressed, the box shows the pressed variant of its current value: unchecked-pressed
        // on the first press, checked-pressed on the second.
        EXPECT_EQ(check->DisplayedPicture(), expected == 1 ? kCheckCheckedPressed : kCheckUncheckedPressed);
        Release(check, c.point);
        // The flip follows 0, 1, 0, 1 across the three cases, because each click toggles the value
        // left by the one before.
        expected = 1 - expected;
        EXPECT_EQ(check->Value(), expected);
        EXPECT_EQ(log, QStringList({"down 1", "up 1", QStringLiteral("click %1").arg(expected)}));
        EXPECT_EQ(check->DisplayedPicture(), expected == 1 ? kCheckChecked : kCheckUnchecked);
    }
}

TEST_F(CheckBoxTest, ReleaseDecidesTheClick) {
    struct Case {
        const char* name;
        QPointF release;
        bool toggles;
    };
    // The release point decides the toggle. (width, height) on the right and bottom edge still
    // counts as inside; one pixel past either edge does not.
    const Case cases[] = {
        {"on the right and bottom edge", {double(check->width()), double(check->height())}, true},
        {"past the right edge", {double(check->width() + 1), 5}, false},
        {"below", {5, double(check->height() + 1)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from 0, because a case that toggles leaves the value at 1.
        check->SetValue(0);
        Press(check, {5, 5});
        Release(check, c.release);
        EXPECT_EQ(check->Value(), c.toggles ? 1 : 0);
        EXPECT_EQ(check->DisplayedPicture(), c.toggles ? kCheckChecked : kCheckUnchecked);
    }
}

TEST_F(CheckBoxTest, OtherButtonsRaiseOnlyTheirReleaseAndNeverToggle) {
    // Right and middle buttons log no MouseDown, show no pressed picture and never toggle. Only
    // MouseUp is raised, with codes 2 and 4.
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        log.clear();
        Press(check, {5, 5}, button);
        EXPECT_EQ(check->DisplayedPicture(), kCheckUnchecked);
        Release(check, {5, 5}, button);
        EXPECT_EQ(log, QStringList({QStringLiteral("up %1").arg(button == Qt::RightButton ? 2 : 4)}));
        EXPECT_EQ(check->Value(), 0);
    }
}

// Space toggles a focused box as the system's check boxes do: pressed on the
// way down, toggled on the way up; no other key toggles it.
TEST_F(CheckBoxTest, SpaceTogglesTheBoxAndNoOtherKeyDoes) {
    check->setFocus();
    QTest::keyPress(check, Qt::Key_Space);
    EXPECT_EQ(check->DisplayedPicture(), kCheckUncheckedPressed);
    EXPECT_EQ(check->Value(), 0);
    QTest::keyRelease(check, Qt::Key_Space);
    EXPECT_EQ(check->Value(), 1);
    EXPECT_EQ(check->DisplayedPicture(), kCheckChecked);
    QTest::keyClick(check, Qt::Key_Return);
    QTest::keyClick(check, Qt::Key_F2);
    QTest::keyClick(check, Qt::Key_Space);
    // F2 raises no KeyPress, since it carries no character. Return raises a KeyPress but no Click.
    // Only the two Space presses raise Click, first "click 1" and then "click 0".
    EXPECT_EQ(log, QStringList({"keydown 32", "keypress 32", "keyup 32", "click 1", "keydown 13", "keypress 13",
                                "keyup 13", "keydown 113", "keyup 113", "keydown 32", "keypress 32", "keyup 32",
                                "click 0"}));
    EXPECT_EQ(check->Value(), 0);
}

TEST_F(CheckBoxTest, ACancelledOrAbandonedSpaceTogglesNothing) {
    // A KeyPress handler that sets the code to 0 cancels the key.
    const auto cancel = QObject::connect(check, &QelCheckBoxXP::KeyPress, [](int& key) { key = 0; });
    QTest::keyClick(check, Qt::Key_Space);
    EXPECT_EQ(check->Value(), 0);
    QObject::disconnect(cancel);
    // Space held while the focus goes elsewhere.
    QWidget* other = Neighbour();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    check->setFocus();
    QTest::keyPress(check, Qt::Key_Space);
    other->setFocus();
    // Losing focus while Space is held drops the pressed picture, so the later release finds
    // nothing to toggle.
    EXPECT_EQ(check->DisplayedPicture(), kCheckUnchecked);
    QTest::keyRelease(check, Qt::Key_Space);
    EXPECT_EQ(check->Value(), 0);
    // A disabled box takes no key.
    check->SetEnabled(false);
    QTest::keyClick(check, Qt::Key_Space);
    EXPECT_EQ(check->Value(), 0);
    // The log is searched over the whole test: none of the three cases may have raised a Click
    // that set the value.
    EXPECT_FALSE(log.contains("click 1"));
}

// The focus shows as a dotted frame round the caption, and only while the box has it.
TEST_F(CheckBoxTest, AFocusedBoxShowsItsFocus) {
    QWidget* other = Neighbour();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    other->setFocus();
    const QImage unfocused = check->grab().toImage();
    check->setFocus();
    ASSERT_TRUE(check->hasFocus());
    const QImage focused = check->grab().toImage();
    const QColor ink = check->palette().color(QPalette::WindowText);
    const QColor back = check->BackColor();
    int frame = 0;
    // The scan starts at column 16. The picture takes columns 0 to 12 and the caption starts at
    // 18, so the frame's left side lies in the gap. Unfocused, the top row there must be plain
    // background.
    for (int x = 16; x < focused.width(); ++x) {
        EXPECT_EQ(unfocused.pixelColor(x, 0), back) << x;
        if (focused.pixelColor(x, 0) == ink) ++frame;
    }
    // Every second pixel of the top edge, from the gap to the caption's right edge.
    EXPECT_GE(frame, (focused.width() - 16) / 2 - 1);
    int left = 0;
    for (int y = 0; y < focused.height(); ++y) {
        EXPECT_EQ(unfocused.pixelColor(16, y), back) << y;
        if (focused.pixelColor(16, y) == ink) ++left;
    }
    EXPECT_GE(left, focused.height() / 2 - 1);
    // The box picture is untouched by it.
    EXPECT_EQ(focused.copy(0, 0, 13, 13), unfocused.copy(0, 0, 13, 13));
}

TEST_F(CheckBoxTest, RefitsToTheCaption) {
    const QFontMetrics metrics(check->labLabel->font());
    struct Case {
        QString caption;
        int width;
    };
    // An empty caption leaves only the 13-pixel picture. Any other caption gives 18 + text width:
    // the picture plus a 5-pixel gap before the label. TextWidth is the rounded-up advance from
    // text_room.
    const Case cases[] = {
        {"", 13},
        {"On", 18 + TextWidth(check->labLabel->font(), "On")},
        {"Suppress Running Servers Msg", 18 + TextWidth(check->labLabel->font(), "Suppress Running Servers Msg")}};
    for (const Case& c : cases) {
        check->SetCaption(c.caption);
        EXPECT_EQ(check->width(), c.width) << c.caption.toStdString();
        // The height is the taller of the picture and one line of the label's font, or 13 with no
        // caption.
        EXPECT_EQ(check->height(), c.caption.isEmpty() ? 13 : std::max(13, metrics.height()));
        EXPECT_EQ(check->labLabel->x(), 18);
    }
    // A window that resizes it gets the fitted size back.
    check->resize(400, 40);
    // The resize is undone: the box keeps the width fitted to its caption, 18 plus the width of
    // the long caption.
    EXPECT_EQ(check->width(), cases[2].width);
    // A larger font widens it.
    QFont big = check->font();
    // Doubling the point size must refit the width from the new font's metrics, without a new
    // SetCaption call.
    big.setPointSizeF(big.pointSizeF() * 2);
    check->setFont(big);
    EXPECT_EQ(check->width(), 18 + QFontMetrics(big).horizontalAdvance("Suppress Running Servers Msg"));
}

TEST_F(CheckBoxTest, DisabledBoxShowsItsGreyPicturesAndKeepsTheCaptionColourUntilEnabled) {
    check->SetValue(1);
    check->SetEnabled(false);
    EXPECT_EQ(check->DisplayedPicture(), kCheckCheckedDisabled);
    // Disabling the box also disables its label, which greys the caption.
    EXPECT_FALSE(check->labLabel->isEnabled());
    check->SetValue(0);
    EXPECT_EQ(check->DisplayedPicture(), kCheckUncheckedDisabled);
    // A full left click on a disabled box leaves the value at 0.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(check->Value(), 0);

    check->SetForeColor(QColor(200, 0, 0)); // stored, not shown while disabled
    check->SetEnabled(true);
    EXPECT_EQ(check->DisplayedPicture(), kCheckUnchecked);
    EXPECT_EQ(check->ForeColor(), QColor(200, 0, 0));
    // After the box is enabled again, the label shows black, not the red stored while disabled.
    // The colour shows only once it is set again while the box is enabled.
    EXPECT_EQ(check->labLabel->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 0));
    check->SetForeColor(QColor(200, 0, 0));
    EXPECT_EQ(check->labLabel->palette().color(QPalette::Active, QPalette::WindowText), QColor(200, 0, 0));
}

TEST_F(CheckBoxTest, HoverShowsItsPicturesAndEndsOnceWithTheRestingPicture) {
    // The real cursor is placed, because the hover timer checks where the cursor is and ignores
    // synthetic moves.
    test::PlacedCursor cursor;
    struct Case {
        int value;
        Qt::MouseButtons held;
        int picture;
    };
    // Holding the left button while hovering shows the pressed picture of the current value
    // instead of the hover one.
    const Case cases[] = {{0, Qt::NoButton, kCheckUncheckedHover},
                          {1, Qt::NoButton, kCheckCheckedHover},
                          {0, Qt::LeftButton, kCheckUncheckedPressed},
                          {1, Qt::LeftButton, kCheckCheckedPressed}};
    for (const Case& c : cases) {
        check->SetValue(c.value);
        log.clear();
        cursor.Over(check, {5, 5});
        Move(check, {5, 5}, c.held);
        EXPECT_EQ(check->DisplayedPicture(), c.picture);
        EXPECT_TRUE(check->tmrHover->isActive());
        // While hovering, tmrHover polls every 25 ms.
        EXPECT_EQ(check->tmrHover->interval(), 25);
        cursor.FarAway();
        // The poll alone must end the hover once the cursor is far away. The leave event that
        // follows and the 30 ms wait then show that no second MouseOut is raised.
        ASSERT_TRUE(test::WaitUntil([&] { return !check->Hovering(); }));
        test::Leave(check);
        QTest::qWait(30);
        // MouseOut once, raised after the box was back at rest.
        const int rest = c.value == 1 ? kCheckChecked : kCheckUnchecked;
        EXPECT_EQ(log, QStringList({QStringLiteral("move %1").arg(c.held == Qt::LeftButton ? 1 : 0),
                                    QStringLiteral("out %1").arg(rest)}));
    }
}

TEST_F(CheckBoxTest, OnlyAPointStrictlyInsideHovers) {
    test::PlacedCursor cursor;
    // The leftmost column and topmost row are the rectangle's edge.
    Move(check, {0, 5});
    Move(check, {5, 0});
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(check->Hovering());
    cursor.Over(check, {1, 1});
    Move(check, {1, 1});
    EXPECT_EQ(log, QStringList({"move 0"}));
    // The poll finds the cursor on the edge outside.
    cursor.Over(check, {0, 1});
    ASSERT_TRUE(test::WaitUntil([&] { return !check->Hovering(); }));
    EXPECT_EQ(log.last(), QStringLiteral("out %1").arg(kCheckUnchecked));
}

TEST_F(CheckBoxTest, LeaveEventEndsTheHoverBeforeThePoll) {
    test::PlacedCursor cursor;
    cursor.Over(check, {5, 5});
    Move(check, {5, 5});
    // A leave event ends the hover at once: it raises MouseOut without waiting for the poll and
    // stops the timer.
    test::Leave(check);
    EXPECT_EQ(log, QStringList({"move 0", QStringLiteral("out %1").arg(kCheckUnchecked)}));
    EXPECT_FALSE(check->tmrHover->isActive());
}

TEST(CheckBoxPictures, EightDistinctPictures) {
    // Each picture index up to kCheckBoxPictureCount must be 13 x 13 and differ from every other
    // picture, compared as images.
    for (int a = 0; a < kCheckBoxPictureCount; ++a) {
        EXPECT_EQ(CheckBoxStatePicture(a).size(), QSize(13, 13));
        for (int b = a + 1; b < kCheckBoxPictureCount; ++b)
            EXPECT_NE(CheckBoxStatePicture(a).toImage(), CheckBoxStatePicture(b).toImage()) << a << " " << b;
    }
}

} // namespace
} // namespace velkor
