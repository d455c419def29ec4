#pragma once
// The main window: the tool launcher, its hint line and its tray icon.

#include "frame/wsplash.h"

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

    QLabel* picSplash = nullptr;
    QFrame* fraMain = nullptr;
    QLabel* labStatus = nullptr;
    QLabel* labLoading = nullptr;
    QLabel* lnkWebsite = nullptr;
    QLabel* imgSystray = nullptr;
    QMenu* mSYSTRAY = nullptr;
    QAction* mSHOWWINDOW = nullptr;
    QAction* mHIDEWINDOW = nullptr;
    QAction* mBLANK0 = nullptr;
    QAction* mQUIT = nullptr;

    TrayIcon* Tray() const { return tray_; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TrayIcon* tray_ = nullptr;
    QPointer<wSplash> splash_;
    bool unloaded_ = false;
};

// Shows or hides the "... loading ..." label of the main window.
void ShowLoading(bool visible);

// The tray icon exists while the image's Tag is "SYSTRAYICON".
void AddTrayIcon(wMain* window, QLabel* image, const QString& tip);
void RemoveTrayIcon(QLabel* image, wMain* window);

} // namespace velkor
