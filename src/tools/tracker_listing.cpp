/*
 * Checks a server address before it is listed with the tracker, makes the listing key and version,
 * and builds the listing request address. CheckListingAddress sends digit-and-dot text through
 * ParseIPv4 and Unreachable, while text with any other character skips both. ListingAddress
 * appends ListingVersion after the twelve fields.
 */
#include "tools/tracker_listing.h"

#include "core/url_encoding.h"
#include "core/version.h"

#include <QRandomGenerator>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace velkor {
namespace {

bool DigitsAndDotsOnly(const QString& text) {
    for (QChar ch : text)
        if (ch != u'.' && (ch < u'0' || ch > u'9')) return false;
    return true;
}

std::optional<std::array<int, 4>> ParseIPv4(const QString& text) {
    const QStringList parts = text.split(u'.');
    // Example: "1.2.3" has three parts and "1.2.3.4.5" five, so both are invalid.
    if (parts.size() != 4) return std::nullopt;
    std::array<int, 4> octets{};
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts[i];
        // An empty part ("1..2.3") or one of four digits is refused; three digits with a leading
        // zero still pass, so "010" reads as 10.
        if (part.isEmpty() || part.size() > 3) return std::nullopt;
        const int value = part.toInt();
        if (value > 255) return std::nullopt;
        octets[i] = value;
    }
    return octets;
}

bool Unreachable(const std::array<int, 4>& a) {
    // a[0] >= 224 takes in multicast and everything above it; the first octets 0, 10 and 127 are
    // refused whole.
    return a[0] == 0 || a[0] == 10 || a[0] == 127 || a[0] >= 224 ||
           (a[0] == 100 && a[1] >= 64 && a[1] <= 127) || // shared address space
           (a[0] == 169 && a[1] == 254) ||               // link-local
           (a[0] == 172 && a[1] >= 16 && a[1] <= 31) ||  // private
           (a[0] == 192 && a[1] == 168);
}

QString Digits(int count) {
    QString digits;
    for (int i = 0; i < count; ++i) digits.append(QChar(u'0' + QRandomGenerator::system()->bounded(10)));
    return digits;
}

} // namespace

ListingAddressCheck CheckListingAddress(const QString& address) {
    if (address.isEmpty()) return ListingAddressCheck::kEmpty;
    if (!address.contains(u'.')) return ListingAddressCheck::kInvalid;
    // Text with any character other than a digit or a dot, such as "my.host", is taken as a host
    // name and accepted without any lookup.
    if (!DigitsAndDotsOnly(address)) return ListingAddressCheck::kAccepted;
    const auto octets = ParseIPv4(address);
    if (!octets) return ListingAddressCheck::kInvalid;
    return Unreachable(*octets) ? ListingAddressCheck::kUnreachable : ListingAddressCheck::kAccepted;
}

QString MakeListingKey() { return Digits(7) + u'-' + Digits(7); }

QString ListingVersion() {
    // Example: major 1, minor 5 and revision 12 give "1" + "05" + "0012" = "1050012".
    return QString::number(kVersionMajor) + QStringLiteral("%1").arg(kVersionMinor, 2, 10, QChar(u'0')) +
           QStringLiteral("%1").arg(kVersionRevision, 4, 10, QChar(u'0'));
}

QString ListingAddress(const QString& base, int mode, const ListingDetails& d) {
    const std::array<std::pair<const char*, const QString*>, 12> fields = {{
        {"&NAME=", &d.name},
        {"&DESC=", &d.description},
        {"&DESCLONG=", &d.descriptionLong},
        {"&ADMIN=", &d.admins},
        {"&PLAYERS=", &d.players},
        {"&ADDRESS=", &d.address},
        {"&PORT=", &d.port},
        {"&LANGTYPE=", &d.languageType},
        {"&REGWEB=", &d.regWeb},
        {"&EMAIL=", &d.email},
        {"&LOCATION=", &d.location},
        {"&KEYCODE=", &d.keyCode},
    }};
    QString address = base + QStringLiteral("MODE=") + (mode == 0 ? QStringLiteral("Add") : QStringLiteral("Remove"));
    // Keys go in as plain Latin-1 text; only the values are percent-encoded.
    for (const auto& [key, value] : fields) address += QLatin1String(key) + PercentEncodeBytes(*value);
    address += QStringLiteral("&VERSION=") + PercentEncodeBytes(ListingVersion());
    return address;
}

} // namespace velkor
