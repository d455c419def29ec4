/*
 * Shared setup for fixed-size tool windows: the fixed dialog look, the program icon, a size given
 * in twips and centring; and a header picture built from the same icon.
 */
#include "ui/fixed_window.h"

#include "ui/artwork.h"
#include "ui/twips.h"
#include "ui/window_parts.h"

#include <QLabel>
#include <QWidget>

namespace velkor {

void SetupFixedWindow(QWidget* window, int widthTwips, int heightTwips) {
    SetFixedDialogLook(window);
    window->setWindowIcon(ProgramIcon());
    // The size is set before centring, so the window is centred at its final size.
    window->setFixedSize(Twips(widthTwips), Twips(heightTwips));
    CentreOnScreen(window);
}

QLabel* AddHeaderPicture(QWidget* window, const QRect& place) {
    // Parented to the window, so the window owns and deletes it.
    auto* picture = Named(new QLabel(window), QStringLiteral("picHeader"));
    picture->setGeometry(place);
    // The icon is rendered at the place's own size.
    picture->setPixmap(ProgramIcon().pixmap(place.size()));
    return picture;
}

} // namespace velkor
