#pragma once
// The players' sign-up requests as the sign-up script serves them: one
// request per line, a record of KEY=value fields joined by the "¬" byte
// (0xAC), with the keys QZDL (the file's marker, "1" on every line),
// REALNAME, USERNAME, PASSWORD and MESSAGE (a line break inside it written
// "%CRLF%"). Lines shorter than 5 characters are no requests.

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace velkor {

inline const QString kRegistrationMarker = QStringLiteral("QZDL");
inline const QString kRegistrationRealName = QStringLiteral("REALNAME");
inline const QString kRegistrationUserName = QStringLiteral("USERNAME");
inline const QString kRegistrationPassword = QStringLiteral("PASSWORD");
inline const QString kRegistrationMessage = QStringLiteral("MESSAGE");

// The key code the sign-up script is delivered with: downloads are refused
// until the administrator has changed it.
inline const QString kDefaultRegistrationKeyCode = QStringLiteral("7351908246");

inline constexpr qsizetype kMinRegistrationLineLength = 5;

struct RegistrationParse {
    QStringList records; // the lines read, the separator as RecordSeparator
    bool valid = true;   // false: a line without QZDL=1 ended the reading
};

// Reads the lines in order until one fails the marker test; the requests
// before it stay.
RegistrationParse ParseRegistrationFile(QByteArrayView bytes);

// A field of a request.
QString RegistrationField(const QString& record, const QString& key);
// MESSAGE as a box and the list show it: every "%CRLF%" a blank.
QString ShownRegistrationMessage(const QString& message);
// The "Optional Message" column: the shown message, "[none]" when empty.
QString RegistrationMessageColumn(const QString& message);

enum class RequestVerdict {
    kChosen,    // checked for import
    kExisting,  // the user name has an account
    kDuplicate, // an earlier request of the batch asks for the same user name
    kRefused,   // empty, or a character accounts.txt cannot hold
};

struct RequestToJudge {
    QString userName;
    QString password;
};

// The verdict of each request in order. Existing names are compared with
// the user names as accounts.txt holds them (Latin-1 bytes, exact case).
std::vector<RequestVerdict> JudgeRegistrations(const std::vector<RequestToJudge>& requests,
                                               const QSet<QByteArray>& existingUserNames);

} // namespace velkor
