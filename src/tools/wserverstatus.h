#pragma once
// The small Server Status window of the server control panel: three lamps
// with Start and Stop. A tool window, kept out of the task bar; its load
// shows it at once.

#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QTimer;

namespace velkor {

class KeepWindowAlive;
class xpcmdbutton;

// The text of an online lamp in this window: " Login Server: Online " for 0.
QString StatusOnlineText(int index);

class wServerStatus : public QWidget {
    Q_OBJECT
public:
    explicit wServerStatus(QWidget* parent = nullptr);
    ~wServerStatus() override;

    // The loaded window, or null (also while a closed one finishes a launch).
    static wServerStatus* Instance();

    void Form_Load();
    void Form_Unload();
    void cmdStart_Click();
    void cmdStop_Click();
    void tmrLaunchServers_Timer();
    // From the start of StartServers until the map server's launch: a close
    // meanwhile closes the window, which is deleted once the launch is over.
    void BeginLaunch();
    void EndLaunch();

    // The lamps (0 login, 1 char, 2 map) and the texts on them.
    std::array<QLabel*, 3> labStatus{};
    std::array<QLabel*, 3> labServerStatus{};
    xpcmdbutton* cmdStart = nullptr;
    xpcmdbutton* cmdStop = nullptr;
    // Its "Tag" property holds the launch step: "" or "1".
    QTimer* tmrLaunchServers = nullptr;

signals:
    // Start pressed: the panel starts the servers.
    void StartRequested();
    // What the launch timer has to tell the Server Logs window.
    void ServerEvent(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool unloaded_ = false;
    std::unique_ptr<KeepWindowAlive> launch_;
};

} // namespace velkor
