#include "ui/window_parts.h"

#include "ui/artwork.h"
#include "ui/twips.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>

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

QLabel* MakeHeaderPicture(QWidget* parent, int leftTwips, int topTwips) {
    auto* picture = Named(new QLabel(parent), QStringLiteral("imgHeader"));
    picture->setPixmap(ProgramIcon().pixmap(Twips(480), Twips(480)));
    picture->setGeometry(Twips(leftTwips), Twips(topTwips), Twips(480), Twips(480));
    return picture;
}

} // namespace velkor
