#pragma once
// The shared error report: every routine that catches an error of its own
// shows it here and carries on.

#include "core/errors.h"

#include <QString>

namespace velkor {

// The report's text: the message, a blank line, then the five labelled lines.
QString BuildErrorReport(const QString& message, const QString& file, const QString& routine, const QString& extra,
                         const ErrorInfo& error);

// source is kept for the callers' sake; the report does not show it.
void ReportError(const QString& message, const QString& file, const QString& routine, const QString& source,
                 const QString& extra, const ErrorInfo& error = {});

} // namespace velkor
