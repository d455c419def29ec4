/*
 * While alive, this recorder replaces the shell opener with a lambda that logs "shell:<path>" to
 * the shared EventLog, keeps the request and returns the current success flag; the destructor
 * clears the opener.
 */
#include "support/shell_recorder.h"

#include "support/scripted_boxes.h"

namespace velkor::test {

ShellRecorder::ShellRecorder() {
    SetShellOpener([this](const ShellRequest& request) {
        EventLog().append(QStringLiteral("shell:") + request.path);
        requests_.push_back(request);
        return succeeds_;
    });
}

ShellRecorder::~ShellRecorder() { SetShellOpener({}); }

QStringList ShellRecorder::Paths() const {
    QStringList paths;
    for (const ShellRequest& request : requests_) paths << request.path;
    return paths;
}

} // namespace velkor::test
