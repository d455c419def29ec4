#pragma once
// Percent-encoding for values put into web addresses.

#include <QString>

namespace velkor {

// Every character's Latin-1 byte (the bytes the files and the INI hold) but
// A-Z, a-z, 0-9 and "-._~" becomes "%XX", so no value can end its field,
// start another or change the address.
QString PercentEncodeBytes(const QString& text);

} // namespace velkor
