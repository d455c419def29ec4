/*
 * Each recorder installs its hook in its constructor and clears it in its destructor; the hooks
 * capture this. Every hook also appends to the shared EventLog, which gives one order across
 * boxes, plain messages, modal windows and shell requests.
 */
#include "support/scripted_boxes.h"

#include "ui/modal.h"

#include <QDialog>
#include <QPushButton>

namespace velkor::test {

QStringList& EventLog() {
    static QStringList log;
    return log;
}

ScriptedMsgBoxes::ScriptedMsgBoxes() {
    SetMsgBoxHook([this](const MsgBoxRequest& request, wMsgBoxEx& box) -> std::optional<int> {
        ShownBox shown;
        shown.request = request;
        shown.text = box.BuiltText();
        shown.textArea = box.TextArea();
        // Stays 0 unless the request asks for an auto-close time.
        shown.autoCloseMs = request.autoCloseSeconds > 0 ? box.AutoCloseMilliseconds() : 0;
        shown.focusButton = box.DefaultButton() ? box.DefaultButton()->objectName() : QString();
        // Scripted answers are used first in, first out. After Answer(a) and Answer(b), the first
        // box gets a, the second gets b, and a third gets the set's negative answer.
        if (!answers_.empty()) {
            shown.answer = answers_.front();
            answers_.pop_front();
        } else {
            shown.answer = NegativeAnswer(request.buttons);
        }
        EventLog().append(QStringLiteral("box:") + request.title);
        shown_.push_back(shown);
        // The callback sees the stored entry, with its answer already chosen, before the box
        // receives that answer.
        if (onShow_) onShow_(shown_.back());
        return shown.answer;
    });
}

ScriptedMsgBoxes::~ScriptedMsgBoxes() { SetMsgBoxHook({}); }

QStringList ScriptedMsgBoxes::Titles() const {
    QStringList titles;
    for (const ShownBox& box : shown_) titles << box.request.title;
    return titles;
}

RecordedPlainMessages::RecordedPlainMessages() {
    SetPlainMessageHook([this](const PlainMessage& message) {
        EventLog().append(QStringLiteral("plain:") + message.title);
        shown_.push_back(message);
    });
}

RecordedPlainMessages::~RecordedPlainMessages() { SetPlainMessageHook({}); }

ModalWindows::ModalWindows(Handler handler) : handler_(std::move(handler)) {
    SetModalHook([this](QDialog& dialog) -> std::optional<int> {
        opened_ << dialog.objectName();
        EventLog().append(QStringLiteral("modal:") + dialog.objectName());
        // A handler's nullopt is passed back unchanged; with no handler, every modal window is
        // rejected.
        if (handler_) return handler_(dialog);
        return QDialog::Rejected;
    });
}

ModalWindows::~ModalWindows() { SetModalHook({}); }

} // namespace velkor::test
