#pragma once
// The program's own pictures, drawn in code: the splash, the logo and the icon.

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace velkor {

QPixmap SplashPicture(QSize size);
QPixmap LogoPicture(QSize size);
QIcon ProgramIcon();

// A transparent picture of the size, to draw on.
QPixmap BlankPicture(QSize size);

} // namespace velkor
