#pragma once
// Scripted answers for the program's message boxes, plain notices and modal
// windows: a test says what the next box answers and reads back what was shown.

#include "ui/msgbox.h"
#include "ui/plain_message.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QDialog;

namespace velkor::test {

struct ShownBox {
    MsgBoxRequest request;
    QString text;     // as the box shows it, placeholders filled in
    int textArea = 1; // 0 scrolling, 1 plain
    int autoCloseMs = 0;
    QString focusButton;
    int answer = 0;
};

// While alive, every MsgBoxEx is answered from the script instead of shown.
// A box with no scripted answer gets its set's negative answer.
class ScriptedMsgBoxes {
public:
    ScriptedMsgBoxes();
    ~ScriptedMsgBoxes();

    void Answer(int code) { answers_.push_back(code); }
    // Called with each box as it would show, before it is answered.
    void OnShow(std::function<void(const ShownBox&)> callback) { onShow_ = std::move(callback); }

    const std::vector<ShownBox>& Shown() const { return shown_; }
    int Count() const { return static_cast<int>(shown_.size()); }
    const ShownBox& Last() const { return shown_.back(); }
    QStringList Titles() const;

private:
    std::deque<int> answers_;
    std::vector<ShownBox> shown_;
    std::function<void(const ShownBox&)> onShow_;
};

// While alive, the platform's plain message boxes are recorded, not shown.
class RecordedPlainMessages {
public:
    RecordedPlainMessages();
    ~RecordedPlainMessages();
    const std::vector<PlainMessage>& Shown() const { return shown_; }
    int Count() const { return static_cast<int>(shown_.size()); }

private:
    std::vector<PlainMessage> shown_;
};

// While alive, modal windows are recorded by object name; the handler may
// drive the dialog and returns its result (nullopt runs it for real).
class ModalWindows {
public:
    using Handler = std::function<std::optional<int>(QDialog&)>;
    explicit ModalWindows(Handler handler = {});
    ~ModalWindows();
    const QStringList& Opened() const { return opened_; }

private:
    QStringList opened_;
    Handler handler_;
};

// Every event recorded by the hooks above, in order: "box:<title>",
// "plain:<title>", "modal:<objectName>". ProgramTest clears it for each test.
QStringList& EventLog();

} // namespace velkor::test
