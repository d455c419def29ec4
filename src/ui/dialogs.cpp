/*
 * Each dialog call fills a DialogRequest and first offers it to the installed hook. An answer from
 * the hook is returned as the result, with paths cleaned as a real choice would be. With no
 * answer, a Qt dialog is built and run through ShowModal. A file dialog returns the first selected
 * path, cleaned, or "" when it is not accepted. The hook lives in one function-local static shared
 * by SetDialogHook and every dialog call.
 */
#include "ui/dialogs.h"

#include "ui/modal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>

namespace velkor {
namespace {

// Created empty on first use; an empty function counts as no hook.
DialogHook& Hook() {
    static DialogHook hook;
    return hook;
}

// std::nullopt both when no hook is installed and when the hook declines this request.
std::optional<QString> Scripted(const DialogRequest& request) {
    if (Hook()) return Hook()(request);
    return std::nullopt;
}

// A chosen path as callers get it: no trailing separator but for the root.
QString CleanChoice(const QString& path) { return path.isEmpty() ? QString() : QDir::cleanPath(path); }

// Anything but Accepted gives ""; value(0) also gives "" for an empty selection, and CleanChoice
// keeps "" as it is.
QString RunFileDialog(QFileDialog& dialog) {
    if (ShowModal(dialog) != QDialog::Accepted) return QString();
    return CleanChoice(dialog.selectedFiles().value(0));
}

} // namespace

void SetDialogHook(DialogHook hook) { Hook() = std::move(hook); }

QStringList FileDialogNameFilters(const QString& filter) {
    QStringList filters;
    if (filter.isEmpty()) return filters;
    const QStringList parts = filter.split(QChar(0xAC));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QStringList patterns;
        // A trailing description with no pattern after it gets an empty pattern list, which
        // becomes "*" below.
        const QString pattern = i + 1 < parts.size() ? parts[i + 1] : QString();
        for (QString each : pattern.split(u';', Qt::SkipEmptyParts)) {
            each = each.trimmed();
            // Here a name need not hold a dot: "*.*" means every file.
            if (each == QStringLiteral("*.*")) each = QStringLiteral("*");
            if (!each.isEmpty() && !patterns.contains(each)) patterns << each;
        }
        // A pair whose patterns are all blank still matches every file instead of none.
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        filters << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

QString BrowseForFolder(QWidget* owner, const QString& title) {
    DialogRequest request;
    request.kind = DialogKind::Folder;
    request.owner = owner;
    request.title = title;
    // A scripted folder is cleaned like a chosen one, so callers get the same form either way.
    if (const std::optional<QString> answer = Scripted(request)) return CleanChoice(*answer);

    QFileDialog dialog(owner, title);
    // The object name lets a modal hook tell this dialog apart from the others.
    dialog.setObjectName(QStringLiteral("BrowseForFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return RunFileDialog(dialog);
}

QString ShowFileDialog(QWidget* owner, bool save, const QString& title, const QString& defaultName,
                       const QString& filter, const QString& startDirectory, const QString& defaultExtension) {
    DialogRequest request;
    request.kind = save ? DialogKind::SaveFile : DialogKind::OpenFile;
    request.owner = owner;
    request.title = title;
    request.defaultText = defaultName;
    request.filter = filter;
    request.startDirectory = startDirectory;
    request.defaultExtension = defaultExtension;
    if (const std::optional<QString> answer = Scripted(request)) return CleanChoice(*answer);

    QFileDialog dialog(owner, title, startDirectory);
    dialog.setObjectName(QStringLiteral("ShowFileDialog"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false); // a save asks before replacing a file
    const QStringList filters = FileDialogNameFilters(filter);
    // An empty filter leaves Qt's own default filter in place.
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!defaultExtension.isEmpty()) dialog.setDefaultSuffix(defaultExtension);
    // Pre-fills the name field; in a save dialog this is the suggested file name.
    if (!defaultName.isEmpty()) dialog.selectFile(defaultName);
    return RunFileDialog(dialog);
}

// Unlike the file dialogs, a scripted answer is returned exactly as given, since it is typed text
// and not a path.
QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, QWidget* owner) {
    DialogRequest request;
    request.kind = DialogKind::Input;
    request.owner = owner;
    // The fallback title is stored in the request too, so a hook sees the same title the real
    // dialog would show.
    request.title = title.isEmpty() ? QCoreApplication::applicationName() : title;
    request.prompt = prompt;
    request.defaultText = defaultText;
    if (const std::optional<QString> answer = Scripted(request)) return *answer;

    QInputDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("InputBox"));
    dialog.setWindowTitle(request.title);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // An accepted empty entry also returns "", the same result as Cancel.
    if (ShowModal(dialog) != QDialog::Accepted) return QString();
    return dialog.textValue();
}

} // namespace velkor
