/*
 * Small shared helpers built on Qt's file classes and std::rand. They cover tests and deletes of
 * single files, a path-separator helper, a random whole number in a range, a character count and a
 * password mask. Each routine stands alone, except that EmptyFolder changes the caller's text
 * through AddTrailingBackslash before it lists and deletes.
 */
#include "core/general.h"

#include "core/errors.h"
#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velkor {

std::int32_t MaxLong(std::int32_t a, std::int32_t b) { return std::max(a, b); }

std::int32_t RandomRange(std::int32_t lo, std::int32_t hi) {
    // r in [0, 1). Worked in double and 64 bits: a float quotient of rand()
    // can round up to 1.0, and hi - lo + 1 can overflow 32 bits.
    const double r = static_cast<double>(std::rand()) / (static_cast<double>(RAND_MAX) + 1.0);
    // The span is worked in 64 bits: lo of -2^31 and hi of 2^31-1 give a span of 2^32, which 32
    // bits cannot hold. Example: lo 1, hi 6 gives span 6, and r of 0.999 gives floor(5.994) = 5,
    // plus 1 is 6.
    const std::int64_t span = static_cast<std::int64_t>(hi) - lo + 1;
    const std::int64_t value = static_cast<std::int64_t>(std::floor(r * static_cast<double>(span))) + lo;
    if (span > 0) return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, lo, hi));
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

int CountChar(const QString& character, const QString& text) {
    // A character outside the basic plane is two QChars long, so it gives 0 here.
    if (character.size() != 1) return 0;
    return static_cast<int>(text.count(character.at(0)));
}

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    // isReadable is tested too, so a file that exists but may not be read counts as missing.
    return info.exists() && info.isFile() && info.isReadable();
}

void DeleteFileQuiet(const QString& path) {
    // A directory is never removed, and the result of QFile::remove is dropped.
    if (!path.isEmpty() && !QFileInfo(path).isDir()) QFile::remove(path);
}

QString& AddTrailingBackslash(QString& path) {
    if (!path.endsWith(PathSeparator)) path += PathSeparator;
    return path;
}

void EmptyFolder(QString& directory) {
    // An empty text would become the root directory below.
    if (directory.isEmpty()) throw VelkorError(ErrorNumber::kBadFileName, QStringLiteral("No folder given to empty"));
    // The separator is added first because each listed name is joined to the directory by plain
    // concatenation below.
    AddTrailingBackslash(directory);
    const QFileInfo info(directory);
    const QString canonical = info.canonicalFilePath();
    // Both the cleaned absolute path and the canonical one are tested, so a relative path or a
    // link that leads to the root is refused too. The canonical path is empty when the directory
    // does not exist, which the test allows for.
    if (QDir(QDir::cleanPath(info.absoluteFilePath())).isRoot() || (!canonical.isEmpty() && QDir(canonical).isRoot()))
        throw VelkorError(ErrorNumber::kPathFileAccess, QStringLiteral("The root directory cannot be emptied"));

    const QDir dir(directory);
    if (!dir.exists()) return;
    // Without QDir::Hidden and QDir::System: dotfiles, special files and
    // sub-directories stay, as the listing leaves them out.
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        const QString path = directory + name;
        QFile file(path);
        // The first failure stops the loop, and the files listed after it stay.
        if (!file.remove())
            throw VelkorError(ErrorNumber::kPathFileAccess,
                              ErrorDescription(ErrorNumber::kPathFileAccess) + QStringLiteral(": ") + path);
    }
}

QString MaskText(const QString& text, int length) {
    if (text.isEmpty()) return QString();
    // Example: "abc" with length -1 gives "***", and with length 5 gives "*****" whatever the
    // text's own length.
    const qsizetype count = length == -1 ? text.size() : length;
    if (count <= 0) return QString();
    return QString(count, u'*');
}

QString GetShortPath(const QString& path) {
    if (path.isEmpty()) return QString();
    const QFileInfo info(path);
    // Returns "" when nothing exists, so callers can test the result for existence. cleanPath
    // removes "." and ".." parts and doubled separators.
    if (!info.exists()) return QString();
    return QDir::cleanPath(info.absoluteFilePath());
}

} // namespace velkor
