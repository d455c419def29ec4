#include "ui/window_parts.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

namespace velkor {

QFont WindowFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    return font;
}

void SetFixedDialogLook(QWidget* window, bool minimiseBox) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (minimiseBox) flags |= Qt::WindowMinimizeButtonHint;
    window->setWindowFlags(flags);
    window->setFont(WindowFont());
}

void CentreOnScreen(QWidget* window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->geometry().center() - QPoint(window->width() / 2, window->height() / 2));
}

void PlaceFrameCaption(QGroupBox* frame) {
    QPalette palette = frame->palette();
    palette.setColor(QPalette::WindowText, kFrameCaptionColour);
    frame->setPalette(palette);
    for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QPalette own = child->palette();
        own.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
        child->setPalette(own);
    }
}

} // namespace velkor
