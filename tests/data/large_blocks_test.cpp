#include "core/large_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace velkor {
namespace {

// A vector in large blocks holds and moves its elements as any other,
// through every size from one element to many megabytes.
TEST(LargeBlocks, VectorGrowsShrinksAndKeepsItsElements) {
    std::vector<std::uint32_t, LargeAllocator<std::uint32_t>> values;
    for (std::uint32_t i = 0; i < 3'000'000; ++i) values.push_back(i * 7);
    for (std::uint32_t i = 0; i < values.size(); i += 4099) ASSERT_EQ(values[i], i * 7);
    values.resize(10);
    values.shrink_to_fit();
    EXPECT_EQ(values.back(), 63u);
    std::vector<std::uint32_t, LargeAllocator<std::uint32_t>> moved = std::move(values);
    EXPECT_EQ(moved.size(), 10u);
}

// A pool told its objects' own alignment packs them that close, and still
// keeps each one aligned and apart from the next.
TEST(LargeBlocks, PoolPacksObjectsAtTheirOwnAlignment) {
    struct Object {
        std::uint64_t words[5];
    };
    NodePool pool(sizeof(Object), NodePool::Backing::Blocks, alignof(Object));
    std::vector<Object*> objects;
    for (int i = 0; i < 60'000; ++i) { // past the first block
        auto* object = static_cast<Object*>(pool.Allocate());
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(object) % alignof(Object), 0u);
        for (std::uint64_t& word : object->words) word = static_cast<std::uint64_t>(i);
        objects.push_back(object);
    }
    EXPECT_EQ(reinterpret_cast<char*>(objects[1]) - reinterpret_cast<char*>(objects[0]),
              static_cast<std::ptrdiff_t>(sizeof(Object)));
    for (size_t i = 0; i < objects.size(); ++i) ASSERT_EQ(objects[i]->words[0], i) << i;
    for (Object* object : objects) pool.Free(object);
}

// The pool hands out distinct, aligned room across several blocks, gives
// freed room out again, and survives every object going (its blocks back
// to the system) and coming again.
TEST(LargeBlocks, PoolObjectsAreDistinctReusedAndOutliveTheirBlocks) {
    struct Object {
        std::uint64_t words[5];
    };
    NodePool pool(sizeof(Object), NodePool::Backing::Blocks);
    std::vector<Object*> objects;
    for (int i = 0; i < 150'000; ++i) { // about 7 blocks
        auto* object = static_cast<Object*>(pool.Allocate());
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(object) % alignof(std::max_align_t), 0u);
        for (std::uint64_t& word : object->words) word = static_cast<std::uint64_t>(i);
        objects.push_back(object);
    }
    EXPECT_EQ(std::set<Object*>(objects.begin(), objects.end()).size(), objects.size());
    for (size_t i = 0; i < objects.size(); ++i) ASSERT_EQ(objects[i]->words[4], i) << i;

    // Every other object freed: their room comes back before new room.
    std::set<Object*> freed;
    for (size_t i = 0; i < objects.size(); i += 2) {
        freed.insert(objects[i]);
        pool.Free(objects[i]);
    }
    for (size_t i = 0; i < objects.size(); i += 2) {
        objects[i] = static_cast<Object*>(pool.Allocate());
        EXPECT_EQ(freed.count(objects[i]), 1u);
        std::memset(objects[i], 0xab, sizeof(Object));
    }
    for (size_t i = 1; i < objects.size(); i += 2) ASSERT_EQ(objects[i]->words[0], i) << i;

    // All of them gone, then as many again.
    for (Object* object : objects) pool.Free(object);
    for (Object*& object : objects) {
        object = static_cast<Object*>(pool.Allocate());
        object->words[0] = 1;
    }
    for (Object* object : objects) pool.Free(object);
}

} // namespace
} // namespace velkor
