#include "core/messages.h"

#include <QtGlobal>

namespace velkor {
namespace {
MessageSink& Sink() {
    static MessageSink sink;
    return sink;
}
} // namespace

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
