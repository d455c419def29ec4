#pragma once
// The main window: the tool launcher, its hint line and its tray icon.

#include "app/wsplash.h"
#include "ui/controls/command_button.h"
#include "ui/controls/hyperlink.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QFrame;
class QLabel;
class QMenu;

namespace velkor {

class TrayIcon;

class wMain : public QWidget {
    Q_OBJECT
public:
    explicit wMain(QWidget* parent = nullptr);
    ~wMain() override;

    // The loaded main window, or null.
    static wMain* Instance();

    // The splash window to move aside for the first-run notice.
    void SetSplash(wSplash* splash) { splash_ = splash; }

    void InitialiseMainWindow();
    void HandleTrayIconMessage(int x);
    void MinimiseToTray();
    void ShutDownMainWindow();
    void OpenManual();
    void ShowWelcomeNotice();
    void ShowVersionNotice();
    void ShowLoading(bool visible);
    // An empty text shows the web link; any other shows it as the hint line.
    void SetMainStatusText(const QString& text);

    // The tool buttons.
    void cmdServerSetup_Click();
    void cmdTracker_Click();
    void cmdAccountsEditor_Click();
    void cmdHelperTools_Click();
    void cmdPlayerEditor_Click();
    void cmdSettings_Click();
    void cmdMonsterEditor_Click();
    void cmdUpdateCheck_Click();
    void cmdItemEditor_Click();
    void cmdAbout_Click();
    void cmdLaunchServers_Click();
    void cmdServersViewMode_Click();
    // The shortcut keys, while the Account Editor button has the focus.
    void cmdAccountsEditor_KeyUp(int& KeyCode, int& Shift);
    // The tray menu.
    void mSHOWWINDOW_Click();
    void mHIDEWINDOW_Click();
    void mQUIT_Click();

    QLabel* picSplash = nullptr;
    QFrame* fraMain = nullptr;
    QLabel* labStatus = nullptr;
    QLabel* labLoading = nullptr;
    HyperLink* lnkWebsite = nullptr;
    QLabel* imgSystray = nullptr;
    QMenu* mSYSTRAY = nullptr;
    QAction* mSHOWWINDOW = nullptr;
    QAction* mHIDEWINDOW = nullptr;
    QAction* mBLANK0 = nullptr;
    QAction* mQUIT = nullptr;

    xpcmdbutton* cmdServerSetup = nullptr;
    xpcmdbutton* cmdTracker = nullptr;
    xpcmdbutton* cmdAccountsEditor = nullptr;
    xpcmdbutton* cmdHelperTools = nullptr;
    xpcmdbutton* cmdPlayerEditor = nullptr;
    xpcmdbutton* cmdSettings = nullptr;
    xpcmdbutton* cmdMonsterEditor = nullptr;
    xpcmdbutton* cmdUpdateCheck = nullptr;
    xpcmdbutton* cmdItemEditor = nullptr;
    xpcmdbutton* cmdAbout = nullptr;
    xpcmdbutton* cmdLaunchServers = nullptr;
    xpcmdbutton* cmdServersViewMode = nullptr;

    TrayIcon* Tray() const { return tray_; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateToolButtons();
    void UpdateStatusLine();
    // A modeless tool window already open comes to the front instead of loading again.
    bool BringToFront(const QPointer<QWidget>& window);
    // openWindow: the editor's window while it is open (null for a modal one).
    void OpenDatabaseEditor(const QPointer<QWidget>* openWindow, void (wMain::*open)());

    // Where each tool window is opened, once the button has done what comes first.
    void OpenServerSetupWindow();
    void OpenTrackerWindow();
    void OpenAccountsEditorWindow();
    void OpenHelperToolsWindow();
    void OpenPlayerEditorWindow();
    void OpenSettingsWindow();
    void OpenMonsterEditorWindow();
    void OpenItemEditorWindow();
    void OpenAboutWindow();
    void ShowServerLogsWindow();
    void HideServerLogsWindow();

    // The modeless tool windows while they are open.
    QPointer<QWidget> helperTools_;
    QPointer<QWidget> settingsWindow_;
    QPointer<QWidget> monsterEditor_;
    QPointer<QWidget> itemEditor_;

    QString hint_;
    bool loading_ = false;
    TrayIcon* tray_ = nullptr;
    QPointer<wSplash> splash_;
    bool unloaded_ = false;
};

// The tray icon exists while the image's Tag is "SYSTRAYICON".
void AddTrayIcon(wMain* window, QLabel* image, const QString& tip);
void RemoveTrayIcon(QLabel* image, wMain* window);

} // namespace velkor
