/*
 * Builds and runs the Server Setup dialog, a two-page window whose toolbar switches between two
 * stacked frames. One frame holds the data and sData archive paths; the other holds three switches
 * and three multipliers. The constructor lays out every control in twips and connects each one to
 * its handler. LoadServerSetup then fills the controls from the config files, and OpenServerSetup
 * runs these two steps in that order before showing the window modally. Each switch, multiplier
 * and path handler writes its one value straight into its file; on failure it puts the box back to
 * what the file holds and reports why, once. The report sets and flags last for one opening of the
 * window.
 */
#include "tools/wserversetup.h"

#include "core/general.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "data/file_conventions.h"
#include "data/server_config.h"
#include "platform/profile_ini.h"
#include "ui/controls/check_box.h"
#include "ui/controls/command_button.h"
#include "ui/controls/dialog_keys.h"
#include "ui/controls/etched_rule.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/pages.h"
#include "ui/controls/placed_controls.h"
#include "ui/controls/text_box.h"
#include "ui/controls/toolbar.h"
#include "ui/dialogs.h"
#include "ui/fixed_window.h"
#include "ui/modal.h"
#include "ui/msgbox.h"
#include "ui/shell.h"
#include "ui/twips.h"
#include "ui/window_parts.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>

namespace velkor {
namespace {

// Each page key serves as the image key, the toolbar button key and tag, and the tag of its frame,
// so ShowPage can match a button to its frame and tbrMain_ButtonClick can recognise the Server
// Config page by key.
const QString kBasicSetupPage = QStringLiteral("_basicsetup");
const QString kServerConfigPage = QStringLiteral("_serverconfig");

// The only filter the archive file dialog offers; it matches any name, so an archive stored under
// another extension can still be picked.
const QString kArchiveFilter = QStringLiteral("(*.*) All Files¬*.*");

// Named and placed at once.
template <typename Control>
Control* Placed(Control* control, const QString& name, QRect place) {
    // Named hands the control back, so the name and the geometry are set in one chain and the same
    // typed pointer is returned.
    Named(control, name)->setGeometry(place);
    return control;
}

// Takes the icon from the application's current style and renders it square, size by size pixels,
// so the pictures follow the platform's look rather than bundled artwork.
QPixmap StandardPicture(QStyle::StandardPixmap which, int size) {
    return QApplication::style()->standardIcon(which).pixmap(size, size);
}

// The settings shown, with the value shown when the file has no line of the key.
const QString kNewAccountsKey = QStringLiteral("allow_new_accounts");
// The new-accounts key is read from and written to the login server file; these three keys go to
// the map server file.
const QString kSuperGmsKey = QStringLiteral("super_gms");
const QString kJobChangeKey = QStringLiteral("job_change22");
const QString kBaseMultKey = QStringLiteral("base_mult");
const QString kJobMultKey = QStringLiteral("job_mult");
const QString kDropMultKey = QStringLiteral("drop_mult");
// A multiplier with no line in the map server file is shown as 1. Writes never use this value;
// they go through the key's existing line.
const QString kMultiplierDefault = QStringLiteral("1");

} // namespace

wServerSetup::wServerSetup(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("wServerSetup"));
    setWindowTitle(ProgramName + QStringLiteral(": Server Setup"));
    // 7050 x 5160 twips with the border and caption: the inside that leaves.
    SetupFixedWindow(this, 6960, 4740);
    picHeader = AddHeaderPicture(this, TwipsRect(90, 90, 720, 720));
    labHeader =
        PlacedLabel(this, QStringLiteral("labHeader"),
                    QStringLiteral("This section of Velkor is used for setting up the basic configuration of your "
                                   "server so it runs on your PC correctly, and for tailoring certain aspects that "
                                   "are associated with the basic running of the server."),
                    TwipsRect(900, 105, 5970, 720));
    // The three rules are created together but placed at different points below, each between the
    // parts it separates.
    for (int i = 0; i < 3; ++i) HRule[i] = new MultiRule(this, QStringLiteral("HRule(%1)").arg(i));
    HRule[0]->setGeometry(TwipsRect(0, 870, 6960, 60));

    imlImages = new ImageList(this);
    imlImages->setObjectName(QStringLiteral("imlImages"));
    imlImages->Add(kBasicSetupPage, StandardPicture(QStyle::SP_ComputerIcon, 24));
    imlImages->Add(kServerConfigPage, StandardPicture(QStyle::SP_FileDialogDetailedView, 24));
    tbrMain = Placed(new Toolbar(this), QStringLiteral("tbrMain"), TwipsRect(60, 930, 6840, 600));
    tbrMain->SetImageList(imlImages);
    // The two buttons are part of the window's design.
    ToolbarButton* basic =
        tbrMain->AddButton(kBasicSetupPage, QStringLiteral("Basic Setup  "), ButtonStyle::Check, kBasicSetupPage);
    basic->SetTag(kBasicSetupPage);
    basic->Action()->setToolTip(QStringLiteral("Edit these to get your server up and running.."));
    ToolbarButton* config =
        tbrMain->AddButton(kServerConfigPage, QStringLiteral("Server Config"), ButtonStyle::Check, kServerConfigPage);
    config->SetTag(kServerConfigPage);
    config->Action()->setToolTip(QStringLiteral("Enable or disable specific server settings.."));
    // Basic Setup starts pressed, matching fraContainer[0], which is raised above its twin near
    // the end of the constructor.
    basic->SetValue(1);
    HRule[1]->setGeometry(TwipsRect(0, 1530, 6960, 60));

    for (int i = 0; i < 2; ++i) {
        auto* frame = new QFrame(this);
        frame->setFrameShape(QFrame::NoFrame);
        frame->setAutoFillBackground(true);
        // Both frames take the same rectangle, so only the one raised last is visible; switching
        // pages changes the stacking, not the geometry.
        fraContainer[i] = Placed(frame, QStringLiteral("fraContainer(%1)").arg(i), TwipsRect(0, 1590, 6960, 2430));
    }
    SetWidgetTag(fraContainer[0], kBasicSetupPage);
    SetWidgetTag(fraContainer[1], kServerConfigPage);

    // Basic Setup.
    QWidget* page = fraContainer[0];
    // One row per archive: its label, its box, a browse button with a folder picture and Auto.
    const auto archiveRow = [page](const QString& label, const QString& caption, const QString& box,
                                   const QString& browse, const QString& autoButton, int top, QLabel** labelOut,
                                   QelTextBoxXP** boxOut, xpcmdbutton** browseOut, xpcmdbutton** autoOut) {
        *labelOut = PlacedLabel(page, label, caption, TwipsRect(120, top, 5400, 225));
        *boxOut = PlacedTextBox(page, box, TwipsRect(120, top + 240, 5415, 315));
        // Only Browse and Auto set the path: typed text would show a path grf-files.txt does not hold.
        (*boxOut)->SetLocked(true);
        *browseOut = PlacedButton(page, browse, QString(), TwipsRect(5595, top + 225, 405, 345));
        (*browseOut)->SetPictureNormal(StandardPicture(QStyle::SP_DirOpenIcon, 16));
        *autoOut = PlacedButton(page, autoButton, QStringLiteral("Auto"), TwipsRect(6060, top + 225, 780, 345));
    };
    // The two archive rows sit 690 twips apart (tops 90 and 780). Each row's box and buttons start
    // 240 or 225 twips below its label.
    archiveRow(QStringLiteral("labDataFile"), QStringLiteral("Data.grf File"), QStringLiteral("txtData"),
               QStringLiteral("cmdBrowseData"), QStringLiteral("cmdAutoGetDataPath"), 90, &labDataFile, &txtData,
               &cmdBrowseData, &cmdAutoGetDataPath);
    archiveRow(QStringLiteral("labSDataFile"), QStringLiteral("sData.grf File"), QStringLiteral("txtSData"),
               QStringLiteral("cmdBrowseSData"), QStringLiteral("cmdAutoGetSDataPath"), 780, &labSDataFile, &txtSData,
               &cmdBrowseSData, &cmdAutoGetSDataPath);
    fraInformation = Placed(new QGroupBox(QStringLiteral("Information"), page), QStringLiteral("fraInformation"),
                            TwipsRect(120, 1455, 6720, 915));
    labInformation =
        PlacedLabel(fraInformation, QStringLiteral("labInformation"),
                    QStringLiteral("If you don't know what the above means, just click on any of the Auto "
                                   "buttons that are enabled and Velkor will sort it all out for you. Just "
                                   "make sure that the Ragnarok Path specified in the Settings window is "
                                   "correct, otherwise your server won't work correctly."),
                    TwipsRect(120, 240, 6480, 630));

    // Server Config.
    page = fraContainer[1];
    chkUsersCreateAccounts = PlacedCheckBox(page, QStringLiteral("chkUsersCreateAccounts"),
                                            QStringLiteral("Allow users to create new accounts using accountname_M/F."),
                                            TwipsRect(120, 105, 6720, 255));
    chkEnableSuperGMs = PlacedCheckBox(page, QStringLiteral("chkEnableSuperGMs"),
                                       QStringLiteral("Give all GMs 32500 HP and SP."), TwipsRect(120, 435, 6720, 255));
    chkJobChangeClasses =
        PlacedCheckBox(page, QStringLiteral("chkJobChangeClasses"),
                       QStringLiteral("Enable 2-2 Classes on the !jobchange command."), TwipsRect(120, 765, 6720, 255));
    fraMultipliers = Placed(new QGroupBox(QStringLiteral("Set Multipliers"), page), QStringLiteral("fraMultipliers"),
                            TwipsRect(120, 1110, 6720, 1260));
    // The style draws the frame's border under its caption, at the top of
    // its contents, lower than the design's frame had it: the rows move down
    // to keep two pixels below the line, and the frame grows to hold them
    // (rising as far as its page needs).
    const QRect inside = fraMultipliers->contentsRect();
    // Pixels by which the three rows must move down so the first row, designed at 255 twips,
    // clears the border drawn under the caption. Example: with contents starting at 20 px and
    // Twips(255) at 17 px, the shift is max(0, 20 + 4 - 17) = 7. A style whose contents start high
    // enough gives 0.
    const int clearBorder = std::max(0, inside.top() + 4 - Twips(255));
    // Space under the contents area. QRect::bottom is top + height - 1, so the extra -1 leaves the
    // true pixel count below it.
    const int bottomMargin = fraMultipliers->height() - inside.bottom() - 1;
    // The last row's bottom (top 915 plus height 315 twips), moved down by the shift, plus two
    // spare pixels and the bottom margin. The frame is only ever grown to this value, never
    // shrunk.
    const int needed = Twips(915 + 315) + clearBorder + 2 + bottomMargin;
    if (needed > fraMultipliers->height()) {
        // How far the grown frame would pass two pixels above the page's bottom edge. The frame
        // moves up by that amount and keeps its new height. Example: a frame at y 74 needing 100
        // px on a 162 px page rises 74 + 100 - 160 = 14.
        const int rise = std::max(0, fraMultipliers->y() + needed - (page->height() - 2));
        fraMultipliers->setGeometry(fraMultipliers->x(), fraMultipliers->y() - rise, fraMultipliers->width(), needed);
    }
    // Each multiplier row is a box and its caption, both moved down by the same shift, so every
    // row keeps its designed gap to the one above.
    const auto multiplier = [this, clearBorder](const QString& name, const QString& labelName, const QString& caption,
                                                int top, QLabel** label) {
        QelTextBoxXP* box =
            PlacedTextBox(fraMultipliers, name, TwipsRect(240, top, 1020, 315).translated(0, clearBorder));
        box->SetInputType(1);
        box->SetAlignment(2);
        *label = PlacedLabel(fraMultipliers, labelName, caption,
                             TwipsRect(1380, top + 45, 5220, 255).translated(0, clearBorder));
        return box;
    };
    txtMultiplerBase = multiplier(QStringLiteral("txtMultiplerBase"), QStringLiteral("labMultiplerBase"),
                                  QStringLiteral("Base multiplier value."), 255, &labMultiplerBase);
    txtMultiplerJob = multiplier(QStringLiteral("txtMultiplerJob"), QStringLiteral("labMultiplerJob"),
                                 QStringLiteral("Job multiplier value."), 585, &labMultiplerJob);
    txtMultiplerDrop = multiplier(QStringLiteral("txtMultiplerDrop"), QStringLiteral("labMultiplerDrop"),
                                  QStringLiteral("Drop multiplier value."), 915, &labMultiplerDrop);

    HRule[2]->setGeometry(TwipsRect(0, 4050, 6960, 60));
    labCVSOnly = PlacedLabel(this, QStringLiteral("labCVSOnly"),
                             QStringLiteral("THE ABOVE SETTINGS ONLY APPLY TO THE CVS VERSION OF Durnap!"),
                             TwipsRect(120, 4230, 5280, 390));
    // The warning's red comes from its own palette, so the label's other colours stay those of the
    // window.
    QPalette red = labCVSOnly->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    labCVSOnly->setPalette(red);
    labCVSOnly->setCursor(Qt::PointingHandCursor);
    labCVSOnly->setToolTip(QStringLiteral("Click for link to the CVS version.."));
    // The label stays hidden until tbrMain_ButtonClick shows it. This window filters its mouse
    // events to turn a left-button release into a click.
    labCVSOnly->hide();
    labCVSOnly->installEventFilter(this);
    cmdCloseWindow = PlacedButton(this, QStringLiteral("cmdCloseWindow"), QStringLiteral("Close Window"),
                                  TwipsRect(5580, 4230, 1260, 345));
    // Every change is written as it is made: nothing is left to discard.
    cmdCloseWindow->setToolTip(QStringLiteral("Close the window: every change has been saved already.."));

    // The order of these raises fixes the start: Basic Setup's frame goes over its twin, and the
    // toolbar and middle rule go over both frames.
    fraContainer[0]->raise();
    tbrMain->raise();
    HRule[1]->raise();

    connect(tbrMain, &Toolbar::ButtonClick, this, &wServerSetup::tbrMain_ButtonClick);
    connect(chkUsersCreateAccounts, &QelCheckBoxXP::Click, this, &wServerSetup::chkUsersCreateAccounts_Click);
    connect(chkEnableSuperGMs, &QelCheckBoxXP::Click, this, &wServerSetup::chkEnableSuperGMs_Click);
    connect(chkJobChangeClasses, &QelCheckBoxXP::Click, this, &wServerSetup::chkJobChangeClasses_Click);
    connect(txtMultiplerBase, &QelTextBoxXP::Change, this, &wServerSetup::txtMultiplerBase_Change);
    connect(txtMultiplerJob, &QelTextBoxXP::Change, this, &wServerSetup::txtMultiplerJob_Change);
    connect(txtMultiplerDrop, &QelTextBoxXP::Change, this, &wServerSetup::txtMultiplerDrop_Change);
    connect(cmdBrowseData, &xpcmdbutton::Click, this, &wServerSetup::cmdBrowseData_Click);
    connect(cmdAutoGetDataPath, &xpcmdbutton::Click, this, &wServerSetup::cmdAutoGetDataPath_Click);
    connect(cmdBrowseSData, &xpcmdbutton::Click, this, &wServerSetup::cmdBrowseSData_Click);
    connect(cmdAutoGetSDataPath, &xpcmdbutton::Click, this, &wServerSetup::cmdAutoGetSDataPath_Click);
    connect(cmdCloseWindow, &xpcmdbutton::Click, this, &wServerSetup::cmdCloseWindow_Click);
    // Every change is written as it is made, so Enter and Escape both close the window.
    UseDialogKeys(this, [this] { cmdCloseWindow_Click(); }, [this] { cmdCloseWindow_Click(); });
    // ASCII 13 is Enter; setting KeyAscii to 0 consumes the key, so the button does not handle it
    // a second time after the window has closed.
    connect(cmdCloseWindow, &xpcmdbutton::KeyPress, this, [this](int& KeyAscii) {
        if (KeyAscii != 13) return;
        KeyAscii = 0;
        cmdCloseWindow_Click();
    });
}

// ---- load ----

void wServerSetup::LoadServerSetup() {
    // The two captions are placed before the window is shown, so they sit right at the first
    // paint.
    PlaceFrameCaption(fraMultipliers);
    PlaceFrameCaption(fraInformation);
    // Counted at each opening, before anything is read.
    IncrementUsageCounter(QStringLiteral("ServerSetup Launch Total"));
    // What a change killed midway left beside the files goes before they are read.
    RecoverInterruptedSave({LoginServerConfigFile, MapServerConfigFile, GrfFilesFile});

    // With IsDurnapV110 set, the switches and multipliers are left unread; later in this method
    // they are also disabled.
    if (!IsDurnapV110) {
        const auto fill = [](QelCheckBoxXP* box, const QString& key, const QString& defaultValue, const QString& file) {
            // LeadingNumber32 turns the file's text into the number given to the box, so a line
            // such as "1 extra" still sets the box to 1.
            box->SetValue(LeadingNumber32(GetServerConfigValue(key, defaultValue, file)));
        };
        // These defaults must match the ones the click handlers pass to WriteSwitch, or a failed
        // write would reset a box to a different value from the one loaded.
        fill(chkUsersCreateAccounts, kNewAccountsKey, QStringLiteral("1"), LoginServerConfigFile);
        fill(chkEnableSuperGMs, kSuperGmsKey, QStringLiteral("0"), MapServerConfigFile);
        fill(chkJobChangeClasses, kJobChangeKey, QStringLiteral("0"), MapServerConfigFile);
        // Filling the boxes writes nothing: opening the window leaves the file as it is.
        ShowFileMultiplier(txtMultiplerBase, kBaseMultKey);
        ShowFileMultiplier(txtMultiplerJob, kJobMultKey);
        ShowFileMultiplier(txtMultiplerDrop, kDropMultKey);
    }

    // A missing line shows the short path of data.grf under GameDirectory. Setting the text here
    // writes nothing back, because the path boxes have no Change handler.
    txtData->SetText(GetServerConfigPath(QStringLiteral("data"),
                                         GetShortPath(GameDirectory + QStringLiteral("data.grf")), GrfFilesFile));
    txtSData->SetText(GetServerConfigPath(QStringLiteral("sdata"),
                                          GetShortPath(GameDirectory + QStringLiteral("sdata.grf")), GrfFilesFile));

    // Only the sData row depends on its archive existing; the Data row stays enabled even when
    // data.grf is missing.
    if (!FileExists(GameDirectory + QStringLiteral("sdata.grf"))) {
        labSDataFile->setEnabled(false);
        txtSData->SetEnabled(false);
        cmdBrowseSData->SetEnabled(false);
        cmdAutoGetSDataPath->SetEnabled(false);
    }

    // With IsDurnapV110 set, every Server Config control is disabled, leaving the file values
    // unread.
    if (IsDurnapV110) {
        for (QelCheckBoxXP* box : {chkUsersCreateAccounts, chkEnableSuperGMs, chkJobChangeClasses})
            box->SetEnabled(false);
        fraMultipliers->setEnabled(false);
        for (QelTextBoxXP* box : {txtMultiplerBase, txtMultiplerJob, txtMultiplerDrop}) box->SetEnabled(false);
        for (QLabel* label : {labMultiplerBase, labMultiplerJob, labMultiplerDrop}) label->setEnabled(false);
    }
}

// ---- changes ----

bool wServerSetup::Written(const ServerConfigResult& result, const QString& file) {
    // Any result that is not a failure counts as written. A failure reports once per file, however
    // many changes fail.
    if (!result.Failed()) return true;
    // Once per file: a box that fails at every keystroke would otherwise
    // bury the window under the same message.
    if (!reportedFiles_.contains(file)) {
        reportedFiles_.insert(file);
        MsgBoxEx(QStringLiteral("Velkor could not write this change to the following file..||") + file +
                     QStringLiteral("||") + result.reason +
                     QStringLiteral("||The file was left as it was, so the server does not see the change."),
                 kIconError, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
    }
    return false;
}

void wServerSetup::TellMissingLine(const QString& key, const QString& file) {
    // The newline joins file and key into one entry, so the same key in two files, or the same
    // file with two keys, is reported separately.
    if (reportedMissingLines_.contains(file + u'\n' + key)) return;
    reportedMissingLines_.insert(file + u'\n' + key);
    MsgBoxEx(QStringLiteral("Velkor could not write this change: the following file has no \"") + key +
                 QStringLiteral("\" line, and Velkor adds none..||") + file,
             kIconWarning, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
}

void wServerSetup::WriteSwitch(QelCheckBoxXP* box, const QString& key, const QString& defaultValue,
                               const QString& file) {
    // Any box value other than 1, such as a third state, is written as "0".
    const QString value = box->Value() == 1 ? QStringLiteral("1") : QStringLiteral("0");
    // The file is changed only through its existing line; that case comes back as kKeyAbsent, and
    // nothing is added to the file.
    const ServerConfigResult result = SetServerConfigValue(key, value, file, false);
    if (result.status == ServerConfigStatus::kWritten) return;
    // Not written, the box shows what the server reads (the file's line, or
    // the value without one) before the user is told why.
    box->SetValue(LeadingNumber32(GetServerConfigValue(key, defaultValue, file)));
    if (result.status == ServerConfigStatus::kKeyAbsent)
        TellMissingLine(key, file);
    else
        Written(result, file);
}

void wServerSetup::chkUsersCreateAccounts_Click() {
    WriteSwitch(chkUsersCreateAccounts, kNewAccountsKey, QStringLiteral("1"), LoginServerConfigFile);
}

void wServerSetup::chkEnableSuperGMs_Click() {
    WriteSwitch(chkEnableSuperGMs, kSuperGmsKey, QStringLiteral("0"), MapServerConfigFile);
}

void wServerSetup::chkJobChangeClasses_Click() {
    WriteSwitch(chkJobChangeClasses, kJobChangeKey, QStringLiteral("0"), MapServerConfigFile);
}

void wServerSetup::ShowFileMultiplier(QelTextBoxXP* box, const QString& key) {
    // While this flag is set, WriteMultiplier returns at once. Any Change raised by SetText
    // therefore writes nothing back to the file.
    showingFileValue_ = true;
    box->SetText(GetServerConfigValue(key, kMultiplierDefault, MapServerConfigFile));
    showingFileValue_ = false;
}

void wServerSetup::WriteMultiplier(QelTextBoxXP* box, const QString& key) {
    if (showingFileValue_) return;
    const QString text = box->Text();
    // Refused text puts back the file's value at once, so the box never holds text that the file
    // does not.
    if (!IsMultiplierText(text)) {
        ShowFileMultiplier(box, key);
        // Told once while the window is open.
        if (!multiplierRefusalTold_) {
            multiplierRefusalTold_ = true;
            MsgBoxEx(QStringLiteral("A multiplier is a whole number from 0 to 2147483647, so \"") + text +
                         QStringLiteral("\" was not written. The box shows what the file holds."),
                     kIconWarning, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
        }
        return;
    }
    // An emptied box is written as 0. Clearing the box sets the multiplier to zero instead of
    // leaving the old value in place.
    const ServerConfigResult result =
        SetServerConfigValue(key, text.isEmpty() ? QStringLiteral("0") : text, MapServerConfigFile, false);
    if (result.status == ServerConfigStatus::kWritten) {
        if (text.isEmpty()) {
            // The file holds 0 now, so the box shows it, selected so that the next digit takes its place.
            ShowFileMultiplier(box, key);
            // Selecting all means the next digit typed replaces the shown 0, so typing into an
            // emptied box writes, for example, "5" instead of "05".
            box->txtText->selectAll();
        }
        return;
    }
    // Written or not, the box now matches the file: shown as typed on success, restored from the
    // file on failure.
    ShowFileMultiplier(box, key);
    if (result.status == ServerConfigStatus::kKeyAbsent)
        TellMissingLine(key, MapServerConfigFile);
    else
        Written(result, MapServerConfigFile);
}

void wServerSetup::txtMultiplerBase_Change() { WriteMultiplier(txtMultiplerBase, kBaseMultKey); }
void wServerSetup::txtMultiplerJob_Change() { WriteMultiplier(txtMultiplerJob, kJobMultKey); }
void wServerSetup::txtMultiplerDrop_Change() { WriteMultiplier(txtMultiplerDrop, kDropMultKey); }

bool wServerSetup::WriteArchive(QelTextBoxXP* box, const QString& key, const QString& path) {
    // The path is written only when the line already exists, as with the other settings.
    const ServerConfigResult result = SetServerConfigPath(key, path, GrfFilesFile, true);
    if (result.status == ServerConfigStatus::kWritten) {
        // The box changes only after a successful write, so a failure leaves it showing the file's
        // old path.
        box->SetText(path);
        return true;
    }
    // The box keeps what the file holds.
    if (result.status == ServerConfigStatus::kKeyAbsent)
        TellMissingLine(key, GrfFilesFile);
    else
        Written(result, GrfFilesFile);
    return false;
}

void wServerSetup::BrowseArchive(QelTextBoxXP* box, const QString& key, const QString& title) {
    // An empty string means the dialog was cancelled, and nothing changes.
    const QString chosen = ShowFileDialog(this, false, title, QString(), kArchiveFilter, QString(), QString());
    if (chosen.isEmpty()) return;
    // A name the file system does not find under it would be stored as another file.
    if (const QString refusal = ChosenPathRefusal(chosen); !refusal.isEmpty()) {
        MsgBoxEx(refusal, kIconWarning, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
        return;
    }
    // The short form of the chosen path is what gets stored, the same form the Auto button and the
    // load defaults use.
    WriteArchive(box, key, GetShortPath(chosen));
}

void wServerSetup::AutoArchive(QelTextBoxXP* box, const QString& key, const QString& archive, const QString& name) {
    // An empty short path is taken to mean the archive is missing under GameDirectory, which
    // includes the case where no directory is set.
    const QString path = GetShortPath(GameDirectory + archive);
    if (path.isEmpty()) {
        // An empty path would take the place of one that may work.
        MsgBoxEx(QStringLiteral("Velkor could not find your ") + name +
                     QStringLiteral(" file in the Ragnarok directory set in the Settings window (") +
                     (GameDirectory.isEmpty() ? QStringLiteral("none is set") : GameDirectory) +
                     QStringLiteral("), so nothing was changed.||Please check the Ragnarok path in the Settings "
                                    "window."),
                 kIconWarning, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
        return;
    }
    // The confirmation appears only after a successful write. A failure has already been reported
    // by WriteArchive.
    if (!WriteArchive(box, key, path)) return;
    MsgBoxEx(QStringLiteral("Velkor has set your ") + name +
                 QStringLiteral(" path to where it thinks it's located.||If the textbox is blank, then you haven't "
                                "set your Ragnarok path in the Settings window correctly."),
             kIconInformation, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
}

void wServerSetup::cmdBrowseData_Click() {
    BrowseArchive(txtData, QStringLiteral("data"),
                  QStringLiteral("Select your Data.grf file in your Ragnarok directory.."));
}

void wServerSetup::cmdAutoGetDataPath_Click() {
    AutoArchive(txtData, QStringLiteral("data"), QStringLiteral("data.grf"), QStringLiteral("Data.grf"));
}

void wServerSetup::cmdBrowseSData_Click() {
    BrowseArchive(txtSData, QStringLiteral("sdata"),
                  QStringLiteral("Select your sData.grf file in your Ragnarok directory.."));
}

void wServerSetup::cmdAutoGetSDataPath_Click() {
    AutoArchive(txtSData, QStringLiteral("sdata"), QStringLiteral("sdata.grf"), QStringLiteral("sData.grf"));
}

// ---- pages, link, close ----

void wServerSetup::tbrMain_ButtonClick(ToolbarButton* button) {
    // A null button is ignored, so no page changes.
    if (!button) return;
    ShowPage(fraContainer, button->Tag(), tbrMain, button->Index(), true);
    // The middle rule is raised again because raising the chosen frame would otherwise cover it.
    HRule[1]->raise();
    // The warning appears only on the Server Config page, and only when IsDurnapV110 disables that
    // page's controls.
    labCVSOnly->setVisible(button->Key() == kServerConfigPage && IsDurnapV110);
}

// Opens the forum page through the shell, with this window as the owner of any message.
void wServerSetup::labCVSOnly_Click() { ShellExe(kCvsVersionForumPage, QString(), this, 1, QString()); }

// Nothing is left to save. The window lives on the stack in OpenServerSetup and is destroyed once
// the modal run ends.
void wServerSetup::cmdCloseWindow_Click() { close(); }

bool wServerSetup::eventFilter(QObject* watched, QEvent* event) {
    // A release rather than a press counts as the click, and it must land inside the label;
    // pressing and dragging off the label cancels, as on a button.
    if (watched == labCVSOnly && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && labCVSOnly->rect().contains(mouse->position().toPoint())) {
            labCVSOnly_Click();
            return true;
        }
    }
    // Every other event, and every other watched object, goes on to the base filter unchanged.
    return QDialog::eventFilter(watched, event);
}

void OpenServerSetup(QWidget* owner) {
    // A new window is built for each opening, so the once-only message flags and report sets start
    // empty every time.
    wServerSetup window(owner);
    // The values are loaded before the window is shown, so the user never sees empty boxes or
    // enabled controls that are about to be disabled.
    window.LoadServerSetup();
    ShowModal(window);
}

} // namespace velkor
