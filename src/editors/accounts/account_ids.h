#pragma once
// The account ID classes and the search for a free ID. A number is free when
// no row's ID has it as its numeric value (the leading decimal number of the
// ID text, 0 when there is none). The window keeps the numbers of its rows in
// an AccountIdIndex, so a search never rescans the rows per candidate.

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

namespace velkor {

// Where each class's new IDs begin. 100000 belongs to the GM sprite class but
// is never handed out.
inline constexpr std::int64_t kFirstNormalAccountID = 2;
inline constexpr std::int64_t kFirstGMAccountID = 100000;
inline constexpr std::int64_t kFirstFreeGMAccountID = 100001;
inline constexpr std::int64_t kFirstGMNoSpriteAccountID = 100004;

// The numeric value of an ID text, and of an ID as the file's bytes hold it.
std::int64_t AccountIdNumber(const QString& idText);
std::int64_t AccountIdNumber(QByteArrayView idBytes);

// Whether an ID belongs to a GM account (100000 and up), and whether that
// account shows without the GM sprite (outside 100000 to 100003).
bool IsGMAccountID(std::int64_t id);
bool IsGMNoSpriteAccountID(std::int64_t id);

// The numbers of the rows' IDs, each with how many rows carry it. Numbers
// from 0 up to a bound (all that accounts have in practice) are a bit each;
// a number carried more than once, or beyond the bound, is counted apart.
class AccountIdIndex {
public:
    void Clear() {
        bits_.clear();
        others_.clear();
    }
    void Reserve(qsizetype rows) { others_.reserve(rows / 64); }
    void Add(const QString& idText) { Add(AccountIdNumber(idText)); }
    void Add(std::int64_t id);
    void Remove(const QString& idText) { Remove(AccountIdNumber(idText)); }
    void Remove(std::int64_t id);
    void Change(const QString& oldText, const QString& newText) {
        Remove(oldText);
        Add(newText);
    }
    bool Contains(std::int64_t id) const { return Dense(id) ? Bit(id) : others_.contains(id); }
    // How many rows carry the number.
    int Count(std::int64_t id) const;

    // The smallest number from first up that no row carries. 32 bits as the
    // IDs are; no upper bound short of that.
    std::int32_t FirstFree(std::int64_t first) const;

private:
    // Numbers below this have a bit (a table of 2 MB at most).
    static constexpr std::int64_t kDenseLimit = std::int64_t(1) << 24;
    static bool Dense(std::int64_t id) { return id >= 0 && id < kDenseLimit; }
    bool Bit(std::int64_t id) const {
        const size_t word = static_cast<size_t>(id) >> 6;
        return word < bits_.size() && (bits_[word] >> (id & 63) & 1);
    }

    std::vector<std::uint64_t> bits_;
    // A dense number carried more than once: how many times beyond the
    // first; any other number: how many times.
    QHash<std::int64_t, int> others_;
};

} // namespace velkor
