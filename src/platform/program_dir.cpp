/*
 * Gives the program's directory: while SetProgramDirectoryOverride holds a non-empty directory it
 * wins, otherwise Qt's application directory is used.
 */
#include "platform/program_dir.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace velkor {
namespace {
QString& Override() {
    static QString value;
    return value;
}
} // namespace

void SetProgramDirectoryOverride(const QString& directory) { Override() = directory; }

QString ProgramDirectory() {
    // Setting the override to "" returns to Qt's directory.
    if (!Override().isEmpty()) return Override();
    return QCoreApplication::applicationDirPath();
}

QString ProgramFileName() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

} // namespace velkor
