#include "core/large_blocks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__) || defined(__APPLE__)
#include <sys/mman.h>
#endif

namespace velkor {
namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;

std::size_t RoundUp(std::size_t bytes) { return (bytes + kLargePage - 1) & ~(kLargePage - 1); }

// A block of whole large pages at a large-page boundary, advised; null where
// the system gives none.
void* MapBlock(std::size_t bytes) {
#if defined(__linux__) || defined(__APPLE__)
    const std::size_t size = RoundUp(bytes);
    void* mapped = ::mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kLargePage - 1) & ~std::uintptr_t(kLargePage - 1);
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::uintptr_t end = start + size + kLargePage;
    if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
#if defined(MADV_HUGEPAGE)
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
#else
    (void)bytes;
    return nullptr;
#endif
}

void UnmapBlock(void* block, std::size_t bytes) noexcept {
#if defined(__linux__) || defined(__APPLE__)
    ::munmap(block, RoundUp(bytes));
#else
    (void)block;
    (void)bytes;
#endif
}

// Under the address sanitizer every object comes from new, so that it sees
// each one's life.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainNew = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPlainNew = true;
#else
constexpr bool kPlainNew = false;
#endif
#else
constexpr bool kPlainNew = false;
#endif

bool Mapped(std::size_t bytes) {
#if defined(__linux__)
    return !kPlainNew && bytes >= kLargePage;
#else
    (void)bytes;
    return false;
#endif
}

} // namespace

void AdviseLargePages(void* data, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + kLargePage - 1) & ~std::uintptr_t(kLargePage - 1);
    const std::uintptr_t end = (start + bytes) & ~std::uintptr_t(kLargePage - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void* AllocateLarge(std::size_t bytes) {
    if (Mapped(bytes)) {
        if (void* block = MapBlock(bytes)) return block;
        throw std::bad_alloc();
    }
    return ::operator new(std::max<std::size_t>(bytes, 1));
}

void FreeLarge(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (Mapped(bytes))
        UnmapBlock(block, bytes);
    else
        ::operator delete(block);
}

// A block of the pool: its header, then objects one after the other.
struct NodePool::Block {
    std::size_t used = 0; // objects handed out from it, ever
    std::size_t live = 0; // objects in it not freed
};

namespace {
constexpr std::size_t kPoolBlock = kLargePage;
constexpr std::size_t kHeader = 64; // the Block, with the objects' alignment kept
} // namespace

NodePool::NodePool(std::size_t objectSize, Backing backing, std::size_t alignment)
    : size_((std::max(objectSize, sizeof(void*)) + std::max(alignment, alignof(void*)) - 1) &
            ~(std::max(alignment, alignof(void*)) - 1)),
      blocks_(backing == Backing::Blocks || Mapped(kPoolBlock)) {}

NodePool::~NodePool() {
    // Objects still alive belong to their owners, who free them through the
    // pool; a pool outlives them (it is static where it is used).
}

void* NodePool::Allocate() {
    if (!blocks_) return ::operator new(size_);
    if (free_) {
        void* object = free_;
        free_ = *static_cast<void**>(object);
        auto* block = reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(object) & ~(kPoolBlock - 1));
        ++block->live;
        return object;
    }
    const std::size_t perBlock = (kPoolBlock - kHeader) / size_;
    if (!current_ || current_->used == perBlock) {
        void* mapped = MapBlock(kPoolBlock);
        if (!mapped) throw std::bad_alloc();
        current_ = new (mapped) Block();
    }
    void* object = reinterpret_cast<char*>(current_) + kHeader + current_->used * size_;
    ++current_->used;
    ++current_->live;
    return object;
}

void NodePool::Free(void* object) noexcept {
    if (!object) return;
    if (!blocks_) {
        ::operator delete(object);
        return;
    }
    auto* block = reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(object) & ~(kPoolBlock - 1));
    --block->live;
    if (block->live == 0 && block != current_) {
        // Every object of the block is gone: drop the freed ones of it from
        // the list and give the block back.
        void** link = &free_;
        const auto begin = reinterpret_cast<std::uintptr_t>(block);
        while (*link) {
            const auto at = reinterpret_cast<std::uintptr_t>(*link);
            if (at >= begin && at < begin + kPoolBlock)
                *link = *static_cast<void**>(*link);
            else
                link = static_cast<void**>(*link);
        }
        UnmapBlock(block, kPoolBlock);
        return;
    }
    *static_cast<void**>(object) = free_;
    free_ = object;
}

} // namespace velkor
