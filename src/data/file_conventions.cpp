/*
 * Implements the whole-file line writer over SafeFileWriter, plus line counting, the messages
 * about interrupted saves, and the list of saved files. A writer is used as Open, then WriteLine
 * or WriteLines, then Commit or Abort, and its destructor aborts. One set of target keys is shared
 * by the whole program and marks the files that open writers are replacing, so a second writer of
 * the same file is refused at Open. Every failure is stored as a numbered ErrorInfo for the
 * caller's report.
 */
#include "data/file_conventions.h"

#include "core/error_report.h"
#include "core/messages.h"
#include "core/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <limits>

namespace velkor {
namespace {

// The files being replaced right now. A writer that lets window events run
// before its rename could otherwise meet a second writer of the same file,
// which would empty and reuse its temporary file under it.
QSet<QString>& FilesInWriting() {
    // A function-local static, created on first use and shared by every writer.
    static QSet<QString> files;
    return files;
}

QString WritingKey(const QString& path) {
    const QFileInfo info(path);
    // canonicalFilePath is empty for a file that does not exist yet, so the absolute path is the
    // key then; for an existing file, two names of the same file give the same key.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// The report's number for a failed write: a missing directory, a target that
// is no file, or any other failure of the device.
int WriteErrorNumber(const QString& path) {
    const QFileInfo info(path);
    // The directory is tested first, so a missing folder is reported as such, not as a device
    // failure.
    if (!info.absoluteDir().exists()) return ErrorNumber::kPathNotFound;
    if (info.isDir()) return ErrorNumber::kPathFileAccess;
    return ErrorNumber::kDeviceIO;
}

} // namespace

FileWriteOptions TempFileReplace(const QString& lineEnd) {
    FileWriteOptions options;
    options.suffix = QStringLiteral(".tmp");
    options.lineEnd = lineEnd;
    return options;
}

FileWriteOptions PausedTempFileReplace(const QString& suffix) {
    FileWriteOptions options;
    options.suffix = suffix;
    options.lineEnd = LineTerminator;
    options.passEvents = true;
    return options;
}

// Gives exactly the options of TempFileReplace.
FileWriteOptions WholeFileRewrite(const QString& lineEnd) { return TempFileReplace(lineEnd); }

LineFileWriter::LineFileWriter() = default;

LineFileWriter::~LineFileWriter() { Abort(); }

void LineFileWriter::Release() {
    // Only a writer that got past Open removes the key, so a writer refused as busy never frees
    // the key held by the other writer.
    if (open_) FilesInWriting().remove(WritingKey(path_));
    open_ = false;
}

bool LineFileWriter::Fail(const QString& detail) {
    const int number = WriteErrorNumber(path_);
    error_ = {number, ErrorDescription(number) + QStringLiteral(" (") + detail + QStringLiteral(")")};
    file_.Abort();
    Release();
    return false;
}

bool LineFileWriter::Open(const QString& path, const FileWriteOptions& options) {
    // Reopening first drops any uncommitted temporary file of this writer and frees its key.
    Abort();
    error_ = {};
    lines_ = 0;
    path_ = path;
    options_ = options;
    lineEnd_ = options.lineEnd.toLatin1();
    const QString key = WritingKey(path);
    // The refusal comes before any file is created, so the other writer's temporary file stays
    // untouched.
    if (FilesInWriting().contains(key)) {
        error_ = {ErrorNumber::kPathFileAccess, ErrorDescription(ErrorNumber::kPathFileAccess) + QStringLiteral(" (") +
                                                    path + QStringLiteral(" is being written already)")};
        return false;
    }
    // The key is not yet inserted here, and open_ is false, so Fail's Release leaves the set
    // unchanged.
    if (!file_.Open(path, options.suffix, options.newFileMode)) return Fail(file_.Error());
    FilesInWriting().insert(key);
    open_ = true;
    return true;
}

bool LineFileWriter::WriteLine(QByteArrayView line) {
    if (!open_) {
        // An earlier failure's error is kept; only a writer that was never opened gets the
        // bad-file-name error.
        if (error_.number == 0) error_ = {ErrorNumber::kBadFileName, ErrorDescription(ErrorNumber::kBadFileName)};
        return false;
    }
    // After a failed write the writer is closed, so every later call returns false without
    // writing.
    if (!file_.Write(line.data(), line.size()) || !file_.Write(lineEnd_)) return Fail(file_.Error());
    ++lines_;
    return true;
}

bool LineFileWriter::WriteLines(QByteArrayView lines, qint64 count) {
    if (!open_) {
        if (error_.number == 0) error_ = {ErrorNumber::kBadFileName, ErrorDescription(ErrorNumber::kBadFileName)};
        return false;
    }
    if (!file_.Write(lines.data(), lines.size())) return Fail(file_.Error());
    // The count is the caller's word; the bytes are not scanned for line ends.
    lines_ += count;
    return true;
}

bool LineFileWriter::WriteLine(QStringView line) {
    lineBuffer_.resize(line.size());
    char* out = lineBuffer_.data();
    // Each UTF-16 unit becomes one byte, and any unit above 0xFF becomes "?"; the buffer is reused
    // from line to line.
    for (QChar ch : line) *out++ = ch.unicode() > 0xFF ? '?' : static_cast<char>(ch.unicode());
    return WriteLine(QByteArrayView(lineBuffer_));
}

bool LineFileWriter::Commit() {
    if (!open_) {
        if (error_.number == 0) error_ = {ErrorNumber::kBadFileName, ErrorDescription(ErrorNumber::kBadFileName)};
        return false;
    }
    // The file goes to disk during the window events and the pauses, which
    // last as long as ever.
    const auto pause = [] {
        QCoreApplication::processEvents();
        QThread::msleep(100);
        QThread::msleep(100);
    };
    // The pause runs only for options with passEvents.
    if (!file_.Prepare(options_.passEvents ? std::function<void()>(pause) : std::function<void()>()))
        return Fail(file_.Error());
    if (!file_.Finish()) return Fail(file_.Error());
    // The key is freed only once the file is in place, so no second writer can start on it
    // mid-commit.
    Release();
    return true;
}

void LineFileWriter::Abort() {
    file_.Abort();
    Release();
}

bool WriteLinesToFile(const QString& path, const QStringList& lines, const FileWriteOptions& options,
                      ErrorInfo* error) {
    LineFileWriter writer;
    bool ok = writer.Open(path, options);
    // Writing stops at the first failed line, and the commit is then skipped.
    for (qsizetype i = 0; ok && i < lines.size(); ++i) ok = writer.WriteLine(QStringView(lines[i]));
    ok = ok && writer.Commit();
    // The caller's error is touched only on failure.
    if (!ok && error) *error = writer.Error();
    return ok;
}

std::int32_t CountLinesInFile(const QString& path, bool bQuiet) {
    const auto fail = [&](int number, const QString& detail) -> std::int32_t {
        if (!bQuiet) {
            QString description = ErrorDescription(number);
            if (!detail.isEmpty()) description += QStringLiteral(" (") + detail + QStringLiteral(")");
            ReportError(QStringLiteral("There was an error while trying to find out how many lines were in the "
                                       "following file.."),
                        path, QStringLiteral("CountLinesInFile()"), QString(), QString(), {number, description});
        }
        return 0;
    };

    const QFileInfo info(path);
    // An empty path is reported as a missing file.
    if (path.isEmpty() || !info.exists()) return fail(ErrorNumber::kFileNotFound, QString());
    if (info.isDir()) return fail(ErrorNumber::kPathFileAccess, QString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(ErrorNumber::kPathFileAccess, file.errorString());

    // Counted in blocks, the way the readers split lines: at LF, with a last
    // line that has no LF counting too.
    constexpr qint64 kBlock = 1 << 20;
    QByteArray block(kBlock, Qt::Uninitialized);
    qint64 lines = 0;
    // Starting at LF makes an empty file count 0; "a\nb" counts one LF plus the unended "b", 2,
    // while "a\n" counts 1.
    char last = '\n';
    for (;;) {
        const qint64 n = file.read(block.data(), kBlock);
        if (n < 0) return fail(ErrorNumber::kDeviceIO, file.errorString());
        if (n == 0) break;
        lines += std::count(block.constData(), block.constData() + n, '\n');
        last = block[n - 1];
    }
    if (last != '\n') ++lines;
    // Counts beyond the 32-bit range are held at its maximum.
    return static_cast<std::int32_t>(std::min<qint64>(lines, std::numeric_limits<std::int32_t>::max()));
}

QString InterruptedSaveReport(const ReplaceRecovery& recovery) {
    const QString files = recovery.files.join(QStringLiteral("|      "));
    switch (recovery.action) {
        case ReplaceRecovery::Action::kNone:
            return QString();
        case ReplaceRecovery::Action::kFinished:
            return ProgramName +
                   QStringLiteral(" found a save of these files that was interrupted before it ended:|      ") + files +
                   QStringLiteral("||The save has now been finished: all of them hold the saved changes.");
        case ReplaceRecovery::Action::kUndone:
            return ProgramName +
                   QStringLiteral(" found a save of these files that was interrupted before it ended:|      ") + files +
                   QStringLiteral(
                       "||The save has been undone: all of them are as they were before it. Any changes "
                       "made in that save were not kept.");
        case ReplaceRecovery::Action::kBusy:
            return ProgramName + QStringLiteral(" found these files being saved right now by another copy of ") +
                   ProgramName + QStringLiteral(":|      ") + files +
                   QStringLiteral(
                       "||What is shown may not hold the changes of that save. Close the window and open it "
                       "again once that save has ended.");
        // A failed recovery leaves the switch for the report below, which adds the returned
        // detail.
        case ReplaceRecovery::Action::kFailed:
            break;
    }
    return ProgramName + QStringLiteral(" found a save of these files that was interrupted before it ended:|      ") +
           files +
           QStringLiteral(
               "||It could neither finish nor undo it, so the files may not match each other. The "
               "returned error was: ") +
           recovery.detail;
}

ReplaceRecovery RecoverInterruptedSave(const QStringList& files) {
    const ReplaceRecovery recovery = RecoverInterruptedReplace(files);
    if (recovery.action == ReplaceRecovery::Action::kNone) return recovery;
    // A busy save gets the warning icon like a failure, but its own title.
    const bool failed =
        recovery.action == ReplaceRecovery::Action::kFailed || recovery.action == ReplaceRecovery::Action::kBusy;
    const bool busy = recovery.action == ReplaceRecovery::Action::kBusy;
    ReportMessage(InterruptedSaveReport(recovery), failed ? kIconWarning : kIconInformation,
                  busy ? QStringLiteral("Save in progress..") : QStringLiteral("Interrupted save.."));
    return recovery;
}

QStringList SavedFiles() {
    QStringList files = {AccountsFile,        PlayersFile,  MonsterFile, ItemFile,    LoginServerConfigFile,
                         MapServerConfigFile, GrfFilesFile, IniFile,     SoftDateFile};
    // Unset path globals are dropped, and so is a second global that names the same file.
    files.removeAll(QString());
    files.removeDuplicates();
    return files;
}

} // namespace velkor
