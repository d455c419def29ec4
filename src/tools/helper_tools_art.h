#pragma once
// The Helper Tools window's own pictures, drawn in code.

#include <QFont>
#include <QPixmap>
#include <QString>

namespace velkor {

QPixmap HelperToolsHeaderPicture();
QPixmap BackupPagePicture();
QPixmap RegistrationPagePicture();
QPixmap StatusPicture();
// The small pictures of the browse button and the "> arrow button".
QPixmap FolderButtonPicture();
QPixmap MenuArrowPicture();

// The status line's text as it fits a line width wide: a word wider than
// the line (a long user name) is shortened in its middle with "…", since a
// wrapped line breaks only between words. The rest stays as it is.
QString FitStatusLine(const QString& text, const QFont& font, int width);

} // namespace velkor
