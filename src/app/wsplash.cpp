/*
 * Builds the splash window: a frameless, fixed-size splash surface with a wait cursor, centred on
 * the primary screen, that deletes itself when closed and paints the picture SplashPicture returns
 * for its size.
 */
#include "app/wsplash.h"

#include "ui/artwork.h"
#include "ui/twips.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace velkor {

wSplash::wSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("wSplash"));
    setFixedSize(Twips(6375), Twips(1530));
    setCursor(Qt::WaitCursor);
    setAttribute(Qt::WA_DeleteOnClose);
    // With no primary screen the window keeps the position Qt gives it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
}

void wSplash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, SplashPicture(size()));
}

} // namespace velkor
