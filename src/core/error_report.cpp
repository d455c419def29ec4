/*
 * Formats and shows the shared error report. BuildErrorReport joins the message with the current
 * Durnap directory, the error's number and description, the file, the routine and the extra text,
 * using "|" as the line break; ReportError shows that text as a warning.
 */
#include "core/error_report.h"

#include "core/messages.h"
#include "core/settings.h"

namespace velkor {

QString BuildErrorReport(const QString& message, const QString& file, const QString& routine, const QString& extra,
                         const ErrorInfo& error) {
    return message + QStringLiteral("||      Durnap Directory: ") + DurnapDirectory +
           QStringLiteral("|      Error Description: [") + QString::number(error.number) + QStringLiteral("] - ") +
           error.description + QStringLiteral("|      Reading/Write File: ") + file +
           QStringLiteral("|      Occurred in Subroutine: ") + routine + QStringLiteral("|      Extra Information: ") +
           extra;
}

void ReportError(const QString& message, const QString& file, const QString& routine, const QString& source,
                 const QString& extra, const ErrorInfo& error) {
    // The title is the same for every error.
    ReportMessage(BuildErrorReport(message, file, routine, extra, error), kIconWarning,
                  QStringLiteral("Unknown Error.."), 0, 0, true, true);
}

} // namespace velkor
