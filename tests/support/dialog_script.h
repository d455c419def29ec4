#pragma once
// Scripted answers for the folder browser, the file dialogs and the input
// box. While alive, each dialog takes the next queued answer instead of
// showing; a dialog with no answer queued is cancelled (answers ""). Every
// request is recorded, and logged in EventLog() as "dialog:<title>".
//
//     test::DialogScript dialogs;
//     dialogs.Answer(exportPath);
//     window.cmdExportAccount->click();
//     EXPECT_EQ(dialogs.Last().kind, DialogKind::SaveFile);

#include "ui/dialogs.h"

#include <deque>
#include <vector>

namespace velkor::test {

class DialogScript {
public:
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    void Answer(const QString& answer) { answers_.push_back(answer); }
    void Cancel() { answers_.push_back(QString()); }

    const std::vector<DialogRequest>& Requests() const { return requests_; }
    int Count() const { return static_cast<int>(requests_.size()); }
    const DialogRequest& Last() const { return requests_.back(); }

private:
    std::deque<QString> answers_;
    std::vector<DialogRequest> requests_;
};

} // namespace velkor::test
