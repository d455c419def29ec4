/*
 * While the object lives, each dialog request is logged and recorded, then answered with the next
 * queued answer, or with an empty string when none is queued. The destructor removes the hook.
 */
#include "support/dialog_script.h"

#include "support/scripted_boxes.h"

namespace velkor::test {

DialogScript::DialogScript() {
    SetDialogHook([this](const DialogRequest& request) -> std::optional<QString> {
        EventLog().append(QStringLiteral("dialog:") + request.title);
        requests_.push_back(request);
        if (answers_.empty()) return QString();
        QString answer = answers_.front();
        answers_.pop_front();
        return answer;
    });
}

DialogScript::~DialogScript() { SetDialogHook({}); }

} // namespace velkor::test
