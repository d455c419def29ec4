#pragma once
// The platform's own plain message box, used for a few short notices.

#include <QString>

#include <functional>

class QWidget;

namespace velkor {

enum class PlainIcon { None, Information, Warning, Error, Question };

struct PlainMessage {
    PlainIcon icon = PlainIcon::None;
    QString title;
    QString text;
};

// Shows the message modally with one OK button. The default title is the
// program's name.
void ShowPlainMessage(PlainIcon icon, const QString& text, const QString& title = QString(), QWidget* parent = nullptr);

// Tests receive the message instead of a window; an empty function restores the window.
void SetPlainMessageHook(std::function<void(const PlainMessage&)> hook);

// Asks with the platform's Yes and No box, question icon; true for Yes. The
// close box answers No. The default title is the program's name.
bool AskPlainQuestion(const QString& text, const QString& title = QString(), QWidget* parent = nullptr);

// Tests answer the questions (true for Yes); an empty function restores the
// window. Without a question hook, a test's message hook sees the question
// and the answer is No.
void SetPlainQuestionHook(std::function<bool(const PlainMessage&)> hook);

} // namespace velkor
