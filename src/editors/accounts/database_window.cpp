#include "editors/accounts/database_window.h"

#include "ui/input_blocker.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace velkor {

DatabaseEditorWindow::DatabaseEditorWindow(QWidget* parent) : QDialog(parent) {}

DatabaseEditorWindow::~DatabaseEditorWindow() = default;

void DatabaseEditorWindow::BeginBusy() {
    busy_ = true;
    blocker_ = std::make_unique<WindowInputBlocker>(this);
}

void DatabaseEditorWindow::EndBusy() {
    blocker_.reset();
    busy_ = false;
}

void DatabaseEditorWindow::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    EndBusy();
    files_.GiveBackPaths();
    UnloadWindow();
}

void DatabaseEditorWindow::CloseWindow() {
    closing_ = true;
    Unload();
    close();
}

void DatabaseEditorWindow::closeEvent(QCloseEvent* event) {
    if (busy_) {
        event->ignore();
        return;
    }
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
