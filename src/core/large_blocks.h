#pragma once
// Memory for the tables and views of large databases, in blocks that the
// system may back with large pages where it offers them: a table of
// several hundred thousand rows then costs a few page faults instead of
// thousands, which is much of an editor's opening time where faults are
// dear (virtual machines).
//
// - LargeAllocator: for std::vector; a request of 2 MB or more gets a
//   block of its own, aligned and advised; smaller ones come from new.
// - NodePool: fixed-size objects (a list's rows, a tree's nodes) carved
//   from such blocks one after the other; a freed object's room is used
//   again, and a block goes back to the system once nothing in it lives.

#include <cstddef>
#include <new>

namespace velkor {

void* AllocateLarge(std::size_t bytes);
// Asks for large pages behind the whole large pages inside a buffer that is
// about to be filled (a table's text); nothing where none fit or the system
// offers none.
void AdviseLargePages(void* data, std::size_t bytes) noexcept;
void FreeLarge(void* block, std::size_t bytes) noexcept;

template <typename T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeLarge(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const LargeAllocator<U>&) const noexcept {
        return true;
    }
};

class NodePool {
public:
    // Default: blocks where the system offers them and no address sanitizer
    // watches (it sees only objects from new); Blocks: always blocks (tests).
    enum class Backing { Default, Blocks };
    // Objects lie objectSize apart, rounded up to alignment (the objects'
    // own alignment is enough: a row of 40 bytes then takes 40, not 48).
    explicit NodePool(std::size_t objectSize, Backing backing = Backing::Default,
                      std::size_t alignment = alignof(std::max_align_t));
    ~NodePool();
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    void* Allocate();
    void Free(void* object) noexcept;

private:
    struct Block;
    std::size_t size_;
    bool blocks_;
    Block* current_ = nullptr;
    void* free_ = nullptr; // freed objects, each holding the next
};

} // namespace velkor
