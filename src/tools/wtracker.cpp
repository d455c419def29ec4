/*
 * Builds and runs the tracker listing dialog. The constructor lays out two toolbar-switched pages
 * of text boxes plus a submission frame, and wires every edit to a storability check and to
 * EnablePublishing. Form_Load then fills the boxes from the Tracker globals before the window is
 * shown. Saving writes the ten fields to the [Tracker Information] section of IniFile one by one,
 * copying each stored value into its global, and writes the key code last. The online and offline
 * buttons save first and then open a listing address built from those globals; online also
 * validates the fields and the address first.
 */
#include "tools/wtracker.h"

#include "core/general.h"
#include "core/ini.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "core/web_addresses.h"
#include "data/character_maintenance.h"
#include "platform/local_addresses.h"
#include "platform/program_store.h"
#include "tools/tracker_art.h"
#include "tools/tracker_listing.h"
#include "ui/controls/command_button.h"
#include "ui/controls/etched_rule.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/pages.h"
#include "ui/controls/text_box.h"
#include "ui/controls/toolbar.h"
#include "ui/modal.h"
#include "ui/msgbox.h"
#include "ui/plain_message.h"
#include "ui/shell.h"
#include "ui/twips.h"
#include "ui/window_parts.h"
#include "ui/window_routine.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace velkor {
namespace {

// The INI section that every tracker setting and the key code are written to.
const QString kSection = QStringLiteral("Tracker Information");
// Page tags: each names a toolbar button, that button's picture in imlToolbar, and the frame in
// fraContainer that ShowPage shows for it.
const QString kBasicPage = QStringLiteral("_basic");
const QString kAdditionalPage = QStringLiteral("_additional");
// Length a stored key code must have: EnablePublishing makes a new key for any other length,
// ValidateServerInfo only for a shorter one.
constexpr int kKeyLength = 15;

// The inside of the 6300 x 6975 twips window, its border and caption taken off.
constexpr int kInsideWidth = 6210;
constexpr int kInsideHeight = 6555;
// Frame width is the inside width less a 90-twip margin on each side, 6210 - 2 × 90 = 6030; the
// text boxes inside use 120-twip margins, 6030 - 2 × 120 = 5790.
constexpr int kFrameWidth = 6030;

// Makes a one-line text box at the standard spot inside a frame, 270 twips down and 315 twips
// high; callers give the left edge and width in twips.
QelTextBoxXP* AddTextBox(QWidget* parent, const QString& name, int left, int width) {
    auto* box = new QelTextBoxXP(parent, name);
    box->setGeometry(Twips(left), Twips(270), Twips(width), Twips(315));
    return box;
}

} // namespace

// Only builds and wires the controls and reads no settings, so Form_Load must run before the
// window is shown.
wTracker::wTracker(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("wTracker"));
    setWindowTitle(ProgramName + QStringLiteral(" Web Service: Tracker"));
    SetFixedDialogLook(this);
    setFixedSize(Twips(kInsideWidth), Twips(kInsideHeight));
    CentreOnScreen(this);

    imgHeader = new QLabel(this);
    imgHeader->setObjectName(QStringLiteral("imgHeader"));
    imgHeader->setPixmap(TrackerHeaderPicture());
    imgHeader->setGeometry(Twips(165), Twips(90), Twips(600), Twips(600));
    labHeader = new QLabel(this);
    labHeader->setObjectName(QStringLiteral("labHeader"));
    labHeader->setWordWrap(true);
    labHeader->setText(QStringLiteral(
        "If you would like your server listed at the Velkor Tracker public server listings database, then complete "
        "the following fields. It is strongly recommended that you read the manual for further information."));
    labHeader->setGeometry(Twips(900), Twips(90), Twips(5220), Twips(630));

    // The three rules are made first and placed as the layout reaches them: under the header,
    // under the toolbar and above the bottom buttons.
    for (int i = 0; i < 3; ++i) HRule[i] = new MultiRule(this, QStringLiteral("HRule(%1)").arg(i));
    HRule[0]->setGeometry(0, Twips(765), width(), Twips(60));

    imlToolbar = new ImageList(this);
    imlToolbar->setObjectName(QStringLiteral("imlToolbar"));
    imlToolbar->Add(kBasicPage, TrackerBasicPagePicture());
    imlToolbar->Add(kAdditionalPage, TrackerAdditionalPagePicture());
    tbrMain = new Toolbar(this);
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    tbrMain->setGeometry(Twips(60), Twips(825), width() - Twips(120), Twips(600));
    HRule[1]->setGeometry(0, Twips(1425), width(), Twips(60));

    // Both page frames share one rectangle under the toolbar; only the one ShowPage picks is
    // visible.
    for (int i = 0; i < 2; ++i) {
        fraContainer[i] = new QFrame(this);
        fraContainer[i]->setObjectName(QStringLiteral("fraContainer(%1)").arg(i));
        fraContainer[i]->setFrameShape(QFrame::NoFrame);
        fraContainer[i]->setAutoFillBackground(true);
        fraContainer[i]->setGeometry(0, Twips(1485), width(), Twips(2985));
    }
    // Index 0 holds the additional page and index 1 the basic one, the reverse of the toolbar's
    // order; the tags, not the indexes, tie each frame to its button.
    SetWidgetTag(fraContainer[0], kAdditionalPage);
    SetWidgetTag(fraContainer[1], kBasicPage);
    BuildBasicPage();
    BuildAdditionalPage();

    // Frame 8 sits on the window itself rather than on a page, so it stays visible whichever page
    // is shown.
    QGroupBox* submission = AddFrame(8, this, QStringLiteral("Submission"), 4530);
    cmdServerOnline = new xpcmdbutton(submission, QStringLiteral("cmdServerOnline"));
    cmdServerOnline->SetCaption(QStringLiteral("Tell the listing server that my server is online"));
    cmdServerOnline->setGeometry(Twips(120), Twips(270), Twips(5790), Twips(345));
    // Both announcement buttons start disabled; EnablePublishing switches them on together once
    // the required fields hold text.
    cmdServerOnline->SetEnabled(false);
    cmdServerOffline = new xpcmdbutton(submission, QStringLiteral("cmdServerOffline"));
    cmdServerOffline->SetCaption(QStringLiteral("Tell the listing server that my server is offline"));
    cmdServerOffline->setGeometry(Twips(120), Twips(660), Twips(5790), Twips(345));
    cmdServerOffline->SetEnabled(false);
    submission->setFixedHeight(Twips(1125));

    HRule[2]->setGeometry(0, Twips(5760), width(), Twips(60));
    cmdSaveChanges = new xpcmdbutton(this, QStringLiteral("cmdSaveChanges"));
    cmdSaveChanges->SetCaption(QStringLiteral("Save Changes"));
    cmdSaveChanges->setToolTip(QStringLiteral("Save any changes made and close the window.."));
    cmdSaveChanges->setGeometry(Twips(3480), Twips(5925), Twips(1260), Twips(345));
    cmdCloseWindow = new xpcmdbutton(this, QStringLiteral("cmdCloseWindow"));
    cmdCloseWindow->SetCaption(QStringLiteral("Cancel Changes"));
    cmdCloseWindow->setToolTip(QStringLiteral("Discard any changes made and close the window.."));
    cmdCloseWindow->setGeometry(Twips(4860), Twips(5925), Twips(1260), Twips(345));

    // The language type is changed only through the INI file.
    labLangType = new QLabel(QStringLiteral("LangType"), this);
    labLangType->setObjectName(QStringLiteral("labLangType"));
    labLangType->hide();
    txtLangType = new QelTextBoxXP(this, QStringLiteral("txtLangType"));
    txtLangType->hide();

    // Every editable field, the hidden language type included, refuses text the settings file
    // cannot hold; the restore callback puts the last accepted text back through the box's own
    // setter.
    for (QelTextBoxXP* box : {txtName, txtServerDescriptionShort, txtAdminName, txtPort, txtServerDescriptionLong,
                              txtRegWeb, txtEMail, txtLocation, txtLangType})
        connect(box, &QelTextBoxXP::Change, this, [this, box] {
            RefuseUnstorableText(box, box->Text(), [box](const QString& text) { box->SetText(text); });
        });
    connect(cboIP, &QComboBox::editTextChanged, this, [this](const QString& text) {
        RefuseUnstorableText(cboIP, text, [this](const QString& old) { cboIP->setEditText(old); });
    });
    // Only these six fields and the address box decide whether publishing is enabled; the long
    // description, e-mail and location are optional.
    for (QelTextBoxXP* box : {txtName, txtAdminName, txtServerDescriptionShort, txtPort, txtLangType, txtRegWeb})
        connect(box, &QelTextBoxXP::Change, this, [this] { EnablePublishing(); });
    connect(cboIP, &QComboBox::editTextChanged, this, [this](const QString&) { EnablePublishing(); });
    connect(cboIP, &QComboBox::activated, this, [this](int) { EnablePublishing(); });
    connect(tbrMain, &Toolbar::ButtonClick, this, [this](ToolbarButton* button) { tbrMain_ButtonClick(button); });
    connect(cmdServerOnline, &xpcmdbutton::Click, this, [this] { cmdServerOnline_Click(); });
    connect(cmdServerOffline, &xpcmdbutton::Click, this, [this] { cmdServerOffline_Click(); });
    connect(cmdSaveChanges, &xpcmdbutton::Click, this, [this] { cmdSaveChanges_Click(); });
    connect(cmdCloseWindow, &xpcmdbutton::Click, this, [this] { cmdCloseWindow_Click(); });
}

// Creates the captioned group box, records it in fraFrame at the given index and returns it for
// filling. Indexes 0 to 8 are each used once, and Form_Load passes all nine to PlaceFrameCaption.
QGroupBox* wTracker::AddFrame(int index, QWidget* page, const QString& caption, int top) {
    auto* frame = new QGroupBox(caption, page);
    frame->setObjectName(QStringLiteral("fraFrame(%1)").arg(index));
    frame->setGeometry(Twips(90), Twips(top), Twips(kFrameWidth), Twips(660));
    fraFrame[index] = frame;
    return frame;
}

// Frames 0 to 3 go on the basic page, 720 twips apart, starting at top 60.
void wTracker::BuildBasicPage() {
    QWidget* page = fraContainer[1];
    txtName = AddTextBox(AddFrame(0, page, QStringLiteral("The Name of your Server"), 60), QStringLiteral("txtName"),
                         120, 5790);
    txtName->SetAlignment(2);
    txtServerDescriptionShort =
        AddTextBox(AddFrame(1, page, QStringLiteral("Enter a Short Description for your Server"), 780),
                   QStringLiteral("txtServerDescriptionShort"), 120, 5790);
    txtAdminName = AddTextBox(
        AddFrame(2, page, QStringLiteral("Enter the Names of the Admins - Seperated by Commas with no Spaces"), 1500),
        QStringLiteral("txtAdminName"), 120, 5790);
    // The address and port share frame 3: the combo box spans 120 to 4620 twips and the port box
    // 4710 to 5910, the same right edge as the full-width boxes.
    QGroupBox* address =
        AddFrame(3, page, QStringLiteral("Enter Your Server's IP Address and Port Number (port default: 6900)"), 2220);
    cboIP = new QComboBox(address);
    cboIP->setObjectName(QStringLiteral("cboIP"));
    cboIP->setEditable(true);
    cboIP->setInsertPolicy(QComboBox::NoInsert);
    cboIP->setGeometry(Twips(120), Twips(255), Twips(4500), Twips(330));
    // A placeholder text that Form_Load clears when no address was saved.
    cboIP->setEditText(QStringLiteral("Combo1"));
    txtPort = AddTextBox(address, QStringLiteral("txtPort"), 4710, 1200);
    txtPort->SetInputType(1);
    txtPort->SetAlignment(2);
}

// Frames 4 to 7 go on the additional page, at the same tops as frames 0 to 3.
void wTracker::BuildAdditionalPage() {
    QWidget* page = fraContainer[0];
    txtServerDescriptionLong =
        AddTextBox(AddFrame(4, page, QStringLiteral("Enter the Long Description for your Server"), 60),
                   QStringLiteral("txtServerDescriptionLong"), 120, 5790);
    txtRegWeb = AddTextBox(
        AddFrame(5, page, QStringLiteral("Enter Website Address for your Server (for registration, info - whatever)"),
                 780),
        QStringLiteral("txtRegWeb"), 120, 5790);
    txtEMail = AddTextBox(
        AddFrame(6, page, QStringLiteral("Enter your E-Mail Address so Players Can Contact You, if Required"), 1500),
        QStringLiteral("txtEMail"), 120, 5790);
    txtLocation =
        AddTextBox(AddFrame(7, page, QStringLiteral("Enter your Geographical Location (City and/or Country)"), 2220),
                   QStringLiteral("txtLocation"), 120, 5790);
}

// ---- load ----

void wTracker::Form_Load() {
    setWindowTitle(ProgramName + QStringLiteral(" Web Service: Tracker"));
    IncrementUsageCounter(QStringLiteral("Tracker Launch Total"));
    // Needs all nine frames the constructor made.
    for (QGroupBox* frame : fraFrame) PlaceFrameCaption(frame);

    SetupTrackerToolbar();
    // The machine's addresses are added first, so the saved address appended next is the last
    // item.
    ListLocalAddresses(cboIP);

    txtName->SetText(TrackerServerName);
    txtAdminName->SetText(TrackerAdminNames);
    txtServerDescriptionShort->SetText(TrackerDescription);
    txtServerDescriptionLong->SetText(TrackerDescriptionLong);
    // Added even when empty, so the list holds at least this entry.
    cboIP->addItem(TrackerAddress);
    txtPort->SetText(TrackerPort);
    txtLangType->SetText(TrackerLanguageType);
    txtRegWeb->SetText(TrackerRegWeb);
    txtEMail->SetText(TrackerEMail);
    txtLocation->SetText(TrackerLocation);

    // The saved address stays what the box shows; the machine's own (usually
    // private) address is offered only when nothing was saved.
    if (!TrackerAddress.isEmpty()) {
        cboIP->setEditText(TrackerAddress);
    } else {
        // Clears the constructor's placeholder so the empty test below sees no text. The first
        // item then fills the box: a local address when ListLocalAddresses found any, otherwise
        // the empty saved entry.
        if (cboIP->currentText() == QStringLiteral("Combo1")) cboIP->setEditText(QString());
        if (cboIP->currentText().isEmpty() && cboIP->count() > 0) {
            cboIP->setCurrentIndex(0);
            cboIP->setEditText(cboIP->itemText(0));
        }
    }

    // A key is made only when none is stored; making one writes it to the file at once.
    if (TrackerKeyCode.isEmpty()) GenerateKeyCode();
    if (!ValidateServerInfo(true)) {
        cmdServerOnline->SetEnabled(false);
        cmdServerOffline->SetEnabled(true);
    }

    // The notice shows once per program store: the flag is set to 1 before the box opens, so it is
    // not shown again afterwards.
    if (ReadProgramStore(QStringLiteral("Settings"), QStringLiteral("Tracker Msg"), QStringLiteral("0")) ==
        QStringLiteral("0")) {
        WriteProgramStore(QStringLiteral("Settings"), QStringLiteral("Tracker Msg"), QStringLiteral("1"));
        MsgBoxEx(QStringLiteral("Please note: In this version of Velkor, you can now use a numerical IP address as "
                                "well as a hostname or redirection host name. For example, both the following are "
                                "valid: \r\n\r\n    Numerical IP: 111.222.333.444\r\n    Hostname: ") +
                     kExampleHostName,
                 kIconInformation, kButtonsOkay, QStringLiteral("IPs and Hostnames are supported.."), 0, 0, false,
                 true);
    }
}

// Each button takes a page tag as its key, picture key and Tag; tbrMain_ButtonClick passes that
// Tag to ShowPage. The basic page, button 1, is shown first.
void wTracker::SetupTrackerToolbar() {
    tbrMain->SetImageList(imlToolbar);
    tbrMain->AddButton(kBasicPage, QStringLiteral("Basic Information    "), ButtonStyle::Check, kBasicPage)
        ->SetTag(kBasicPage);
    tbrMain->AddButton(kAdditionalPage, QStringLiteral("Additional Information"), ButtonStyle::Check, kAdditionalPage)
        ->SetTag(kAdditionalPage);
    ShowPage(fraContainer, kBasicPage, tbrMain, 1, true);
    // Raised after every ShowPage, here and in tbrMain_ButtonClick, so this rule is drawn above
    // its siblings.
    HRule[1]->raise();
}

void ListLocalAddresses(QComboBox* combo) {
    // No value means the address lookup failed: the user is told, and the combo box keeps what it
    // had.
    const std::optional<QStringList> entries = LocalAddressEntries();
    if (!entries) {
        ShowPlainMessage(PlainIcon::Error, QStringLiteral("Winsock.dll is not responding."), QString(),
                         combo->window());
        return;
    }
    combo->addItems(*entries);
    if (combo->count() > 0) combo->setCurrentIndex(0);
}

// ---- the details ----

void wTracker::EnablePublishing() {
    // All six fields must be non-empty. Here the port only needs some text, while
    // ValidateServerInfo also wants its leading number to be other than zero.
    const bool complete = !txtName->Text().isEmpty() && !txtAdminName->Text().isEmpty() &&
                          !txtServerDescriptionShort->Text().isEmpty() && !cboIP->currentText().isEmpty() &&
                          !txtPort->Text().isEmpty() && !txtLangType->Text().isEmpty();
    // Any stored key whose length is not 15 is replaced.
    if (TrackerKeyCode.size() != kKeyLength) GenerateKeyCode();
    // Both buttons are set together, and only when the online button disagrees with the result, so
    // they always change as a pair.
    if (cmdServerOnline->Enabled() != complete) {
        cmdServerOnline->SetEnabled(complete);
        cmdServerOffline->SetEnabled(complete);
    }
}

bool wTracker::ValidateServerInfo(bool bQuiet) {
    QString address = cboIP->currentText().trimmed();
    address.remove(QStringLiteral("http://"));
    cboIP->setEditText(address);

    // Each failed check overwrites message, so only the last failing one in this order is
    // reported: with both the name and the language type empty, the language-type message is
    // shown.
    QString message;
    if (txtName->Text().isEmpty())
        message =
            QStringLiteral("Enter your server's name. This is what your server is called and is what people will see.");
    if (txtAdminName->Text().isEmpty())
        message = QStringLiteral(
            "Enter the name of this server's owner, or the person that runs this server. Typically, this is your "
            "name/nick.");
    if (txtServerDescriptionShort->Text().isEmpty()) message = QStringLiteral("Enter a description for your server!");
    if (cboIP->currentText().isEmpty())
        message = QStringLiteral("Please enter an IP address or hostname (for example, ") + kExampleHostName +
                  QStringLiteral(").");
    // A port whose leading number reads as 0 fails here.
    if (LeadingDecimal(txtPort->Text()) == 0.0) message = QStringLiteral("Enter this server's port! (default is 6900)");
    if (txtLangType->Text().isEmpty())
        message = QStringLiteral("Enter the language type of this server! (enter 2 or something)");

    // A short key is replaced whether or not the fields pass.
    if (TrackerKeyCode.size() < kKeyLength) GenerateKeyCode();
    if (message.isEmpty()) return true;
    // bQuiet suppresses only the message box; the result is false either way.
    if (!bQuiet)
        MsgBoxEx(message, kIconWarning, kButtonsOkay, QStringLiteral("Incomplete field.."), 0, 0, false, false);
    return false;
}

// True only for an address CheckListingAddress accepts. An empty address fails without a message;
// the other refusals are explained to the user.
bool wTracker::CheckIPClass(const QString& address) {
    switch (CheckListingAddress(address)) {
        case ListingAddressCheck::kEmpty:
            return false;
        case ListingAddressCheck::kInvalid:
            MsgBoxEx(QStringLiteral("The entered IP/hostname isn't valid."), kIconWarning, kButtonsOkay,
                     QStringLiteral("Message"), 0, 0, false, false);
            return false;
        case ListingAddressCheck::kUnreachable:
            MsgBoxEx(QStringLiteral("You cannot submit this IP address to the listings database. The reason is, is "
                                    "that no-one else can access your server using this address. You need to use an "
                                    "internet-wide IP."),
                     kIconWarning, kButtonsOkay, QStringLiteral("CheckIPClass()"), 0, 0, false, false);
            return false;
        case ListingAddressCheck::kAccepted:
            return true;
    }
    // Reached only for a value outside the four cases.
    return false;
}

void wTracker::GenerateKeyCode() {
    TrackerKeyCode = MakeListingKey();
    // Written at once: a key once made names this server's listing, even when the window is cancelled.
    WriteINI(kSection, QStringLiteral("KeyCode"), TrackerKeyCode, IniFile);
    // EnablePublishing then rechecks the buttons; it calls back here only for a key whose length
    // is not kKeyLength.
    EnablePublishing();
}

// storable_ remembers, per box, the last text that passed INIValueRefusal. A refused text is
// replaced with it, or with an empty string when the box never held accepted text.
void wTracker::RefuseUnstorableText(QWidget* box, const QString& text,
                                    const std::function<void(const QString&)>& restore) {
    // Set while restore runs, so the change signal that the restore itself raises is not checked
    // again.
    if (restoring_) return;
    const QString refusal = INIValueRefusal(text);
    if (refusal.isEmpty()) {
        storable_[box] = text;
        return;
    }
    restoring_ = true;
    restore(storable_.value(box));
    restoring_ = false;
    // The message is shown only after the box is restored and the flag cleared.
    MsgBoxEx(refusal + QStringLiteral("||The box keeps what it held before."), kIconWarning, kButtonsOkay,
             QStringLiteral("Character not allowed.."), 0, 0, false, false);
}

// values, keys and globals are parallel arrays of ten entries in the same order; a change to one
// must be made to all three and to the count 10.
bool wTracker::SaveTrackerInformation() {
    const QString values[] = {txtName->Text(),
                              txtAdminName->Text(),
                              txtServerDescriptionShort->Text(),
                              txtServerDescriptionLong->Text(),
                              cboIP->currentText(),
                              txtPort->Text(),
                              txtLangType->Text(),
                              txtRegWeb->Text(),
                              txtEMail->Text(),
                              txtLocation->Text()};
    const QString keys[] = {QStringLiteral("Name"),         QStringLiteral("Admin Name"),
                            QStringLiteral("Description"),  QStringLiteral("Description Long"),
                            QStringLiteral("IP"),           QStringLiteral("Port"),
                            QStringLiteral("LanguageType"), QStringLiteral("RegWeb"),
                            QStringLiteral("EMail"),        QStringLiteral("Location")};
    QString* globals[] = {&TrackerServerName, &TrackerAdminNames, &TrackerDescription,  &TrackerDescriptionLong,
                          &TrackerAddress,    &TrackerPort,       &TrackerLanguageType, &TrackerRegWeb,
                          &TrackerEMail,      &TrackerLocation};
    int written = 0;
    // The details in use follow the file: each value once it is stored, none after one that is not.
    for (; written < 10; ++written) {
        // The loop stops at the first failed write, leaving written as the number stored.
        if (!WriteINI(kSection, keys[written], values[written], IniFile)) break;
        *globals[written] = values[written];
    }
    // The key code is written only after all ten values; a failure there is reported the same way
    // as theirs.
    if (written == 10 && WriteINI(kSection, QStringLiteral("KeyCode"), TrackerKeyCode, IniFile)) return true;
    // Worked example: if the third write, "Description", fails, written is 2, so the message names
    // "Description" and says the 2 settings before it were saved. With all ten stored and the key
    // code failing, written is 10 and "KeyCode" is named.
    const QString key = written < 10 ? keys[written] : QStringLiteral("KeyCode");
    QString text = QStringLiteral("There was an error while saving the tracker settings: \"") + key +
                   QStringLiteral("\" could not be written to the settings file (") + IniFile + QStringLiteral(").");
    if (written == 0)
        text += QStringLiteral(" No setting was saved: every one keeps the value it had.");
    else
        text += QStringLiteral(" The ") + QString::number(written) +
                (written == 1 ? QStringLiteral(" setting before it was") : QStringLiteral(" settings before it were")) +
                QStringLiteral(" saved; it and the ones after it keep the values they had.");
    MsgBoxEx(text + QStringLiteral(" The window stays open. Click OK to continue."), kIconWarning, kButtonsOkay,
             QStringLiteral("SaveTrackerInformation()"), 0, 0, false, false);
    return false;
}

// Mode is 0 from the online button and 1 from the offline one. The listing address is built from
// the globals, so callers save first for the boxes' text to be sent.
void wTracker::DoServerPublish(int Mode) {
    // Runs before the details are copied, so whatever it sets is included.
    SetTrackerPlayerCount();
    const ListingDetails details{TrackerServerName, TrackerDescription,  TrackerDescriptionLong,
                                 TrackerAdminNames, TrackerPlayerCount,  TrackerAddress,
                                 TrackerPort,       TrackerLanguageType, TrackerRegWeb,
                                 TrackerEMail,      TrackerLocation,     TrackerKeyCode};
    ShellExe(ListingAddress(TrackerListingURL, Mode, details), QString(), nullptr, 1, QString());
}

// ---- buttons ----

void wTracker::cmdSaveChanges_Click() {
    // HoldWhileRunning gets this same click as a callback; when it returns true nothing more
    // happens here.
    if (HoldWhileRunning(this, [this] { cmdSaveChanges_Click(); })) return;
    // A failed save keeps the window open; accept closes it only after every value and the key
    // code are stored.
    if (!SaveTrackerInformation()) return;
    accept();
}

// As the close box.
void wTracker::cmdCloseWindow_Click() { close(); }

// The announcements let window events run (their messages, the count of the
// characters): a close asked for meanwhile waits for their end.
void wTracker::cmdServerOnline_Click() {
    // The checks run in order and each can stop the announcement: the fields, then the address
    // class, then the save.
    const WindowRoutine publishing(this, CloseWhileRunning::kWaits);
    if (!ValidateServerInfo(false)) return;
    if (!CheckIPClass(cboIP->currentText())) return;
    if (!SaveTrackerInformation()) return;
    DoServerPublish(0);
}

void wTracker::cmdServerOffline_Click() {
    // Offline skips the field and address checks, but still saves before announcing, so the
    // listing carries the boxes' current text.
    const WindowRoutine publishing(this, CloseWhileRunning::kWaits);
    if (!SaveTrackerInformation()) return;
    DoServerPublish(1);
}

void wTracker::tbrMain_ButtonClick(ToolbarButton* button) {
    // The button's Tag is a page tag, which ShowPage matches against the frames' tags.
    ShowPage(fraContainer, button->Tag(), tbrMain, button->Index(), true);
    HRule[1]->raise();
}

void OpenTrackerWindow(QWidget* owner) {
    // The window lives on the stack, so it is destroyed when this function returns after
    // ShowModal.
    wTracker window(owner);
    window.Form_Load();
    ShowModal(window);
}

} // namespace velkor
