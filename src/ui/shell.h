#pragma once
// Opening a document, folder, web address or program with the desktop.
//
//     ShellExe(ManualFile, QString(), this, 1, AppDirectory);             // a document
//     ShellExe("https://example.org/page", QString(), nullptr, 1, QString());
//     ShellExe(LoginServerExe, QString(), this, 0, DurnapDirectory);       // a program
//
// A program (an executable file) is started on its own, with the parameters
// split into an argument list (quotes group words) and the directory as its
// working directory; never through a shell command line. Documents and
// folders go to the desktop's opener, as do http and https addresses. Every
// other text is a local path, so an address of another scheme fails like a
// local file that does not exist, and so does an opener or a start that fails: the "ShellExe()" error box says so. The
// caller is told nothing either way.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace velkor {

// showMode 1 opens in a normal window, 0 hidden (the server launches). A
// relative file is taken from the directory when one is given.
void ShellExe(const QString& file, const QString& parameters, QWidget* owner, int showMode, const QString& directory);

// Whether the text is an http or https address (scheme in any case).
bool IsWebAddress(const QString& file);

// What ShellExe hands to the desktop, after its own checks.
enum class ShellTarget { WebAddress, Document, Folder, Program };
struct ShellRequest {
    ShellTarget target = ShellTarget::Document;
    QString path;          // the address, or the absolute local path
    QStringList arguments; // programs only
    QString directory;     // programs only; "" for the current one
    int showMode = 1;
};

// Tests take the requests instead of the desktop; the function says whether
// the open worked. An empty function restores the desktop.
using ShellOpener = std::function<bool(const ShellRequest&)>;
void SetShellOpener(ShellOpener opener);

} // namespace velkor
