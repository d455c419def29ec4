#include "ui/controls/pages.h"

#include <QCheckBox>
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

} // namespace
} // namespace velkor
