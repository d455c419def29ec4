#pragma once
// The reports that code below the windows makes (ReportError, ReportMessage),
// recorded for the tests of those folders: a test reads back what the user
// would have been shown.

#include "core/messages.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace velkor::test {

struct ShownReport {
    MessageReport request;
    QString text; // as the message box shows it, placeholders filled in
};

// While alive, every report is recorded (reports made with none alive are
// dropped, so a test that expects none sees none).
class ReportedMessages {
public:
    ReportedMessages();
    ~ReportedMessages();
    const std::vector<ShownReport>& Shown() const { return shown_; }
    int Count() const { return static_cast<int>(shown_.size()); }
    const ShownReport& Last() const { return shown_.back(); }
    QStringList Titles() const;
    void Record(ShownReport report) { shown_.push_back(std::move(report)); }

private:
    std::vector<ShownReport> shown_;
    ReportedMessages* outer_ = nullptr;
};

// The message sink of the base test programs: reports go to the innermost
// ReportedMessages alive.
void InstallReportRecorder();

} // namespace velkor::test
