/*
 * Builds and runs the main window: a fixed-size launcher whose logo opens the manual, with a
 * loading label, a website link and a tray icon. InitialiseMainWindow runs the first-run notices,
 * the settings and the map load, then shows the window. Minimising with HideToSystray on swaps the
 * window for a tray icon, whose clicks come back through HandleTrayIconMessage; whether the icon
 * exists is kept in imgSystray's Tag. ShutDownMainWindow, reached from the close event, runs its
 * clean-up once.
 */
#include "frame/wmain.h"

#include "data/items.h"
#include "data/mapinfo.h"
#include "data/temp_files.h"
#include "data/wftplog.h"
#include "frame/artwork.h"
#include "frame/error_report.h"
#include "frame/ini.h"
#include "frame/modal.h"
#include "frame/msgbox.h"
#include "frame/numbers.h"
#include "frame/settings.h"
#include "frame/shell.h"
#include "frame/twips.h"
#include "frame/version.h"
#include "frame/wsettings.h"
#include "frame/wsplash.h"
#include "platform/tray_icon.h"
#include "services/wserverlogs.h"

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

// Set by the constructor; the destructor clears it only while it still points at this window, so a
// newer main window stays registered.
wMain* instance = nullptr;
// Stored as imgSystray's Tag while the tray icon exists; TagOf reads it back to tell whether an
// icon is up.
const QString kTrayTag = QStringLiteral("SYSTRAYICON");

QString TagOf(QObject* object) { return object->property("Tag").toString(); }

} // namespace

wMain* wMain::Instance() { return instance; }

wMain::wMain(QWidget* parent) : QWidget(parent) {
    instance = this;
    setObjectName(QStringLiteral("wMain"));
    // The window deletes itself once closed, so the destructor runs and Instance() turns null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(ProgramIcon());
    setFixedSize(Twips(3870), Twips(3855));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);

    picSplash = new QLabel(this);
    picSplash->setObjectName(QStringLiteral("picSplash"));
    picSplash->setGeometry(Twips(45), Twips(45), Twips(3780), Twips(960));
    picSplash->setPixmap(LogoPicture(picSplash->size()));
    picSplash->setCursor(Qt::PointingHandCursor);
    picSplash->setToolTip(QStringLiteral("Velkor: the Durnap server administration tool (click for the manual)"));
    // Clicks on the logo reach eventFilter, which opens the manual.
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
    // Hidden until ShowLoading(true), which also hides lnkWebsite in the same strip.
    labLoading->hide();

    lnkWebsite = new QLabel(QStringLiteral("Velkor home page"), this);
    lnkWebsite->setObjectName(QStringLiteral("lnkWebsite"));
    lnkWebsite->setAlignment(Qt::AlignCenter);
    lnkWebsite->setGeometry(Twips(750), Twips(3585), Twips(2370), Twips(180));
    lnkWebsite->setToolTip(QStringLiteral("Click to visit .."));

    imgSystray = new QLabel(this);
    imgSystray->setObjectName(QStringLiteral("imgSystray"));
    imgSystray->setGeometry(Twips(3570), Twips(3540), Twips(240), Twips(240));
    imgSystray->setPixmap(ProgramIcon().pixmap(16, 16));
    imgSystray->hide();

    mSYSTRAY = new QMenu(QStringLiteral("SystemTray"), this);
    mSYSTRAY->setObjectName(QStringLiteral("mSYSTRAY"));
    mSHOWWINDOW = mSYSTRAY->addAction(QStringLiteral("Show Window"));
    mSHOWWINDOW->setObjectName(QStringLiteral("mSHOWWINDOW"));
    // The window starts visible, so only Hide Window is enabled; the tray handler flips the two.
    mSHOWWINDOW->setEnabled(false);
    mHIDEWINDOW = mSYSTRAY->addAction(QStringLiteral("Hide Window"));
    mHIDEWINDOW->setObjectName(QStringLiteral("mHIDEWINDOW"));
    mBLANK0 = mSYSTRAY->addSeparator();
    mBLANK0->setObjectName(QStringLiteral("mBLANK0"));
    mQUIT = mSYSTRAY->addAction(QStringLiteral("Quit"));
    mQUIT->setObjectName(QStringLiteral("mQUIT"));

    tray_ = new TrayIcon(this);
    connect(tray_, &TrayIcon::Activated, this, &wMain::HandleTrayIconMessage);
}

wMain::~wMain() {
    if (instance == this) instance = nullptr;
}

void wMain::InitialiseMainWindow() {
    // The steps run in turn; the first to throw skips the rest, and the error is reported rather
    // than passed on.
    try {
        DeclareVars();
        setWindowTitle(MainWindowCaption());
        WriteINI(QStringLiteral("Version Information"), QStringLiteral("Local"), VersionStamp(), SoftDateFile);
        IncrementUsageCounter(QStringLiteral("Velkor Launch Total"));
        // The notices show only while the stored Run Notice is not "5", with "0" when the key is
        // missing, so a first run shows both and later runs neither.
        if (ReadINI(QStringLiteral("Information"), QStringLiteral("Run Notice"), QStringLiteral("0"), IniFile) !=
            QStringLiteral("5")) {
            // Written first, so the notices never show twice even if the program stops during them.
            WriteINI(QStringLiteral("Information"), QStringLiteral("Run Notice"), QStringLiteral("5"), IniFile);
            // The welcome notice ends in a modal Settings window, so it is closed before
            // InitSettings runs.
            ShowWelcomeNotice();
            ShowVersionNotice();
        }
        InitSettings();
        LoadMapInfo();
        const QTime now = QTime::currentTime();
        // Seeds std::rand, which RandomRange draws on, from the milliseconds since midnight.
        std::srand(static_cast<unsigned>(now.msecsSinceStartOfDay()));
    } catch (const VelkorError& error) {
        ReportError(QStringLiteral("There was an error while loading the wMain form!"), QStringLiteral("-"),
                    QStringLiteral("Form_Load()"), QString(), QString(), error.Info());
    } catch (const std::exception& error) {
        // Other standard exceptions are reported as a device I/O error carrying their what() text.
        ReportError(QStringLiteral("There was an error while loading the wMain form!"), QStringLiteral("-"),
                    QStringLiteral("Form_Load()"), QString(), QString(),
                    {ErrorNumber::kDeviceIO, QString::fromLocal8Bit(error.what())});
    }
    // The program never runs without a window, even after a failed step.
    show();
    repaint();
}

void wMain::ShowWelcomeNotice() {
    if (splash_) {
        // Keeps the splash's x and puts it Twips(3750) above the vertically centred position;
        // nothing moves without a splash or a primary screen.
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
    // Shown modally, so this returns only after the Settings window closes.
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
    // labLoading and lnkWebsite share one strip, so exactly one of them shows; the repaint makes
    // the label appear before the caller's work begins.
    labLoading->setVisible(visible);
    lnkWebsite->setVisible(!visible);
    labLoading->repaint();
}

void ShowLoading(bool visible) {
    if (wMain* window = wMain::Instance()) window->ShowLoading(visible);
}

void AddTrayIcon(wMain* window, QLabel* image, const QString& tip) {
    // The Tag is set only when Add succeeds, so a failed add leaves the icon marked absent.
    if (window->Tray()->Add(QIcon(image->pixmap()), tip)) image->setProperty("Tag", kTrayTag);
}

void RemoveTrayIcon(QLabel* image, wMain* window) {
    // Only an icon marked present is removed; clearing the Tag afterwards makes a second call do
    // nothing.
    if (TagOf(image) != kTrayTag) return;
    window->Tray()->Remove();
    image->setProperty("Tag", QString());
}

void wMain::HandleTrayIconMessage(int x) {
    if (x == kTrayDoubleClick) {
        // A double-click toggles: a visible window is minimised and hidden with the menu set to
        // offer Show; a hidden one is restored, brought to the front and offered Hide.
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
            // The window is no longer minimised here, so MinimiseToTray removes the tray icon.
            MinimiseToTray();
        }
    } else if (x == kTrayRightButtonUp) {
        // The tray menu opens at the mouse; codes other than these two are ignored.
        mSYSTRAY->popup(QCursor::pos());
    }
}

void wMain::MinimiseToTray() {
    // Called on every state change: any state but minimised takes the icon away.
    if (!(windowState() & Qt::WindowMinimized)) {
        RemoveTrayIcon(imgSystray, this);
        return;
    }
    // With HideToSystray off, minimising stays an ordinary minimise and the menu items are left as
    // they are.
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
    // The base handler runs first; every WindowStateChange then passes through MinimiseToTray.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) MinimiseToTray();
}

void wMain::ShutDownMainWindow() {
    // unloaded_ makes the clean-up run once, however many times it is called.
    if (unloaded_) return;
    unloaded_ = true;
    // QuittingFlag is set before the log windows are unloaded, so it is already set while they
    // close.
    QuittingFlag = true;
    if (FtpLogLoaded) UnloadFtpLogWindow();
    if (ServerLogLoaded) UnloadServerLogsWindow();
    DeleteTempFiles();
    RemoveTrayIcon(imgSystray, this);
}

void wMain::closeEvent(QCloseEvent* event) {
    ShutDownMainWindow();
    // The close is always accepted; nothing here can stop it.
    event->accept();
}

void wMain::OpenManual() { ShellExe(ManualFile, QString(), this, 1, AppDirectory); }

bool wMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picSplash && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left-button release inside the logo opens the manual, so pressing and dragging
        // off the logo cancels the click; the event is always passed on.
        if (mouse->button() == Qt::LeftButton && picSplash->rect().contains(mouse->position().toPoint())) OpenManual();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velkor
