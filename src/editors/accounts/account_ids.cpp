/*
 * Reads account IDs as numbers, classifies them against the GM bounds and maintains
 * AccountIdIndex: a bit table for numbers below 2^24, plus a hash for repeats and for numbers
 * outside that range. FirstFree walks candidates against this index.
 */
#include "editors/accounts/account_ids.h"

#include "core/numbers.h"

#include <algorithm>
#include <limits>

namespace velkor {

std::int64_t AccountIdNumber(const QString& idText) { return LeadingNumber(idText); }

std::int64_t AccountIdNumber(QByteArrayView idBytes) {
    // An ID is a few bytes: read as text without making one.
    constexpr qsizetype kShort = 32;
    // Longer input goes through a QString; up to 32 bytes are widened one by one as Latin-1 into a
    // stack buffer.
    if (idBytes.size() > kShort) return LeadingNumber(QString::fromLatin1(idBytes.data(), idBytes.size()));
    QChar text[kShort];
    for (qsizetype i = 0; i < idBytes.size(); ++i) text[i] = QChar(static_cast<uchar>(idBytes[i]));
    return LeadingNumber(QStringView(text, idBytes.size()));
}

bool IsGMAccountID(std::int64_t id) { return id >= kFirstGMAccountID; }

bool IsGMNoSpriteAccountID(std::int64_t id) { return IsGMAccountID(id) && id >= kFirstGMNoSpriteAccountID; }

void AccountIdIndex::Add(std::int64_t id) {
    // Numbers outside 0 to 2^24-1 are counted only in the hash.
    if (!Dense(id)) {
        ++others_[id];
        return;
    }
    const size_t word = static_cast<size_t>(id) >> 6;
    // The table at least doubles when it grows; ID 200 needs word 3.
    if (word >= bits_.size()) bits_.resize(std::max(word + 1, bits_.size() * 2), 0);
    const std::uint64_t bit = std::uint64_t(1) << (id & 63);
    // A further row with the same dense number is counted in others_, beyond the bit.
    if (bits_[word] & bit)
        ++others_[id];
    else
        bits_[word] |= bit;
}

void AccountIdIndex::Remove(std::int64_t id) {
    auto it = others_.find(id);
    // Extra counts are removed before the bit, so the bit clears only when the last row goes;
    // removing an absent number does nothing.
    if (it != others_.end()) {
        if (--it.value() <= 0) others_.erase(it);
        return;
    }
    if (Bit(id)) bits_[static_cast<size_t>(id) >> 6] &= ~(std::uint64_t(1) << (id & 63));
}

int AccountIdIndex::Count(std::int64_t id) const {
    if (!Dense(id)) return others_.value(id, 0);
    return Bit(id) ? 1 + others_.value(id, 0) : 0;
}

std::int32_t AccountIdIndex::FirstFree(std::int64_t first) const {
    std::int64_t candidate = first;
    while (Contains(candidate) && candidate < std::numeric_limits<std::int32_t>::max()) ++candidate;
    return static_cast<std::int32_t>(candidate);
}

} // namespace velkor
