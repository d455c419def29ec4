/*
 * Builds message-box text and routes each report to one process-wide sink, a function object kept
 * in a function-local static. SetMessageSink replaces it, and an empty function brings back the
 * warning-log fallback.
 */
#include "core/messages.h"

#include "core/settings.h"
#include "core/version.h"
#include "platform/program_dir.h"

#include <QtGlobal>

namespace velkor {
namespace {
MessageSink& Sink() {
    // A function-local static is built on first use, so the sink exists whenever a caller reaches
    // it.
    static MessageSink sink;
    return sink;
}
} // namespace

QString BuildMsgBoxText(const QString& text) {
    QString built = text;
    // The bar becomes CR LF before the placeholders are filled, so a bar inside a substituted path
    // or name is kept.
    built.replace(u'|', QStringLiteral("\r\n"));
    built.replace(QStringLiteral("%maj%"), QString::number(kVersionMajor));
    // %min% is padded to two digits and %rev% to five: a minor version of 3 gives "03".
    built.replace(QStringLiteral("%min%"), QStringLiteral("%1").arg(kVersionMinor, 2, 10, QChar(u'0')));
    built.replace(QStringLiteral("%rev%"), QStringLiteral("%1").arg(kVersionRevision, 5, 10, QChar(u'0')));
    built.replace(QStringLiteral("%path%"), ProgramDirectory());
    built.replace(QStringLiteral("%title%"), ProgramName);
    built.replace(QStringLiteral("%exe%"), ProgramFileName());
    return built;
}

void ReportMessage(const QString& text, int icon, const QString& title, int autoCloseSeconds, int position, bool onTop,
                   bool scrolling) {
    const MessageReport report{text, icon, title, autoCloseSeconds, position, onTop, scrolling};
    if (Sink()) {
        Sink()(report);
        return;
    }
    qWarning("%s: %s", qPrintable(title), qPrintable(text));
}

void SetMessageSink(MessageSink sink) { Sink() = std::move(sink); }

bool HasMessageSink() { return static_cast<bool>(Sink()); }

} // namespace velkor
