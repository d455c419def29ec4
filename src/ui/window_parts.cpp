#include "ui/window_parts.h"

#include <QApplication>
#include <QGroupBox>
#include <QPalette>

namespace velkor {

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
