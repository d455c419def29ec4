#include "ui/plain_message.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace velkor {
namespace {
std::function<void(const PlainMessage&)>& Hook() {
    static std::function<void(const PlainMessage&)> hook;
    return hook;
}
} // namespace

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
        case PlainIcon::None:
            break;
    }
    QMessageBox box(qtIcon, message.title, message.text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace velkor
