/*
 * Shared window helpers: the fixed font, dialog window flags, centring on the primary screen, and
 * frame caption colour. PlaceFrameCaption recolours the group box, then gives each direct child
 * the application's own text colours back, so only the caption changes.
 */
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
    // CustomizeWindowHint drops the default decorations, so only the listed hints appear and the
    // window gets no maximise box.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (minimiseBox) flags |= Qt::WindowMinimizeButtonHint;
    window->setWindowFlags(flags);
    window->setFont(WindowFont());
}

void CentreOnScreen(QWidget* window) {
    // Uses the current size: a 400x300 window on a 1920x1080 screen at the origin moves to (760,
    // 390).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->geometry().center() - QPoint(window->width() / 2, window->height() / 2));
}

// Only the enabled look changes: a disabled frame's caption and the labels
// in it keep the grey of disabled text.
void PlaceFrameCaption(QGroupBox* frame) {
    QPalette palette = frame->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::WindowText, kFrameCaptionColour);
    frame->setPalette(palette);
    const QPalette program = QApplication::palette();
    // Direct children inherit the frame's new palette, so each one gets the program's text colour
    // back in all three groups.
    for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QPalette own = child->palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            own.setColor(group, QPalette::WindowText, program.color(group, QPalette::WindowText));
        child->setPalette(own);
    }
}

} // namespace velkor
