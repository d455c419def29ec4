#include "editors/accounts/account_ids.h"

#include "core/numbers.h"

#include <algorithm>
#include <limits>

namespace velkor {

std::int64_t AccountIdNumber(const QString& idText) { return LeadingNumber(idText); }

std::int64_t AccountIdNumber(QByteArrayView idBytes) {
    // An ID is a few bytes: read as text without making one.
    constexpr qsizetype kShort = 32;
    if (idBytes.size() > kShort) return LeadingNumber(QString::fromLatin1(idBytes.data(), idBytes.size()));
    QChar text[kShort];
    for (qsizetype i = 0; i < idBytes.size(); ++i) text[i] = QChar(static_cast<uchar>(idBytes[i]));
    return LeadingNumber(QStringView(text, idBytes.size()));
}

bool IsGMAccountID(std::int64_t id) { return id >= kFirstGMAccountID; }

bool IsGMNoSpriteAccountID(std::int64_t id) { return IsGMAccountID(id) && id >= kFirstGMNoSpriteAccountID; }

namespace {
size_t SlotOf(std::int64_t id, size_t mask) {
    auto key = static_cast<std::uint64_t>(id);
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return static_cast<size_t>(key) & mask;
}
} // namespace

void AccountIdIndex::Clear() {
    slots_ = decltype(slots_)();
    used_ = 0;
}

void AccountIdIndex::Reserve(qsizetype rows) {
    size_t capacity = 16;
    while (capacity < static_cast<size_t>(rows) * 2) capacity *= 2;
    if (capacity > slots_.size()) Rehash(capacity);
}

void AccountIdIndex::Rehash(size_t capacity) {
    auto old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    used_ = 0;
    // Numbers whose rows all went are left behind.
    for (const Slot& slot : old)
        if (slot.used && slot.count > 0) *CountOf(slot.id, true) = slot.count;
}

const AccountIdIndex::Slot* AccountIdIndex::Find(std::int64_t id) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t at = SlotOf(id, mask);; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (!slot.used) return nullptr;
        if (slot.id == id) return &slot;
    }
}

int* AccountIdIndex::CountOf(std::int64_t id, bool add) {
    if (add && static_cast<size_t>(used_ + 1) * 2 > slots_.size()) Rehash(std::max<size_t>(16, slots_.size() * 2));
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t at = SlotOf(id, mask);; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.used && slot.id == id) return &slot.count;
        if (!slot.used) {
            if (!add) return nullptr;
            slot.used = 1;
            slot.id = id;
            ++used_;
            return &slot.count;
        }
    }
}

int AccountIdIndex::Count(std::int64_t id) const {
    const Slot* slot = Find(id);
    return slot ? slot->count : 0;
}

void AccountIdIndex::Remove(std::int64_t id) {
    if (int* count = CountOf(id, false); count && *count > 0) --*count;
}

std::int32_t AccountIdIndex::FirstFree(std::int64_t first) const {
    std::int64_t candidate = first;
    while (Contains(candidate) && candidate < std::numeric_limits<std::int32_t>::max()) ++candidate;
    return static_cast<std::int32_t>(candidate);
}

} // namespace velkor
