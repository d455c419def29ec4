#include "ui/screen_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace velkor {

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!window || !screen) return;
    // A move made before the window shows also keeps a dialog from centring on its owner.
    window->move(screen->availableGeometry().center() - window->rect().center());
}

} // namespace velkor
