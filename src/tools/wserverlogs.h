#pragma once
// The Server Logs window of the server control panel: the servers' lamps, an
// event log, what each server prints, Start, Stop and a diagnosis of a map
// server that does not start. Loaded by its first use, it lives (shown or
// hidden) until the program ends.

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QProcess;
class QTimer;

namespace velkor {

class wServerStatus;

class ImageList;
class ListView;
class MultiRule;
class Toolbar;
class ToolbarButton;
class xpcmdbutton;

class wServerLog : public QWidget {
    Q_OBJECT
public:
    explicit wServerLog(QWidget* parent = nullptr);
    ~wServerLog() override;

    // The loaded window, or null.
    static wServerLog* Instance();

    void Form_Load();
    void Form_Resize();
    void Form_Unload();

    // Sets the lamps: 0 offline, 1 starting, 2 online, 3 unchanged.
    void ServerStatus(int serverLogin, int serverChar, int serverMap);
    // Adds an event entry, scrolled into view.
    void ServerLog(const QString& sText);
    // One event per login in the lines the char server added to its log
    // since the last look.
    void DoCharServerStats();

    void tbrMain_ButtonClick(ToolbarButton* button);
    void lvwLog_DblClick();
    void cmdStartServers_Click();
    void cmdStopServers_Click();
    void cmdMapServerDiagnosis_Click();
    void cmdCloseWindow_Click();
    void tmrServerPoll_Timer();
    void tmrMapDebug_Timer();

    // The private file the diagnosis writes to; "" before the first.
    const QString& DiagnosisFile() const { return diagnosisFile_; }
    // The diagnosis run's process id while it runs; 0 otherwise.
    qint64 DiagnosisProcessId() const;

    QLabel* picHeader = nullptr;
    QLabel* labHeader = nullptr;
    std::array<MultiRule*, 3> HRule{};
    ImageList* imlImages = nullptr;
    Toolbar* tbrMain = nullptr;
    // The pages, each Tag its button's key: "_statistics", "_loginserver", "_charserver", "_mapserver".
    std::array<QWidget*, 4> fraContainer{};
    QLabel* labServers = nullptr;
    std::array<QLabel*, 3> labServerStatus{};
    QLabel* labServerLog = nullptr;
    ListView* lvwLog = nullptr;
    std::array<QPlainTextEdit*, 3> txtLog{};
    xpcmdbutton* cmdStartServers = nullptr;
    xpcmdbutton* cmdStopServers = nullptr;
    xpcmdbutton* cmdMapServerDiagnosis = nullptr;
    xpcmdbutton* cmdCloseWindow = nullptr;
    QTimer* tmrServerPoll = nullptr;
    QTimer* tmrMapDebug = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend void UnloadServerLogsWindow();
    // One server's step of the poll.
    void PollServer(int index);
    void EndDiagnosisRun();
    void FinishDiagnosis();

    bool unloaded_ = false;
    bool unloadNow_ = false;
    bool diagnosing_ = false;
    QString diagnosisFile_;
    QString diagnosisStartError_;
    QProcess* diagnosis_ = nullptr;
    // Where the last look into the char server's log stopped, and which log that was.
    QString charLog_;
    qint64 charLogOffset_ = 0;
};

// Starts the login server at once and the char and map servers by the
// Server Status window's launch timer, about one and two seconds later;
// switches the poll on.
void StartServers();

// The Server Status window, loaded and shown when it is not, its Start and
// launch events joined to the panel.
wServerStatus* LoadServerStatusWindow();

// The loaded window, loaded (not shown) when it is not.
wServerLog* LoadServerLogsWindow();
// Shows the window modeless, loading it first when needed.
void ShowServerLogs();
// Hides the loaded window.
void HideServerLogs();
// Unloads the window for good when it is loaded.
void UnloadServerLogsWindow();

// Called when the window hides itself by its close (the main window's view
// button then reads "View" again); an empty function removes it.
void SetServerLogsHiddenHandler(std::function<void()> handler);

} // namespace velkor
