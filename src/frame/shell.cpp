/*
 * Hands a path or address to the desktop: text containing "://" opens as a URL, anything else as a
 * local file.
 */
#include "frame/shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace velkor {

void ShellExe(const QString& file, const QString& parameters, QWidget* owner, int showMode, const QString& directory) {
    const QUrl url = file.contains(QStringLiteral("://")) ? QUrl(file) : QUrl::fromLocalFile(file);
    QDesktopServices::openUrl(url);
}

} // namespace velkor
