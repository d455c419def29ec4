#include "platform/text_lines.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace velkor {
namespace {

// Asks for large pages behind a buffer of many megabytes, where the system
// offers them: far fewer page faults when a large database is read.
void AdviseLargeBuffer(QByteArray& buffer) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr quintptr kLargePage = quintptr(2) << 20;
    if (buffer.capacity() < qsizetype(8 * kLargePage)) return;
    const auto begin = (reinterpret_cast<quintptr>(buffer.data()) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (reinterpret_cast<quintptr>(buffer.data()) + quintptr(buffer.capacity())) & ~(kLargePage - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(buffer);
#endif
}

} // namespace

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
    const qint64 expected = file.size();
    QByteArray read;
    if (expected > 0 && expected < std::numeric_limits<qsizetype>::max() / 2) {
        // One buffer of the file's size, with a little room to spare so that
        // a rewrite in place that lengthens a few lines does not move it.
        read.reserve(static_cast<qsizetype>(expected + expected / 64 + 64));
        read.resize(static_cast<qsizetype>(expected));
        AdviseLargeBuffer(read);
        qsizetype got = 0;
        while (got < read.size()) {
            const qint64 n = file.read(read.data() + got, read.size() - got);
            if (n <= 0) break;
            got += static_cast<qsizetype>(n);
        }
        read.resize(got);
        if (got == expected) read += file.readAll(); // it grew meanwhile
    } else {
        read = file.readAll();
    }
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString();
        return false;
    }
    *bytes = std::move(read);
    return true;
}

} // namespace velkor
