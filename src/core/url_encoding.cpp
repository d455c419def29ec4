/*
 * Percent-encodes a text byte by byte after Latin-1 conversion, keeping only letters, digits and
 * "-._~" as they are.
 */
#include "core/url_encoding.h"

namespace velkor {

QString PercentEncodeBytes(const QString& text) {
    static const char kHex[] = "0123456789ABCDEF";
    // toLatin1 turns characters above 0xFF into '?', which is then written as "%3F". For example,
    // "é" gives "%E9" and a blank gives "%20".
    const QByteArray bytes = text.toLatin1();
    QString encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (plain) {
            encoded.append(QChar(byte));
        } else {
            encoded.append(u'%');
            encoded.append(QChar(kHex[byte >> 4]));
            encoded.append(QChar(kHex[byte & 0x0F]));
        }
    }
    return encoded;
}

} // namespace velkor
