#pragma once
// The Helper Tools window's own pictures, drawn in code.

#include <QPixmap>

namespace velkor {

QPixmap HelperToolsHeaderPicture();
QPixmap BackupPagePicture();
QPixmap RegistrationPagePicture();
QPixmap StatusPicture();
// The small pictures of the browse button and the "> arrow button".
QPixmap FolderButtonPicture();
QPixmap MenuArrowPicture();

} // namespace velkor
