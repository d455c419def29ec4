#pragma once
// An error caught by a routine and handed to the error report: a number and
// a description, as the report shows them.

#include <QString>

#include <stdexcept>

namespace velkor {

struct ErrorInfo {
    int number = 0;
    QString description;
};

// The error numbers the report shows for the failures we raise ourselves.
namespace ErrorNumber {
inline constexpr int kOverflow = 6;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kBadFileName = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIO = 57;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
inline constexpr int kElementNotFound = 35601;
inline constexpr int kKeyNotUnique = 35602;
} // namespace ErrorNumber

class VelkorError : public std::runtime_error {
public:
    VelkorError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), info_{number, description} {}
    explicit VelkorError(ErrorInfo info) : std::runtime_error(info.description.toStdString()), info_(std::move(info)) {}
    const ErrorInfo& Info() const { return info_; }

private:
    ErrorInfo info_;
};

// The usual descriptions of the numbers above.
QString ErrorDescription(int number);
inline VelkorError MakeError(int number) { return VelkorError(number, ErrorDescription(number)); }

} // namespace velkor
