/*
 * Runs the settings dialog. The constructor builds the paths, miscellaneous, registration and FTP
 * pages into stacked frames, and FillSettingsWindow loads them from the settings globals. A click
 * in the section tree brings the frame whose tag matches the node's key to the front. Save Changes
 * collects the controls into a SettingsForm and passes it to WriteSettingsForm, which checks it
 * and then writes the settings file key by key in a fixed order. After that, InitSettings reloads
 * the globals and the window unloads. The FTP login test runs as a window routine, so Save, Cancel
 * or the close box used during the test waits until it ends.
 */
#include "app/wsettings.h"
#include "app/init_settings.h"

#include "core/general.h"
#include "core/ini.h"
#include "core/settings.h"
#include "core/settings_load.h"
#include "net/ftp_client.h"
#include "platform/profile_ini.h"
#include "remote/wftplog.h"
#include "ui/controls/check_box.h"
#include "ui/controls/command_button.h"
#include "ui/controls/etched_rule.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/pages.h"
#include "ui/controls/placed_controls.h"
#include "ui/controls/text_box.h"
#include "ui/controls/treeview.h"
#include "ui/dialogs.h"
#include "ui/fixed_window.h"
#include "ui/loading.h"
#include "ui/msgbox.h"
#include "ui/shell.h"
#include "ui/twips.h"
#include "ui/window_parts.h"
#include "ui/window_routine.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <tuple>

namespace velkor {
namespace {

// Section for the two directory keys. Every other key goes under kSettings.
const QString kPaths = QStringLiteral("Paths");
const QString kSettings = QStringLiteral("Settings");

// Booleans are stored as the text "1" or "0".
QString Flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// Writes keys in order and stops at the first that cannot be stored,
// keeping where it stopped.
class OrderedWriter {
public:
    // The INI write is attempted only while ok_ holds. After a failure, && short-circuits, so no
    // later key is touched and Count returns false without changing the stop it recorded.
    bool Write(const QString& section, const QString& key, const QString& value) {
        return Count(key, ok_ && WriteINI(section, key, value, IniFile));
    }
    // A path, in the bytes the file system names it by.
    bool WritePath(const QString& section, const QString& key, const QString& path) {
        // Same as Write, but through WriteINIPath for a directory value.
        return Count(key, ok_ && WriteINIPath(section, key, path, IniFile));
    }
    // False from the first failed write on. It never turns true again.
    bool Ok() const { return ok_; }
    // How far the writer got: the count of keys written and the key that failed.
    const SettingsWriteStop& Stop() const { return stop_; }

private:
    // Records one outcome. A success adds one to written; a failure keeps that key's name and
    // turns ok_ off. Example: both paths are written and then Mask Passwords fails, which leaves
    // written at 2 and key "Mask Passwords".
    bool Count(const QString& key, bool written) {
        // Once stopped, the first failure's key and count stay as they are.
        if (!ok_) return false;
        ok_ = written;
        if (ok_)
            ++stop_.written;
        else
            stop_.key = key;
        return ok_;
    }

    // Starts true, so the first write is always attempted.
    bool ok_ = true;
    SettingsWriteStop stop_;
};

} // namespace

QString WithoutHttpPrefix(const QString& text) {
    // Built once and reused on each call.
    static const QRegularExpression prefix(QStringLiteral("http://"), QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    result.remove(prefix);
    return result;
}

// With registration off, any path passes. With it on, the path needs at least one '/', because
// WriteSettingsForm splits the host from the file at the first slash.
bool RegistrationPathAcceptable(const SettingsForm& form) {
    return !form.registrationEnabled || form.registrationFilePath.contains(u'/');
}

// All four refusals are checked before anything is written, so a refused form leaves the settings
// file as it was. stop may be null; it is filled only on kWriteFailed.
SettingsSaveResult WriteSettingsForm(const SettingsForm& form, SettingsWriteStop* stop) {
    if (!RegistrationPathAcceptable(form)) return SettingsSaveResult::kBadRegistrationPath;
    if (!CanStoreFtpPassword(form.ftpPassword)) return SettingsSaveResult::kBadFtpPassword;
    // The game directory must be storable in the file; a non-empty refusal text means it is not.
    if (!PathStorageRefusal(form.gameDirectory).isEmpty()) return SettingsSaveResult::kBadGameDirectory;
    if (!PathStorageRefusal(form.durnapDirectory).isEmpty()) return SettingsSaveResult::kBadDurnapDirectory;

    // Keys are written in the order below. The failure text reports how many came before the key
    // that failed.
    OrderedWriter out;
    out.WritePath(kPaths, QStringLiteral("Ragnarok Directory"), form.gameDirectory);
    out.WritePath(kPaths, QStringLiteral("Durnap Directory"), form.durnapDirectory);
    out.Write(kSettings, QStringLiteral("Mask Passwords"), Flag(form.maskPasswords));
    out.Write(kSettings, QStringLiteral("Hide To Systray"), Flag(form.hideToSystray));
    out.Write(kSettings, QStringLiteral("Write In Unix Format"), Flag(form.writeUnixFormat));
    out.Write(kSettings, QStringLiteral("Suppress Running Servers Msg"), Flag(form.suppressRunningMsg));
    out.Write(kSettings, QStringLiteral("Enable Registration"), Flag(form.registrationEnabled));
    out.Write(kSettings, QStringLiteral("Durnap Version"), QString::number(form.durnapVersion));
    out.Write(kSettings, QStringLiteral("FTP - Enable"), Flag(form.ftpEnabled));
    out.Write(kSettings, QStringLiteral("FTP - Enable Logging"), Flag(form.ftpDisplayLog));
    out.Write(kSettings, QStringLiteral("FTP - Stay Connected"), Flag(form.ftpStayConnected));
    out.Write(kSettings, QStringLiteral("FTP - Host"), form.ftpHost);
    out.Write(kSettings, QStringLiteral("FTP - Username"), form.ftpUsername);
    out.Write(kSettings, QStringLiteral("FTP - Password"), EncryptBitwise(form.ftpPassword));
    out.Write(kSettings, QStringLiteral("FTP - Directory"), form.ftpDirectory);
    // Copies the writer's stop to the caller only when the caller asked for it.
    const auto failed = [&] {
        if (stop) *stop = out.Stop();
        return SettingsSaveResult::kWriteFailed;
    };
    // Once a write has failed, the registration block is not reached, so its globals and keys keep
    // their values.
    if (!out.Ok()) return failed();

    // Registration keys are written only while registration is on. When it is off, the keys
    // already in the file are not touched.
    if (form.registrationEnabled) {
        const qsizetype slash = form.registrationFilePath.indexOf(u'/');
        // The slash stays with the file part, so FillSettingsWindow can join host and file back
        // together by simple concatenation.
        RegistrationHost = form.registrationFilePath.left(slash);
        RegistrationFilePath = form.registrationFilePath.mid(slash);
        RegistrationKeyCode = form.registrationKeyCode;
        RegistrationScript = form.registrationScript;
        out.Write(kSettings, QStringLiteral("Registration Server Host"), RegistrationHost);
        // No window edits the port: it goes back as read. One refused when it
        // was read leaves the file's own text for the administrator to mend.
        if (IsTcpPort(RegistrationPort))
            out.Write(kSettings, QStringLiteral("Registration Server Port"), QString::number(RegistrationPort));
        out.Write(kSettings, QStringLiteral("Registration Server File"), RegistrationFilePath);
        out.Write(kSettings, QStringLiteral("Registration Server Reg Script"), RegistrationScript);
        out.Write(kSettings, QStringLiteral("Registration Server KeyCode"), RegistrationKeyCode);
    }
    // Write failures inside the registration block are reported the same way as the earlier ones.
    return out.Ok() ? SettingsSaveResult::kSaved : failed();
}

// The message names the key that failed and the settings file, then says how many keys before it
// were saved. The grammar follows the count: 1 gives "The 1 setting before it was saved", and 3
// gives "The 3 settings before it were saved".
QString SettingsSaveFailureText(const SettingsWriteStop& stop) {
    const QString start = QStringLiteral("There was an error while saving the settings: \"") + stop.key +
                          QStringLiteral("\" could not be written to the settings file (") + IniFile +
                          QStringLiteral(").");
    // The first key failed, so nothing in the file changed.
    if (stop.written == 0)
        return start + QStringLiteral(" No setting was saved: every one keeps the value it had. Click OK to continue.");
    return start + QStringLiteral(" The ") + QString::number(stop.written) +
           (stop.written == 1 ? QStringLiteral(" setting before it was") : QStringLiteral(" settings before it were")) +
           QStringLiteral(" saved; it and the ones after it keep the values they had. Click OK to continue.");
}

// Returns the optDurnapVersion index for the layout found: 0 when grf-files.txt sits in the base
// directory, 1 when it sits under cfg, and -1 for an empty path or neither file. The base is
// checked first, so a directory holding both files gives 0.
int DetectDurnapLayout(const QString& directory) {
    if (directory.isEmpty()) return -1;
    QString base = directory;
    // Makes sure the directory ends in a separator, so file names can be appended to it directly.
    AddTrailingBackslash(base);
    if (FileExists(base + QStringLiteral("grf-files.txt"))) return 0;
    if (FileExists(base + QStringLiteral("cfg/grf-files.txt"))) return 1;
    return -1;
}

// Cases 0 and 1 match the layouts returned by DetectDurnapLayout. -1 and any other value get the
// message asking for the directory to be set first.
QString DurnapDetectionMessage(int layout) {
    switch (layout) {
        case 0:
            return QStringLiteral(
                "It appears that you are using Durnap v1.10. I have automatically selected it for you.");
        case 1:
            return QStringLiteral(
                "It appears that you are using Durnap CVS. I have automatically selected it for you.");
        default:
            return QStringLiteral(
                "I can't seem to work out which version of Durnap you are using.||Make sure you have "
                "selected the Durnap directory above before trying to auto-detect the version you have.");
    }
}

// Returns true only when both the connection and the directory change succeed. Every step is
// written to the FTP log window, which is shown first.
bool RunFtpLoginTest(const QString& host, const QString& user, const QString& password, const QString& directory) {
    ShowFtpLogWindow();
    // Acquired() tells whether this test got the FTP connection to itself.
    FtpExclusiveUse use;
    // A running transfer is writing its lines into the log: only a test
    // that runs starts it afresh.
    if (use.Acquired()) ClearFtpLog();
    // Logged in both cases, so a refused test still shows where it begins and ends.
    FtpLogEvent(1, QStringLiteral("Beginning login test..."));
    if (!use.Acquired()) {
        // Testing now would close the connection under a transfer that is waiting.
        FtpLogEvent(4, QStringLiteral("  Another FTP transfer is under way; try the test again when it has ended."));
        FtpLogEvent(4, QStringLiteral("  Login test failed!"));
        FtpLogEvent(1, QStringLiteral("End of login test."));
        return false;
    }
    // The stored login is kept here and set back at the end, so testing the typed values does not
    // replace the login that other FTP work uses.
    const QString storedHost = FtpLoginHost;
    const QString storedUser = FtpLoginUser;
    const QString storedPassword = FtpLoginPassword;

    FtpConnected = false;
    FtpLogEvent(1, QStringLiteral("  Connecting to remote server.."));
    // Exactly the typed login is tried; an empty box is not filled from the stored one.
    FtpSetLogin(host, user, password);
    // Connects with empty arguments, so the login used is the one just set by FtpSetLogin.
    const bool connected = FtpConnect(QString(), QString(), QString());
    bool changed = false;
    if (connected) {
        FtpLogEvent(1, QStringLiteral("  Connection established."));
        FtpLogEvent(1, QStringLiteral("  Current directory is: ") + FtpGetDirectory());
        // The test passes only if the typed directory can also be entered, not just the login.
        changed = FtpChangeDirectory(directory);
        if (changed)
            FtpLogEvent(1, QStringLiteral("  Successfully changed directory to: ") + directory);
        else
            FtpLogEvent(3, QStringLiteral("  Couldn't change directory to: ") + directory +
                               QStringLiteral(". Reason: ") + FtpLastError);
        // Disconnects whether or not the directory change worked, leaving no connection open after
        // the test.
        FtpDisconnect();
        FtpLogEvent(1, QStringLiteral("  Disconnected from remote server."));
    } else {
        // Without a connection, no directory change is tried and changed stays false.
        FtpLogEvent(4, QStringLiteral("  Connection was unsuccessful. Reason: ") + FtpLastError);
    }
    // Runs on both paths, so the stored login is always restored after the test.
    FtpSetLogin(storedHost, storedUser, storedPassword);
    const bool passed = connected && changed;
    if (passed)
        FtpLogEvent(1, QStringLiteral("  Login test was successful!"));
    else
        FtpLogEvent(4, QStringLiteral("  Login test failed!"));
    FtpLogEvent(1, QStringLiteral("End of login test."));
    return passed;
}

namespace {

// Makes a named, captioned frame at a rectangle already converted from twips.
QGroupBox* Frame(QWidget* parent, const QString& name, const QString& caption, QRect place) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    frame->setGeometry(place);
    return frame;
}

// A captioned frame holding one text box and a note under it.
std::tuple<QGroupBox*, QelTextBoxXP*, QLabel*> MakeBoxFrame(QWidget* page, const QString& name, const QString& caption,
                                                            int top, int height, const QString& boxName, int boxWidth,
                                                            const QString& noteName, const QString& note) {
    // The text box sits at a fixed offset inside the frame. The note starts at 690 twips and fills
    // the rest less a 45-twip margin. Example: a frame 1215 twips high gives a note 480 twips
    // high.
    QGroupBox* frame = Frame(page, name, caption, TwipsRect(0, top, 6420, height));
    return {frame, PlacedTextBox(frame, boxName, TwipsRect(120, 285, boxWidth, 315)),
            PlacedLabel(frame, noteName, note, TwipsRect(120, 690, 6180, height - 735))};
}

// Takes a 16×16 picture from the current style's standard icons, so the tree needs no image files.
QPixmap TreePicture(QStyle::StandardPixmap which) { return QApplication::style()->standardIcon(which).pixmap(16, 16); }

} // namespace

// Every control is built before FillSettingsWindow, because it reads and sets those controls.
wSettings::wSettings(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("wSettings"));
    // The window's size, like every rectangle here, is given in twips.
    SetupFixedWindow(this, 8280, 5655);
    picHeader = AddHeaderPicture(this, TwipsRect(90, 90, 720, 720));
    labHeader =
        PlacedLabel(this, QStringLiteral("labHeader"),
                    QStringLiteral("Use this part of Velkor to configure the program to your needs, and also set the "
                                   "required paths to Ragnarok and Durnap itself. You absolutely must set the Durnap "
                                   "Base Directory path, otherwise Velkor will not work correctly, if at all."),
                    TwipsRect(900, 120, 7290, 690));
    linHeader = new MultiRule(this, QStringLiteral("linHeader"));
    linHeader->setGeometry(TwipsRect(0, 840, 8280, 90));

    imlImages = new ImageList(this);
    imlImages->setObjectName(QStringLiteral("imlImages"));
    imlImages->Add(QStringLiteral("_paths"), TreePicture(QStyle::SP_DirIcon));
    imlImages->Add(QStringLiteral("_misc"), TreePicture(QStyle::SP_FileDialogDetailedView));
    imlImages->Add(QStringLiteral("_registrations"), TreePicture(QStyle::SP_FileDialogContentsView));
    imlImages->Add(QStringLiteral("_ftp"), TreePicture(QStyle::SP_DriveNetIcon));
    imlImages->Add(QStringLiteral("_selected"), TreePicture(QStyle::SP_ArrowRight));

    tvwSections = new TreeView(this);
    tvwSections->setObjectName(QStringLiteral("tvwSections"));
    tvwSections->setGeometry(TwipsRect(90, 1020, 1680, 4050));
    // The pages have no children: without the room for expand arrows their names fit.
    tvwSections->setRootIsDecorated(false);
    // A click on a node shows the page whose frame tag matches the node's key.
    connect(tvwSections, &TreeView::NodeClick, this, &wSettings::ShowSettingsPage);

    cmdSaveChanges = PlacedButton(this, QStringLiteral("cmdSaveChanges"), QStringLiteral("Save Changes"),
                                  TwipsRect(5205, 5190, 1485, 345));
    cmdCloseWindow = PlacedButton(this, QStringLiteral("cmdCloseWindow"), QStringLiteral("Cancel Changes"),
                                  TwipsRect(6720, 5190, 1485, 345));
    connect(cmdSaveChanges, &xpcmdbutton::Click, this, &wSettings::SaveSettingsChanges);
    connect(cmdCloseWindow, &xpcmdbutton::Click, this, &wSettings::CancelSettings);

    // The tags equal the tree keys added in SetupSettingsTree. Slot 3 gets no tag and no page, so
    // no node brings it forward.
    const QString tags[] = {QStringLiteral("_paths"), QStringLiteral("_misc"), QStringLiteral("_registrations"),
                            QString(), QStringLiteral("_ftp")};
    // All five frames share one rectangle. Showing a page means bringing its frame to the front.
    for (int i = 0; i < 5; ++i) {
        fraContainer[i] = new QFrame(this);
        fraContainer[i]->setObjectName(QStringLiteral("fraContainer%1").arg(i));
        fraContainer[i]->setGeometry(TwipsRect(1815, 930, 6420, 4140));
        fraContainer[i]->setAutoFillBackground(true);
        if (!tags[i].isEmpty()) SetWidgetTag(fraContainer[i], tags[i]);
    }

    BuildPathsPage();
    BuildMiscellaneousPage();
    BuildRegistrationsPage();
    BuildFtpPage();

    FillSettingsWindow();
}

// The game and server directories and the server layout.
void wSettings::BuildPathsPage() {
    // Each Build…Page fills the fraContainer slot whose tag matches its tree key.
    QWidget* page = fraContainer[0];
    std::tie(fraDirectoryRagnarok, txtDirectoryRagnarok, labDirectoryRagnarok) =
        MakeBoxFrame(page, QStringLiteral("fraDirectoryRagnarok"), QStringLiteral("Ragnarok Online Game Directory"), 0,
                     1215, QStringLiteral("txtDirectoryRagnarok"), 5010, QStringLiteral("labDirectoryRagnarok"),
                     QStringLiteral("This is the directory that contains the actual Ragnarok Online game "
                                    "(Ragexe.exe, Ragnarok.exe, and so forth) files."));
    cmdBrowseRagnarok = PlacedButton(fraDirectoryRagnarok, QStringLiteral("cmdBrowseRagnarok"),
                                     QStringLiteral("Browse.."), TwipsRect(5220, 270, 1095, 345));
    // Same layout as the game frame, but taller (1395 twips) so the longer note fits.
    std::tie(fraDirectoryDurnap, txtDirectoryDurnap, labDirectoryDurnap) =
        MakeBoxFrame(page, QStringLiteral("fraDirectoryDurnap"), QStringLiteral("Durnap Base Directory"), 1305, 1395,
                     QStringLiteral("txtDirectoryDurnap"), 5010, QStringLiteral("labDirectoryDurnap"),
                     QStringLiteral("This is the directory that contains the main Durnap executables "
                                    "(login-server and so on) and the Data and Config directories (CFG and "
                                    "ETC if using Durnap CVS)."));
    cmdBrowseDurnap = PlacedButton(fraDirectoryDurnap, QStringLiteral("cmdBrowseDurnap"), QStringLiteral("Browse.."),
                                   TwipsRect(5220, 270, 1095, 345));
    fraDurnapVersion = Frame(page, QStringLiteral("fraDurnapVersion"), QStringLiteral("Durnap Version"),
                             TwipsRect(0, 2790, 6420, 795));
    labDurnapVersion = PlacedLabel(fraDurnapVersion, QStringLiteral("labDurnapVersion"),
                                   QStringLiteral("I am using .."), TwipsRect(120, 360, 1140, 255));
    // The index of each option is the value written as "Durnap Version" and the layout number that
    // DetectDurnapLayout returns.
    const QString versions[] = {QStringLiteral("Durnap v1.10"), QStringLiteral("Durnap CVS")};
    for (int i = 0; i < 2; ++i) {
        optDurnapVersion[i] = new QRadioButton(versions[i], fraDurnapVersion);
        optDurnapVersion[i]->setObjectName(QStringLiteral("optDurnapVersion%1").arg(i));
        // The options are 1680 twips apart: the first at 1320, the second at 3000.
        optDurnapVersion[i]->setGeometry(TwipsRect(1320 + i * 1680, 330, 1620, 315));
    }
    cmdDetectDurnapVersion = PlacedButton(fraDurnapVersion, QStringLiteral("cmdDetectDurnapVersion"),
                                          QStringLiteral("Auto-Detect"), TwipsRect(4860, 315, 1455, 345));
    connect(cmdBrowseRagnarok, &xpcmdbutton::Click, this, &wSettings::BrowseGameDirectory);
    connect(cmdBrowseDurnap, &xpcmdbutton::Click, this, &wSettings::BrowseServerDirectory);
    connect(cmdDetectDurnapVersion, &xpcmdbutton::Click, this, &wSettings::RunVersionDetection);
}

// The four interface switches.
void wSettings::BuildMiscellaneousPage() {
    // The switches are 360 twips apart, starting at 120.
    QWidget* page = fraContainer[1];
    chkMaskPasswordFields =
        PlacedCheckBox(page, QStringLiteral("chkMaskPasswordFields"),
                       QStringLiteral("Mask the passwords in the Account Editor."), TwipsRect(120, 120, 6180, 255));
    chkHideToSystray =
        PlacedCheckBox(page, QStringLiteral("chkHideToSystray"),
                       QStringLiteral("Hide to the system tray upon minimise."), TwipsRect(120, 480, 6180, 255));
    chkWriteInUnixMode =
        PlacedCheckBox(page, QStringLiteral("chkWriteInUnixMode"),
                       QStringLiteral("Write all files out in UNIX (LF) format."), TwipsRect(120, 840, 6180, 255));
    chkSuppressRunningMsg =
        PlacedCheckBox(page, QStringLiteral("chkSuppressRunningMsg"),
                       QStringLiteral("Don't display \"Durnap Servers are running\" message when editing."),
                       TwipsRect(120, 1200, 6180, 255));
}

// The sign-up settings. The enable box sits over the first frame's caption
// but is no child of it, so that it stays usable while the frame is disabled.
void wSettings::BuildRegistrationsPage() {
    // The three frames are stacked at tops 0, 1365 and 2730.
    QWidget* page = fraContainer[2];
    // The caption begins with spaces, leaving room for chkEnableRegistration, which is placed over
    // it.
    std::tie(fraRegistrationFile, txtRegistration_RegFilePath, labRegistration_RegFilePath) =
        MakeBoxFrame(page, QStringLiteral("fraRegistrationFile"),
                     QStringLiteral("      Enable - Full HTTP Path to Registration File"), 0, 1275,
                     QStringLiteral("txtRegistration_RegFilePath"), 6180, QStringLiteral("labRegistration_RegFilePath"),
                     QStringLiteral("Enter the full path to your registration file into the above textbox. The "
                                    "filename of this file depends on what you changed the $info_regfile to "
                                    "within doreg.php."));
    std::tie(fraRegistrationScript, txtRegistration_RegScript, labRegistration_RegScript) = MakeBoxFrame(
        page, QStringLiteral("fraRegistrationScript"), QStringLiteral("Full HTTP Path to PHP Registration Script"),
        1365, 1275, QStringLiteral("txtRegistration_RegScript"), 6180, QStringLiteral("labRegistration_RegScript"),
        QStringLiteral("Enter the full path to the doreg.php script on your HTTP server. You do not "
                       "need to rename this file on your server, but you can if you want. See Manual "
                       "for info."));
    std::tie(fraRegistration_KeyCode, txtRegistration_KeyCode, labRegistration_KeyCode) =
        MakeBoxFrame(page, QStringLiteral("fraRegistration_KeyCode"), QStringLiteral("Registration KeyCode"), 2730,
                     1410, QStringLiteral("txtRegistration_KeyCode"), 6180, QStringLiteral("labRegistration_KeyCode"),
                     QStringLiteral("The KeyCode is very important, as it lets anyone with this code delete your "
                                    "registration file. Edit the $info_keycode var in doreg.php and set it to a "
                                    "long unique value, and then enter that value into the textbox above."));
    txtRegistration_KeyCode->SetAlignment(2);
    // The KeyCode lets anyone delete the registration file: shown masked like the password.
    txtRegistration_KeyCode->SetPasswordChar(QStringLiteral("*"));
    // Highlighting on focus applies to all three registration boxes.
    for (QelTextBoxXP* box : {txtRegistration_RegFilePath, txtRegistration_RegScript, txtRegistration_KeyCode})
        box->SetHighlightOnFocus(true);
    // No caption of its own: the frame caption behind it reads as its text. It is a child of the
    // page, like the frame.
    chkEnableRegistration =
        PlacedCheckBox(page, QStringLiteral("chkEnableRegistration"), QString(), TwipsRect(120, 0, 255, 255));
    // Raised so that the frame, a sibling, cannot draw over it.
    chkEnableRegistration->raise();
    // Starts disabled. FillSettingsWindow sets the real state once the check box holds the stored
    // value.
    SetRegistrationControlsEnabled(false);
    connect(chkEnableRegistration, &QelCheckBoxXP::Click, this, &wSettings::ToggleRegistrationSettings);
}

// FTP mode, its login and the login test.
void wSettings::BuildFtpPage() {
    // The FTP page uses slot 4 because slot 3 is unused.
    QWidget* page = fraContainer[4];
    picFTP = new QLabel(page);
    picFTP->setObjectName(QStringLiteral("picFTP"));
    picFTP->setGeometry(TwipsRect(60, 60, 480, 480));
    // The icon is drawn at the label's own size of 480 twips, converted to pixels.
    picFTP->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(Twips(480), Twips(480)));
    labFTPNote =
        PlacedLabel(page, QStringLiteral("labFTPNote"),
                    QStringLiteral("If your server is hosted on another system (eg. not locally), then you can still "
                                   "use Velkor to administrate that server as though it was on your very own "
                                   "machine. Enable FTP mode and fill out the details below and all modifications "
                                   "will be carried out on the remote server."),
                    TwipsRect(660, 60, 5760, 780));
    // The leading spaces in the caption leave room for chkFTP, which sits over it at the same top.
    fraFTP =
        Frame(page, QStringLiteral("fraFTP"), QStringLiteral("       Enable FTP Mode "), TwipsRect(0, 900, 6420, 3240));
    const QString labels[] = {QStringLiteral("Host"), QStringLiteral("Directory"), QStringLiteral("Username"),
                              QStringLiteral("Password")};
    const QString labelNames[] = {QStringLiteral("labFTPHost"), QStringLiteral("labFTPDirectory"),
                                  QStringLiteral("labFTPUsername"), QStringLiteral("labFTPPassword")};
    const QString boxNames[] = {QStringLiteral("txtFTPHost"), QStringLiteral("txtFTPDirectory"),
                                QStringLiteral("txtFTPUsername"), QStringLiteral("txtFTPPassword")};
    QLabel** labelSlots[] = {&labFTPHost, &labFTPDirectory, &labFTPUsername, &labFTPPassword};
    QelTextBoxXP** boxSlots[] = {&txtFTPHost, &txtFTPDirectory, &txtFTPUsername, &txtFTPPassword};
    for (int i = 0; i < 4; ++i) {
        // The rows are 405 twips apart: tops 345, 750, 1155 and 1560. Each label sits 30 twips
        // lower to line up with its box's text.
        const int top = 345 + i * 405;
        *labelSlots[i] = PlacedLabel(fraFTP, labelNames[i], labels[i], TwipsRect(240, top + 30, 1020, 255));
        *boxSlots[i] = PlacedTextBox(fraFTP, boxNames[i], TwipsRect(1320, top, 4920, 315));
    }
    txtFTPUsername->SetAlignment(2);
    txtFTPPassword->SetAlignment(2);
    // The password, like the KeyCode, is shown masked.
    txtFTPPassword->SetPasswordChar(QStringLiteral("*"));
    linFTP = new MultiRule(fraFTP, QStringLiteral("linFTP"));
    linFTP->setGeometry(TwipsRect(120, 1995, 6180, 90));
    chkFTPStayConnected = PlacedCheckBox(fraFTP, QStringLiteral("chkFTPStayConnected"),
                                         QStringLiteral("Connect at Velkor startup, disconnect at Velkor shutdown."),
                                         TwipsRect(240, 2160, 5940, 255));
    chkFTPDisplayLog = PlacedCheckBox(fraFTP, QStringLiteral("chkFTPDisplayLog"),
                                      QStringLiteral("Display FTP logging window while in FTP mode."),
                                      TwipsRect(240, 2460, 5940, 255));
    // These start disabled. UpdateFtpControls changes only the labels, the boxes and the test
    // button.
    chkFTPStayConnected->SetEnabled(false);
    chkFTPDisplayLog->SetEnabled(false);
    cmdFTPTest = PlacedButton(fraFTP, QStringLiteral("cmdFTPTest"), QStringLiteral("Test Login"),
                              TwipsRect(4785, 2790, 1455, 345));
    // Enabled by UpdateFtpControls once FTP mode is found to be on.
    cmdFTPTest->SetEnabled(false);
    // Created after fraFTP and raised, so it stays above the frame and usable while the frame's
    // contents are off.
    chkFTP = PlacedCheckBox(page, QStringLiteral("chkFTP"), QString(), TwipsRect(120, 900, 255, 255));
    chkFTP->raise();
    connect(chkFTP, &QelCheckBoxXP::Click, this, &wSettings::UpdateFtpControls);
    connect(cmdFTPTest, &xpcmdbutton::Click, this, &wSettings::TestFtpLogin);
}

// Copies the settings globals into the controls. Only the Durnap version is read straight from the
// settings file.
void wSettings::FillSettingsWindow() {
    setWindowTitle(ProgramName + QStringLiteral(": Settings"));
    // Counts every time this window is opened.
    IncrementUsageCounter(QStringLiteral("Settings Launch Total"));
    // Through the frames' palettes, so that a disabled frame greys its caption
    // and its boxes keep their disabled look.
    for (QGroupBox* frame : {fraDirectoryRagnarok, fraDirectoryDurnap, fraDurnapVersion, fraRegistrationFile,
                             fraRegistrationScript, fraRegistration_KeyCode})
        PlaceFrameCaption(frame);
    // That frame's caption is the caption of the enable box over it, which
    // stays usable: it keeps its colour while the frame is disabled.
    QPalette enableCaption = fraRegistrationFile->palette();
    // Only the disabled colour is overridden; the enabled look stays as PlaceFrameCaption set it.
    enableCaption.setColor(QPalette::Disabled, QPalette::WindowText, kFrameCaptionColour);
    fraRegistrationFile->setPalette(enableCaption);
    // The tree is filled here rather than in the constructor, after the frames' captions are
    // placed.
    SetupSettingsTree();
    for (QelTextBoxXP* box : {txtFTPHost, txtFTPDirectory, txtFTPUsername, txtFTPPassword}) box->SetEnabled(false);

    txtDirectoryRagnarok->SetText(GameDirectory);
    txtDirectoryDurnap->SetText(DurnapDirectory);
    chkMaskPasswordFields->SetValue(BoolToInt(MaskPasswords));
    chkHideToSystray->SetValue(BoolToInt(HideToSystray));
    chkWriteInUnixMode->SetValue(BoolToInt(WriteUnixFormat));
    chkSuppressRunningMsg->SetValue(BoolToInt(SuppressRunningMsg));

    // A missing key defaults to "0" and so selects v1.10. Any stored text other than "0" selects
    // CVS.
    const bool v110 =
        ReadINI(kSettings, QStringLiteral("Durnap Version"), QStringLiteral("0"), IniFile) == QStringLiteral("0");
    optDurnapVersion[v110 ? 0 : 1]->setChecked(true);

    txtFTPHost->SetText(FtpHost);
    txtFTPDirectory->SetText(FtpDirectory);
    txtFTPUsername->SetText(FtpUsername);
    txtFTPPassword->SetText(FtpPassword);
    // chkFTP must hold its value before UpdateFtpControls reads it below.
    chkFTP->SetValue(BoolToInt(FtpEnabled));
    chkFTPStayConnected->SetValue(BoolToInt(FtpStayConnected));
    chkFTPDisplayLog->SetValue(BoolToInt(FtpLogging));
    // Run with FTP mode off too, so that the page looks as disabled as it is.
    UpdateFtpControls();

    chkEnableRegistration->SetValue(BoolToInt(RegistrationEnabled));
    txtRegistration_RegFilePath->SetText(RegistrationHost + RegistrationFilePath);
    txtRegistration_RegScript->SetText(RegistrationScript);
    txtRegistration_KeyCode->SetText(RegistrationKeyCode);

    // Shows and selects the node at Item(1), when the tree has one.
    if (TreeNode* first = tvwSections->Item(1)) {
        ShowSettingsPage(first);
        first->SetSelected(true);
    }
    // Run after the check box holds the stored value, replacing the disabled state set when the
    // page was built.
    SetRegistrationControlsEnabled(chkEnableRegistration->Value() == 1);
    ShowLoading(false);
}

// Each key serves both as the node's image key and as the tag of the frame it shows. Every node
// uses "_selected" as its selected picture.
void wSettings::SetupSettingsTree() {
    tvwSections->SetImageList(imlImages);
    const QString selected = QStringLiteral("_selected");
    tvwSections->Add(QStringLiteral("_paths"), QStringLiteral("Paths"), QStringLiteral("_paths"), selected);
    tvwSections->Add(QStringLiteral("_misc"), QStringLiteral("Miscellaneous"), QStringLiteral("_misc"), selected);
    tvwSections->Add(QStringLiteral("_registrations"), QStringLiteral("Registrations"),
                     QStringLiteral("_registrations"), selected);
    tvwSections->Add(QStringLiteral("_ftp"), QStringLiteral("FTP"), QStringLiteral("_ftp"), selected);
}

// Enables the labels, boxes and test button only while FTP mode is ticked.
void wSettings::UpdateFtpControls() {
    const bool on = chkFTP->Value() == 1;
    for (QLabel* label : {labFTPHost, labFTPDirectory, labFTPUsername, labFTPPassword}) label->setEnabled(on);
    // The boxes show their state themselves.
    for (QelTextBoxXP* box : {txtFTPHost, txtFTPDirectory, txtFTPUsername, txtFTPPassword}) box->SetEnabled(on);
    // While a test runs its button stays off; the test's end sets it again.
    if (!LoginTestRunning()) cmdFTPTest->SetEnabled(on);
}

// True while this window's routine, the login test, is running.
bool wSettings::LoginTestRunning() const { return RoutineRunning(this); }

// Tests the login typed in the boxes, not the saved one.
void wSettings::TestFtpLogin() {
    // A second click during a test does nothing.
    if (LoginTestRunning()) return;
    // The test lets window events run: Save Changes, Cancel Changes or the
    // close box asked for meanwhile (the first of them) is carried out once
    // it has ended.
    const WindowRoutine test(this, CloseWhileRunning::kWaits);
    // Kept off for the whole test, so it cannot be started twice.
    cmdFTPTest->SetEnabled(false);
    RunFtpLoginTest(txtFTPHost->Text(), txtFTPUsername->Text(), txtFTPPassword->Text(), txtFTPDirectory->Text());
    // Re-enabled according to FTP mode as it stands now, which may have changed while the test
    // ran.
    cmdFTPTest->SetEnabled(chkFTP->Value() == 1);
}

// Uses the directory as typed, even if it is not saved. With no layout found, the selected option
// stays as it was. bQuiet suppresses the result message.
void wSettings::DetectDurnapVersion(bool bQuiet) {
    const int layout = DetectDurnapLayout(txtDirectoryDurnap->Text());
    // layout is 0 or 1 here, a valid index into optDurnapVersion.
    if (layout >= 0) optDurnapVersion[layout]->setChecked(true);
    if (!bQuiet)
        MsgBoxEx(DurnapDetectionMessage(layout), kIconInformation, kButtonsOkay,
                 QStringLiteral("Automatic Durnap Detection .."), 0, 0, false, false);
}

// The Auto-Detect button always reports its result.
void wSettings::RunVersionDetection() { DetectDurnapVersion(false); }

namespace {

// A chosen folder the file system does not find under its name is refused, with a message.
bool ChosenFolderStorable(const QString& path) {
    // An empty refusal text means the folder can be stored.
    const QString refusal = ChosenPathRefusal(path);
    if (refusal.isEmpty()) return true;
    MsgBoxEx(refusal, kIconWarning, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
    return false;
}

} // namespace

// A cancelled dialog (empty path) or a refused folder leaves the box unchanged.
void wSettings::BrowseGameDirectory() {
    QString path = BrowseForFolder(this, QStringLiteral("Select the directory that Ragnarok is installed in.."));
    if (path.isEmpty() || !ChosenFolderStorable(path)) return;
    // Ends the path with the separator, so it matches the directories already stored.
    if (!path.endsWith(PathSeparator)) path += PathSeparator;
    txtDirectoryRagnarok->SetText(path);
}

void wSettings::BrowseServerDirectory() {
    QString path = BrowseForFolder(this, QStringLiteral("Select the directory that Durnap is installed in.."));
    if (path.isEmpty() || !ChosenFolderStorable(path)) return;
    // The server path gets its trailing separator the same way DetectDurnapLayout adds it.
    AddTrailingBackslash(path);
    txtDirectoryDurnap->SetText(path);
    // Detects the layout of the folder just chosen and reports the result before the Server Setup
    // note appears.
    DetectDurnapVersion(false);
    MsgBoxEx(QStringLiteral("If you would like Velkor to set your server up for you, then complete the rest of the "
                            "settings and then go to the Server Setup section in the main window."),
             kIconInformation, kButtonsOkay, QStringLiteral("Server Setup.."), 0, 0, false, false);
}

// Follows the check box as it stands after the click.
void wSettings::ToggleRegistrationSettings() { SetRegistrationControlsEnabled(chkEnableRegistration->Value() == 1); }

// Switches the three frames and everything inside them. chkEnableRegistration is not among them,
// so it can always turn them back on.
void wSettings::SetRegistrationControlsEnabled(bool enabled) {
    for (QGroupBox* frame : {fraRegistrationFile, fraRegistrationScript, fraRegistration_KeyCode})
        frame->setEnabled(enabled);
    for (QelTextBoxXP* box : {txtRegistration_RegFilePath, txtRegistration_RegScript, txtRegistration_KeyCode})
        box->SetEnabled(enabled);
    for (QLabel* note : {labRegistration_RegFilePath, labRegistration_RegScript, labRegistration_KeyCode})
        note->setEnabled(enabled);
}

// A null node is ignored.
void wSettings::ShowSettingsPage(TreeNode* node) {
    if (node) ShowPageByKey(node->Key());
}

// Brings forward the fraContainer frame whose tag equals key.
void wSettings::ShowPageByKey(const QString& key) { ShowPage(fraContainer, key, nullptr, 0, false); }

// A snapshot of every control in the window. It is used only for validating and writing; the
// globals are left untouched.
SettingsForm wSettings::CurrentForm() const {
    SettingsForm form;
    form.gameDirectory = txtDirectoryRagnarok->Text();
    form.durnapDirectory = txtDirectoryDurnap->Text();
    form.maskPasswords = chkMaskPasswordFields->Value() == 1;
    form.hideToSystray = chkHideToSystray->Value() == 1;
    form.writeUnixFormat = chkWriteInUnixMode->Value() == 1;
    form.suppressRunningMsg = chkSuppressRunningMsg->Value() == 1;
    // Index of the selected Durnap option, or 0 when none is selected.
    form.durnapVersion = SelectedOptionIndex(optDurnapVersion, 0);
    form.ftpEnabled = chkFTP->Value() == 1;
    form.ftpDisplayLog = chkFTPDisplayLog->Value() == 1;
    form.ftpStayConnected = chkFTPStayConnected->Value() == 1;
    form.ftpHost = txtFTPHost->Text();
    form.ftpDirectory = txtFTPDirectory->Text();
    form.ftpUsername = txtFTPUsername->Text();
    form.ftpPassword = txtFTPPassword->Text();
    form.registrationEnabled = chkEnableRegistration->Value() == 1;
    form.registrationFilePath = txtRegistration_RegFilePath->Text();
    form.registrationScript = txtRegistration_RegScript->Text();
    form.registrationKeyCode = txtRegistration_KeyCode->Text();
    return form;
}

// Save Changes. On a refused form it shows why, moves to the page and box at fault, and keeps the
// window open. A successful save reloads the settings and closes the window.
void wSettings::SaveSettingsChanges() {
    // While the login test runs, the save is held back and run again once the test ends, so
    // nothing more happens on this call.
    if (HoldWhileRunning(this, [this] { SaveSettingsChanges(); })) return;
    try {
        // The box is updated before validation, so the user sees the path as it will be stored.
        if (!txtRegistration_RegFilePath->Text().isEmpty())
            txtRegistration_RegFilePath->SetText(WithoutHttpPrefix(txtRegistration_RegFilePath->Text()));
        SettingsWriteStop stop;
        const SettingsSaveResult result = WriteSettingsForm(CurrentForm(), &stop);
        if (result == SettingsSaveResult::kBadRegistrationPath) {
            MsgBoxEx(QStringLiteral("Uh? What? I dunno about you, but that HTTP registration file path doesn't look "
                                    "right to me.||It should be something like:|      "
                                    "www.example.com/mypath/myregfile.txt"),
                     kIconWarning, kButtonsOkay, QStringLiteral("Invalid Regfile path specified.."), 0, 0, false,
                     false);
            // Moves to the Registrations page and selects its node, so the box being focused is
            // visible.
            if (TreeNode* node = tvwSections->Find(QStringLiteral("_registrations"))) {
                ShowSettingsPage(node);
                node->SetSelected(true);
            }
            txtRegistration_RegFilePath->txtText->setFocus();
            return;
        }
        if (result == SettingsSaveResult::kBadFtpPassword) {
            MsgBoxEx(QStringLiteral("The FTP password holds a character that cannot be stored in the settings file, "
                                    "so the settings have not been saved.||Please use a password without control "
                                    "characters and without characters beyond the Latin-1 set."),
                     kIconWarning, kButtonsOkay, QStringLiteral("Invalid FTP password.."), 0, 0, false, false);
            if (TreeNode* node = tvwSections->Find(QStringLiteral("_ftp"))) {
                ShowSettingsPage(node);
                node->SetSelected(true);
            }
            txtFTPPassword->txtText->setFocus();
            return;
        }
        // Both directory refusals share one message. The refusal text is computed again from the
        // box that failed.
        if (result == SettingsSaveResult::kBadGameDirectory || result == SettingsSaveResult::kBadDurnapDirectory) {
            const bool game = result == SettingsSaveResult::kBadGameDirectory;
            QelTextBoxXP* box = game ? txtDirectoryRagnarok : txtDirectoryDurnap;
            MsgBoxEx((game ? QStringLiteral("The Ragnarok directory") : QStringLiteral("The Durnap directory")) +
                         QStringLiteral(" cannot be stored in the settings file, so the settings have not been "
                                        "saved.||") +
                         PathStorageRefusal(box->Text()) +
                         QStringLiteral(" Please choose the directory with its Browse button."),
                     kIconWarning, kButtonsOkay, QStringLiteral("Invalid directory.."), 0, 0, false, false);
            if (TreeNode* node = tvwSections->Find(QStringLiteral("_paths"))) {
                ShowSettingsPage(node);
                node->SetSelected(true);
            }
            box->txtText->setFocus();
            return;
        }
        // The failure message says how far the write got, and the window closes afterwards.
        if (result == SettingsSaveResult::kWriteFailed) {
            SaveFailed(stop);
            return;
        }
        // Reloads the globals from the file just written. The FTP log window then follows the new
        // FtpEnabled value.
        InitSettings();
        if (FtpEnabled)
            ShowFtpLogWindow();
        else
            UnloadFtpLogWindow();
        // Closes only after a full save.
        Unload();
    } catch (const std::exception&) {
        // No stop is known here, so the generic message is used.
        SaveFailed(std::nullopt);
    }
}

// The box says what was and was not saved: nothing more is tried after it.
void wSettings::SaveFailed(const std::optional<SettingsWriteStop>& stop) {
    // Says exactly which key failed when a stop is known. Otherwise it warns that some settings
    // may be missing.
    MsgBoxEx(stop ? SettingsSaveFailureText(*stop)
                  : QStringLiteral("There was an error while saving the settings, and some of them may not have been "
                                   "saved. The settings are read again from the settings file: open this window again "
                                   "to see what they hold. Click OK to continue."),
             kIconWarning, kButtonsOkay, QStringLiteral("cmdSaveChanges_Click()"), 0, 0, false, false);
    // Reloads the settings so the globals match what the file now holds after the partial write.
    InitSettings();
    Unload();
}

// Cancel Changes writes nothing. Like Save, it waits for a running login test.
void wSettings::CancelSettings() {
    if (HoldWhileRunning(this, [this] { CancelSettings(); })) return;
    Unload();
}

// unloading_ is set first, so the reject and close that follow end the dialog instead of going
// back through CancelSettings.
void wSettings::Unload() {
    unloading_ = true;
    done(QDialog::Rejected);
    close();
}

// Escape and the close box reach this through QDialog.
void wSettings::reject() {
    // Escape is Cancel Changes; the close of an unloading window passes.
    if (unloading_)
        QDialog::reject();
    else
        CancelSettings();
}

// Any close marks the window as unloading. A later reject then passes straight to QDialog.
void wSettings::closeEvent(QCloseEvent* event) {
    // The close box is Cancel Changes: nothing is written, and the window
    // goes (a test running holds the close back until it has ended).
    unloading_ = true;
    QDialog::closeEvent(event);
}

} // namespace velkor
