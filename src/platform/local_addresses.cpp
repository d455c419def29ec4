/*
 * Lists the addresses players would be given, from a test source when one is set, otherwise from
 * the machine's interfaces.
 */
#include "platform/local_addresses.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

namespace velkor {
namespace {
LocalAddressSource& Source() {
    static LocalAddressSource source;
    return source;
}
} // namespace

std::optional<QStringList> LocalAddressEntries() {
    // A set source answers alone, even with nullopt.
    if (Source()) return Source()();
    const QString hostName = QHostInfo::localHostName();
    if (hostName.isEmpty()) return std::nullopt;
    QStringList entries;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        // IPv6 and loopback addresses are left out.
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) entries << address.toString();
    }
    entries << QStringLiteral("localhost") << hostName;
    return entries;
}

void SetLocalAddressSource(LocalAddressSource source) { Source() = std::move(source); }

} // namespace velkor
