#include "platform/text_lines.h"

#include <QFile>
#include <QFileInfo>

namespace velkor {

QStringList SplitLines(QByteArrayView bytes) {
    QStringList lines;
    ForEachLine(bytes, [&](QByteArrayView line, bool) { lines.append(FromFileBytes(line)); });
    return lines;
}

bool ReadWholeFile(const QString& path, QByteArray* bytes, QString* error) {
    if (QFileInfo(path).isDir()) {
        if (error) *error = QStringLiteral("%1 is a directory").arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace velkor
