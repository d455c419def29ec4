/*
 * File tests and deletes by path, plus a separator helper; an empty path counts as no file.
 */
#include "frame/general.h"

#include "frame/settings.h"

#include <QFile>
#include <QFileInfo>

namespace velkor {

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile() && info.isReadable();
}

void DeleteFileQuiet(const QString& path) {
    // A directory path is skipped, and the result of QFile::remove is dropped.
    if (!path.isEmpty() && !QFileInfo(path).isDir()) QFile::remove(path);
}

QString& AddTrailingBackslash(QString& path) {
    if (!path.endsWith(PathSeparator)) path += PathSeparator;
    return path;
}

} // namespace velkor
