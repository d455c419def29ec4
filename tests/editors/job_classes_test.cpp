/*
 * Checks that FillJobClassList fills a combo box with nineteen job names in a fixed order and
 * selects the entry for the given job number. Job 1 selects index 0 (Novice), job 13 selects
 * Assassin, and 0 leaves nothing selected.
 */
#include "editors/accounts/job_classes.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(JobClasses, NineteenJobsInJobOrderAndTheChosenEntry) {
    QComboBox list;
    FillJobClassList(&list, 1);
    ASSERT_EQ(list.count(), 19);
    EXPECT_EQ(list.itemText(0), "Novice");
    EXPECT_EQ(list.itemText(7), "Knight");
    EXPECT_EQ(list.itemText(10), "Blacksmith");
    EXPECT_EQ(list.itemText(18), "Bard/Dancer");
    EXPECT_EQ(list.currentIndex(), 0);

    QComboBox other;
    FillJobClassList(&other, 13);
    EXPECT_EQ(other.currentText(), "Assassin");
    QComboBox outside;
    FillJobClassList(&outside, 0);
    EXPECT_EQ(outside.currentIndex(), -1);
}

} // namespace
} // namespace velkor
