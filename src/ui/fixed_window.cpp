#include "ui/fixed_window.h"

#include "ui/artwork.h"
#include "ui/twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace velkor {

void SetupFixedWindow(QWidget* window, int widthTwips, int heightTwips) {
    window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setWindowIcon(ProgramIcon());
    window->setFixedSize(Twips(widthTwips), Twips(heightTwips));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    window->setFont(font);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

QLabel* AddHeaderPicture(QWidget* window, const QRect& place) {
    auto* picture = new QLabel(window);
    picture->setObjectName(QStringLiteral("picHeader"));
    picture->setGeometry(place);
    picture->setPixmap(ProgramIcon().pixmap(place.size()));
    return picture;
}

} // namespace velkor
