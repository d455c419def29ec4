#include "core/numbers.h"

#include <QString>

#include <limits>

namespace velkor {

std::int64_t LeadingNumber(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        if (value > (kMax - digit) / 10) {
            value = kMax;
            while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
            break;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

std::int32_t LeadingNumber32(QStringView text) {
    const std::int64_t value = LeadingNumber(text);
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

QString IncrementedCounter(QStringView text) {
    std::int64_t value = LeadingNumber(text);
    if (value < std::numeric_limits<std::int64_t>::max()) ++value;
    return QString::number(value);
}

} // namespace velkor
