/*
 * A blocker installs itself as an application-wide event filter for its whole lifetime. It
 * swallows clicks, keys, wheel turns, drops and shortcuts aimed at any widget of its one window. A
 * widget is let through when it, or an ancestor up to its window, carries the close-control
 * property set by MarkCloseControl. Events for other windows pass untouched.
 */
#include "ui/input_blocker.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace velkor {
namespace {

const char* const kCloseControl = "velkorCloseControl";

} // namespace

WindowInputBlocker::WindowInputBlocker(QWidget* window) : window_(window) { qApp->installEventFilter(this); }

WindowInputBlocker::~WindowInputBlocker() { qApp->removeEventFilter(this); }

bool WindowInputBlocker::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::InputMethod: {
            auto* widget = qobject_cast<QWidget*>(watched);
            // Events on non-widget objects and on widgets of other windows are never blocked.
            return widget && widget->window() == window_ && !IsCloseControl(widget);
        }
        default:
            return false;
    }
}

void MarkCloseControl(QWidget* control) { control->setProperty(kCloseControl, true); }

bool IsCloseControl(const QWidget* widget) {
    // The walk stops at the first top-level widget, so a mark on a widget in another window never
    // counts.
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->property(kCloseControl).toBool()) return true;
    return false;
}

} // namespace velkor
