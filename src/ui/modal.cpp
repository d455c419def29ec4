#include "ui/modal.h"

#include "ui/window_routine.h"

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
    // The windows the dialog belongs to would take it along if deleted
    // while it runs (a window closed from the tray meanwhile): they wait.
    const KeepWindowAlive owners(dialog.parentWidget());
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
