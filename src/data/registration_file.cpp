/*
 * Turns the bytes of the sign-up file into request records, reads their fields, shapes MESSAGE for
 * display and sorts a batch of requests into verdicts. Parsing converts each line's file separator
 * to RecordSeparator, so RegistrationField can read every record it returns.
 */
#include "data/registration_file.h"

#include "core/record.h"
#include "data/account_file.h"
#include "platform/text_lines.h"

namespace velkor {

RegistrationParse ParseRegistrationFile(QByteArrayView bytes) {
    RegistrationParse parse;
    ForEachLine(bytes, [&](QByteArrayView line, bool) {
        // Once a line fails the marker test, valid stays false and every later line is skipped,
        // short or not.
        if (!parse.valid || line.size() < kMinRegistrationLineLength) return;
        QString record = FromFileBytes(line);
        // Swapping the file separator for RecordSeparator is what lets GetField find the keys.
        record.replace(FileRecordSeparator, RecordSeparator);
        if (RegistrationField(record, kRegistrationMarker) != u"1") {
            parse.valid = false;
            return;
        }
        parse.records.append(record);
    });
    return parse;
}

QString RegistrationField(const QString& record, const QString& key) {
    return GetField(record, key, RecordSeparator, RecordMark);
}

QString ShownRegistrationMessage(const QString& message) {
    QString shown = message;
    return shown.replace(QStringLiteral("%CRLF%"), QStringLiteral(" "));
}

QString RegistrationMessageColumn(const QString& message) {
    return message.isEmpty() ? QStringLiteral("[none]") : ShownRegistrationMessage(message);
}

std::vector<RequestVerdict> JudgeRegistrations(const std::vector<RequestToJudge>& requests,
                                               const QSet<QByteArray>& existingUserNames) {
    std::vector<RequestVerdict> verdicts;
    verdicts.reserve(requests.size());
    QSet<QString> asked;
    asked.reserve(static_cast<qsizetype>(requests.size()));
    for (const RequestToJudge& request : requests) {
        // Checks run in order refused, existing, duplicate. Only chosen names enter asked, so two
        // valid requests for the unknown name "ann" give kChosen then kDuplicate.
        if (!IsStorableAccountText(request.userName) || !IsStorableAccountText(request.password)) {
            verdicts.push_back(RequestVerdict::kRefused);
        } else if (existingUserNames.contains(ToFileBytes(request.userName))) {
            verdicts.push_back(RequestVerdict::kExisting);
        } else if (asked.contains(request.userName)) {
            verdicts.push_back(RequestVerdict::kDuplicate);
        } else {
            asked.insert(request.userName);
            verdicts.push_back(RequestVerdict::kChosen);
        }
    }
    return verdicts;
}

} // namespace velkor
