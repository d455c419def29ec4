/*
 * Builds a window the way the page editors do: three frames at one place, each tagged with a page
 * key, under a Toolbar of check buttons. The tests check how buttons are found by 1-based position
 * or by key, how ShowPage raises the keyed frame and presses the matching button, and that
 * ButtonClick comes only from a user's click. The image list gives pictures to the first two check
 * buttons; the fourth button's AddButton call names none.
 */
#include "ui/controls/toolbar.h"

#include "core/errors.h"
#include "core/general.h"
#include "support/qt_print.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/pages.h"

#include <QAction>
#include <QFrame>
#include <QPixmap>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace velkor {
namespace {

// A window with pages as the editors build them: frames at one place, each
// with its page key in its Tag, and a toolbar that switches them.
class PagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 300);
        toolbar = new Toolbar(&window);
        toolbar->setGeometry(0, 0, 400, 40);
        images.Add("_statistics", Pixmap(Qt::red));
        images.Add("_attributes", Pixmap(Qt::blue));
        toolbar->SetImageList(&images);
        for (const char* key : {"_statistics", "_attributes", "_location"}) {
            auto* frame = new QFrame(&window);
            // The frames start at y 30 while the toolbar reaches 40, so they overlap its lower 10
            // pixels; whether the toolbar shows there depends on ShowPage's last argument.
            frame->setGeometry(0, 30, 400, 270); // under the toolbar's lower edge
            SetWidgetTag(frame, key);
            frames.push_back(frame);
        }
        // frames becomes [statistics, attributes, null, location], so frames[3] is the location
        // page and ShowPage must pass over the null entry.
        frames.insert(frames.begin() + 2, nullptr); // a gap in the control array
        toolbar->AddButton("_statistics", "Statistics ", ButtonStyle::Check, "_statistics")->SetTag("_statistics");
        toolbar->AddButton("", "", ButtonStyle::Separator);
        toolbar->AddButton("_attributes", "Attributes", ButtonStyle::Check, "_attributes")->SetTag("_attributes");
        toolbar->AddButton("_location", "Location  ", ButtonStyle::Check)->SetTag("_location");
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    static QPixmap Pixmap(Qt::GlobalColor colour) {
        QPixmap picture(8, 8);
        picture.fill(colour);
        return picture;
    }

    // (200, 200) lies inside every frame and below the toolbar, so the topmost widget there is the
    // front page.
    QWidget* FrontPage() { return window.childAt(200, 200); }
    // Button positions start at 1, and the separator has one too.
    QList<int> Values() const {
        QList<int> values;
        for (int i = 1; i <= toolbar->Count(); ++i) values << toolbar->Button(i)->Value();
        return values;
    }

    QWidget window;
    Toolbar* toolbar = nullptr;
    ImageList images;
    std::vector<QFrame*> frames;
};

TEST_F(PagesTest, ButtonsByPositionAndKey) {
    EXPECT_EQ(toolbar->Count(), 4); // the separator counts
    EXPECT_EQ(toolbar->Button("_attributes")->Index(), 3);
    EXPECT_EQ(toolbar->Button(3)->Key(), "_attributes");
    EXPECT_EQ(toolbar->Button(2)->Style(), ButtonStyle::Separator);
    EXPECT_EQ(toolbar->Button(1)->Caption(), "Statistics ");
    EXPECT_EQ(toolbar->Button(9), nullptr);
    EXPECT_EQ(toolbar->Button("_missing"), nullptr);
    EXPECT_FALSE(toolbar->Button(1)->Action()->icon().isNull());
    EXPECT_TRUE(toolbar->Button(4)->Action()->icon().isNull());
    // A repeated key throws VelkorError with kKeyNotUnique, and the count stays 4.
    try {
        toolbar->AddButton("_location", "Again", ButtonStyle::Check);
        FAIL() << "a repeated key was added";
    } catch (const VelkorError& error) {
        EXPECT_EQ(error.Info().number, ErrorNumber::kKeyNotUnique);
    }
    EXPECT_EQ(toolbar->Count(), 4);
    // Only a check button can be pressed.
    toolbar->Button(2)->SetValue(1);
    EXPECT_EQ(toolbar->Button(2)->Value(), 0);
}

TEST_F(PagesTest, ShowPageBringsTheKeyedFrameToTheFront) {
    // The arguments are the frames, the page key, the toolbar, the number of the button to press,
    // and whether to raise the toolbar above the frames.
    ShowPage(frames, "_statistics", toolbar, 1, false);
    EXPECT_EQ(FrontPage(), frames[0]);
    EXPECT_EQ(Values(), QList<int>({1, 0, 0, 0}));
    ShowPage(frames, "_location", toolbar, 4, false);
    EXPECT_EQ(FrontPage(), frames[3]);
    EXPECT_EQ(Values(), QList<int>({0, 0, 0, 1}));
    // The frames cover the toolbar's lower edge until it is raised.
    EXPECT_NE(window.childAt(200, 35), toolbar);
    ShowPage(frames, "_attributes", toolbar, 3, true);
    EXPECT_EQ(FrontPage(), frames[1]);
    EXPECT_EQ(Values(), QList<int>({0, 0, 1, 0}));
    EXPECT_TRUE(toolbar->isAncestorOf(window.childAt(200, 35)) || window.childAt(200, 35) == toolbar);
    // No match leaves the frames; button number 0 leaves the buttons.
    ShowPage(frames, "_nothing", toolbar, 0, false);
    EXPECT_EQ(FrontPage(), frames[1]);
    EXPECT_EQ(Values(), QList<int>({0, 0, 1, 0}));
    // Without a toolbar (a tree selects the pages).
    ShowPage(frames, "_statistics", nullptr, 2, true);
    EXPECT_EQ(FrontPage(), frames[0]);
}

TEST_F(PagesTest, ButtonClickComesFromTheUserOnly) {
    QList<QString> clicked;
    // The handler shows the page named by the button's tag, as an editor would.
    QObject::connect(toolbar, &Toolbar::ButtonClick, toolbar, [&](ToolbarButton* button) {
        clicked << button->Key();
        ShowPage(frames, button->Tag(), toolbar, button->Index(), true);
    });
    // SetValue from code raises no ButtonClick.
    toolbar->Button(1)->SetValue(1);
    toolbar->Button(1)->SetValue(0);
    EXPECT_TRUE(clicked.isEmpty());

    auto click = [&](const QString& key) {
        // widgetForAction gives the tool button that shows the action, so the click goes to a real
        // widget.
        QWidget* button = toolbar->widgetForAction(toolbar->Button(key)->Action());
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    click("_attributes");
    EXPECT_EQ(clicked, QList<QString>({"_attributes"}));
    EXPECT_EQ(FrontPage(), frames[1]);
    EXPECT_EQ(Values(), QList<int>({0, 0, 1, 0}));
    // Clicking the pressed button again keeps it pressed through the handler.
    click("_attributes");
    EXPECT_EQ(Values(), QList<int>({0, 0, 1, 0}));
    click("_location");
    EXPECT_EQ(Values(), QList<int>({0, 0, 0, 1}));
    // Each of the three user clicks raised ButtonClick, including the repeat.
    EXPECT_EQ(clicked.size(), 3);
}

} // namespace
} // namespace velkor
