#pragma once
// Rows of a table found by a key made of their bytes (an ID, an owner and
// slot): one flat table of row numbers and hashes, reserved once, so that a
// look-up costs no string and no allocation. The keys stay in the table's
// bytes; keyOf(row) gives them back for the comparison.

#include "core/large_blocks.h"

#include <QByteArrayView>
#include <QHashFunctions>

#include <cstdint>
#include <vector>

namespace velkor {

class RowIndex {
public:
    void Reserve(qsizetype count) {
        size_t capacity = 16;
        while (capacity < static_cast<size_t>(count) * 2) capacity *= 2;
        if (capacity <= slots_.size()) return;
        Slots old = std::move(slots_);
        slots_.assign(capacity, Slot{});
        for (const Slot& slot : old)
            if (slot.row) Place(slot);
    }

    // Adds row under key unless the key is there: then the row already
    // there is returned and nothing changes; -1 when row was added.
    template <typename KeyOf>
    int Insert(QByteArrayView key, int row, KeyOf&& keyOf) {
        if (static_cast<size_t>(used_ + 1) * 2 > slots_.size()) Reserve(used_ + 1);
        const std::uint32_t hash = Hash(key);
        const size_t mask = slots_.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (!slot.row) {
                slot = {row + 1, hash};
                ++used_;
                return -1;
            }
            if (slot.hash == hash && keyOf(slot.row - 1) == key) return slot.row - 1;
        }
    }

    // The row with the key, or -1.
    template <typename KeyOf>
    int Find(QByteArrayView key, KeyOf&& keyOf) const {
        if (slots_.empty()) return -1;
        const std::uint32_t hash = Hash(key);
        const size_t mask = slots_.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (!slot.row) return -1;
            if (slot.hash == hash && keyOf(slot.row - 1) == key) return slot.row - 1;
        }
    }

    qsizetype Count() const { return used_; }

private:
    struct Slot {
        int row = 0; // row + 1; 0 marks an empty slot
        std::uint32_t hash = 0;
    };
    static std::uint32_t Hash(QByteArrayView key) {
        return static_cast<std::uint32_t>(qHashBits(key.data(), static_cast<size_t>(key.size()), 0));
    }
    void Place(const Slot& slot) {
        const size_t mask = slots_.size() - 1;
        size_t at = slot.hash & mask;
        while (slots_[at].row) at = (at + 1) & mask;
        slots_[at] = slot;
    }

    using Slots = std::vector<Slot, LargeAllocator<Slot>>;
    Slots slots_;
    qsizetype used_ = 0;
};

} // namespace velkor
