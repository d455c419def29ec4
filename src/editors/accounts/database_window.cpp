#include "editors/accounts/database_window.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace velkor {

DatabaseEditorWindow::DatabaseEditorWindow(QWidget* parent) : QDialog(parent) {}

DatabaseEditorWindow::~DatabaseEditorWindow() = default;

void DatabaseEditorWindow::FetchDatabaseCopies() {
    const WindowRoutine fetching(this, CloseWhileRunning::kWaits, RoutineInput::kBlocked);
    files_.Fetch();
}

void DatabaseEditorWindow::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    files_.GiveBackPaths();
    UnloadWindow();
}

void DatabaseEditorWindow::CloseWindow() {
    closing_ = true;
    close();
}

// A close asked for while a routine runs never gets here: the routine holds
// it back or refuses it.
void DatabaseEditorWindow::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        // The close box drops the changes as Cancel Changes does.
        closing_ = true;
        files_.Delete();
    }
    Unload();
    QDialog::closeEvent(event);
}

void DatabaseEditorWindow::keyPressEvent(QKeyEvent* event) {
    // Escape does not throw the edits away; only Cancel Changes and the close box do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace velkor
