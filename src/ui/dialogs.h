#pragma once
// The common dialogs behind plain calls: a folder browser, the open-file and
// save-file dialogs and the input box. Each returns "" when nothing was
// chosen (Cancel, the close box), and callers then do nothing.
//
//     const QString dir = BrowseForFolder(this, "Select the directory that Ragnarok is installed in..");
//     const QString path = ShowFileDialog(this, true, "Enter the filename for this account..", QString(),
//                                         "(*.*) All Files¬*.*", QString(), QString());
//     const QString name = InputBox("Enter a name for this backup, if required.", "Create Backup..",
//                                   "Manual Backup");
//
// The dialogs run through ShowModal, so tests can see and answer them; tests
// that only want to give the answer script it with SetDialogHook.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace velkor {

// The chosen directory without a trailing separator (the root directory
// keeps its "/"); "" when cancelled. Callers add the separator themselves.
QString BrowseForFolder(QWidget* owner, const QString& title);

// The full path of the chosen file, "" when cancelled. The filter is pairs
// of a description and a pattern, all joined by "¬"; "*.*" matches every file
// name, with or without a dot. Save dialogs ask before overwriting a file;
// open dialogs take existing files only. defaultExtension is added to a name
// typed without one.
QString ShowFileDialog(QWidget* owner, bool save, const QString& title, const QString& defaultName,
                       const QString& filter, const QString& startDirectory, const QString& defaultExtension);

// The text typed, "" on Cancel. An empty title shows the program's name.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString(),
                 QWidget* owner = nullptr);

// The filter as Qt's file dialog takes it: "description (patterns)" per pair.
QStringList FileDialogNameFilters(const QString& filter);

enum class DialogKind { Folder, OpenFile, SaveFile, Input };
struct DialogRequest {
    DialogKind kind = DialogKind::Input;
    QWidget* owner = nullptr;
    QString title;
    QString prompt;      // input box
    QString defaultText; // input box: the default answer; file dialogs: the default name
    QString filter;      // file dialogs, as the caller passed it
    QString startDirectory;
    QString defaultExtension;
};

// Tests answer the dialogs: a value returned is the dialog's answer ("" for
// Cancel), std::nullopt shows the real dialog. An empty function restores
// the dialogs.
using DialogHook = std::function<std::optional<QString>(const DialogRequest&)>;
void SetDialogHook(DialogHook hook);

} // namespace velkor
