#pragma once
// How the database and configuration files are written and counted. Every
// writer rewrites its whole file line by line through LineFileWriter: the
// lines go to a temporary file beside the old one, which is flushed to disk,
// takes the old file's permissions and is then renamed over it. The old file
// is never deleted or emptied first, so a failure at any step leaves it
// byte-identical and the writer's caller is told.

#include "core/errors.h"
#include "platform/safe_replace.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <cstring>

#include <sys/types.h>

namespace velkor {

inline const QString kLineEndCRLF = QStringLiteral("\r\n");
inline const QString kLineEndLF = QStringLiteral("\n");

// What a writer asks of the replacement of its file.
struct FileWriteOptions {
    QString suffix = QStringLiteral(".tmp"); // of the temporary file beside the target
    QString lineEnd = kLineEndCRLF;          // appended to every line, the last one included
    bool passEvents = false;                 // let pending window events run and pause before the rename
    mode_t newFileMode = 0644;               // for a target that does not exist yet
};

// The three ways the writers replace their files:
// - through a ".tmp" file, lines ended by the writer's own line end;
FileWriteOptions TempFileReplace(const QString& lineEnd);
// - through a ".tmp" or ".new" file with LineTerminator, letting pending
//   window events run once and pausing twice for 100 ms before the rename;
FileWriteOptions PausedTempFileReplace(const QString& suffix);
// - a whole-file rewrite in place, which goes through a ".tmp" file as well,
//   so that nothing is lost when it fails half-way.
FileWriteOptions WholeFileRewrite(const QString& lineEnd);

// Writes one file line by line; Commit puts it in place. An uncommitted
// writer removes its temporary file when destroyed and leaves the target
// untouched.
class LineFileWriter {
public:
    LineFileWriter();
    ~LineFileWriter();
    LineFileWriter(const LineFileWriter&) = delete;
    LineFileWriter& operator=(const LineFileWriter&) = delete;

    // False when the temporary file cannot be created, the target is a
    // directory, or another writer is replacing the same file right now.
    bool Open(const QString& path, const FileWriteOptions& options);
    // The line's characters as single bytes (Latin-1), then the line end.
    bool WriteLine(QStringView line);
    bool WriteLine(QByteArrayView line);
    // count lines that already end with LineEnd(), in one piece: a writer of
    // many lines gathers them and hands them over a megabyte at a time.
    bool WriteLines(QByteArrayView lines, qint64 count);
    const QByteArray& LineEnd() const { return lineEnd_; }
    bool Commit();
    void Abort();

    qint64 LinesWritten() const { return lines_; }
    // Why the last step failed, as the error report shows it.
    const ErrorInfo& Error() const { return error_; }
    const QString& TargetPath() const { return path_; }

private:
    bool Fail(const QString& detail);
    void Release();

    SafeFileWriter file_;
    FileWriteOptions options_;
    QByteArray lineEnd_;
    QByteArray lineBuffer_;
    QString path_;
    ErrorInfo error_;
    qint64 lines_ = 0;
    bool open_ = false;
};

// Appends bytes with one copy (cheaper than QByteArray::append for the many
// short pieces of a file's lines).
inline void AppendRaw(QByteArray& out, QByteArrayView bytes) {
    if (bytes.isEmpty()) return;
    const qsizetype at = out.size();
    out.resize(at + bytes.size());
    std::memcpy(out.data() + at, bytes.data(), static_cast<size_t>(bytes.size()));
}

// Gathers lines, each with the writer's line end, and hands them to the
// writer a megabyte at a time. Done() hands over the rest; false as soon as
// the writer fails.
class LineBatch {
public:
    explicit LineBatch(LineFileWriter& writer) : writer_(writer) { bytes_.reserve(kSize + (kSize >> 4)); }
    // The buffer to append one line to; End() closes it.
    QByteArray& Line() { return bytes_; }
    bool End() {
        AppendRaw(bytes_, writer_.LineEnd());
        ++lines_;
        return bytes_.size() < kSize || Done();
    }
    bool Add(QByteArrayView line) {
        AppendRaw(bytes_, line);
        return End();
    }
    bool Done() {
        const bool ok = lines_ == 0 || writer_.WriteLines(bytes_, lines_);
        bytes_.resize(0);
        lines_ = 0;
        return ok;
    }

private:
    static constexpr qsizetype kSize = qsizetype(1) << 20;
    LineFileWriter& writer_;
    QByteArray bytes_;
    qint64 lines_ = 0;
};

// Writes the lines as the options say; the error is set when it fails.
bool WriteLinesToFile(const QString& path, const QStringList& lines, const FileWriteOptions& options,
                      ErrorInfo* error = nullptr);

// The number of lines of a text file: every line counts, empty lines and a
// last line without a line end included; an empty file has none. On any
// failure the result is 0 and, unless bQuiet, the error report is shown.
std::int32_t CountLinesInFile(const QString& path, bool bQuiet);

// The text that tells the user what the recovery of an interrupted save
// did; empty when there was none.
QString InterruptedSaveReport(const ReplaceRecovery& recovery);

// Finishes or undoes a save of files replaced together (accounts.txt with
// players.txt) that the program did not end, because it was killed or the
// machine stopped, and tells the user what it did; then removes what an
// interrupted save of any of the files left beside it (RecoverInterruptedReplace).
// Every load of those files calls it first, and so does start-up. What it
// did is returned.
ReplaceRecovery RecoverInterruptedSave(const QStringList& files);

// Every file the program saves, as the path globals name it now: the
// databases, the server configuration files and its own INI files.
// Start-up puts them right before any window reads them.
QStringList SavedFiles();

} // namespace velkor
