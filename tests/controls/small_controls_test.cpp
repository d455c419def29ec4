/*
 * Checks ProgressBar, StatusBar, ImageList and Slider, each of which keeps its own clamped or
 * 1-based view of a value on top of a Qt widget. The tests compare the wrapper's getters with the
 * underlying Qt state. For Slider the fixture logs Scroll and Change, so the tests can tell that
 * code calls raise nothing while keys and drags do.
 */
#include "support/qt_print.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/slider.h"
#include "ui/controls/statusbar.h"

#include <QLabel>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// A maximum of 0 gives an empty bar, not a busy one. Value is kept within 0..Max: 5 becomes 0 and
// 41 becomes 40. Lowering Max to 20 pulls the value down to 20.
TEST(ProgressBar, AMaximumOfZeroShowsNothing) {
    ProgressBar bar;
    bar.SetMax(0);
    bar.SetValue(0);
    EXPECT_EQ(bar.Max(), 0);
    EXPECT_EQ(bar.Value(), 0);
    // Qt's busy animation needs minimum == maximum; an empty bar is 0 of 1.
    EXPECT_NE(bar.minimum(), bar.maximum());
    EXPECT_EQ(bar.value(), bar.minimum());
    bar.SetValue(5); // nothing beyond the maximum
    EXPECT_EQ(bar.Value(), 0);
    bar.SetMax(40);
    bar.SetValue(10);
    EXPECT_EQ(bar.maximum(), 40);
    EXPECT_EQ(bar.value(), 10);
    bar.SetValue(41);
    EXPECT_EQ(bar.Value(), 40);
    bar.SetMax(20);
    EXPECT_EQ(bar.Value(), 20);
    bar.setVisible(false);
    EXPECT_FALSE(bar.isVisible());
}

// A 200-pixel bar stepped through 100000 values may emit valueChanged at most 201 times, roughly
// once per pixel. The final value must still reach Qt exactly.
TEST(ProgressBar, MovesOnlyWhenItsFilledPartGrows) {
    ProgressBar bar;
    bar.resize(200, 16);
    bar.SetMax(100000);
    int redraws = 0;
    QObject::connect(&bar, &QProgressBar::valueChanged, [&] { ++redraws; });
    for (int n = 1; n <= 100000; ++n) bar.SetValue(n);
    EXPECT_LE(redraws, 201);
    EXPECT_EQ(bar.value(), 100000);
    EXPECT_EQ(bar.Value(), 100000);
}

// AddPanel returns the panel's 1-based number, and panels can be read or set by key or number. An
// unknown key is ignored on set and reads as empty, which leaves the count at 2.
TEST(StatusBar, PanelTextByKeyAndNumber) {
    StatusBar bar;
    EXPECT_EQ(bar.AddPanel("_general", "Loading ..."), 1);
    bar.AddPanel("_count");
    EXPECT_EQ(bar.PanelText("_general"), "Loading ...");
    bar.SetPanelText("_general", "Loaded 1,234 items");
    bar.SetPanelText(2, "2");
    EXPECT_EQ(bar.PanelText(1), "Loaded 1,234 items");
    EXPECT_EQ(bar.PanelText("_count"), "2");
    EXPECT_EQ(bar.Panel(1)->text(), "Loaded 1,234 items");
    bar.SetPanelText("_missing", "x");
    EXPECT_EQ(bar.PanelText("_missing"), "");
    EXPECT_EQ(bar.PanelCount(), 2);
}

// Add returns the 1-based position. Numbers 0 and 3 fall outside the two pictures and give a null
// pixmap, and an unknown key gives a null icon.
TEST(ImageList, PicturesByKeyAndNumber) {
    ImageList images;
    QPixmap a(4, 4), b(6, 6);
    a.fill(Qt::red);
    b.fill(Qt::blue);
    EXPECT_EQ(images.Add("_information", a), 1);
    EXPECT_EQ(images.Add("_question", b), 2);
    EXPECT_EQ(images.Picture(2).size(), QSize(6, 6));
    EXPECT_EQ(images.Picture("_information").size(), QSize(4, 4));
    EXPECT_EQ(images.IndexOf("_question"), 2);
    EXPECT_EQ(images.Key(1), "_information");
    EXPECT_TRUE(images.Picture(3).isNull());
    EXPECT_TRUE(images.Picture(0).isNull());
    EXPECT_TRUE(images.Icon("_none").isNull());
}

// Starts with a range of 1..200 and a value of 40. The logging is connected only after these
// calls.
class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        slider.resize(300, 40);
        slider.SetMin(1);
        slider.SetMax(200);
        slider.SetTickFrequency(10);
        slider.SetValue(40);
        slider.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
        QObject::connect(&slider, &Slider::Scroll, [this] { events << "scroll"; });
        QObject::connect(&slider, &Slider::Change, [this] { events << "change"; });
    }
    Slider slider;
    QStringList events;
};

// Values are clamped into Min..Max: 500 becomes 200 and -3 becomes 1. Shrinking Max logs nothing
// either.
TEST_F(SliderTest, CodeRaisesNoEventsAndValuesStayInRange) {
    EXPECT_EQ(slider.Value(), 40);
    EXPECT_EQ(slider.TickFrequency(), 10);
    slider.SetValue(500);
    EXPECT_EQ(slider.Value(), 200);
    slider.SetValue(-3);
    EXPECT_EQ(slider.Value(), 1);
    slider.SetMax(150);
    EXPECT_TRUE(events.isEmpty());
    // A maximum below the minimum keeps the minimum: a range of one value.
    slider.SetMin(1);
    slider.SetMax(0);
    EXPECT_EQ(slider.Min(), 1);
    EXPECT_EQ(slider.Max(), 1);
    EXPECT_EQ(slider.Value(), 1);
}

// Right raises the value by 1 and logs Change but no Scroll. Only keys that type something reach
// KeyPress, so the log holds 13 and 27.
TEST_F(SliderTest, KeysChangeTheValueAndMayBeCancelled) {
    QList<int> codes;
    QObject::connect(&slider, &Slider::KeyPress, [&](int& key) {
        codes << key;
        if (key == 27) key = 0;
    });
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_EQ(slider.Value(), 41);
    EXPECT_EQ(events, QStringList({"change"}));
    QTest::keyClick(&slider, Qt::Key_Return);
    QTest::keyClick(&slider, Qt::Key_Escape);
    EXPECT_EQ(codes, QList<int>({13, 27}));
}

// Each move while the handle is held logs Scroll. The release logs one Change and leaves the last
// position as the value.
TEST_F(SliderTest, DraggingScrollsThenChanges) {
    slider.setSliderDown(true);
    slider.setSliderPosition(60); // as a drag moves the handle
    slider.setSliderPosition(70);
    slider.setSliderDown(false);
    EXPECT_EQ(slider.Value(), 70);
    EXPECT_EQ(events, QStringList({"scroll", "scroll", "change"}));
}

} // namespace
} // namespace velkor
