/*
 * Turns a file, folder, program or web address into a ShellRequest and hands it to the desktop, or
 * to a test opener when one is set. ShellExe sorts the text first: an http or https address must
 * parse as a strict URL, and any other text must name an existing local path, resolved against the
 * directory when it is relative. Folders and non-executable files open through QDesktopServices,
 * and executables start detached through QProcess. Every failure, whether from the checks or from
 * the opener, ends in the same error box.
 */
#include "ui/shell.h"

#include "ui/plain_message.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace velkor {
namespace {

// Empty until SetShellOpener stores a function; while it is empty, ShellExe uses OpenWithDesktop.
ShellOpener& Opener() {
    static ShellOpener opener;
    return opener;
}

bool OpenWithDesktop(const ShellRequest& request) {
    switch (request.target) {
        case ShellTarget::WebAddress:
            return QDesktopServices::openUrl(QUrl(request.path, QUrl::StrictMode));
        case ShellTarget::Document:
        case ShellTarget::Folder:
            return QDesktopServices::openUrl(QUrl::fromLocalFile(request.path));
        case ShellTarget::Program: {
            QProcess process;
            process.setProgram(request.path);
            process.setArguments(request.arguments);
            if (!request.directory.isEmpty()) process.setWorkingDirectory(request.directory);
            // The started program reads from the null device instead of sharing this process's
            // standard input.
            process.setStandardInputFile(QProcess::nullDevice());
            // Returns false when the program cannot be started; the local QProcess only configures
            // the start and goes away with this scope.
            return process.startDetached();
        }
    }
    return false;
}

void ReportFailure(QWidget* owner) {
    ShowPlainMessage(PlainIcon::Error, QStringLiteral("An unexpected error occured:\r\n    Maybe file doesn't exist?"),
                     QStringLiteral("ShellExe()"), owner);
}

} // namespace

bool IsWebAddress(const QString& file) {
    return file.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
           file.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

void SetShellOpener(ShellOpener opener) { Opener() = std::move(opener); }

void ShellExe(const QString& file, const QString& parameters, QWidget* owner, int showMode, const QString& directory) {
    ShellRequest request;
    request.showMode = showMode;
    if (IsWebAddress(file)) {
        request.target = ShellTarget::WebAddress;
        request.path = file;
        if (!QUrl(file, QUrl::StrictMode).isValid()) return ReportFailure(owner);
    } else {
        // Every other text is a local path: an address of another scheme
        // ("file:", "javascript:" ...) names no file and fails below.
        if (file.isEmpty()) return ReportFailure(owner);
        // For example, "tools/run.exe" with the directory "C:/Durnap" becomes
        // "C:/Durnap/tools/run.exe"; an absolute file, or an empty directory, leaves the file as
        // given.
        const QFileInfo info(QFileInfo(file).isRelative() && !directory.isEmpty() ? QDir(directory).filePath(file)
                                                                                  : file);
        // The desktop's opener cannot tell us of a missing file: we look first.
        if (!info.exists()) return ReportFailure(owner);
        request.path = info.absoluteFilePath();
        // Directories are tested before the executable flag, since a folder can also report itself
        // as executable.
        if (info.isDir()) {
            request.target = ShellTarget::Folder;
        } else if (info.isExecutable()) {
            request.target = ShellTarget::Program;
            request.arguments = QProcess::splitCommand(parameters);
            request.directory = directory;
        } else {
            request.target = ShellTarget::Document;
        }
    }
    const bool opened = Opener() ? Opener()(request) : OpenWithDesktop(request);
    if (!opened) ReportFailure(owner);
}

} // namespace velkor
