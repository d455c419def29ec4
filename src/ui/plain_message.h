#pragma once
// The platform's own plain message box, used for a few short notices.

#include <QString>

#include <functional>

class QWidget;

namespace velkor {

enum class PlainIcon { None, Information, Warning, Error };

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

} // namespace velkor
