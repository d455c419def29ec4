/*
 * Tests the slider popup through the shared Slider globals. Open fills in the minimum, maximum and
 * value text as a caller would, and Show runs ShowSliderPopup through a modal hook that acts on
 * the open popup, returns its result code and checks that only one wSlider was opened. SetUp
 * places the popup and leaves a stale accepted flag and result, so each test can see the popup
 * reset them. Other tests construct wSlider directly to check the range, value and position it
 * settles on when built.
 */
#include "dialogs/wslider.h"

#include "core/settings.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "ui/controls/command_button.h"
#include "ui/controls/slider.h"
#include "ui/controls/text_box.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace velkor {
namespace {

class SliderPopup : public test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // These are in fifteenths of a pixel: the edge test shows 3000 and 1500 placing the popup
        // at (200, 100).
        SliderLeft = 300;
        SliderTop = 200;
        // The step becomes the slider's tick frequency, 10.
        SliderStep = 10;
        // What an earlier showing may have left behind.
        SliderAccepted = true;
        SliderResult = QStringLiteral("77");
    }

    // Shows nothing. It only sets the globals that a popup reads when it is built.
    void Open(const QString& min, int max, const QString& value) {
        SliderMin = min;
        SliderMax = max;
        SliderValue = value;
    }

    // Shows the popup as a caller does and runs the action on it while it is open.
    bool Show(const std::function<void(wSlider&)>& action) {
        test::ModalWindows modal([&](QDialog& dialog) -> std::optional<int> {
            auto& popup = static_cast<wSlider&>(dialog);
            popup.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&popup, 2000));
            action(popup);
            return popup.result();
        });
        const bool accepted = ShowSliderPopup(nullptr);
        // The hook lists each dialog it saw open, so a second popup or another dialog would fail
        // here.
        EXPECT_EQ(modal.Opened(), QStringList({"wSlider"}));
        return accepted;
    }
};

TEST_F(SliderPopup, OpensOnTheBoxValueAndAcceptsIt) {
    Open("1", 150, "40");
    const bool accepted = Show([](wSlider& popup) {
        EXPECT_EQ(popup.sliValue->Min(), 1);
        EXPECT_EQ(popup.sliValue->Max(), 150);
        EXPECT_EQ(popup.sliValue->Value(), 40);
        EXPECT_EQ(popup.sliValue->TickFrequency(), 10);
        EXPECT_EQ(popup.labValue->text(), "40");
        QTest::mouseClick(popup.cmdAccept, Qt::LeftButton);
    });
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(SliderAccepted);
    EXPECT_EQ(SliderResult, "40");
}

TEST_F(SliderPopup, EmptyBoxOpensOnTheMinimumWithAnEmptyLabel) {
    Open("0", 17, "");
    EXPECT_TRUE(Show([](wSlider& popup) {
        // The empty text opens at the minimum, and accepting gives the slider's value "0", not the
        // empty text.
        EXPECT_EQ(popup.sliValue->Value(), 0);
        EXPECT_EQ(popup.labValue->text(), "");
        QTest::mouseClick(popup.cmdAccept, Qt::LeftButton);
    }));
    EXPECT_EQ(SliderResult, "0");
}

TEST_F(SliderPopup, KeysMoveTheLabelAndEnterAccepts) {
    Open("1", 200, "+3"); // a refinement text reads as its number
    EXPECT_TRUE(Show([](wSlider& popup) {
        EXPECT_EQ(popup.sliValue->Value(), 3);
        EXPECT_EQ(popup.labValue->text(), "+3");
        popup.sliValue->setFocus();
        QTest::keyClick(popup.sliValue, Qt::Key_Right);
        // After a key move the label shows the slider's number, so "+3" moved right becomes "4".
        EXPECT_EQ(popup.labValue->text(), "4");
        QTest::keyClick(popup.sliValue, Qt::Key_Return);
    }));
    EXPECT_EQ(SliderResult, "4");
}

TEST_F(SliderPopup, EveryOtherWayOutIsACancel) {
    const std::pair<const char*, std::function<void(wSlider&)>> ways[] = {
        {"Escape on the slider", [](wSlider& p) { QTest::keyClick(p.sliValue, Qt::Key_Escape); }},
        {"Escape on the window", [](wSlider& p) { QTest::keyClick(&p, Qt::Key_Escape); }},
        {"Escape on the focused Accept button",
         [](wSlider& p) {
             p.cmdAccept->setFocus();
             QTest::keyClick(p.cmdAccept, Qt::Key_Return); // the button ignores Enter
             ASSERT_TRUE(p.isVisible());
             QTest::keyClick(p.cmdAccept, Qt::Key_Escape);
         }},
        {"Cancel", [](wSlider& p) { QTest::mouseClick(p.cmdCancel, Qt::LeftButton); }},
        {"close", [](wSlider& p) { p.close(); }},
        {"focus loss",
         [](wSlider& p) {
             // Focus loss: once the popup is active, activating another window must hide it within
             // the wait.
             p.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&p, 2000));
             QWidget other;
             other.show();
             other.activateWindow();
             ASSERT_TRUE(QTest::qWaitFor([&] { return !p.isVisible(); }, 2000));
         }},
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        // The box stands where a caller's text box would be. Whatever way is taken, its text must
        // stay "40".
        QelTextBoxXP box;
        box.SetText("40");
        SliderTarget = &box;
        Open("1", 150, box.Text());
        SliderAccepted = true;
        SliderResult = "77";
        const bool accepted = Show([&](wSlider& popup) {
            // Moves the slider to 41 before leaving, so a result of 41 would show the move being
            // kept.
            QTest::keyClick(popup.sliValue, Qt::Key_Right); // a move that must not count
            way(popup);
            EXPECT_FALSE(popup.isVisible());
        });
        EXPECT_FALSE(accepted);
        EXPECT_FALSE(SliderAccepted);
        // After a cancel the result is "1": neither the moved 41 nor the stale "77".
        EXPECT_EQ(SliderResult, "1");
        if (SliderAccepted) box.SetText(SliderResult); // what a caller does
        EXPECT_EQ(box.Text(), "40");
        SliderTarget = nullptr;
    }
}

TEST_F(SliderPopup, PlacePastTheScreenEdgeIsMovedBack) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Screen sizes in the popup's units of fifteenths of a pixel.
    const int screenWidth = screen.width() * 15, screenHeight = screen.height() * 15;
    Open("1", 10, "5");
    SliderLeft = 3000;
    SliderTop = 1500;
    {
        wSlider popup;
        // A place that fits is left in the globals and used as is: 3000 / 15 = 200 and 1500 / 15 =
        // 100.
        EXPECT_EQ(SliderLeft, 3000);
        EXPECT_EQ(SliderTop, 1500);
        EXPECT_EQ(popup.pos(), QPoint(200, 100));
    }
    SliderLeft = screenWidth - 100;
    SliderTop = screenHeight;
    wSlider popup;
    // A place past the bottom-right edge is pulled back by 5175 and 1140 units, that is 345 and 76
    // pixels, and the globals are rewritten to match.
    EXPECT_EQ(SliderLeft, screenWidth - 5175);
    EXPECT_EQ(SliderTop, screenHeight - 1140);
    EXPECT_EQ(popup.pos(), QPoint(SliderLeft / 15, SliderTop / 15));
    EXPECT_LE(popup.frameGeometry().right(), screen.right());
    EXPECT_LE(popup.frameGeometry().bottom(), screen.bottom());
}

TEST_F(SliderPopup, RangesAndValuesAtTheirLimitsOpen) {
    struct Case {
        const char* min;
        int max;
        const char* value;
        int wantMin, wantMax, wantValue;
    };
    // Each case gives min, max and value text, then the range and value expected. A max below the
    // min is raised to the min, a value outside the range takes the nearer end, text that is no
    // number gives the min, and halves round to even.
    const Case cases[] = {
        {"1", 0, "", 1, 1, 1}, // an empty Max HP box
        {"1", -5, "30", 1, 1, 1},
        {"1", 150, "99999999999", 1, 150, 150}, // beyond 32 bits: the nearer end
        {"1", 150, "-99999999999", 1, 150, 1},
        {"0", 10, "abc", 0, 10, 0},
        {"1", 150, "40.5", 1, 150, 40}, // half to even
        {"1", 150, "41.5", 1, 150, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Open(c.min, c.max, c.value);
        wSlider popup;
        EXPECT_EQ(popup.sliValue->Min(), c.wantMin);
        EXPECT_EQ(popup.sliValue->Max(), c.wantMax);
        EXPECT_EQ(popup.sliValue->Value(), c.wantValue);
        // The label shows the value text exactly as passed, even where it is no number.
        EXPECT_EQ(popup.labValue->text(), c.value);
        EXPECT_FALSE(SliderAccepted); // cleared at load
    }
}

} // namespace
} // namespace velkor
