#include "editors/accounts/account_ids.h"

#include "core/numbers.h"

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

void AccountIdIndex::Remove(std::int64_t id) {
    auto it = counts_.find(id);
    if (it == counts_.end()) return;
    if (--it.value() <= 0) counts_.erase(it);
}

std::int32_t AccountIdIndex::FirstFree(std::int64_t first) const {
    std::int64_t candidate = first;
    while (counts_.contains(candidate) && candidate < std::numeric_limits<std::int32_t>::max()) ++candidate;
    return static_cast<std::int32_t>(candidate);
}

} // namespace velkor
