#include "ui/modal.h"

namespace velkor {
namespace {
ModalHook& Hook() {
    static ModalHook hook;
    return hook;
}
} // namespace

void SetModalHook(ModalHook hook) { Hook() = std::move(hook); }

int ShowModal(QDialog& dialog) {
    if (Hook()) {
        if (const std::optional<int> result = Hook()(dialog)) return *result;
    }
    return dialog.exec();
}

QWidget* ShowModeless(QWidget* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace velkor
