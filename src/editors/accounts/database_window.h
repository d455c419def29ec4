#pragma once
// What the Account and Character Editors share as windows: their database
// files (the FTP copies or the configured files), the routines during which
// nothing but pending events runs (ui/window_routine), and the closing rules
// (the close box is Cancel Changes; Escape never closes).
//
// An editor shows itself before it downloads: the download runs inside the
// routine of its opening, so that the window says what it waits for and a
// close asked for meanwhile (Cancel Changes, the close box) is carried out
// once the download has ended.

#include "editors/accounts/database_copies.h"
#include "ui/window_routine.h"

#include <QDialog>

#include <functional>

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
    // True once the window has been closed.
    bool Unloaded() const { return unloaded_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // Shows the window, then fetches its copies of the databases. In FTP
    // mode the status line names the file waited for and a busy bar covers
    // area (the empty list) meanwhile; only the close controls take input,
    // and a close asked for is carried out once the download has ended.
    // False when the window has closed so: there is nothing to load.
    bool ShowAndFetchDatabaseCopies(QWidget* area, const std::function<void(const QString&)>& status);
    // The status line after the copies could not be downloaded: the
    // server's file, the server's reason and what is shown instead; "" when
    // they came or FTP mode is off.
    QString FailedDownloadStatus() const;
    // False after a failed download when there is no local accounts.txt
    // either: nothing to load, and nothing to report about the local path.
    bool HasFilesToLoad() const;
    // Once only: gives the path globals back and forgets what the window
    // itself keeps (UnloadWindow).
    void Unload();
    // Closes after a Save Changes that has dealt with the files.
    void CloseWindow();
    virtual void UnloadWindow() = 0;

    AccountDatabaseCopies files_;
    bool closing_ = false;

private:
    void ShowAndFetch(const WindowRoutine& opening, QWidget* area, const std::function<void(const QString&)>& status);

    bool unloaded_ = false;
};

} // namespace velkor
