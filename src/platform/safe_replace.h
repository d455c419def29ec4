#pragma once
// Replacing a file without ever losing the old one: the new content goes to
// a temporary file beside it, is flushed to disk, takes the old file's
// permissions and is renamed over it. Any failure leaves the old file as it was.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <memory>
#include <vector>

namespace velkor {

// Writes a replacement for one file. Open, write as often as needed, then
// Commit. Destroying an uncommitted writer removes its temporary file.
class SafeFileWriter {
public:
    SafeFileWriter() = default;
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    ~SafeFileWriter();

    // newFileMode is used when the target does not exist yet; an existing
    // target passes its own mode on.
    bool Open(const QString& path, const QString& suffix = QStringLiteral(".tmp"), mode_t newFileMode = 0644);
    bool Write(const char* data, qsizetype size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Flushes, syncs and renames over the target. False (with Error()) on failure.
    bool Commit();
    // Flushes and syncs the temporary file without renaming it, so that a
    // caller replacing several files can prepare them all before any rename.
    bool Prepare();
    // Renames a prepared file over its target.
    bool Finish();
    void Abort();

    const QString& Error() const { return error_; }
    const QString& TargetPath() const { return target_; }
    const QString& TemporaryPath() const { return temp_; }

private:
    bool Fail(const QString& what);
    bool Flush();
    bool WriteOut(const char* data, qsizetype size);

    int fd_ = -1;
    QString target_;
    QString temp_;
    QString error_;
    QByteArray buffer_;
    bool prepared_ = false;
};

// Replaces the whole file with content in one call.
bool SafeReplaceFile(const QString& path, const QByteArray& content, const QString& suffix = QStringLiteral(".tmp"),
                     QString* error = nullptr, mode_t newFileMode = 0644);

// One file of a replacement of several files together.
struct FileReplacement {
    QString path;
    QByteArray content;
    QString suffix = QStringLiteral(".tmp");
    mode_t newFileMode = 0644;
};

// Replaces several files as one change: every new file is written and synced
// first; only then are they renamed into place. When a rename fails, the
// files already replaced get their old content back, so either all files
// change or none does.
bool SafeReplaceFiles(const std::vector<FileReplacement>& files, QString* error = nullptr);
// The same for files whose writers were written and prepared by the caller
// (a file too large to hold in memory is streamed into its writer).
bool ReplacePreparedFiles(const std::vector<std::unique_ptr<SafeFileWriter>>& writers, QString* error = nullptr);

} // namespace velkor
