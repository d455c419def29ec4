#pragma once
// Opening a document, folder, web address or program with the desktop.

#include <QString>

class QWidget;

namespace velkor {

// showMode 1 opens in a normal window, 0 hidden. A failure shows its own box.
void ShellExe(const QString& file, const QString& parameters, QWidget* owner, int showMode, const QString& directory);

} // namespace velkor
