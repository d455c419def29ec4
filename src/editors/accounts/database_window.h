#pragma once
// What the Account and Character Editors share as windows: their database
// files (the FTP copies or the configured files), the busy state during
// which nothing but pending events runs, and the closing rules (the close
// box is Cancel Changes, ignored while busy; Escape never closes).

#include "editors/accounts/database_copies.h"

#include <QDialog>

#include <memory>

class QCloseEvent;
class QKeyEvent;

namespace velkor {

class WindowInputBlocker;

class DatabaseEditorWindow : public QDialog {
public:
    explicit DatabaseEditorWindow(QWidget* parent = nullptr);
    ~DatabaseEditorWindow() override;

    const QString& WorkingAccountsFile() const { return files_.Accounts(); }
    const QString& WorkingPlayersFile() const { return files_.Players(); }
    bool WorksOnFtpCopies() const { return files_.FromServer(); }
    bool Busy() const { return busy_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // No click, key or wheel reaches the window's controls until EndBusy.
    void BeginBusy();
    void EndBusy();
    // Once only: ends the busy state, gives the path globals back and
    // forgets what the window itself keeps (UnloadWindow).
    void Unload();
    // Closes after a Save or Cancel Changes that has dealt with the files.
    void CloseWindow();
    virtual void UnloadWindow() = 0;

    AccountDatabaseCopies files_;
    bool busy_ = false;
    bool closing_ = false;

private:
    std::unique_ptr<WindowInputBlocker> blocker_;
    bool unloaded_ = false;
};

} // namespace velkor
