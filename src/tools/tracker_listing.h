#pragma once
// The tracker listing's rules apart from its window: which addresses may be
// listed, the listing key and the listing address with its query.

#include <QString>

namespace velkor {

enum class ListingAddressCheck {
    kEmpty,       // nothing entered
    kInvalid,     // no ".", or digits and dots that are no IPv4 address
    kUnreachable, // an address no one outside this network can reach
    kAccepted,
};

// Text of digits and dots only is read as IPv4 (four numbers 0 to 255) and
// refused when private, loopback, link-local, shared or multicast; any other
// text with a "." is taken as a host name.
ListingAddressCheck CheckListingAddress(const QString& address);

// Seven digits, "-", seven digits, from the system's secure random source.
QString MakeListingKey();

// The program's version as the listing service reads it: the major number,
// the minor as "00" and the revision as "0000" (0.70 build 230: "0700230").
QString ListingVersion();

struct ListingDetails {
    QString name, description, descriptionLong, admins, players, address, port, languageType, regWeb, email, location,
        keyCode;
};

// base (up to and including its "?") followed by the query: MODE=Add for
// mode 0, MODE=Remove otherwise, then every field in the service's order,
// each value percent-encoded byte by byte.
QString ListingAddress(const QString& base, int mode, const ListingDetails& details);

} // namespace velkor
