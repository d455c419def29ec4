/*
 * Shows the platform's message box for notices and Yes/No questions, or hands the message to a
 * test hook instead. Both entry points fill a PlainMessage with the application name as the
 * fallback title, then check the hooks, which sit in function-local statics. A question tries the
 * question hook first, then the message hook with No as the answer, and only then opens a box.
 * FocusedMessageBox makes sure the box takes the keyboard when it shows.
 */
#include "ui/plain_message.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace velkor {
namespace {

// The platform's box, which asks for the keyboard when it shows, with the
// focus on its default button: one shown before any other window of the
// program is active would otherwise get no key, Enter included.
class FocusedMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        // Raising and activating come first, so the button that gets the focus is in the window
        // that receives the keys.
        raise();
        activateWindow();
        if (QPushButton* button = defaultButton()) button->setFocus(Qt::ActiveWindowFocusReason);
    }
};

// Built on the first call, so a hook set from a test does not depend on the order in which globals
// are initialised.
std::function<void(const PlainMessage&)>& Hook() {
    static std::function<void(const PlainMessage&)> hook;
    return hook;
}
std::function<bool(const PlainMessage&)>& QuestionHook() {
    static std::function<bool(const PlainMessage&)> hook;
    return hook;
}
} // namespace

void SetPlainQuestionHook(std::function<bool(const PlainMessage&)> hook) { QuestionHook() = std::move(hook); }

bool AskPlainQuestion(const QString& text, const QString& title, QWidget* parent) {
    PlainMessage message{PlainIcon::Question, title.isEmpty() ? QCoreApplication::applicationName() : title, text};
    if (QuestionHook()) return QuestionHook()(message);
    if (Hook()) {
        Hook()(message);
        return false;
    }
    FocusedMessageBox box(QMessageBox::Question, message.title, message.text, QMessageBox::Yes | QMessageBox::No,
                          parent);
    // Enter answers Yes; Escape and the close box give No, so exec returns only one of the two
    // codes compared below.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void SetPlainMessageHook(std::function<void(const PlainMessage&)> hook) { Hook() = std::move(hook); }

void ShowPlainMessage(PlainIcon icon, const QString& text, const QString& title, QWidget* parent) {
    PlainMessage message{icon, title.isEmpty() ? QCoreApplication::applicationName() : title, text};
    if (Hook()) {
        Hook()(message);
        return;
    }
    QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
    switch (icon) {
        case PlainIcon::Information:
            qtIcon = QMessageBox::Information;
            break;
        case PlainIcon::Warning:
            qtIcon = QMessageBox::Warning;
            break;
        case PlainIcon::Error:
            qtIcon = QMessageBox::Critical;
            break;
        case PlainIcon::Question:
            qtIcon = QMessageBox::Question;
            break;
        case PlainIcon::None:
            break;
    }
    FocusedMessageBox box(qtIcon, message.title, message.text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

} // namespace velkor
