#include "ui/controls/pages.h"

#include "support/page_focus.h"
#include "ui/controls/toolbar.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <vector>

namespace velkor {
namespace {

TEST(PageHelpers, SelectedOptionIndex) {
    QWidget parent;
    std::vector<QRadioButton*> options = {new QRadioButton(&parent), new QRadioButton(&parent),
                                          new QRadioButton(&parent)};
    EXPECT_EQ(SelectedOptionIndex(options, 7), 7);
    options[1]->setChecked(true);
    EXPECT_EQ(SelectedOptionIndex(options, 0), 1);
    // Independent check boxes: the first set one counts.
    QCheckBox a, b, c;
    b.setChecked(true);
    c.setChecked(true);
    const QCheckBox* boxes[] = {&a, &b, &c};
    EXPECT_EQ(SelectedOptionIndex(boxes, 0), 1);
}

// Three pages stacked at one place, each with a box, and a button beside
// them; the last page made lies on top until one is raised.
class PageStack : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 200);
        for (int i = 0; i < 3; ++i) {
            auto* page = new QWidget(&window);
            page->setObjectName(QStringLiteral("page%1").arg(i));
            page->setGeometry(10, 10, 200, 150);
            SetWidgetTag(page, QStringLiteral("_page%1").arg(i));
            auto* box = new QLineEdit(page);
            box->setObjectName(QStringLiteral("box%1").arg(i));
            box->setGeometry(10, 10, 100, 20);
            pages << page;
        }
        button = new QPushButton(QStringLiteral("OK"), &window);
        button->setObjectName(QStringLiteral("cmdOK"));
        button->setGeometry(220, 10, 60, 25);
        // A tagged control beside the pages is no page.
        SetWidgetTag(button, QStringLiteral("_general"));
    }
    QWidget window;
    QList<QWidget*> pages;
    QPushButton* button = nullptr;
};

TEST_F(PageStack, OnlyTheFrontPageTakesTheFocus) {
    pages[0]->raise(); // as the windows raise their first page
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(test::TabbedIntoPagesBehind(&window, pages, pages[0]), QStringList());
    EXPECT_TRUE(pages[0]->isVisible());
    EXPECT_TRUE(button->isVisible());

    ShowPage(pages, QStringLiteral("_page2"), nullptr, 0, false);
    EXPECT_TRUE(pages[2]->isVisible());
    EXPECT_EQ(test::TabbedIntoPagesBehind(&window, pages, pages[2]), QStringList());
    // Keys typed now reach the front page's box only.
    pages[2]->findChild<QLineEdit*>()->setFocus();
    QTest::keyClicks(window.focusWidget(), QStringLiteral("typed"));
    EXPECT_EQ(pages[2]->findChild<QLineEdit*>()->text(), QStringLiteral("typed"));
    EXPECT_EQ(pages[0]->findChild<QLineEdit*>()->text(), QString());

    ShowPage(pages, QStringLiteral("_page0"), nullptr, 0, false);
    EXPECT_EQ(test::TabbedIntoPagesBehind(&window, pages, pages[0]), QStringList());
}

TEST_F(PageStack, AWindowThatRaisesNoPageShowsTheTopOneOnly) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(test::TabbedIntoPagesBehind(&window, pages, pages[2]), QStringList());
    // What the window hid itself stays hidden.
    pages[1]->raise();
    EXPECT_TRUE(pages[1]->isVisible());
    EXPECT_FALSE(pages[2]->isVisible());
    pages[1]->hide();
    pages[2]->raise();
    EXPECT_TRUE(pages[2]->isVisible());
    pages[1]->raise();
    EXPECT_FALSE(pages[1]->isVisible());
    EXPECT_TRUE(pages[2]->isVisible());
    EXPECT_FALSE(pages[0]->isVisible());
}

} // namespace
} // namespace velkor
