#include "ui/controls/dialog_keys.h"

#include "ui/controls/command_button.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>

namespace velkor {
namespace {

// Watches the key presses of the whole program and takes those meant for its
// dialog before the focused control handles them: the controls keep Enter
// and Escape to themselves, so the dialog would never see them.
class DialogKeys : public QObject {
public:
    DialogKeys(QDialog* dialog, std::function<void()> accept, std::function<void()> cancel)
        : QObject(dialog), dialog_(dialog), accept_(std::move(accept)), cancel_(std::move(cancel)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !dialog_ || widget->window() != dialog_) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        if (key->key() == Qt::Key_Escape) {
            cancel_();
            return true;
        }
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (qobject_cast<xpcmdbutton*>(widget)) return false;
        accept_();
        return true;
    }

private:
    QPointer<QDialog> dialog_;
    std::function<void()> accept_;
    std::function<void()> cancel_;
};

} // namespace

void UseDialogKeys(QDialog* dialog, std::function<void()> accept, std::function<void()> cancel) {
    new DialogKeys(dialog, std::move(accept), std::move(cancel));
}

} // namespace velkor
