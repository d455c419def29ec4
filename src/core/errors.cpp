/*
 * Maps an error number to its fixed description text, one case per ErrorNumber constant handled
 * here; every int gets a text, so callers always receive a description.
 */
#include "core/errors.h"

namespace velkor {

QString ErrorDescription(int number) {
    switch (number) {
        case ErrorNumber::kOverflow:
            return QStringLiteral("Overflow");
        case ErrorNumber::kSubscriptOutOfRange:
            return QStringLiteral("Subscript out of range");
        case ErrorNumber::kTypeMismatch:
            return QStringLiteral("Type mismatch");
        case ErrorNumber::kBadFileName:
            return QStringLiteral("Bad file name or number");
        case ErrorNumber::kFileNotFound:
            return QStringLiteral("File not found");
        case ErrorNumber::kDeviceIO:
            return QStringLiteral("Device I/O error");
        case ErrorNumber::kPathFileAccess:
            return QStringLiteral("Path/File access error");
        case ErrorNumber::kPathNotFound:
            return QStringLiteral("Path not found");
        case ErrorNumber::kElementNotFound:
            return QStringLiteral("Element not found");
        case ErrorNumber::kKeyNotUnique:
            return QStringLiteral("Key is not unique in collection");
        // Any number without its own case falls back to this generic text, so a new constant needs
        // a case here to get a description of its own.
        default:
            return QStringLiteral("Application-defined or object-defined error");
    }
}

} // namespace velkor
