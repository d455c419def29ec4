/*
 * Keeps a stack of live ReportedMessages through one static pointer: each constructor pushes
 * itself and remembers the outer recorder, each destructor restores it, and the installed sink
 * records into the innermost.
 */
#include "support/reported_messages.h"

namespace velkor::test {
namespace {
ReportedMessages*& Current() {
    static ReportedMessages* current = nullptr;
    return current;
}
} // namespace

ReportedMessages::ReportedMessages() : outer_(Current()) { Current() = this; }

ReportedMessages::~ReportedMessages() { Current() = outer_; }

QStringList ReportedMessages::Titles() const {
    QStringList titles;
    for (const ShownReport& report : shown_) titles << report.request.title;
    return titles;
}

void InstallReportRecorder() {
    SetMessageSink([](const MessageReport& report) {
        if (ReportedMessages* recorder = Current()) recorder->Record({report, BuildMsgBoxText(report.text)});
    });
}

} // namespace velkor::test
