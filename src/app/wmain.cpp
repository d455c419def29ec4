#include "app/wmain.h"
#include "app/init_settings.h"

#include "app/quit_rule.h"
#include "app/wabout.h"
#include "app/wsettings.h"
#include "app/wsplash.h"
#include "core/error_report.h"
#include "core/ini.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "core/settings_load.h"
#include "core/version.h"
#include "core/web_addresses.h"
#include "data/file_conventions.h"
#include "data/items.h"
#include "data/mapinfo.h"
#include "data/temp_files.h"
#include "editors/accounts/waccountseditor.h"
#include "editors/accounts/wplayereditor.h"
#include "editors/world/witemeditor.h"
#include "editors/world/wmonstereditor.h"
#include "remote/wftplog.h"
#include "tools/whelpertools.h"
#include "tools/wserverlogs.h"
#include "tools/wserversetup.h"
#include "tools/wtracker.h"
#include "ui/artwork.h"
#include "ui/controls/command_button.h"
#include "ui/controls/hyperlink.h"
#include "ui/loading.h"
#include "ui/modal.h"
#include "ui/msgbox.h"
#include "ui/plain_message.h"
#include "ui/running_servers.h"
#include "ui/shell.h"
#include "ui/tray_icon.h"
#include "ui/twips.h"
#include "ui/window_parts.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>

#include <cstdlib>

namespace velkor {
namespace {

wMain* instance = nullptr;
const QString kTrayTag = QStringLiteral("SYSTRAYICON");

QString TagOf(QObject* object) { return object->property("Tag").toString(); }

// The function keys on the Account Editor button, and the button each one clicks.
struct ShortcutKey {
    int keyCode;
    void (wMain::*click)();
};
const ShortcutKey kShortcutKeys[] = {
    {112, &wMain::cmdAccountsEditor_Click}, // F1
    {113, &wMain::cmdPlayerEditor_Click},   // F2
    {114, &wMain::cmdMonsterEditor_Click},  // F3
    {117, &wMain::cmdSettings_Click},       // F6
    {118, &wMain::cmdAbout_Click},          // F7
    {123, &wMain::cmdLaunchServers_Click},  // F12
};

} // namespace

wMain* wMain::Instance() { return instance; }

wMain::wMain(QWidget* parent) : QWidget(parent) {
    instance = this;
    SetShowLoadingHandler([this](bool visible) { ShowLoading(visible); });
    setObjectName(QStringLiteral("wMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(ProgramIcon());
    setFixedSize(Twips(3870), Twips(3855));
    CentreOnScreen(this);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);

    picSplash = new QLabel(this);
    picSplash->setObjectName(QStringLiteral("picSplash"));
    picSplash->setGeometry(Twips(45), Twips(45), Twips(3780), Twips(960));
    picSplash->setPixmap(LogoPicture(picSplash->size()));
    picSplash->setCursor(Qt::PointingHandCursor);
    picSplash->setToolTip(QStringLiteral("Velkor: the Durnap server administration tool (click for the manual)"));
    picSplash->installEventFilter(this);

    fraMain = new QFrame(this);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    fraMain->setFrameShape(QFrame::StyledPanel);
    fraMain->setGeometry(Twips(15), Twips(960), Twips(3840), Twips(2565));

    labStatus = new QLabel(this);
    labStatus->setObjectName(QStringLiteral("labStatus"));
    labStatus->setAlignment(Qt::AlignCenter);
    labStatus->setGeometry(Twips(30), Twips(3570), Twips(3855), Twips(270));
    labStatus->hide();

    labLoading = new QLabel(QStringLiteral("... loading ..."), this);
    labLoading->setObjectName(QStringLiteral("labLoading"));
    labLoading->setAlignment(Qt::AlignCenter);
    labLoading->setGeometry(Twips(60), Twips(3570), Twips(3765), Twips(210));
    labLoading->hide();

    lnkWebsite = new HyperLink(this, QStringLiteral("lnkWebsite"));
    lnkWebsite->SetCaption(QStringLiteral("Velkor home page"));
    lnkWebsite->SetURL(kHomeSiteUrl);
    lnkWebsite->SetToolTip(QStringLiteral("Click to visit .."));
    lnkWebsite->SetHilightColour(QColor(0, 0, 128));
    // Fitted to its caption, and centred in the row as the design place is.
    lnkWebsite->move((width() - lnkWebsite->width()) / 2, Twips(3585));

    imgSystray = new QLabel(this);
    imgSystray->setObjectName(QStringLiteral("imgSystray"));
    imgSystray->setGeometry(Twips(3570), Twips(3540), Twips(240), Twips(240));
    imgSystray->setPixmap(ProgramIcon().pixmap(16, 16));
    imgSystray->hide();

    mSYSTRAY = new QMenu(QStringLiteral("SystemTray"), this);
    mSYSTRAY->setObjectName(QStringLiteral("mSYSTRAY"));
    mSHOWWINDOW = mSYSTRAY->addAction(QStringLiteral("Show Window"));
    mSHOWWINDOW->setObjectName(QStringLiteral("mSHOWWINDOW"));
    mSHOWWINDOW->setEnabled(false);
    mHIDEWINDOW = mSYSTRAY->addAction(QStringLiteral("Hide Window"));
    mHIDEWINDOW->setObjectName(QStringLiteral("mHIDEWINDOW"));
    mBLANK0 = mSYSTRAY->addSeparator();
    mBLANK0->setObjectName(QStringLiteral("mBLANK0"));
    mQUIT = mSYSTRAY->addAction(QStringLiteral("Quit"));
    mQUIT->setObjectName(QStringLiteral("mQUIT"));
    connect(mSHOWWINDOW, &QAction::triggered, this, &wMain::mSHOWWINDOW_Click);
    connect(mHIDEWINDOW, &QAction::triggered, this, &wMain::mHIDEWINDOW_Click);
    connect(mQUIT, &QAction::triggered, this, &wMain::mQUIT_Click);

    CreateToolButtons();

    tray_ = new TrayIcon(this);
    connect(tray_, &TrayIcon::Activated, this, &wMain::HandleTrayIconMessage);
    // The Server Logs window's own close sets the view button back.
    SetServerLogsHiddenHandler([this] { cmdServersViewMode->SetCaption(QStringLiteral("View")); });
}

wMain::~wMain() {
    // Deleted without a close, it is unloaded all the same.
    ShutDownMainWindow();
    if (instance == this) {
        instance = nullptr;
        SetShowLoadingHandler({});
        SetServerLogsHiddenHandler({});
    }
}

void wMain::InitialiseMainWindow() {
    try {
        DeclareVars();
        setWindowTitle(MainWindowCaption());
        WriteINI(QStringLiteral("Version Information"), QStringLiteral("Local"), VersionStamp(), SoftDateFile);
        IncrementUsageCounter(QStringLiteral("Velkor Launch Total"));
        if (ReadINI(QStringLiteral("Information"), QStringLiteral("Run Notice"), QStringLiteral("0"), IniFile) !=
            QStringLiteral("5")) {
            // Written first, so the notices never show twice even if the program stops during them.
            WriteINI(QStringLiteral("Information"), QStringLiteral("Run Notice"), QStringLiteral("5"), IniFile);
            ShowWelcomeNotice();
            ShowVersionNotice();
        }
        InitSettings();
        // A save that a crash or a kill interrupted is finished or undone, and what it left is removed,
        // before any window reads the files.
        RecoverInterruptedSave(SavedFiles());
        LoadMapInfo();
        const QTime now = QTime::currentTime();
        std::srand(static_cast<unsigned>(now.msecsSinceStartOfDay()));
    } catch (const VelkorError& error) {
        ReportError(QStringLiteral("There was an error while loading the wMain form!"), QStringLiteral("-"),
                    QStringLiteral("Form_Load()"), QString(), QString(), error.Info());
    } catch (const std::exception& error) {
        ReportError(QStringLiteral("There was an error while loading the wMain form!"), QStringLiteral("-"),
                    QStringLiteral("Form_Load()"), QString(), QString(),
                    {ErrorNumber::kDeviceIO, QString::fromLocal8Bit(error.what())});
    }
    // The shortcut keys work while the Account Editor button has the focus.
    cmdAccountsEditor->setFocus();
    // The program never runs without a window, even after a failed step.
    show();
    repaint();
}

void wMain::ShowWelcomeNotice() {
    if (splash_) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            splash_->move(splash_->x(), screen->geometry().height() / 2 - splash_->height() / 2 - Twips(3750));
    }
    MsgBoxEx(QStringLiteral(
                 "Welcome to Velkor, the administration tool for your Durnap server!||"
                 "Thank you for taking the time to try out this software; but before you do, it is HIGHLY "
                 "RECOMMENDED THAT YOU FIRST BACK-UP YOUR Durnap configuration data as Velkor is CURRENTLY BETA "
                 "SOFTWARE. Please take a look in the About section for a full disclaimer notice.||"
                 "As briefly mentioned above, Velkor is in beta, and so it is very incomplete (some could say it is "
                 "alpha - but that's from a feature-list perspective and NOT from a stability perspective!). Velkor "
                 "is just the beginning of what is to come..||"
                 "I'm being serious. If you haven't yet backed-up your Durnap server data, then only click on OKAY "
                 "once you have done so. Do it now. If you don't, it's YOUR LOSS.||"
                 "You will now be taken to the Settings window to setup Velkor .."),
             kIconInformation, kButtonsOkay, QStringLiteral("One-time only message.."), 0, 0, false, true);
    wSettings settings(this);
    ShowModal(settings);
}

void wMain::ShowVersionNotice() {
    MsgBoxEx(QStringLiteral("This version of Velkor supports both the legacy Durnap 1.10 version as well as the new "
                            "CVS version. Please indicate the version you are using in the Settings window. "
                            "\r\n\r\nAlso note that you can view the manual by clicking on the Velkor logo in the "
                            "main window."),
             kIconInformation, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
}

void wMain::ShowLoading(bool visible) {
    loading_ = visible;
    UpdateStatusLine();
    labLoading->repaint();
}

void wMain::SetMainStatusText(const QString& text) {
    hint_ = text;
    if (!text.isEmpty()) {
        labStatus->setText(text);
        labStatus->setToolTip(text);
    }
    UpdateStatusLine();
}

// The bottom row shows one thing: the loading label while a window opens,
// else the hint of the button under the cursor, else the web link.
void wMain::UpdateStatusLine() {
    labLoading->setVisible(loading_);
    labStatus->setVisible(!loading_ && !hint_.isEmpty());
    lnkWebsite->setVisible(!loading_ && hint_.isEmpty());
}

// ---- Tool buttons ----

namespace {

// The tool buttons of the frame: place in twips (all 345 high), hover hint, click.
struct ToolButtonRow {
    xpcmdbutton* wMain::*member;
    const char* name;
    const char* caption;
    int left;
    int top;
    int width;
    const char* hint;
    void (wMain::*click)();
};
const ToolButtonRow kToolButtons[] = {
    {&wMain::cmdServerSetup, "cmdServerSetup", "Server Setup", 105, 210, 1800, " .. set up your server ..",
     &wMain::cmdServerSetup_Click},
    {&wMain::cmdTracker, "cmdTracker", "Tracker", 1935, 210, 1800, ".. advertise your server to the world ..",
     &wMain::cmdTracker_Click},
    {&wMain::cmdAccountsEditor, "cmdAccountsEditor", "Account Editor", 105, 585, 1800, " .. edit your accounts ..",
     &wMain::cmdAccountsEditor_Click},
    {&wMain::cmdHelperTools, "cmdHelperTools", "Helper Tools", 1935, 585, 1800,
     ".. extras that are designed to help ..", &wMain::cmdHelperTools_Click},
    {&wMain::cmdPlayerEditor, "cmdPlayerEditor", "Character Editor", 105, 960, 1800,
     ".. edit your players' characters ..", &wMain::cmdPlayerEditor_Click},
    {&wMain::cmdSettings, "cmdSettings", "Settings", 1935, 960, 1800, ".. configure velkor ..",
     &wMain::cmdSettings_Click},
    {&wMain::cmdMonsterEditor, "cmdMonsterEditor", "Monster Editor", 105, 1335, 1800,
     ".. edit monster stats and drops ..", &wMain::cmdMonsterEditor_Click},
    {&wMain::cmdUpdateCheck, "cmdUpdateCheck", "Update", 1935, 1335, 1800, ".. check for a new version of velkor ..",
     &wMain::cmdUpdateCheck_Click},
    {&wMain::cmdItemEditor, "cmdItemEditor", "Item Editor", 105, 1710, 1800, ".. edit the stats for all items ..",
     &wMain::cmdItemEditor_Click},
    {&wMain::cmdAbout, "cmdAbout", "About", 1935, 1710, 1800, ".. display program information ..",
     &wMain::cmdAbout_Click},
    {&wMain::cmdLaunchServers, "cmdLaunchServers", "Durnap Server Control", 105, 2100, 3630,
     ".. control your durnap servers ..", &wMain::cmdLaunchServers_Click},
    // Lies over the right end of the server-control button; never enabled.
    {&wMain::cmdServersViewMode, "cmdServersViewMode", "View", 2970, 2100, 765, "", &wMain::cmdServersViewMode_Click},
};

} // namespace

void wMain::CreateToolButtons() {
    for (const ToolButtonRow& row : kToolButtons) {
        auto* button = new xpcmdbutton(fraMain, QLatin1String(row.name));
        button->SetCaption(QLatin1String(row.caption));
        button->setGeometry(Twips(row.left), Twips(row.top), Twips(row.width), Twips(345));
        connect(button, &xpcmdbutton::Click, this, row.click);
        if (const QString hint = QLatin1String(row.hint); !hint.isEmpty()) {
            connect(button, &xpcmdbutton::MouseMove, this,
                    [this, hint](int&, int&, float&, float&) { SetMainStatusText(hint); });
            connect(button, &xpcmdbutton::MouseOut, this, [this] { SetMainStatusText(QString()); });
        }
        this->*row.member = button;
    }
    cmdUpdateCheck->setToolTip(QStringLiteral("Check for any Velkor updates.."));
    cmdServersViewMode->SetEnabled(false);
    // The shortcut keys are the Account Editor button's; a click moves the
    // focus to the button clicked, so every button passes them on.
    for (const ToolButtonRow& row : kToolButtons)
        connect(this->*row.member, &xpcmdbutton::KeyUp, this, &wMain::cmdAccountsEditor_KeyUp);

    // Tab order from the Account Editor button, which holds the shortcut keys.
    QWidget* order[] = {cmdAccountsEditor, cmdPlayerEditor, cmdMonsterEditor, cmdItemEditor,
                        cmdServerSetup,    cmdTracker,      cmdHelperTools,   cmdSettings,
                        cmdUpdateCheck,    cmdAbout,        cmdLaunchServers, cmdServersViewMode};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

bool wMain::BringToFront(const QPointer<QWidget>& window) {
    // A closed window may wait a while for its deletion: it is gone all the
    // same, and the next opening is a new, centred and counted window. (A
    // minimised window still counts as visible.)
    if (!window || !window->isVisible()) return false;
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

// The database editors: first the running-servers check, then the loading
// label, then the editor, which opens whether servers run or not.
void wMain::OpenDatabaseEditor(const QPointer<QWidget>* openWindow, void (wMain::*open)()) {
    if (openWindow && BringToFront(*openWindow)) return;
    WarnIfServersRunning(ServersWarning::kEditing);
    ShowLoading(true);
    (this->*open)();
}

void wMain::cmdServerSetup_Click() { OpenServerSetupWindow(); }

void wMain::cmdTracker_Click() { OpenTrackerWindow(); }

void wMain::cmdAccountsEditor_Click() { OpenDatabaseEditor(LoadedAccountEditor(), &wMain::OpenAccountsEditorWindow); }

void wMain::cmdHelperTools_Click() {
    if (BringToFront(helperTools_)) return;
    OpenHelperToolsWindow();
}

void wMain::cmdPlayerEditor_Click() { OpenDatabaseEditor(nullptr, &wMain::OpenPlayerEditorWindow); }

void wMain::cmdSettings_Click() {
    if (BringToFront(settingsWindow_)) return;
    ShowLoading(true);
    OpenSettingsWindow();
}

void wMain::cmdMonsterEditor_Click() { OpenDatabaseEditor(&monsterEditor_, &wMain::OpenMonsterEditorWindow); }

void wMain::cmdUpdateCheck_Click() {
    ShowPlainMessage(PlainIcon::Warning,
                     QStringLiteral("As this is probably the last version of Velkor, this\r\nfeature has been "
                                    "disabled.\r\n\r\nWant to know why Velkor may be discontinued? Then\r\nview the "
                                    "manual by clicking on the Velkor logo in\r\nthe main window for more information"),
                     QString(), this);
}

void wMain::cmdItemEditor_Click() { OpenDatabaseEditor(&itemEditor_, &wMain::OpenItemEditorWindow); }

void wMain::cmdAbout_Click() {
    ShowLoading(true);
    OpenAboutWindow();
}

void wMain::cmdLaunchServers_Click() {
    ShowPlainMessage(PlainIcon::Information,
                     QStringLiteral("Sorry, the Server control panel has been disabled in this version."), QString(),
                     this);
}

void wMain::cmdServersViewMode_Click() {
    if (cmdServersViewMode->Caption() != QStringLiteral("View")) {
        cmdServersViewMode->SetCaption(QStringLiteral("View"));
        HideServerLogsWindow();
    } else {
        cmdServersViewMode->SetCaption(QStringLiteral("Hide"));
        ShowServerLogsWindow();
    }
}

void wMain::cmdAccountsEditor_KeyUp(int& KeyCode, int& Shift) {
    for (const ShortcutKey& key : kShortcutKeys) {
        if (KeyCode == key.keyCode) {
            (this->*key.click)();
            break;
        }
    }
    KeyCode = 0;
}

// ---- Where the tool windows open ----
// Each window not built yet is opened here in one line once it exists:
// modal ones as `wX window(this); ShowModal(window);`, modeless ones as
// `member_ = ShowModeless(new wX);`. The window's own load ends with
// ShowLoading(false) where its button showed the label.

// Server Setup: modal, owned by the main window.
void wMain::OpenServerSetupWindow() { OpenServerSetup(this); }

// Tracker listing: modal.
void wMain::OpenTrackerWindow() { velkor::OpenTrackerWindow(this); }

// Account Editor: modal.
void wMain::OpenAccountsEditorWindow() { OpenAccountEditor(this); }

// Helper Tools: modeless, into helperTools_.
void wMain::OpenHelperToolsWindow() { helperTools_ = ShowModeless(new wHelperTools); }

// Character Editor: modal.
void wMain::OpenPlayerEditorWindow() { OpenPlayerEditor(this); }

// Settings: modeless.
void wMain::OpenSettingsWindow() { settingsWindow_ = ShowModeless(new wSettings); }

// Monster Editor: modeless, into monsterEditor_ (it hides the main window while open).
void wMain::OpenMonsterEditorWindow() { monsterEditor_ = OpenMonsterEditor(this); }

// Item Editor: modeless, into itemEditor_.
void wMain::OpenItemEditorWindow() { itemEditor_ = OpenItemEditor(); }

// About: modal.
void wMain::OpenAboutWindow() { OpenAboutBox(this); }

// The Server Logs window of the server-control panel, shown modeless and hidden again.
void wMain::ShowServerLogsWindow() { ShowServerLogs(); }
void wMain::HideServerLogsWindow() { HideServerLogs(); }

// ---- Tray menu ----

void wMain::mSHOWWINDOW_Click() {
    mHIDEWINDOW->setEnabled(true);
    mSHOWWINDOW->setEnabled(false);
    setWindowState(Qt::WindowNoState);
    show();
}

void wMain::mHIDEWINDOW_Click() {
    mHIDEWINDOW->setEnabled(false);
    mSHOWWINDOW->setEnabled(true);
    setWindowState(Qt::WindowMinimized);
    hide();
}

void wMain::mQUIT_Click() { close(); }

void AddTrayIcon(wMain* window, QLabel* image, const QString& tip) {
    if (window->Tray()->Add(QIcon(image->pixmap()), tip)) image->setProperty("Tag", kTrayTag);
}

void RemoveTrayIcon(QLabel* image, wMain* window) {
    if (TagOf(image) != kTrayTag) return;
    window->Tray()->Remove();
    image->setProperty("Tag", QString());
}

void wMain::HandleTrayIconMessage(int x) {
    if (x == kTrayDoubleClick) {
        if (isVisible()) {
            mHIDEWINDOW->setEnabled(false);
            mSHOWWINDOW->setEnabled(true);
            setWindowState(Qt::WindowMinimized);
            hide();
        } else {
            mHIDEWINDOW->setEnabled(true);
            mSHOWWINDOW->setEnabled(false);
            setWindowState(Qt::WindowNoState);
            show();
            raise();
            activateWindow();
            MinimiseToTray();
        }
    } else if (x == kTrayRightButtonUp) {
        mSYSTRAY->popup(QCursor::pos());
    }
}

void wMain::MinimiseToTray() {
    if (!(windowState() & Qt::WindowMinimized)) {
        RemoveTrayIcon(imgSystray, this);
        return;
    }
    if (!HideToSystray) return;
    mHIDEWINDOW->setEnabled(false);
    mSHOWWINDOW->setEnabled(true);
    AddTrayIcon(this, imgSystray, TrayTipText());
    // Without a notification area the window stays a normal minimised window.
    if (TagOf(imgSystray) == kTrayTag) {
        // Hidden once the state change is over, unless the window was restored meanwhile.
        QTimer::singleShot(0, this, [this] {
            if (windowState() & Qt::WindowMinimized) hide();
        });
    }
}

void wMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) MinimiseToTray();
}

void wMain::ShutDownMainWindow() {
    if (unloaded_) return;
    unloaded_ = true;
    QuittingFlag = true;
    if (FtpLogLoaded) UnloadFtpLogWindow();
    if (ServerLogLoaded) UnloadServerLogsWindow();
    DeleteTempFiles();
    RemoveTrayIcon(imgSystray, this);
    // The program ends with this window: what else is open closes as its own close box would.
    CloseOtherWindows(this);
    // Hidden in the tray, the window's close ends no visible window: the rule is asked here.
    QuitIfNoWindowLeft();
}

void wMain::closeEvent(QCloseEvent* event) {
    ShutDownMainWindow();
    event->accept();
}

void wMain::OpenManual() { ShellExe(ManualFile, QString(), this, 1, AppDirectory); }

bool wMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picSplash && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && picSplash->rect().contains(mouse->position().toPoint())) OpenManual();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velkor
