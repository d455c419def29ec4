#pragma once
// What the Account and Character Editors share as windows: their database
// files (the FTP copies or the configured files), the routines during which
// nothing but pending events runs (ui/window_routine), and the closing rules
// (the close box is Cancel Changes; Escape never closes).

#include "editors/accounts/database_copies.h"
#include "ui/window_routine.h"

#include <QDialog>

class QCloseEvent;
class QKeyEvent;

namespace velkor {

class DatabaseEditorWindow : public QDialog {
public:
    explicit DatabaseEditorWindow(QWidget* parent = nullptr);
    ~DatabaseEditorWindow() override;

    const QString& WorkingAccountsFile() const { return files_.Accounts(); }
    const QString& WorkingPlayersFile() const { return files_.Players(); }
    bool WorksOnFtpCopies() const { return files_.FromServer(); }
    // True while one of the window's routines (the copies' download, a save,
    // a pruning scan) runs.
    bool Busy() const { return RoutineRunning(this); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // Fetches the window's copies of the databases; window events run while
    // the server is waited for, and a close waits for the end.
    void FetchDatabaseCopies();
    // Once only: gives the path globals back and forgets what the window
    // itself keeps (UnloadWindow).
    void Unload();
    // Closes after a Save Changes that has dealt with the files.
    void CloseWindow();
    virtual void UnloadWindow() = 0;

    AccountDatabaseCopies files_;
    bool closing_ = false;

private:
    bool unloaded_ = false;
};

} // namespace velkor
