#pragma once
// The machine's own addresses, as a server's administrator would give them
// to players: read from the network interfaces, no name look-up.

#include <QStringList>

#include <functional>
#include <optional>

namespace velkor {

// The non-loopback IPv4 addresses in the interfaces' order, then "localhost",
// then the host name. Nothing when the interfaces cannot be read.
std::optional<QStringList> LocalAddressEntries();

// Tests answer in place of the machine; an empty function restores it.
using LocalAddressSource = std::function<std::optional<QStringList>()>;
void SetLocalAddressSource(LocalAddressSource source);

} // namespace velkor
