#include "editors/accounts/account_ids.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>

namespace velkor {
namespace {

AccountIdIndex IndexOf(std::initializer_list<const char*> ids) {
    AccountIdIndex index;
    for (const char* id : ids) index.Add(QString::fromLatin1(id));
    return index;
}

TEST(AccountIds, FirstFreeNumberOfEachClass) {
    struct Case {
        std::initializer_list<const char*> ids;
        std::int64_t first;
        std::int32_t expected;
    };
    const Case cases[] = {
        {{"1", "2", "3", "4", "5", "6", "7"}, kFirstNormalAccountID, 8},
        {{"1", "2", "3", "5"}, kFirstNormalAccountID, 4},
        {{"1"}, kFirstNormalAccountID, 2},
        {{}, kFirstNormalAccountID, 2},
        // Compared as numbers: "04" takes 4, "abc" and "" count as 0.
        {{"2", "3", "04", "abc", ""}, kFirstNormalAccountID, 5},
        // 100000 is never handed out, and the sprite class runs over into 100004 and up.
        {{"1", "2"}, kFirstFreeGMAccountID, 100001},
        {{"100000"}, kFirstFreeGMAccountID, 100001},
        {{"100001", "100003"}, kFirstFreeGMAccountID, 100002},
        {{"100001", "100002", "100003"}, kFirstFreeGMAccountID, 100004},
        {{"100001", "100002", "100003", "100004"}, kFirstFreeGMAccountID, 100005},
        {{"100004", "100005"}, kFirstGMNoSpriteAccountID, 100006},
        {{"100001"}, kFirstGMNoSpriteAccountID, 100004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(IndexOf(c.ids).FirstFree(c.first), c.expected);
    }
}

TEST(AccountIds, IndexFollowsChangesAndRepeatedIds) {
    AccountIdIndex index = IndexOf({"1", "2", "2", "3"});
    index.Remove(QStringLiteral("2"));
    EXPECT_EQ(index.FirstFree(2), 4); // the second "2" still holds the number
    index.Change(QStringLiteral("2"), QStringLiteral("100001"));
    EXPECT_EQ(index.FirstFree(2), 2);
    EXPECT_EQ(index.FirstFree(kFirstFreeGMAccountID), 100002);
    EXPECT_EQ(index.Count(100001), 1);
    index.Remove(QStringLiteral("77")); // not there: nothing happens
    EXPECT_EQ(index.Count(3), 1);
}

// The flat table grows past what was reserved, keeps 0 and negative numbers
// apart from free slots, and forgets a number whose rows all went, also
// across a growth; an ID read from bytes counts as its text does.
TEST(AccountIds, IndexGrowsAndForgetsNumbersWhoseRowsWent) {
    AccountIdIndex index;
    index.Reserve(4);
    for (std::int64_t id = -50; id < 5000; ++id) index.Add(id);
    for (std::int64_t id = 2; id < 5000; id += 2) index.Remove(id);
    for (std::int64_t id = 5000; id < 9000; ++id) index.Add(id); // grows again
    EXPECT_EQ(index.Count(0), 1);
    EXPECT_EQ(index.Count(-50), 1);
    EXPECT_EQ(index.Count(-51), 0);
    EXPECT_FALSE(index.Contains(4998));
    EXPECT_TRUE(index.Contains(4999));
    EXPECT_EQ(index.FirstFree(2), 2);
    index.Add(2);
    EXPECT_EQ(index.FirstFree(2), 4);
    index.Remove(std::int64_t{2});
    index.Remove(std::int64_t{2}); // no count below 0
    EXPECT_EQ(index.Count(2), 0);
    index.Add(2);
    EXPECT_EQ(index.Count(2), 1);
    EXPECT_EQ(AccountIdNumber(QByteArrayView("100003x")), 100003);
    EXPECT_EQ(AccountIdNumber(QByteArrayView(" -12")), AccountIdNumber(QStringLiteral(" -12")));
    EXPECT_EQ(AccountIdNumber(QByteArrayView(QByteArray(40, '9'))), AccountIdNumber(QString(40, u'9')));
}

// Against a plain count per number, over adds and removes of small numbers,
// repeated ones, numbers on both sides of where the bits end, huge and
// negative ones: every count, and the first free number, agree.
TEST(AccountIds, IndexCountsAsAPlainCountPerNumberDoes) {
    const std::int64_t numbers[] = {0,       1,        2,        3,        63,       64,         65, 100000,     100003,
                                    2000000, 16777215, 16777216, 16777217, 99999999, 2147483647, -1, -2147483648};
    std::map<std::int64_t, int> plain;
    AccountIdIndex index;
    std::uint32_t random = 12345;
    for (int step = 0; step < 4000; ++step) {
        random = random * 1103515245u + 12345u;
        const std::int64_t id = numbers[(random >> 8) % std::size(numbers)];
        if ((random >> 20) % 3 == 0) {
            index.Remove(id);
            if (auto it = plain.find(id); it != plain.end() && --it->second == 0) plain.erase(it);
        } else {
            index.Add(id);
            ++plain[id];
        }
        for (const std::int64_t n : numbers) {
            const auto it = plain.find(n);
            ASSERT_EQ(index.Count(n), it == plain.end() ? 0 : it->second) << "step " << step << " number " << n;
            ASSERT_EQ(index.Contains(n), it != plain.end());
        }
        std::int64_t free = 64;
        while (plain.count(free)) ++free;
        ASSERT_EQ(index.FirstFree(64), free);
    }
    index.Clear();
    for (const std::int64_t n : numbers) EXPECT_EQ(index.Count(n), 0);
}

TEST(AccountIds, ClassesOfIds) {
    EXPECT_FALSE(IsGMAccountID(99999));
    EXPECT_TRUE(IsGMAccountID(100000));
    EXPECT_FALSE(IsGMNoSpriteAccountID(100000));
    EXPECT_FALSE(IsGMNoSpriteAccountID(100003));
    EXPECT_TRUE(IsGMNoSpriteAccountID(100004));
    EXPECT_EQ(AccountIdNumber(QStringLiteral("100003x")), 100003);
    EXPECT_EQ(AccountIdNumber(QStringLiteral("x")), 0);
}

// No class has an upper bound: with every normal ID taken the next one is a GM's.
TEST(AccountIds, NormalIdsRunOnPastTheirClass) {
    AccountIdIndex index;
    for (int id = 1; id <= 100000; ++id) index.Add(id);
    EXPECT_EQ(index.FirstFree(kFirstNormalAccountID), 100001);
}

} // namespace
} // namespace velkor
