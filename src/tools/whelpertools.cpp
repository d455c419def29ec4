/*
 * Runs the Helper Tools dialog, whose toolbar switches between two stacked pages. The backup page
 * copies the accounts and players databases into folders named from the date and a name under
 * BackupLocation. It copies them from ServerDataDirectory or, in FTP mode, from the server through
 * a hidden partial folder, and restores the chosen files together. The registration page downloads
 * a sign-up file over HTTP into a private temporary file and lists its records, each row's tag
 * holding one record. The boxes edit the shown row, the requests are checked against accounts.txt
 * and can be imported into the Account Editor. Loaded() tracks the window that Instance() returns,
 * and long actions hold a WindowRoutine so that a close waits for them.
 */
#include "tools/whelpertools.h"

#include "core/error_report.h"
#include "core/general.h"
#include "core/ini.h"
#include "core/record.h"
#include "core/settings.h"
#include "core/settings_load.h"
#include "data/account_file.h"
#include "data/backups.h"
#include "data/file_conventions.h"
#include "data/registration_file.h"
#include "data/temp_files.h"
#include "editors/accounts/account_save.h"
#include "editors/accounts/database_copies.h"
#include "editors/accounts/waccountseditor.h"
#include "net/http_download.h"
#include "platform/private_dir.h"
#include "platform/profile_ini.h"
#include "platform/safe_replace.h"
#include "platform/text_lines.h"
#include "remote/ftp_transfer.h"
#include "remote/server_change.h"
#include "remote/upload_display.h"
#include "tools/helper_tools_art.h"
#include "ui/controls/column_fit.h"
#include "ui/controls/command_button.h"
#include "ui/controls/etched_rule.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/listview.h"
#include "ui/controls/pages.h"
#include "ui/controls/placed_controls.h"
#include "ui/controls/statusbar.h"
#include "ui/controls/text_box.h"
#include "ui/controls/toolbar.h"
#include "ui/dialogs.h"
#include "ui/modal.h"
#include "ui/msgbox.h"
#include "ui/plain_message.h"
#include "ui/running_servers.h"
#include "ui/shell.h"
#include "ui/twips.h"
#include "ui/window_parts.h"
#include "ui/window_routine.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace velkor {
namespace {

// Wraps each name in double quotes for a status line, so [a, b] becomes ["a", "b"].
QStringList Quoted(const QStringList& names) {
    QStringList quoted;
    for (const QString& name : names) quoted << u'"' + name + u'"';
    return quoted;
}

// A few of the names, so that a status line holds them: the rest counted.
QString FewNames(const QStringList& names, const QString& separator) {
    constexpr int kShown = 3;
    // Example: five names with kShown 3 and ", " give "a, b, c and 2 more"; three names or fewer
    // are joined whole.
    if (names.size() <= kShown) return names.join(separator);
    return names.mid(0, kShown).join(separator) + QStringLiteral(" and ") + QString::number(names.size() - kShown) +
           QStringLiteral(" more");
}

// What Create Backup put into the backup, and what it could not.
QString BackupMadeStatus(const QString& name, const QStringList& copied, const QStringList& missing) {
    // Example: name "Weekly" with copied holding A and B and nothing missing gives "Backup
    // "Weekly" made of A and B.."; an empty copied list says "without files" instead.
    QString status = QStringLiteral("Backup \"") + name + QStringLiteral("\" made");
    status += copied.isEmpty() ? QStringLiteral(" without files")
                               : QStringLiteral(" of ") + copied.join(QStringLiteral(" and "));
    if (!missing.isEmpty())
        status += QStringLiteral("; ") + missing.join(QStringLiteral(" and ")) +
                  QStringLiteral(" could not be downloaded (the FTP Log says why)");
    return status + QStringLiteral("..");
}

// Each page key names several things at once: the toolbar button and its image, the button's tag
// and the frame's tag. ShowPage uses these tags to find the frame that belongs to a clicked
// button.
const QString kBackupPage = QStringLiteral("_backup");
const QString kRegistrationPage = QStringLiteral("_registration");
const QString kSettingsSection = QStringLiteral("Settings");
// The INI keys under [Settings] that hold the two Backup Options checks as "1" or "0".
const QString kBackupAccountsKey = QStringLiteral("Backup - Accounts");
const QString kBackupPlayersKey = QStringLiteral("Backup - Players");

// Sub-items of a backup row.
constexpr int kNameColumn = 1;
constexpr int kDateColumn = 2;
// Sub-items of a request row.
constexpr int kRealNameColumn = 1;
constexpr int kMessageColumn = 2;

// A function-local static QPointer, so it turns null by itself once the window is deleted.
// LoadHelperTools sets it, and closeEvent and the destructor clear it only while it still points
// at the window doing the clearing.
QPointer<wHelperTools>& Loaded() {
    static QPointer<wHelperTools> window;
    return window;
}

// A menu check read as flags are; a text that does not convert is on.
bool ReadBackupChoice(const QString& key) {
    try {
        // A missing key hands ReadFlagText the default "-1".
        return ReadFlagText(ReadINI(kSettingsSection, key, QStringLiteral("-1"), IniFile));
    } catch (const VelkorError&) {
        return true;
    }
}

bool AnyRowChecked(const ListView* list) {
    // Rows are numbered from 1 to Count(). An empty list returns false, which keeps Remove Checked
    // and Import disabled.
    for (int n = 1; n <= list->Count(); ++n)
        if (list->Item(n)->Checked()) return true;
    return false;
}

QString RestoreLine(const QString& database, const QString& outcome) {
    // Example: ("Accounts", "complete") gives "Restoring Accounts ... complete."
    return QStringLiteral("Restoring ") + database + QStringLiteral(" ... ") + outcome + u'.';
}

} // namespace

// Null while no Helper Tools window is loaded, after its close and once it is deleted.
wHelperTools* wHelperTools::Instance() { return Loaded().data(); }

QString wHelperTools::BackupFolderRoot() {
    if (BackupLocation.isEmpty()) return QString();
    // The trailing separator goes onto a local copy, so BackupLocation itself stays as stored. An
    // empty location returns empty so that CreateBackup can refuse it.
    QString location = BackupLocation;
    return AddTrailingBackslash(location);
}

// Builds every control first and connects each signal only after the page that creates its
// control. LoadHelperTools runs last because it reads the toolbar, the menu checks and the lists
// made here.
wHelperTools::wHelperTools(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("wHelperTools"));
    setWindowTitle(ProgramName + QStringLiteral(": Helper Tools"));
    SetFixedDialogLook(this);
    // 6225 x 5865 twips with the border and caption: the inside that leaves.
    setFixedSize(Twips(6135), Twips(5445));
    CentreOnScreen(this);

    imgHeader = Named(new QLabel(this), QStringLiteral("imgHeader"));
    imgHeader->setPixmap(HelperToolsHeaderPicture());
    imgHeader->setGeometry(Twips(90), Twips(90), Twips(480), Twips(480));
    labHeader = Named(new QLabel(this), QStringLiteral("labHeader"));
    labHeader->setText(QStringLiteral(
        "Registration allows you to quickly and easily add new user sign-ups to your server. For more information "
        "on how this process works, please take a read of the Registration section of the Velkor manual."));
    labHeader->setWordWrap(true);
    labHeader->setGeometry(Twips(660), Twips(75), Twips(5385), Twips(630));

    // Three rules are made here but placed one at a time as the layout goes down: HRule[0] under
    // the header, HRule[1] under the toolbar and HRule[2] above the status line.
    for (int i = 0; i < 3; ++i) HRule[i] = new MultiRule(this, QStringLiteral("HRule(%1)").arg(i));
    HRule[0]->setGeometry(0, Twips(735), width(), Twips(60));

    imlImages = new ImageList(this);
    imlImages->setObjectName(QStringLiteral("imlImages"));
    imlImages->Add(kBackupPage, BackupPagePicture());
    imlImages->Add(kRegistrationPage, RegistrationPagePicture());
    tbrMain = Named(new Toolbar(this), QStringLiteral("tbrMain"));
    tbrMain->setGeometry(Twips(60), Twips(795), width() - Twips(120), Twips(600));
    HRule[1]->setGeometry(0, Twips(1395), width(), Twips(60));

    for (int i = 0; i < 2; ++i) {
        fraContainer[i] = Named(new QFrame(this), QStringLiteral("fraContainer(%1)").arg(i));
        fraContainer[i]->setFrameShape(QFrame::NoFrame);
        fraContainer[i]->setAutoFillBackground(true);
        // Both frames take the same rectangle, so the page shown is whichever frame is on top;
        // SetupHelperToolsToolbar raises fraContainer[1] at load.
        fraContainer[i]->setGeometry(0, Twips(1440), width(), Twips(3330));
    }
    // fraContainer[1] is the backup page and fraContainer[0] the registration page; the tags, not
    // the indexes, tie them to the toolbar buttons.
    SetWidgetTag(fraContainer[1], kBackupPage);
    SetWidgetTag(fraContainer[0], kRegistrationPage);
    // Must come before the connects below, because cmdCreateBackup, lvwBackups and the other
    // backup controls are created here.
    BuildBackupPage();

    HRule[2]->setGeometry(0, Twips(4800), width(), Twips(60));
    imgStatus = Named(new QLabel(this), QStringLiteral("imgStatus"));
    imgStatus->setPixmap(StatusPicture());
    imgStatus->setGeometry(Twips(90), Twips(5010), Twips(240), Twips(240));
    // Three lines fit between the rule and the window's edge.
    labStatus =
        NewStatusLine(this, QStringLiteral("labStatus"), QStringLiteral("Waiting .."), TwipsRect(390, 4875, 4230, 555));
    cmdCloseWindow = new xpcmdbutton(this, QStringLiteral("cmdCloseWindow"));
    cmdCloseWindow->SetCaption(QStringLiteral("Close window"));
    cmdCloseWindow->setToolTip(QStringLiteral("Close the window.."));
    cmdCloseWindow->setGeometry(Twips(4710), Twips(4950), Twips(1335), Twips(345));

    mBackupOptions = Named(new QMenu(QStringLiteral("Backup Options"), this), QStringLiteral("mBackupOptions"));
    mAccounts = Named(mBackupOptions->addAction(QStringLiteral("Backup: Accounts")), QStringLiteral("mAccounts"));
    mAccounts->setCheckable(true);
    mPlayers = Named(mBackupOptions->addAction(QStringLiteral("Backup: Players")), QStringLiteral("mPlayers"));
    mPlayers->setCheckable(true);

    connect(tbrMain, &Toolbar::ButtonClick, this, [this](ToolbarButton* button) { tbrMain_ButtonClick(button); });
    connect(cmdCreateBackup, &xpcmdbutton::Click, this, [this] { cmdCreateBackup_Click(); });
    connect(cmdRestoreBackup, &xpcmdbutton::Click, this, [this] { cmdRestoreBackup_Click(); });
    connect(cmdRemoveBackups, &xpcmdbutton::Click, this, [this] { cmdRemoveBackups_Click(); });
    connect(cmdBackupMenu, &xpcmdbutton::Click, this, [this] { cmdBackupMenu_Click(); });
    connect(mAccounts, &QAction::triggered, this, [this](bool checked) { mAccounts_Click(checked); });
    connect(mPlayers, &QAction::triggered, this, [this](bool checked) { mPlayers_Click(checked); });
    connect(lvwBackups, &ListView::ItemCheck, this, [this](ListItem* row) { lvwBackups_ItemCheck(row); });
    connect(lvwBackups, &ListView::DblClick, this, [this] { lvwBackups_DblClick(); });
    connect(cmdBrowseBackupDir, &xpcmdbutton::Click, this, [this] { cmdBrowseBackupDir_Click(); });
    connect(txtBackupLocation, &QelTextBoxXP::Change, this, [this] { txtBackupLocation_Change(); });
    connect(cmdCloseWindow, &xpcmdbutton::Click, this, [this] { cmdCloseWindow_Click(); });
    MarkCloseControl(cmdCloseWindow);

    // Creates lvwRegistrations, the four text boxes and the four buttons that the connects after
    // it need.
    BuildRegistrationPage();
    download_ = new HttpDownload(this);
    // sckSocket points at the socket inside download_, while the download's own signals drive the
    // handlers below.
    sckSocket = download_->Socket();
    sckSocket->setObjectName(QStringLiteral("sckSocket"));
    connect(download_, &HttpDownload::Connected, this, [this] { sckSocket_Connect(); });
    connect(download_, &HttpDownload::DataArrived, this, [this] { sckSocket_DataArrival(); });
    connect(download_, &HttpDownload::Closed, this, [this] { sckSocket_Close(); });
    connect(download_, &HttpDownload::Failed, this, [this](const QString& text) { sckSocket_Error(text); });
    // Clearing the buffer keeps no part of an answer over 8 MiB in Received().
    connect(download_, &HttpDownload::TooLarge, this, [this] {
        download_->ClearReceived();
        SetStatus(QStringLiteral("The answer was larger than 8 MiB, so the download was stopped.."));
    });
    connect(lvwRegistrations, &ListView::ItemClick, this, [this](ListItem* row) { lvwRegistrations_ItemClick(row); });
    connect(lvwRegistrations, &ListView::ItemCheck, this, [this](ListItem* row) { lvwRegistrations_ItemCheck(row); });
    connect(txtName, &QelTextBoxXP::Change, this, [this] { txtName_Change(); });
    connect(txtUser, &QelTextBoxXP::Change, this, [this] { txtUser_Change(); });
    connect(txtPassword, &QelTextBoxXP::Change, this, [this] { txtPassword_Change(); });
    connect(txtMsg, &QelTextBoxXP::Change, this, [this] { txtMsg_Change(); });
    connect(cmdConnect, &xpcmdbutton::Click, this, [this] { cmdConnect_Click(); });
    connect(cmdValidateRequests, &xpcmdbutton::Click, this, [this] { cmdValidateRequests_Click(); });
    connect(cmdImportIntoAccounts, &xpcmdbutton::Click, this, [this] { cmdImportIntoAccounts_Click(); });
    connect(cmdDeleteRegFile, &xpcmdbutton::Click, this, [this] { cmdDeleteRegFile_Click(); });

    // The download goes to a file of this window's own, which no editor uses.
    downloadFile_ = NewPrivateFileName(QStringLiteral("signup"));
    LoadHelperTools();
}

wHelperTools::~wHelperTools() {
    // Removes only downloadFile_, and releases Loaded() only while it still points at this window.
    DeleteOwnTempFiles();
    if (Loaded() == this) Loaded() = nullptr;
}

// Fills fraContainer[1] with the locked location box and its Browse button, and the backup list
// with Create, Restore, Remove Checked and the Backup Options arrow under it; geometry is in twips
// relative to each parent.
void wHelperTools::BuildBackupPage() {
    QFrame* page = fraContainer[1];
    fraBackupDirectory =
        Named(new QGroupBox(QStringLiteral("Backup && Restore Location"), page), QStringLiteral("fraBackupDirectory"));
    fraBackupDirectory->setGeometry(Twips(90), Twips(0), Twips(5955), Twips(690));
    txtBackupLocation = new QelTextBoxXP(fraBackupDirectory, QStringLiteral("txtBackupLocation"));
    txtBackupLocation->setGeometry(Twips(120), Twips(270), Twips(5280), Twips(315));
    // Only Browse sets the location: typed text would show a place backups do not go to.
    txtBackupLocation->SetLocked(true);
    cmdBrowseBackupDir = new xpcmdbutton(fraBackupDirectory, QStringLiteral("cmdBrowseBackupDir"));
    cmdBrowseBackupDir->SetCaption(QString());
    cmdBrowseBackupDir->SetPictureNormal(FolderButtonPicture());
    cmdBrowseBackupDir->setGeometry(Twips(5475), Twips(255), Twips(360), Twips(345));

    fraCurrentBackups = Named(new QGroupBox(QStringLiteral("Current Backups At Above Location"), page),
                              QStringLiteral("fraCurrentBackups"));
    fraCurrentBackups->setGeometry(Twips(90), Twips(750), Twips(5955), Twips(2550));
    lvwBackups = Named(new ListView(fraCurrentBackups), QStringLiteral("lvwBackups"));
    lvwBackups->setGeometry(Twips(120), Twips(270), Twips(5715), Twips(1740));
    // The checks mark backups for Remove Checked, while the selection chooses the backup to
    // restore or open.
    lvwBackups->SetCheckboxes(true);
    lvwBackups->AddColumn(QStringLiteral("_number"), QStringLiteral("#"), 1270);
    lvwBackups->AddColumn(QStringLiteral("_name"), QStringLiteral("Backup Name"), 5980);
    lvwBackups->AddColumn(QStringLiteral("_date"), QStringLiteral("Backup Date"), 2117);
    // The columns share the list out: a click never scrolls the check boxes away.
    FitColumnsToView(lvwBackups);

    // All four buttons share the top at 2085 twips in fraCurrentBackups; only the left edge and
    // width differ, e.g. Restore at 1710 = 120 + 1530 + 60.
    const auto button = [this](const QString& name, const QString& caption, int left, int width) {
        auto* b = new xpcmdbutton(fraCurrentBackups, name);
        b->SetCaption(caption);
        b->setGeometry(Twips(left), Twips(2085), Twips(width), Twips(345));
        return b;
    };
    cmdCreateBackup = button(QStringLiteral("cmdCreateBackup"), QStringLiteral("Create Backup"), 120, 1530);
    cmdRestoreBackup = button(QStringLiteral("cmdRestoreBackup"), QStringLiteral("Restore Backup"), 1710, 1530);
    cmdRemoveBackups = button(QStringLiteral("cmdRemoveBackups"), QStringLiteral("Remove Checked"), 3300, 1530);
    // Stays disabled until a row is checked; UpdateBackupButtons keeps to the same rule after each
    // scan.
    cmdRemoveBackups->SetEnabled(false);
    // A picture-only button that pops up mBackupOptions, whose checks choose the databases to back
    // up and restore.
    cmdBackupMenu = button(QStringLiteral("cmdBackupMenu"), QString(), 5475, 360);
    cmdBackupMenu->SetPictureNormal(MenuArrowPicture());
}

// Fills fraContainer[0] with the request list, the four boxes that edit the shown request inside
// picRegBoxes, and the four action buttons along the bottom.
void wHelperTools::BuildRegistrationPage() {
    QFrame* page = fraContainer[0];
    labRegistrations = Named(new QLabel(page), QStringLiteral("labRegistrations"));
    labRegistrations->setText(QStringLiteral("Users that have requested an account on your server..."));
    labRegistrations->setGeometry(Twips(90), Twips(30), Twips(5955), Twips(255));
    lvwRegistrations = Named(new ListView(page), QStringLiteral("lvwRegistrations"));
    lvwRegistrations->setGeometry(Twips(90), Twips(300), Twips(5955), Twips(1605));
    lvwRegistrations->SetCheckboxes(true);
    lvwRegistrations->AddColumn(QStringLiteral("_number"), QStringLiteral("#"), 1323);
    lvwRegistrations->AddColumn(QStringLiteral("_name"), QStringLiteral("Name"), 3528);
    lvwRegistrations->AddColumn(QStringLiteral("_message"), QStringLiteral("Optional Message"), 5424);
    FitColumnsToView(lvwRegistrations);

    // Holds the labels and the boxes, so disabling it disables all four boxes at once.
    picRegBoxes = Named(new QFrame(page), QStringLiteral("picRegBoxes"));
    picRegBoxes->setFrameShape(QFrame::NoFrame);
    picRegBoxes->setGeometry(Twips(90), Twips(1965), Twips(5955), Twips(735));
    const auto label = [this](const QString& name, const QString& caption, int left, int top) {
        auto* l = Named(new QLabel(caption, picRegBoxes), name);
        l->setGeometry(Twips(left), Twips(top), Twips(765), Twips(255));
        return l;
    };
    const auto box = [this](const QString& name, int left, int top) {
        auto* b = new QelTextBoxXP(picRegBoxes, name);
        b->setGeometry(Twips(left), Twips(top), Twips(2115), Twips(315));
        return b;
    };
    labName = label(QStringLiteral("labName"), QStringLiteral("Name"), 0, 45);
    txtName = box(QStringLiteral("txtName"), 795, 0);
    labUser = label(QStringLiteral("labUser"), QStringLiteral("User"), 3000, 45);
    txtUser = box(QStringLiteral("txtUser"), 3840, 0);
    labPassword = label(QStringLiteral("labPassword"), QStringLiteral("Password"), 0, 435);
    txtPassword = box(QStringLiteral("txtPassword"), 795, 390);
    txtPassword->SetPasswordChar(QStringLiteral("*"));
    labMsg = label(QStringLiteral("labMsg"), QStringLiteral("Msg"), 3000, 435);
    txtMsg = box(QStringLiteral("txtMsg"), 3840, 390);
    // The boxes start disabled because they edit a request row, and there is none until
    // LoadRegistrations adds one.
    SetRegistrationFieldsEnabled(false);

    const auto button = [page](const QString& name, const QString& caption, int left, int width) {
        auto* b = new xpcmdbutton(page, name);
        b->SetCaption(caption);
        b->setGeometry(Twips(left), Twips(2835), Twips(width), Twips(345));
        return b;
    };
    // Each wide enough for its caption inside its rim, the four across the page.
    cmdConnect = button(QStringLiteral("cmdConnect"), QStringLiteral("Download requests"), 90, 1530);
    cmdValidateRequests =
        button(QStringLiteral("cmdValidateRequests"), QStringLiteral("Validate requests"), 1665, 1380);
    // Validate waits for a valid reg file and Import for a checked request; LoadRegistrations and
    // UpdateImportButton enable them.
    cmdValidateRequests->SetEnabled(false);
    cmdImportIntoAccounts =
        button(QStringLiteral("cmdImportIntoAccounts"), QStringLiteral("Import into Accounts"), 3090, 1650);
    cmdImportIntoAccounts->SetEnabled(false);
    cmdDeleteRegFile = button(QStringLiteral("cmdDeleteRegFile"), QStringLiteral("Delete Reg File"), 4785, 1245);
}

// ---- load and close ----

void wHelperTools::LoadHelperTools() {
    // Set here, so Instance() returns this window from now on.
    Loaded() = this;
    SetupHelperToolsToolbar();
    QPalette heading = labRegistrations->palette();
    heading.setColor(QPalette::WindowText, kFrameCaptionColour);
    labRegistrations->setPalette(heading);
    PlaceFrameCaption(fraBackupDirectory);
    PlaceFrameCaption(fraCurrentBackups);
    txtBackupLocation->SetText(BackupLocation);
    // The menu checks are read before UpdateBackupButtons and ScanBackups, whose results depend on
    // them.
    mAccounts->setChecked(ReadBackupChoice(kBackupAccountsKey));
    mPlayers->setChecked(ReadBackupChoice(kBackupPlayersKey));
    UpdateBackupButtons();
    ScanBackups();
    // Clears downloadFile_ so that no file is there before a download writes one.
    DeleteOwnTempFiles();
}

// Only what this window made itself: an editor's FTP copies are not ours.
void wHelperTools::DeleteOwnTempFiles() { DeleteFileQuiet(downloadFile_); }

void wHelperTools::cmdCloseWindow_Click() { close(); }

// Stops the download before it deletes the download file and releases the instance slot.
void wHelperTools::closeEvent(QCloseEvent* event) {
    download_->Close();
    DeleteOwnTempFiles();
    if (Loaded() == this) Loaded() = nullptr;
    QDialog::closeEvent(event);
}

// ---- frame ----

void wHelperTools::SetupHelperToolsToolbar() {
    tbrMain->SetImageList(imlImages);
    if (tbrMain->Count() == 0) {
        tbrMain->AddButton(kBackupPage, QStringLiteral("Backup      "), ButtonStyle::Check, kBackupPage)
            ->SetTag(kBackupPage);
        tbrMain->AddButton(kRegistrationPage, QStringLiteral("Registration"), ButtonStyle::Check, kRegistrationPage)
            ->SetTag(kRegistrationPage);
    }
    tbrMain->Button(kBackupPage)->SetValue(1);
    tbrMain->Button(kRegistrationPage)->SetValue(0);
    fraContainer[1]->raise();
}

void wHelperTools::tbrMain_ButtonClick(ToolbarButton* button) {
    if (!button) return;
    // A null button is ignored; otherwise the button's tag and index go to ShowPage together with
    // the frames and the toolbar.
    ShowPage(fraContainer, button->Tag(), tbrMain, button->Index(), true);
}

// The label shows the text cut to its width by FitStatusLine, while the tooltip keeps it whole.
// repaint() paints at once, so each step shows even between steps that do not return to the event
// loop.
void wHelperTools::SetStatus(const QString& text) {
    labStatus->setText(FitStatusLine(text, labStatus->font(), labStatus->contentsRect().width()));
    labStatus->setToolTip(text);
    labStatus->repaint();
}

// ---- backups ----

void wHelperTools::ScanBackups() {
    lvwBackups->Clear();
    int number = 0;
    for (const QString& folder : ListBackupFolders(BackupFolderRoot())) {
        ListItem* row = lvwBackups->Add(QString::number(++number));
        row->SetSubItem(kNameColumn, BackupNameOf(folder));
        row->SetSubItem(kDateColumn, BackupDateOf(folder));
        row->SetTag(folder);
    }
    UpdateBackupButtons();
}

// A button that could do nothing is disabled: Restore without a backup or
// without a database chosen in the menu, Remove Checked without a check.
void wHelperTools::UpdateBackupButtons() {
    // Example: Accounts checked, Players not, two backups listed and none checked: Create and
    // Restore are on and Remove Checked is off.
    const bool anyChosen = mAccounts->isChecked() || mPlayers->isChecked();
    cmdCreateBackup->SetEnabled(anyChosen);
    cmdRestoreBackup->SetEnabled(anyChosen && lvwBackups->Count() > 0);
    cmdRemoveBackups->SetEnabled(AnyRowChecked(lvwBackups));
}

void wHelperTools::mAccounts_Click(bool checked) {
    // The action has already toggled its own check; the handler stores it as "1" or "0" under
    // kBackupAccountsKey and updates the buttons.
    WriteINI(kSettingsSection, kBackupAccountsKey, checked ? QStringLiteral("1") : QStringLiteral("0"), IniFile);
    UpdateBackupButtons();
}

void wHelperTools::mPlayers_Click(bool checked) {
    WriteINI(kSettingsSection, kBackupPlayersKey, checked ? QStringLiteral("1") : QStringLiteral("0"), IniFile);
    UpdateBackupButtons();
}

void wHelperTools::cmdBackupMenu_Click() { mBackupOptions->popup(QCursor::pos()); }

// Only Remove Checked depends on the checks, so only it is updated.
void wHelperTools::lvwBackups_ItemCheck(ListItem*) { cmdRemoveBackups->SetEnabled(AnyRowChecked(lvwBackups)); }

void wHelperTools::lvwBackups_DblClick() {
    if (lvwBackups->Count() == 0) return;
    ListItem* row = lvwBackups->SelectedItem();
    if (!row) return;
    // Opens the backup's folder, made of the root joined with the row's folder-name tag.
    ShellExe(BackupFolderRoot() + row->Tag(), QString(), this, 1, QString());
}

void wHelperTools::cmdCreateBackup_Click() {
    const WindowRoutine routine(this, CloseWhileRunning::kWaits, RoutineInput::kBlocked);
    const QString name = InputBox(QStringLiteral("Enter a name for this backup, if required."),
                                  QStringLiteral("Create Backup.."), QStringLiteral("Manual Backup"), this);
    // An empty answer makes no backup and leaves the list unscanned.
    if (name.isEmpty()) return;
    CreateBackup(name, mAccounts->isChecked(), mPlayers->isChecked());
    // Rescans even when CreateBackup refused or failed, so the list shows the folders as they now
    // are.
    ScanBackups();
}

// Checks the name and makes sure the location exists. It builds the folder from today's date and
// the name, and asks before replacing that folder. In FTP mode it then hands over to
// CreateBackupFromServer; otherwise it copies the chosen databases from ServerDataDirectory
// itself.
void wHelperTools::CreateBackup(const QString& sName, bool bBackupAccounts, bool bBackupPlayers) {
    // The downloads let window events run: a close waits for the backup.
    const WindowRoutine routine(this, CloseWhileRunning::kWaits, RoutineInput::kBlocked);
    // The name becomes a folder under the location: nothing of it may lead elsewhere.
    if (!IsAcceptableBackupName(sName)) {
        MsgBoxEx(QStringLiteral("A backup name cannot be \".\" or \"..\", and cannot hold \"/\", \"\\\" or control "
                                "characters. Please choose another name."),
                 kIconWarning, kButtonsOkay, QStringLiteral("Create Backup.."), 0, 0, false, false);
        return;
    }
    const auto fail = [&](const ErrorInfo& error) {
        ReportError(QStringLiteral("Error while trying to create backup."), sName, QStringLiteral("CreateBackup()"),
                    QString(), QString(), error);
    };
    const QString location = BackupFolderRoot();
    ErrorInfo error;
    if (location.isEmpty()) {
        fail({ErrorNumber::kPathNotFound, QStringLiteral("No backup location is set")});
        return;
    }
    // The default location does not exist on a first run.
    if (!MakePrivateDirectory(location, &error)) {
        fail(error);
        return;
    }
    // The folder name comes from today's date and sName; the replace question arises only when
    // that exact folder already exists.
    const QString folderName = BackupFolderName(BackupToday(), sName);
    const QString folder = location + folderName + PathSeparator;
    if (IsSymbolicLink(folder)) {
        // Emptying it would delete whatever the link points to.
        SetStatus(QStringLiteral("\"") + folderName +
                  QStringLiteral("\" is a link, not a backup folder; left alone.."));
        return;
    }
    const bool replacing = PathExists(folder);
    // Asked before the FTP branch, so both ways of backing up share the question; a No leaves
    // everything as it was.
    if (replacing && !AskPlainQuestion(QStringLiteral("There is already a backup with this name. Replace it?"),
                                       QStringLiteral("Backup.."), this))
        return;
    if (FtpEnabled) {
        // Returns before the local folder is touched, since the server path replaces an earlier
        // backup only once its downloads are whole.
        CreateBackupFromServer(sName, location, folderName, bBackupAccounts, bBackupPlayers);
        return;
    }
    if (replacing) {
        // An earlier backup's folder is emptied rather than copied over, so none of its files
        // stays beside the new ones, such as its players file when only accounts are chosen now.
        if (EmptyBackupFolder(folder, &error) != FolderRemoval::kDone) {
            fail(error);
            return;
        }
    } else if (!MakePrivateDirectory(folder, &error)) {
        fail(error);
        return;
    }

    QStringList copied;
    // Each copy gets mode 0600. Accounts go first, and a failure there stops before players are
    // copied.
    if (bBackupAccounts &&
        !CopyFileSafely(ServerDataDirectory + kBackupAccountsName, folder + kBackupAccountsName, 0600, &error)) {
        fail(error);
        return;
    }
    if (bBackupPlayers &&
        !CopyFileSafely(ServerDataDirectory + kBackupPlayersName, folder + kBackupPlayersName, 0600, &error)) {
        fail(error);
        return;
    }
    if (bBackupAccounts) copied << kBackupAccountsName;
    if (bBackupPlayers) copied << kBackupPlayersName;
    // The missing list is empty here because a failed local copy has already returned through
    // fail.
    SetStatus(BackupMadeStatus(sName, copied, {}));
}

void wHelperTools::CreateBackupFromServer(const QString& sName, const QString& location, const QString& folderName,
                                          bool bBackupAccounts, bool bBackupPlayers) {
    const WindowRoutine routine(this, CloseWhileRunning::kWaits, RoutineInput::kBlocked);
    const auto fail = [&](const ErrorInfo& error) {
        ReportError(QStringLiteral("Error while trying to create backup."), sName, QStringLiteral("CreateBackup()"),
                    QString(), QString(), error);
    };
    // The downloads go into a folder that the list does not show; it
    // becomes the backup only once every file came whole, so a failed or
    // half download is never offered for a restore, and a backup of the
    // same name stays as it was.
    const QString folder = location + folderName + PathSeparator;
    // Example: folder name X gives ".velkor-partial - X" under the same location; a leftover of
    // that name from an earlier run is removed first.
    const QString partial = location + QStringLiteral(".velkor-partial - ") + folderName + PathSeparator;
    ErrorInfo error;
    if (PathExists(partial) && RemoveBackupFolder(partial, &error) != FolderRemoval::kDone) {
        fail(error);
        return;
    }
    if (!MakePrivateDirectory(partial, &error)) {
        fail(error);
        return;
    }
    // A close asked for meanwhile waits for the transfer: say so.
    QString doing;
    // Every 200 ms the timer checks whether a close is waiting and, if so, shows the notice with
    // what is being downloaded. It can fire only because the downloads let window events run.
    QTimer closeWatch;
    closeWatch.setInterval(200);
    connect(&closeWatch, &QTimer::timeout, this, [&] {
        if (routine.CloseWaiting())
            SetStatus(QStringLiteral("The window closes once the FTP transfer has ended. ") + doing);
    });
    closeWatch.start();
    QStringList copied;
    QStringList missing;
    // doing is kept for the timer's notice, and each name lands in copied or missing according to
    // the transfer's result.
    const auto fetch = [&](int kind, const QString& name) {
        doing = QStringLiteral("Downloading ") + name + QStringLiteral(" from the FTP server for the backup \"") +
                sName + QStringLiteral("\"..");
        SetStatus(doing);
        // The transfer gives its reason through the FTP Log.
        (DownloadServerFile(kind, partial + name) ? copied : missing) << name;
    };
    if (bBackupAccounts) fetch(kFtpAccounts, kBackupAccountsName);
    // Players are fetched only when accounts did not fail, so one failure ends the downloads.
    if (bBackupPlayers && missing.isEmpty()) fetch(kFtpPlayers, kBackupPlayersName);
    closeWatch.stop();
    if (!missing.isEmpty()) {
        // Removing the partial folder leaves any earlier backup of the name untouched.
        RemoveBackupFolder(partial);
        SetStatus(QStringLiteral("No backup was made: ") + missing.join(QStringLiteral(" and ")) +
                  QStringLiteral(" could not be downloaded (the FTP Log says why)") +
                  (PathExists(folder) ? QStringLiteral("; the earlier backup \"") + sName +
                                            QStringLiteral("\" is kept as it was..")
                                      : QStringLiteral("..")));
        return;
    }
    // The earlier backup of the name steps aside before the new one takes
    // its name, so that one of them is always whole under a name.
    const QString earlier = location + QStringLiteral(".velkor-replaced - ") + folderName + PathSeparator;
    // A leftover replaced folder from an earlier run is cleared first, so the rename below has a
    // free target.
    if (PathExists(earlier) && RemoveBackupFolder(earlier, &error) != FolderRemoval::kDone) {
        RemoveBackupFolder(partial);
        fail(error);
        return;
    }
    const bool replacing = PathExists(folder);
    // Trace for an existing backup X: X becomes ".velkor-replaced - X", then ".velkor-partial - X"
    // becomes X. If the second rename fails, the next line moves the earlier backup back under X.
    if ((replacing && !QDir().rename(folder, earlier)) || !QDir().rename(partial, folder)) {
        if (replacing && !PathExists(folder)) QDir().rename(earlier, folder);
        RemoveBackupFolder(partial);
        fail({ErrorNumber::kPathFileAccess, QStringLiteral("The downloaded backup could not be renamed to ") + folder});
        return;
    }
    // The earlier backup is deleted only once the new one holds its name.
    if (replacing) RemoveBackupFolder(earlier);
    // copied lists every chosen file here, since a missing one returned above.
    SetStatus(BackupMadeStatus(sName, copied, {}));
}

void wHelperTools::cmdRestoreBackup_Click() {
    const WindowRoutine routine(this, CloseWhileRunning::kWaits, RoutineInput::kBlocked);
    if (!mAccounts->isChecked() && !mPlayers->isChecked()) {
        SetStatus(QStringLiteral("Nothing to restore: choose Backup: Accounts or Backup: Players with the > arrow "
                                 "button.."));
        return;
    }
    if (!lvwBackups->SelectedItem()) {
        SetStatus(QStringLiteral("Select the backup to restore in the list.."));
        return;
    }
    // A running server writes its own accounts and characters over the
    // restored files. Only servers on this machine can be seen, also in FTP mode.
    WarnIfServersRunning(ServersWarning::kRestoring);
    QString question = QStringLiteral(
        "Are you completely sure you want to replace your current\r\nserver data with this backup? You can select what "
        "you would\r\nlike to restore by using the > arrow button.\r\n\r\n");
    // In FTP mode the question also says that the files on the FTP server are the ones
    // overwritten.
    if (FtpEnabled)
        question += QStringLiteral("FTP mode is enabled. The data on the FTP server\r\nwill be overwritten.\r\n\r\n");
    question += QStringLiteral("Continue with restoration?");
    if (!AskPlainQuestion(question, QString(), this)) return;
    // The row is fetched again after the question, whose event loop may have changed the list;
    // with no row selected nothing is restored.
    ListItem* row = lvwBackups->SelectedItem();
    if (!row) return;
    // The folder path is the root, the row's folder-name tag and a separator, so file names can be
    // appended to it.
    RestoreBackup(BackupFolderRoot() + row->Tag() + PathSeparator, mAccounts->isChecked(), mPlayers->isChecked());
}

// Restores one or both databases from a backup folder. In FTP mode it uploads them to the server
// as one change; otherwise it passes them to RestoreBackupFiles into ServerDataDirectory.
// Afterwards it lists each database as complete or skipped.
void wHelperTools::RestoreBackup(const QString& sBackupDir, bool bBackupAccounts, bool bBackupPlayers) {
    // The uploads let window events run: a close waits for the restore.
    const WindowRoutine routine(this, CloseWhileRunning::kWaits, RoutineInput::kBlocked);
    const auto fail = [&](const ErrorInfo& error) {
        ReportError(
            QStringLiteral("There was an error while trying to restore the selected backup."),
            QStringLiteral("[see Extra Information]"), QStringLiteral("RestoreBackup()"), QString(),
            QStringLiteral("sBackupDir = ") + sBackupDir + QStringLiteral("\r\nDurnapData = ") + ServerDataDirectory,
            error);
    };
    // A linked backup folder is refused before any file in it is read.
    if (IsSymbolicLink(sBackupDir)) {
        fail({ErrorNumber::kPathFileAccess, sBackupDir + QStringLiteral(" is a link")});
        return;
    }
    // The outcomes start as skipped, so a database left unchosen still gets its line, e.g.
    // "Restoring Players ... skipped."
    const QString skipped = QStringLiteral("skipped");
    QString accountsOutcome = skipped;
    QString playersOutcome = skipped;
    if (FtpEnabled) {
        // Both files change together on the server too, or neither does.
        std::vector<ServerFileChange> files;
        QStringList absent;
        // A chosen file that is a link, absent or not a regular file goes to absent instead of
        // into the upload list.
        const auto take = [&](int kind, const QString& name) {
            const QString file = sBackupDir + name;
            if (IsSymbolicLink(file) || !QFileInfo(file).isFile())
                absent << name;
            else
                files.push_back({kind, file});
        };
        if (bBackupAccounts) take(kFtpAccounts, kBackupAccountsName);
        if (bBackupPlayers) take(kFtpPlayers, kBackupPlayersName);
        // Any absent file stops the restore before a single upload, so the server never gets one
        // file restored and not the other.
        if (!absent.isEmpty()) {
            MsgBoxEx(QStringLiteral("This backup is incomplete: it holds no ") + absent.join(QStringLiteral(" or ")) +
                         QStringLiteral(".||Nothing was restored; the files on the FTP server have not been "
                                        "changed.||The backup: ") +
                         sBackupDir,
                     kIconWarning, kButtonsOkay, QStringLiteral("RestoreBackup Failed.."), 0, 0, false, false);
            return;
        }
        // Empty only when neither database was chosen; then nothing happens and no message shows.
        if (files.empty()) return;
        ServerChangeOutcome outcome;
        {
            // The braces destroy the upload display before the message below is shown.
            UploadDisplay display(this, nullptr, UploadDisplay::Close::kWaits);
            outcome = ChangeServerFiles(files, AskStoreInPlace, display.Progress());
        }
        if (!outcome.done) {
            MsgBoxEx(QStringLiteral("The backup could not be restored to the FTP server (the FTP Log window lists "
                                    "every step).||") +
                         ServerChangeFailureText(files, outcome) +
                         QStringLiteral("||The backup itself is unchanged: ") + sBackupDir,
                     kIconWarning, kButtonsOkay, QStringLiteral("RestoreBackup Failed.."), 0, 0, false, true);
            return;
        }
        if (bBackupAccounts) accountsOutcome = QStringLiteral("complete");
        if (bBackupPlayers) playersOutcome = QStringLiteral("complete");
    } else {
        // Both files change together or not at all: the old accounts beside
        // the current characters would put characters under the wrong accounts.
        std::vector<RestoredFile> files;
        if (bBackupAccounts)
            files.push_back({sBackupDir + kBackupAccountsName, ServerDataDirectory + kBackupAccountsName});
        if (bBackupPlayers)
            files.push_back({sBackupDir + kBackupPlayersName, ServerDataDirectory + kBackupPlayersName});
        ErrorInfo error;
        // RestoreBackupFiles gets the source-to-target pairs of all chosen files in one call; with
        // none chosen it is not called.
        if (!files.empty() && !RestoreBackupFiles(files, &error)) {
            fail(error);
            return;
        }
        if (bBackupAccounts) accountsOutcome = QStringLiteral("complete");
        if (bBackupPlayers) playersOutcome = QStringLiteral("complete");
    }
    ShowPlainMessage(PlainIcon::Information,
                     RestoreLine(QStringLiteral("Accounts"), accountsOutcome) + QStringLiteral("\r\n") +
                         RestoreLine(QStringLiteral("Players"), playersOutcome) +
                         QStringLiteral("\r\n\r\n\r\nRestoration complete."),
                     QStringLiteral("RestoreBackup Complete"), this);
}

void wHelperTools::cmdRemoveBackups_Click() { RemoveBackup(); }

void wHelperTools::RemoveBackup() {
    if (!AnyRowChecked(lvwBackups)) {
        SetStatus(QStringLiteral("No backup is checked: check the backups to remove in the list.."));
        return;
    }
    const QString location = BackupFolderRoot();
    QStringList links;
    int removed = 0;
    // Checked rows are removed one at a time in list order. A link is recorded and passed over,
    // and the first failure reports and returns, so later checked rows are not tried.
    for (int n = 1; n <= lvwBackups->Count(); ++n) {
        const ListItem* row = lvwBackups->Item(n);
        if (!row->Checked()) continue;
        const QString folder = location + row->Tag() + PathSeparator;
        ErrorInfo error;
        switch (RemoveBackupFolder(folder, &error)) {
            case FolderRemoval::kDone:
                ++removed;
                break;
            case FolderRemoval::kIsLink:
                // What it points to is not a backup of ours to delete.
                links.append(row->Tag());
                break;
            case FolderRemoval::kFailed:
                ReportError(QStringLiteral("There was an error while trying to remove the selected backups."), folder,
                            QStringLiteral("RemoveBackup()"), QString(), QString(), error);
                return;
        }
    }
    ScanBackups();
    // When any link was found, only the links are reported. Otherwise the count is: 1 gives "1
    // backup removed.." and 3 gives "3 backups removed..".
    if (!links.isEmpty())
        SetStatus(QStringLiteral("Left alone, being links and not backup folders: ") +
                  FewNames(Quoted(links), QStringLiteral(", ")) + QStringLiteral(".."));
    else
        SetStatus(QString::number(removed) +
                  (removed == 1 ? QStringLiteral(" backup removed..") : QStringLiteral(" backups removed..")));
}

// Lets the user pick a folder and adopts it only after it passes ChosenPathRefusal and is written
// to [Settings] as Backup Location. Only then do the box, BackupLocation and the list follow.
void wHelperTools::cmdBrowseBackupDir_Click() {
    QString chosen = BrowseForFolder(this, QStringLiteral("Select the directory to place your backups into.."));
    if (chosen.isEmpty()) return;
    // The separator is added before the check and the write, so the stored path and BackupLocation
    // both end in it.
    AddTrailingBackslash(chosen);
    // The location is used only once it is stored as chosen: another name
    // would make the next start look elsewhere.
    QString why = ChosenPathRefusal(chosen);
    // WriteINIPath may fail without giving a reason; then a general one is used, so the message
    // below always says why.
    if (why.isEmpty() && !WriteINIPath(kSettingsSection, QStringLiteral("Backup Location"), chosen, IniFile, &why) &&
        why.isEmpty())
        why = QStringLiteral("The settings file could not be written.");
    if (!why.isEmpty()) {
        MsgBoxEx(QStringLiteral("Velkor could not store this backup location, so the location was not changed..||") +
                     chosen + QStringLiteral("||") + why,
                 kIconWarning, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
        return;
    }
    txtBackupLocation->SetText(chosen);
    BackupLocation = chosen;
    ShowPlainMessage(PlainIcon::Information,
                     QStringLiteral("Please note that the backups in the old location were not copied to the new "
                                    "location.\r\nYou will have to do this manually if you want to preserve them."),
                     QString(), this);
    ScanBackups();
}

// Typing into the box changes nothing: the scan reads BackupLocation.
void wHelperTools::txtBackupLocation_Change() { ScanBackups(); }

// ---- sign-up requests ----

void wHelperTools::SetRegistrationFieldsEnabled(bool enabled) {
    picRegBoxes->setEnabled(enabled);
    for (QLabel* label : {labName, labUser, labPassword, labMsg}) label->setEnabled(enabled);
}

void wHelperTools::ClearRegistrationFields() {
    // No row takes the emptied texts.
    shownRequest_ = nullptr;
    for (QelTextBoxXP* box : {txtName, txtUser, txtPassword, txtMsg}) box->SetText(QString());
    lvwRegistrations->Clear();
    // With the list empty, this disables Import.
    UpdateImportButton();
}

// Refuses to connect until host, script and file path are set, the key code is no longer the
// default and the port is a TCP port. It then clears the list and any earlier download file and
// opens the connection, and the socket handlers below carry the request on.
void wHelperTools::cmdConnect_Click() {
    if (RegistrationFilePath.isEmpty() || RegistrationHost.isEmpty() || RegistrationScript.isEmpty()) {
        MsgBoxEx(QStringLiteral("You do not appear to have set this up. You will need to go to the Registration "
                                "section of the Settings window and fill it in. It is also strongly recommended that "
                                "you read the Registration section of the Velkor manual, otherwise you will become "
                                "stuck."),
                 kIconWarning, kButtonsOkay, QStringLiteral("No HTTP Server defined.."), 0, 0, false, false);
        return;
    }
    if (RegistrationKeyCode == kDefaultRegistrationKeyCode) {
        MsgBoxEx(QStringLiteral("You have not yet changed your KeyCode. It is strongly recommended that you read the "
                                "Registration section of the Velkor manual for further information!"),
                 kIconWarning, kButtonsOkay, QStringLiteral("Default KeyCode has not been changed.."), 0, 0, false,
                 false);
        return;
    }
    // The configured port reaches quint16 below only after this check has accepted it.
    if (!IsTcpPort(RegistrationPort)) {
        MsgBoxEx(QStringLiteral("The \"Registration Server Port\" in the [Settings] section of Velkor.ini is not a "
                                "port from 1 to 65535, so Velkor did not connect.||Please set it to your web server's "
                                "port (80 for most web servers) and start Velkor again."),
                 kIconWarning, kButtonsOkay, QStringLiteral("Registration Server Port.."), 0, 0, false, false);
        return;
    }
    ClearRegistrationFields();
    DeleteOwnTempFiles();
    SetStatus(QStringLiteral("Connecting..."));
    // Connect ends a download still running and starts with an empty buffer.
    download_->Connect(RegistrationHost, static_cast<quint16>(RegistrationPort));
}

void wHelperTools::sckSocket_Connect() {
    SetStatus(QStringLiteral("Connected. Requesting registrations.."));
    // The request is built from the download's peer name, the configured port and file path, the
    // proxy choice and the current time.
    const QByteArray request =
        BuildHttpGetRequest(download_->PeerName(), RegistrationPort, RegistrationFilePath, UseProxy, HttpRequestTime());
    SetStatus(QStringLiteral("Registrations requested, starting download.."));
    download_->Send(request);
}

void wHelperTools::sckSocket_DataArrival() { SetStatus(QStringLiteral("Downloading registrations..")); }

// An empty answer ends with a short note. Otherwise the HTTP body, with a line break added at its
// end, is written to downloadFile_ with mode 0600 through a .tmp file, and LoadRegistrations reads
// it back.
void wHelperTools::sckSocket_Close() {
    // Its message box lets window events run.
    const WindowRoutine routine(this, CloseWhileRunning::kWaits);
    download_->Close();
    if (download_->Received().isEmpty()) {
        labStatus->setText(QStringLiteral("Could not download the reg file."));
        return;
    }
    // The appended CRLF ends the last line even when the body did not.
    const QByteArray body = HttpAnswerBody(download_->Received()) + "\r\n";
    download_->ClearReceived();
    QString why;
    if (!SafeReplaceFile(downloadFile_, body, QStringLiteral(".tmp"), &why, 0600)) {
        SetStatus(QStringLiteral("Could not save the downloaded reg file.."));
        return;
    }
    SetStatus(QStringLiteral("Loading registrations.."));
    LoadRegistrations();
}

void wHelperTools::sckSocket_Error(const QString& description) {
    SetStatus(QStringLiteral("SocketError: ") + description);
}

// Reads the downloaded file back, parses it and adds one row per record, whose tag holds the
// record and whose columns show the real name and the message. Rows are added even when the file
// is not valid; only Validate depends on validity. The first row is then selected and shown in the
// boxes.
void wHelperTools::LoadRegistrations() {
    QByteArray bytes;
    if (!QFileInfo(downloadFile_).isFile() || !ReadWholeFile(downloadFile_, &bytes)) {
        SetStatus(QStringLiteral("Could not read the downloaded reg file.."));
        return;
    }
    const RegistrationParse parse = ParseRegistrationFile(bytes);
    int number = 0;
    for (const QString& record : parse.records) {
        ListItem* row = lvwRegistrations->Add(QString::number(++number));
        row->SetSubItem(kRealNameColumn, RegistrationField(record, kRegistrationRealName));
        row->SetSubItem(kMessageColumn, RegistrationMessageColumn(RegistrationField(record, kRegistrationMessage)));
        row->SetTag(record);
    }
    if (!parse.valid) {
        SetStatus(QStringLiteral("Downloaded Registration file is not valid."));
        MsgBoxEx(QStringLiteral("The file that was downloaded wasn't a Velkor Registration file. This could be because "
                                "you have specified the 'Full HTTP Path To Registration File' wrong in the Settings, "
                                "the file doesn't exist on the server, or there was a general download error. It is "
                                "very likely the one of the former two."),
                 kIconWarning, kButtonsOkay, QStringLiteral("LoadRegistrations()"), 0, 0, false, false);
    } else {
        SetStatus(QStringLiteral("Loading registrations.. done."));
    }
    cmdValidateRequests->SetEnabled(parse.valid);
    if (lvwRegistrations->Count() == 0) {
        SetRegistrationFieldsEnabled(false);
        return;
    }
    SetRegistrationFieldsEnabled(true);
    ListItem* first = lvwRegistrations->Item(1);
    first->SetSelected(true);
    // The click handler is called directly to fill the boxes from the first row.
    lvwRegistrations_ItemClick(first);
}

void wHelperTools::lvwRegistrations_ItemClick(ListItem* row) {
    if (!row) return;
    // Set before the boxes change, so their Change handlers write into this row.
    shownRequest_ = row;
    // Each box's change stores its text back, as typing would.
    txtName->SetText(RegistrationField(row->Tag(), kRegistrationRealName));
    txtUser->SetText(RegistrationField(row->Tag(), kRegistrationUserName));
    txtPassword->SetText(RegistrationField(row->Tag(), kRegistrationPassword));
    txtMsg->SetText(ShownRegistrationMessage(RegistrationField(row->Tag(), kRegistrationMessage)));
}

// Replaces one key's value in the shown row's record tag; with no row shown it does nothing.
void wHelperTools::StoreRequestField(const QString& key, const QString& value) {
    if (!shownRequest_) return;
    shownRequest_->SetTag(SetField(shownRequest_->Tag(), key, value, RecordSeparator, RecordMark));
}

void wHelperTools::txtName_Change() {
    if (!shownRequest_) return;
    StoreRequestField(kRegistrationRealName, txtName->Text());
    // The Name column is refreshed from the stored record rather than from the box.
    shownRequest_->SetSubItem(kRealNameColumn, RegistrationField(shownRequest_->Tag(), kRegistrationRealName));
}

void wHelperTools::txtUser_Change() { StoreRequestField(kRegistrationUserName, txtUser->Text()); }

void wHelperTools::txtPassword_Change() { StoreRequestField(kRegistrationPassword, txtPassword->Text()); }

void wHelperTools::txtMsg_Change() {
    if (!shownRequest_) return;
    StoreRequestField(kRegistrationMessage, txtMsg->Text());
    // The Message column shows the stored message through RegistrationMessageColumn, as
    // LoadRegistrations does.
    shownRequest_->SetSubItem(kMessageColumn,
                              RegistrationMessageColumn(RegistrationField(shownRequest_->Tag(), kRegistrationMessage)));
}

void wHelperTools::UpdateImportButton() { cmdImportIntoAccounts->SetEnabled(AnyRowChecked(lvwRegistrations)); }

void wHelperTools::lvwRegistrations_ItemCheck(ListItem*) { UpdateImportButton(); }

void wHelperTools::cmdValidateRequests_Click() { ValidateRegistrations(); }

// Judges every listed request against the user names in accounts.txt, which is read once, and
// checks exactly the rows judged chosen. In FTP mode the server's accounts file is first
// downloaded into a temporary copy. If the file cannot be fetched or read, every check is cleared
// and Import disabled.
void wHelperTools::ValidateRegistrations() {
    const auto chooseNone = [this](const QString& status) {
        for (int n = 1; n <= lvwRegistrations->Count(); ++n) lvwRegistrations->Item(n)->SetChecked(false);
        cmdImportIntoAccounts->SetEnabled(false);
        SetStatus(status);
    };
    // The requests are judged against the accounts that a save writes to:
    // in FTP mode the server's, fetched now into a copy of this window's own.
    QString accountsFile = AccountsFile;
    WindowTempFiles serverCopy;
    if (FtpEnabled) {
        // The download lets window events run: a close waits for its end.
        const WindowRoutine routine(this, CloseWhileRunning::kWaits, RoutineInput::kBlocked);
        SetStatus(QStringLiteral("Downloading accounts.txt from the FTP server to check for duplicate usernames .."));
        QString reason;
        const bool downloaded = DownloadServerCopy(kFtpAccounts, serverCopy.File1(), &reason);
        // A close asked for during the download ends the check without touching the list.
        if (routine.CloseWaiting()) return;
        if (!downloaded) {
            chooseNone(QStringLiteral("Couldn't download accounts.txt from the FTP server (") + reason +
                       QStringLiteral("), so no request was checked or selected.."));
            return;
        }
        // From here on, the server copy stands in for AccountsFile.
        accountsFile = serverCopy.File1();
    }
    SetStatus(QStringLiteral("Checking for duplicate usernames in Accounts.txt ..."));
    // accounts.txt is read once for the whole batch.
    QByteArray bytes;
    QSet<QByteArray> existing;
    bool readable = QFileInfo(accountsFile).isFile() && ReadWholeFile(accountsFile, &bytes);
    if (!readable) {
        CountLinesInFile(accountsFile, false);
    } else if (!CollectAccountUserNames(bytes, &existing)) {
        // A file that reads but whose user names cannot be collected counts as unreadable once the
        // error is reported.
        readable = false;
        ReportError(QStringLiteral("There was an error while trying to found out if the specified username already "
                                   "exists in the Accounts.txt file."),
                    accountsFile, QStringLiteral("DoesAccountExistByUsername()"), QString(), QString(),
                    MakeError(ErrorNumber::kSubscriptOutOfRange).Info());
    }
    if (!readable) {
        chooseNone(QStringLiteral("Accounts.txt could not be read, so no request was selected."));
        return;
    }

    std::vector<RequestToJudge> requests;
    requests.reserve(static_cast<size_t>(lvwRegistrations->Count()));
    for (int n = 1; n <= lvwRegistrations->Count(); ++n) {
        // Requests are built in row order, so verdict n - 1 belongs to row n below.
        const QString& record = lvwRegistrations->Item(n)->Tag();
        requests.push_back(
            {RegistrationField(record, kRegistrationUserName), RegistrationField(record, kRegistrationPassword)});
    }
    const std::vector<RequestVerdict> verdicts = JudgeRegistrations(requests, existing);
    int duplicates = 0;
    int refused = 0;
    bool anyChosen = false;
    for (int n = 1; n <= lvwRegistrations->Count(); ++n) {
        const RequestVerdict verdict = verdicts[static_cast<size_t>(n - 1)];
        lvwRegistrations->Item(n)->SetChecked(verdict == RequestVerdict::kChosen);
        anyChosen = anyChosen || verdict == RequestVerdict::kChosen;
        // kExisting and kDuplicate both count as duplicates. Example: five rows, three chosen, one
        // existing and one refused give "1 duplicate username(s) found and not selected." followed
        // by the refused sentence for 1.
        if (verdict == RequestVerdict::kExisting || verdict == RequestVerdict::kDuplicate) ++duplicates;
        if (verdict == RequestVerdict::kRefused) ++refused;
    }
    cmdImportIntoAccounts->SetEnabled(anyChosen);
    QString status = QString::number(duplicates) + QStringLiteral(" duplicate username(s) found and not selected.");
    if (refused > 0)
        status += u' ' + QString::number(refused) +
                  QStringLiteral(
                      " request(s) with an empty user name or password, or characters that accounts.txt "
                      "cannot hold, not selected.");
    SetStatus(status);
}

// Opens or raises the Account Editor and judges the checked requests against the user names it
// holds now. For each chosen request it adds a new account in the editor and types the user name
// and password into its boxes. Skipped requests are reported together at the end; a full import
// leaves the status at its loading note.
void wHelperTools::cmdImportIntoAccounts_Click() {
    // Loading the Account Editor downloads its databases in FTP mode: a close
    // waits for the import.
    const WindowRoutine routine(this, CloseWhileRunning::kWaits, RoutineInput::kBlocked);
    SetStatus(QStringLiteral("Loading Account Editor ..."));
    QPointer<wAccountsEditor> editor = OpenAccountEditorModeless();
    // The check boxes may have been ticked by hand, and an earlier import or
    // the administrator may have added accounts since the file was read: the
    // requests are judged against the names the editor holds now.
    QSet<QByteArray> held;
    if (editor) {
        const ListView* accounts = editor->lvwAccounts;
        held.reserve(accounts->Count());
        for (int n = 1; n <= accounts->Count(); ++n) {
            const ListItem* account = accounts->Item(n);
            // Every account row in the editor adds its names to held, so no request can take one
            // already there.
            AddTakenUserNames(&held, ToFileBytes(AccountField(account, QStringLiteral("USERNAME"))),
                              ToFileBytes(AccountField(account, QStringLiteral("PASSWORD"))));
        }
    }
    std::vector<const ListItem*> rows;
    std::vector<RequestToJudge> requests;
    for (int n = 1; n <= lvwRegistrations->Count(); ++n) {
        const ListItem* row = lvwRegistrations->Item(n);
        // Only checked rows are judged, and rows[i] stays paired with requests[i] and verdicts[i].
        if (!row->Checked()) continue;
        rows.push_back(row);
        requests.push_back({RegistrationField(row->Tag(), kRegistrationUserName),
                            RegistrationField(row->Tag(), kRegistrationPassword)});
    }
    const std::vector<RequestVerdict> verdicts = JudgeRegistrations(requests, held);

    QStringList taken;
    int refused = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ListItem* row = rows[i];
        if (verdicts[i] == RequestVerdict::kRefused) {
            ++refused;
            continue;
        }
        if (verdicts[i] != RequestVerdict::kChosen) {
            // Example: row 3 for user bob, already held, adds "#3 bob".
            taken << u'#' + row->Text() + u' ' + requests[i].userName;
            continue;
        }
        // The boxes write into the editor's shown row: without a new row they
        // would change an existing account.
        const int before = editor ? editor->lvwAccounts->Count() : 0;
        if (editor) editor->cmdCreateAccount_Click();
        // If the editor did not load, or its Count() did not grow by exactly one, there is no new
        // row to write into and the import stops there; requests before this one stay in the
        // editor.
        if (!editor || editor->lvwAccounts->Count() != before + 1) {
            SetStatus(QStringLiteral("The Account Editor took no new account (it is locked, did not load or is "
                                     "saving), so the import stopped at request #") +
                      row->Text() + QStringLiteral(".."));
            return;
        }
        editor->txtUsername->SetText(requests[i].userName);
        editor->txtPassword->SetText(requests[i].password);
    }
    QStringList skipped;
    if (!taken.isEmpty())
        skipped << QString::number(taken.size()) +
                       QStringLiteral(
                           " request(s) not imported, the Account Editor holding their user names "
                           "already: ") +
                       FewNames(taken, QStringLiteral(", ")) + QStringLiteral("..");
    if (refused > 0)
        skipped << QString::number(refused) + QStringLiteral(
                                                  " request(s) with an empty user name or password, or characters that "
                                                  "accounts.txt cannot hold, were not imported..");
    // The status is left as it is when every checked request was imported.
    if (!skipped.isEmpty()) SetStatus(skipped.join(u' '));
}

// Asks the web script to delete the registration file by opening its address with mode=delete and
// the key code.
void wHelperTools::cmdDeleteRegFile_Click() {
    if (RegistrationScript.isEmpty()) {
        MsgBoxEx(QStringLiteral("You have not specified the full HTTP path to your doreg.php script on your "
                                "webserver. Please see the Registration section of the Settings window and of the "
                                "Velkor manual for further information."),
                 kIconWarning, kButtonsOkay, QStringLiteral("doreg.php file not set.."), 0, 0, false, false);
        return;
    }
    // The key code goes to the browser only for a web address.
    const QUrl script(RegistrationScript);
    const QString scheme = script.scheme().toLower();
    if (!script.isValid() || (scheme != u"http" && scheme != u"https") || script.host().isEmpty()) {
        MsgBoxEx(QStringLiteral("The full HTTP path to your doreg.php script must begin with http:// or https://. "
                                "Please see the Registration section of the Settings window."),
                 kIconWarning, kButtonsOkay, QStringLiteral("doreg.php file not set.."), 0, 0, false, false);
        return;
    }
    if (MsgBoxExResult(QStringLiteral("Are you sure you want to delete the Registration file on your HTTP server? Any "
                                      "accounts within it will be deleted and unrecoverable. Make sure you have "
                                      "created any accounts from it before you delete the file.||Continue with "
                                      "Registration file deletion?"),
                       kIconQuestion, kButtonsYesNo, QStringLiteral("Delete Registration file.."), 0, 0, false,
                       false) != kResultYes)
        return;
    const QString joiner = RegistrationScript.contains(u'?') ? QStringLiteral("&") : QStringLiteral("?");
    ShellExe(RegistrationScript + joiner + QStringLiteral("mode=delete&keycode=") +
                 QString::fromLatin1(QUrl::toPercentEncoding(RegistrationKeyCode)),
             QString(), this, 1, QString());
}

// Returns the open Account Editor, restored and brought to the front, or makes a new one, fills it
// and shows it modeless. It returns null when the new one was closed or unloaded during its fill.
wAccountsEditor* OpenAccountEditorModeless() {
    if (wAccountsEditor* open = wAccountsEditor::Instance()) {
        if (open->isMinimized()) open->showNormal();
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    QPointer<wAccountsEditor> editor = new wAccountsEditor;
    // It shows itself before its download; closed meanwhile, it goes.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->FillAccountEditor();
    // The QPointer turns null if the editor was closed, and so deleted, during FillAccountEditor.
    if (!editor || editor->Unloaded()) return nullptr;
    ShowModeless(editor);
    return editor;
}

} // namespace velkor
