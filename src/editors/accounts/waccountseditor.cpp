/*
 * Runs the Account Editor window, which lists the server's accounts and lets each one be edited,
 * enabled or disabled, renumbered and saved. The constructor lays out every control in twips.
 * FillAccountEditor then registers the window as the loaded one, fetches the database copies and
 * fills the list, whose rows each keep their whole account record in their tag. The row being
 * edited is held in shown_, and the LoadingControls flag keeps the change handlers from writing
 * back while the boxes are being filled. ids_ mirrors every row's ID so that free IDs and
 * duplicates can be found, and it must change whenever a row's text changes. Save turns the rows
 * into plain rows, renumbers them, commits both files and uploads them together; Cancel just
 * closes.
 */
#include "editors/accounts/waccountseditor.h"

#include "core/general.h"
#include "core/numbers.h"
#include "core/record.h"
#include "core/settings.h"
#include "editors/accounts/account_save.h"
#include "editors/accounts/accounts_editor_art.h"
#include "editors/accounts/job_classes.h"
#include "platform/private_dir.h"
#include "remote/ftp_transfer.h"
#include "remote/server_change.h"
#include "remote/upload_display.h"
#include "ui/controls/check_box.h"
#include "ui/controls/command_button.h"
#include "ui/controls/etched_rule.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/listview.h"
#include "ui/controls/pages.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/text_box.h"
#include "ui/controls/toolbar.h"
#include "ui/dialogs.h"
#include "ui/input_blocker.h"
#include "ui/loading.h"
#include "ui/modal.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "ui/window_parts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

#include <limits>

namespace velkor {
namespace {

// Keys of the fields inside a row's tag record; Field reads them and SetRecordField rewrites them.
const QString kAccountId = QStringLiteral("ACCOUNTID");
const QString kUsername = QStringLiteral("USERNAME");
const QString kPassword = QStringLiteral("PASSWORD");
const QString kGender = QStringLiteral("GENDER");

// Each key is used as the image key, the toolbar button's key and tag, and the tag of its page
// frame, so that ShowPage can match a clicked button to its frame.
const QString kAccountsPage = QStringLiteral("_accounts");
const QString kPruningPage = QStringLiteral("_pruning");

// Sub-items of a row.
constexpr int kUsernameColumn = 1;
// The list's column 4 (Login Total) has no constant; cmdCreateAccount_Click fills it by number.
constexpr int kPasswordColumn = 2;
constexpr int kGenderColumn = 3;

// How long a loop may keep the window from its events.
constexpr qint64 kEventPassMilliseconds = 40;

// A function-local static, so the slot exists on first use. The QPointer turns null when the
// window it holds is destroyed, so Instance returns null rather than a dangling pointer.
QPointer<QWidget>& Loaded() {
    static QPointer<QWidget> window;
    return window;
}

QString Field(const ListItem* row, const QString& key) { return AccountField(row, key); }

// The whole tag string is rebuilt with one field replaced. The visible cell is left alone, so each
// caller updates the matching sub-item itself.
void SetRecordField(ListItem* row, const QString& key, const QString& value) {
    row->SetTag(SetField(row->Tag(), key, value, RecordSeparator, RecordMark));
}

// Masking affects only what a cell shows: the record in the tag keeps the plain password.
QString ShownPassword(const QString& password) { return MaskPasswords ? MaskText(password, -1) : password; }

// The value without the disabled mark: cut before its last "|", since the
// mark is always appended at the end and a name may hold a "|" of its own.
QString WithoutDisabledMark(const QString& value) {
    // For example, "bob|48213" gives "bob" and "a|b|48213" gives "a|b"; a value without any "|"
    // comes back unchanged.
    const qsizetype bar = value.lastIndexOf(u'|');
    return bar < 0 ? value : value.left(bar);
}

QString RefusedCharactersStatus() {
    return QStringLiteral(
        "Tabs, line breaks and characters that accounts.txt cannot hold are not allowed in user "
        "names and passwords; they were left out..");
}

// Whether the answer is all digits (nothing else, no sign or blank).
bool AllDigits(const QString& text) {
    // An empty answer counts as not all digits, so it is refused.
    if (text.isEmpty()) return false;
    for (QChar ch : text)
        if (ch < u'0' || ch > u'9') return false;
    return true;
}

} // namespace

// Loaded() is only ever set to a wAccountsEditor (in FillAccountEditor), so the cast holds; the
// result is null when no editor is loaded.
wAccountsEditor* wAccountsEditor::Instance() { return static_cast<wAccountsEditor*>(Loaded().data()); }

// Hands out the address of the same slot, so other code can see which editor is loaded without
// holding the window itself.
const QPointer<QWidget>* LoadedAccountEditor() { return &Loaded(); }

wAccountsEditor::wAccountsEditor(QWidget* parent) : DatabaseEditorWindow(parent) {
    setObjectName(QStringLiteral("wAccountsEditor"));
    setWindowTitle(ProgramName + QStringLiteral(": Account Editor"));
    SetFixedDialogLook(this);
    // 6555 x 6720 twips with the border and caption: the inside that leaves.
    setFixedSize(Twips(6465), Twips(6300));
    CentreOnScreen(this);

    labHeader = Named(new QLabel(this), QStringLiteral("labHeader"));
    labHeader->setText(QStringLiteral(
        "Here is the list of accounts you currently have on your server. You can modify them by using the controls "
        "below. Click the right-mouse button in the listview if you would like to manually edit an account's ID."));
    labHeader->setWordWrap(true);
    labHeader->setGeometry(Twips(90), Twips(75), Twips(6285), Twips(630));

    // Three rules: 0 under the header text, 1 above the status line, and 2 under the toolbar,
    // which is placed once the pages exist.
    for (int i = 0; i < 3; ++i) HRule[i] = new MultiRule(this, QStringLiteral("HRule(%1)").arg(i));
    HRule[0]->setGeometry(0, Twips(735), width(), Twips(60));

    imlImages = new ImageList(this);
    imlImages->setObjectName(QStringLiteral("imlImages"));
    imlImages->Add(kAccountsPage, AccountsPagePicture());
    imlImages->Add(kPruningPage, PruningPagePicture());
    tbrSections = Named(new Toolbar(this), QStringLiteral("tbrSections"));
    tbrSections->setGeometry(Twips(60), Twips(795), width() - Twips(120), Twips(600));

    // Both pages share one place and size; the page shown is whichever frame is raised on top.
    for (int i = 0; i < 2; ++i) {
        fraContainer[i] = Named(new QFrame(this), QStringLiteral("fraContainer(%1)").arg(i));
        fraContainer[i]->setFrameShape(QFrame::NoFrame);
        fraContainer[i]->setAutoFillBackground(true);
        fraContainer[i]->setGeometry(0, Twips(1440), width(), Twips(4080));
    }
    // These tags must match the toolbar buttons' tags, because ShowPage picks its frame by them.
    SetWidgetTag(fraContainer[0], kAccountsPage);
    SetWidgetTag(fraContainer[1], kPruningPage);
    // Rule 2 overlaps the top of the page frames, so it has to be raised again each time a page
    // comes to the front.
    HRule[2]->setGeometry(0, Twips(1395), width(), Twips(60));
    BuildAccountsPage();
    BuildPruningPage();

    HRule[1]->setGeometry(0, Twips(5535), width(), Twips(60));
    labStatus = Named(new QLabel(this), QStringLiteral("labStatus"));
    // Up to three lines beside the buttons, so that the longer messages wrap rather than end mid-word.
    labStatus->setGeometry(Twips(90), Twips(5610), Twips(3600), Twips(645));
    labStatus->setWordWrap(true);
    labStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    labStatus->setText(QStringLiteral("Waiting .."));
    // The bar sits inside the status label's area and stays hidden until a save runs.
    prgProgress = Named(new ProgressBar(this), QStringLiteral("prgProgress"));
    prgProgress->setGeometry(Twips(90), Twips(5730), Twips(3600), Twips(255));
    prgProgress->hide();
    cmdSaveChanges = new xpcmdbutton(this, QStringLiteral("cmdSaveChanges"));
    cmdSaveChanges->SetCaption(QStringLiteral("Save Changes"));
    cmdSaveChanges->setToolTip(QStringLiteral("Save any changes made and close the window.."));
    cmdSaveChanges->setGeometry(Twips(3795), Twips(5670), Twips(1260), Twips(345));
    cmdCloseWindow = new xpcmdbutton(this, QStringLiteral("cmdCloseWindow"));
    cmdCloseWindow->SetCaption(QStringLiteral("Cancel Changes"));
    cmdCloseWindow->setToolTip(QStringLiteral("Discard any changes made and close the window.."));
    cmdCloseWindow->setGeometry(Twips(5115), Twips(5670), Twips(1260), Twips(345));

    // The only action is Edit Account ID; ShowAccountContextMenu pops the menu up at the cursor.
    mCONTEXT = Named(new QMenu(QStringLiteral("Context"), this), QStringLiteral("mCONTEXT"));
    mEDITACCOUNTID = mCONTEXT->addAction(QStringLiteral("Edit Account ID.."));
    mEDITACCOUNTID->setObjectName(QStringLiteral("mEDITACCOUNTID"));

    // Each handler connected here checks Busy() or its own guards, so clicks during a download or
    // a save change nothing.
    connect(tbrSections, &Toolbar::ButtonClick, this, [this](ToolbarButton* button) { ShowAccountEditorPage(button); });
    connect(lvwAccounts, &ListView::ItemClick, this, [this](ListItem* row) { lvwAccounts_ItemClick(row); });
    connect(lvwAccounts, &ListView::ItemCheck, this, [this](ListItem* row) { ToggleAccountEnabled(row); });
    connect(lvwAccounts, &ListView::MouseUp, this,
            [this](int button, int, int, int) { ShowAccountContextMenu(button); });
    connect(mEDITACCOUNTID, &QAction::triggered, this, [this] { EditAccountID(); });
    connect(txtUsername, &QelTextBoxXP::Change, this, [this] { StoreUsername(); });
    connect(txtUsername, &QelTextBoxXP::KeyPress, this, [this](int& keyAscii) { MoveToPassword(keyAscii); });
    connect(txtPassword, &QelTextBoxXP::Change, this, [this] { StorePassword(); });
    connect(cboGender, &QComboBox::activated, this, [this](int) { StoreGender(); });
    connect(chkGM, &QelCheckBoxXP::Click, this, [this] { ToggleGMAccount(); });
    connect(chkGMSprite, &QelCheckBoxXP::Click, this, [this] { ToggleGMSprite(); });
    connect(cmdCreateAccount, &xpcmdbutton::Click, this, [this] { cmdCreateAccount_Click(); });
    connect(cmdSaveChanges, &xpcmdbutton::Click, this, [this] { SaveAccountChanges(); });
    connect(cmdCloseWindow, &xpcmdbutton::Click, this, [this] { CancelAccountChanges(); });
    MarkCloseControl(cmdCloseWindow);
    ConnectDeletionAndPruning();
}

wAccountsEditor::~wAccountsEditor() { Unload(); }

void wAccountsEditor::BuildAccountsPage() {
    QFrame* page = fraContainer[0];
    lvwAccounts = Named(new ListView(page), QStringLiteral("lvwAccounts"));
    lvwAccounts->setGeometry(Twips(90), Twips(60), Twips(6285), Twips(2265));
    // The row check boxes show whether an account is enabled; ticking or unticking one runs
    // ToggleAccountEnabled.
    lvwAccounts->SetCheckboxes(true);
    // With multi-select on, cmdCreateAccount_Click clears the old selection before it selects the
    // new row.
    lvwAccounts->SetMultiSelect(true);
    lvwAccounts->AddColumn(QStringLiteral("_id"), QStringLiteral("Acc. ID"), 1764);
    lvwAccounts->AddColumn(QStringLiteral("_username"), QStringLiteral("Username"), 3387);
    lvwAccounts->AddColumn(QStringLiteral("_password"), QStringLiteral("Password"), 2469);
    lvwAccounts->AddColumn(QStringLiteral("_gender"), QStringLiteral("Gender"), 1323);
    lvwAccounts->AddColumn(QStringLiteral("_logintotal"), QStringLiteral("Login Total"), 1764);

    fraUsernamePassword =
        Named(new QGroupBox(QStringLiteral("Username / Password"), page), QStringLiteral("fraUsernamePassword"));
    fraUsernamePassword->setGeometry(Twips(90), Twips(2400), Twips(3930), Twips(690));
    txtUsername = new QelTextBoxXP(fraUsernamePassword, QStringLiteral("txtUsername"));
    txtUsername->SetToolTipText(QStringLiteral("Enter the USERNAME for this account here.."));
    txtUsername->SetAlignment(2);
    txtUsername->setGeometry(Twips(120), Twips(270), Twips(1800), Twips(315));
    txtPassword = new QelTextBoxXP(fraUsernamePassword, QStringLiteral("txtPassword"));
    txtPassword->SetToolTipText(QStringLiteral(".. enter the PASSWORD for this account here."));
    txtPassword->SetAlignment(2);
    txtPassword->setGeometry(Twips(2010), Twips(270), Twips(1800), Twips(315));

    fraGender = Named(new QGroupBox(QStringLiteral("Gender"), page), QStringLiteral("fraGender"));
    fraGender->setGeometry(Twips(4110), Twips(2400), Twips(2265), Twips(690));
    cboGender = Named(new QComboBox(fraGender), QStringLiteral("cboGender"));
    // The index order matters: lvwAccounts_ItemClick maps "M" to 1, "F" to 2 and anything else to
    // 0, and StoreGender keeps the first letter of the chosen text.
    cboGender->addItems({QStringLiteral("Server"), QStringLiteral("Male"), QStringLiteral("Female")});
    cboGender->setToolTip(QStringLiteral("Select the gender/sex for the selected account"));
    cboGender->setGeometry(Twips(120), Twips(255), Twips(2025), Twips(330));

    chkGM = new QelCheckBoxXP(page, QStringLiteral("chkGM"));
    chkGM->SetCaption(QStringLiteral("Make this a GM account,"));
    chkGM->SetToolTipText(QStringLiteral("Give the selected account GamesMaster powers.."));
    chkGM->move(Twips(120), Twips(3180));
    chkGMSprite = new QelCheckBoxXP(page, QStringLiteral("chkGMSprite"));
    chkGMSprite->SetCaption(QStringLiteral("but don't use the GM sprite."));
    chkGMSprite->move(Twips(2400), Twips(3180));
    // Stays disabled until chkGM is ticked for the shown row.
    chkGMSprite->SetEnabled(false);

    // Makes the row of four buttons with one top, width and height; an empty tip leaves the button
    // without a tooltip.
    const auto button = [page](const QString& name, const QString& caption, const QString& tip, int left) {
        auto* b = new xpcmdbutton(page, name);
        b->SetCaption(caption);
        if (!tip.isEmpty()) b->setToolTip(tip);
        b->setGeometry(Twips(left), Twips(3585), Twips(1515), Twips(345));
        return b;
    };
    cmdCreateAccount = button(QStringLiteral("cmdCreateAccount"), QStringLiteral("Create Account"),
                              QStringLiteral("Create a new account"), 90);
    cmdDeleteAccount = button(QStringLiteral("cmdDeleteAccount"), QStringLiteral("Delete Account"),
                              QStringLiteral("Delete the currently selected account"), 1680);
    ImportAccount = button(QStringLiteral("ImportAccount"), QStringLiteral("Import Account"), QString(), 3270);
    ImportAccount->SetEnabled(false);
    cmdExportAccount = button(QStringLiteral("cmdExportAccount"), QStringLiteral("Export Account"), QString(), 4860);
}

// ---- load ----

void wAccountsEditor::FillAccountEditor() {
    // Registered before the download starts, so Instance() already finds this window while it
    // loads.
    Loaded() = this;
    setWindowTitle(ProgramName + QStringLiteral(": Account Editor"));
    IncrementUsageCounter(QStringLiteral("Accounts Launch Total"));

    PlaceFrameCaption(fraUsernamePassword);
    PlaceFrameCaption(fraGender);
    SetupAccountEditorToolbar();
    FillJobClassList(cboJob, 1);
    // When passwords are masked, the edit box masks its text too, matching the masked cells.
    if (MaskPasswords) txtPassword->SetPasswordChar(QStringLiteral("*"));

    // The window shows first, then downloads: meanwhile only Cancel Changes
    // and the close box act, and a close waits for the download's end.
    if (!ShowAndFetchDatabaseCopies(lvwAccounts,
                                    [this](const QString& text) { SetAccountEditorStatus(text); }))
        return;
    if (!HasFilesToLoad()) {
        // The local path's "file not found" would say nothing of the server.
        LockAccountEditor(false);
        SetAccountEditorStatus(FailedDownloadStatus());
        return;
    }

    // Fills the list and carry_, which keeps the table the rows came from for the later save.
    LoadAccounts(*this, carry_, files_.Accounts());
    // ids_ is rebuilt from scratch in row order, so that FirstFree and Count see every ID the list
    // holds now.
    ids_.Clear();
    ids_.Reserve(lvwAccounts->Count());
    const AccountTable* table = ShownAccountTable(*lvwAccounts);
    for (int n = 1; n <= lvwAccounts->Count(); ++n) {
        const ListItem* row = lvwAccounts->Item(n);
        // A row shown from the file gives its ID from the file's bytes.
        if (table && AccountTableOf(row) == table)
            ids_.Add(AccountIdNumber(table->Field(row->SourceRow(), 0)));
        else
            ids_.Add(row->Text());
    }
    // A partial download failure still gets reported after the list has loaded.
    if (const QString failed = FailedDownloadStatus(); !failed.isEmpty()) SetAccountEditorStatus(failed);
    ShowLoading(false);
}

// Buttons are added only while the toolbar is empty, so a second fill does not duplicate them;
// every fill comes back to the Accounts page.
void wAccountsEditor::SetupAccountEditorToolbar() {
    tbrSections->SetImageList(imlImages);
    if (tbrSections->Count() == 0) {
        tbrSections->AddButton(kAccountsPage, QStringLiteral("Accounts"), ButtonStyle::Check, kAccountsPage)
            ->SetTag(kAccountsPage);
        tbrSections->AddButton(kPruningPage, QStringLiteral("Pruning  "), ButtonStyle::Check, kPruningPage)
            ->SetTag(kPruningPage);
    }
    tbrSections->Button(kAccountsPage)->SetValue(1);
    tbrSections->Button(kPruningPage)->SetValue(0);
    // The page goes up first and the rule after it, so the rule is not hidden under the frame.
    fraContainer[0]->raise();
    HRule[2]->raise();
}

void wAccountsEditor::ShowAccountEditorPage(ToolbarButton* button) {
    // Page switching is ignored while busy and for a null button.
    if (Busy() || !button) return;
    ShowPage(fraContainer, button->Tag(), tbrSections, button->Index(), false);
    HRule[2]->raise();
}

// ---- host of the loader ----

ListView* wAccountsEditor::AccountList() { return lvwAccounts; }

// Sets locked_, which makes SaveAccountChanges do nothing from then on. Create Account alone
// follows the argument; FillAccountEditor passes false when there are no files to load.
void wAccountsEditor::LockAccountEditor(bool createEnabled) {
    locked_ = true;
    for (QWidget* control : std::initializer_list<QWidget*>{lvwAccounts, cboGender, chkGM, chkGMSprite, cmdDoIt,
                                                            cmdDeleteAccount, cmdExportAccount, cmdSaveChanges})
        control->setEnabled(false);
    txtUsername->SetEnabled(false);
    txtPassword->SetEnabled(false);
    txtValue->SetEnabled(false);
    cmdCreateAccount->SetEnabled(createEnabled);
}

// The immediate repaint shows the text during long work that lets no events through.
void wAccountsEditor::SetAccountEditorStatus(const QString& text) {
    labStatus->setText(text);
    labStatus->setToolTip(text);
    labStatus->repaint();
}

// An empty password character turns masking off.
void wAccountsEditor::SetPasswordBoxMasked(bool masked) {
    txtPassword->SetPasswordChar(masked ? QStringLiteral("*") : QString());
}

// ---- showing a row ----

void wAccountsEditor::SetAccountControlsEnabled(bool enabled) {
    // Only txtUsername's state is checked, because these controls are always switched together
    // here; a call that changes nothing returns at once.
    if (txtUsername->Enabled() == enabled) return;
    txtUsername->SetEnabled(enabled);
    txtPassword->SetEnabled(enabled);
    cboGender->setEnabled(enabled);
    chkGM->SetEnabled(enabled);
    chkGMSprite->SetEnabled(enabled);
    cmdDeleteAccount->SetEnabled(enabled);
}

// The boxes are emptied with LoadingControls set, so the Store handlers do not write the empty
// text into any record. The old flag value is then put back, so a caller that had it set keeps it
// set.
void wAccountsEditor::ForgetShownRow() {
    shown_ = nullptr;
    // Emptied, so that the disabled boxes do not go on showing the account they no longer edit.
    const bool loading = LoadingControls;
    LoadingControls = true;
    txtUsername->SetText(QString());
    txtPassword->SetText(QString());
    cboGender->setCurrentIndex(-1);
    chkGM->SetValue(0);
    chkGMSprite->SetValue(0);
    LoadingControls = loading;
    txtUsername->SetEnabled(false);
    txtPassword->SetEnabled(false);
    cboGender->setEnabled(false);
    chkGM->SetEnabled(false);
    chkGMSprite->SetEnabled(false);
}

void wAccountsEditor::ShowSelectedStatus(const ListItem* row) {
    // The English locale groups thousands: row 1234 shows as "Account #1,234".
    SetAccountEditorStatus(QStringLiteral("Account #") + QLocale(QLocale::English).toString(row->Index()) +
                           QStringLiteral(" (ID: ") + row->Text() + QStringLiteral(") selected.."));
}

// While LoadingControls is set, filling the boxes below does not trigger a write back into the
// row.
void wAccountsEditor::lvwAccounts_ItemClick(ListItem* row) {
    if (Busy() || !row) return;
    shown_ = row;
    LoadingControls = true;
    SetAccountControlsEnabled(true);
    ShowSelectedStatus(row);
    const QString gender = Field(row, kGender);
    cboGender->setCurrentIndex(gender == u"M" ? 1 : gender == u"F" ? 2 : 0);
    txtUsername->SetText(Field(row, kUsername));
    txtPassword->SetText(Field(row, kPassword));
    // The GM boxes are not stored in the record; they come from which range the row's ID is in.
    const std::int64_t id = AccountIdNumber(row->Text());
    chkGM->SetValue(IsGMAccountID(id) ? 1 : 0);
    if (chkGM->Value() == 1) {
        chkGMSprite->SetEnabled(true);
        chkGMSprite->SetValue(IsGMNoSpriteAccountID(id) ? 1 : 0);
    } else {
        chkGMSprite->SetValue(0);
        chkGMSprite->SetEnabled(false);
    }
    // The first row's values are still shown, but its controls are then locked.
    if (row->Index() == 1) {
        SetAccountEditorStatus(QStringLiteral("The first account cannot be edited!"));
        SetAccountControlsEnabled(false);
    }
    LoadingControls = false;
}

// ---- free IDs ----

std::int32_t wAccountsEditor::GetFreeAccountID() const { return ids_.FirstFree(kFirstNormalAccountID); }

std::int32_t wAccountsEditor::GetFreeGMAccountID() const { return ids_.FirstFree(kFirstFreeGMAccountID); }

std::int32_t wAccountsEditor::GetFreeGMNoSpriteAccountID() const { return ids_.FirstFree(kFirstGMNoSpriteAccountID); }

// ids_ has to change first, while row->Text() still holds the old ID it replaces.
void wAccountsEditor::SetRowID(ListItem* row, const QString& id) {
    ids_.Change(row->Text(), id);
    row->SetText(id);
    SetRecordField(row, kAccountId, id);
}

// ---- creating, enabling, disabling ----

void wAccountsEditor::cmdCreateAccount_Click() {
    // A disabled Create button also stops this call, for example when the window is locked with
    // creating turned off.
    if (Busy() || !cmdCreateAccount->Enabled()) return;
    LoadingControls = true;
    const std::int32_t password = RandomRange(1376, 65536);
    // The current selection is cleared, so that afterwards only the new row is selected.
    if (lvwAccounts->Count() > 0)
        if (ListItem* focused = lvwAccounts->SelectedItem()) focused->SetSelected(false);

    const QString id = QString::number(GetFreeAccountID());
    const QString passwordText = QString::number(password);
    ListItem* row = lvwAccounts->Add(id);
    // The name uses the new row count: with two rows already, the third gets "User 3".
    const QString userName = QStringLiteral("User ") + QString::number(lvwAccounts->Count());
    row->SetSubItem(kUsernameColumn, userName);
    row->SetSubItem(kPasswordColumn, ShownPassword(passwordText));
    row->SetSubItem(kGenderColumn, QStringLiteral("M"));
    row->SetSubItem(4, QStringLiteral("1"));
    // The tag holds the same record that the cells show, with the password unmasked.
    row->SetTag(MakeAccountRecord(id, id, userName, passwordText, QStringLiteral("-"), QStringLiteral("M"),
                                  QStringLiteral("1")));
    SetListItemColour(lvwAccounts, row->Index(), kAccountEnabledColour);
    // Without this, the next new account would get the same free ID.
    ids_.Add(id);

    lvwAccounts_ItemClick(row);
    row->SetSelected(true);
    row->SetChecked(true);
    row->EnsureVisible();
    if (!lvwAccounts->isEnabled()) lvwAccounts->setEnabled(true);
    // A locked first row takes no typing: no caret waits in its box.
    if (txtUsername->Enabled()) txtUsername->setFocus();
    LoadingControls = false;
    // On an empty list the new account is the first row, which the row click
    // keeps locked: the status says so rather than asking for details.
    SetAccountEditorStatus(row->Index() == 1
                               ? QStringLiteral("The new account is the first one, which the server keeps for itself "
                                                "and which cannot be edited: create another to edit its details..")
                               : QStringLiteral("Please edit the new account's details.."));
}

// Disabling adds "|" and a random five-digit number to both the user name and the password, so
// "bob" becomes, say, "bob|48213". Enabling cuts that mark off again through WithoutDisabledMark.
void wAccountsEditor::ToggleAccountEnabled(ListItem* row) {
    if (!row) return;
    if (Busy()) {
        // The list has already flipped the box; nothing of the record may change now.
        row->SetChecked(!row->Checked());
        return;
    }
    // Row 1 is ticked straight back and its record is left unchanged.
    if (row->Index() == 1) {
        row->SetChecked(true);
        SetAccountEditorStatus(QStringLiteral("The Server account cannot be disabled."));
        return;
    }
    // The clicked row becomes the one the boxes show before anything changes.
    shown_ = row;
    QString userName = Field(row, kUsername);
    QString password = Field(row, kPassword);
    if (row->Checked()) {
        userName = WithoutDisabledMark(userName);
        password = WithoutDisabledMark(password);
    } else {
        userName += u'|' + QString::number(RandomRange(10000, 99999));
        password += u'|' + QString::number(RandomRange(10000, 99999));
    }
    SetRecordField(row, kUsername, userName);
    SetRecordField(row, kPassword, password);
    row->SetSubItem(kUsernameColumn, userName);
    row->SetSubItem(kPasswordColumn, ShownPassword(password));
    // The row's colour follows its check state.
    SetListItemColour(lvwAccounts, row->Index(), row->Checked() ? kAccountEnabledColour : kAccountDisabledColour);
    // Reloads the boxes so they show the marked or unmarked values just stored.
    lvwAccounts_ItemClick(row);
    SetAccountEditorStatus(
        QStringLiteral("Account ") + row->Text() +
        (row->Checked() ? QStringLiteral(" has been enabled.") : QStringLiteral(" has been disabled.")));
}

// ---- the edit boxes ----

bool wAccountsEditor::RefuseBadCharacters(QelTextBoxXP* box) {
    // Line breaks and tabs are taken out; when nothing is removed this returns false, and the
    // caller stores the text as it was typed.
    const QString text = box->Text();
    const QString clean = WithoutLineBreakers(text, u'\t');
    if (clean == text) return false;
    // Setting the cleaned text runs the box's change handler again, which stores it.
    box->SetText(clean);
    SetAccountEditorStatus(RefusedCharactersStatus());
    return true;
}

void wAccountsEditor::StoreUsername() {
    // No write while the boxes are being filled, while busy, with no shown row, or for the locked
    // first row.
    if (LoadingControls || Busy() || !shown_ || shown_->Index() == 1) return;
    if (RefuseBadCharacters(txtUsername)) return;
    SetRecordField(shown_, kUsername, txtUsername->Text());
    // The cell is refilled from the record, so it shows exactly what was stored.
    shown_->SetSubItem(kUsernameColumn, Field(shown_, kUsername));
}

void wAccountsEditor::MoveToPassword(int& keyAscii) {
    // Only Enter (key code 13) is handled; setting the code to 0 swallows the key before focus
    // moves on.
    if (keyAscii != 13) return;
    keyAscii = 0;
    txtPassword->setFocus();
}

void wAccountsEditor::StorePassword() {
    if (LoadingControls || Busy() || !shown_ || shown_->Index() == 1) return;
    if (RefuseBadCharacters(txtPassword)) return;
    SetRecordField(shown_, kPassword, txtPassword->Text());
    // Updates the cell through ShownPassword, so it stays masked if passwords are masked.
    shown_->SetSubItem(kPasswordColumn, ShownPassword(Field(shown_, kPassword)));
}

void wAccountsEditor::StoreGender() {
    if (LoadingControls || Busy() || !shown_ || shown_->Index() == 1) return;
    // "Male" stores "M", "Female" "F" and "Server" "S"; on the next row click "S" shows as index 0
    // again.
    const QString gender = cboGender->currentText().left(1);
    SetRecordField(shown_, kGender, gender);
    shown_->SetSubItem(kGenderColumn, gender);
}

void wAccountsEditor::ToggleGMAccount() {
    if (LoadingControls || Busy() || !shown_ || shown_->Index() == 1) return;
    // Ticking GM moves the row to the first free GM ID and unticking moves it to the first free
    // normal ID, so the ID changes at each click.
    std::int32_t id = 0;
    if (chkGM->Value() == 1) {
        id = GetFreeGMAccountID();
        chkGMSprite->SetEnabled(true);
    } else {
        id = GetFreeAccountID();
        chkGMSprite->SetEnabled(false);
    }
    SetRowID(shown_, QString::number(id));
    // The status names the ID the row has now.
    ShowSelectedStatus(shown_);
}

void wAccountsEditor::ToggleGMSprite() {
    if (LoadingControls || Busy() || !shown_ || shown_->Index() == 1) return;
    // Ticking moves the row into the range of GM IDs without the sprite.
    if (chkGMSprite->Value() == 1) {
        SetRowID(shown_, QString::number(GetFreeGMNoSpriteAccountID()));
        ShowSelectedStatus(shown_);
        return;
    }
    const std::int32_t id = GetFreeGMAccountID();
    // A first free GM ID that has already reached the no-sprite range means no sprite slot is
    // free; the box is ticked back and the ID is left as it is.
    if (id >= kFirstGMNoSpriteAccountID) {
        chkGMSprite->SetValue(1);
        MsgBoxEx(QStringLiteral("There doesn't appear to be any free GM Sprite slots left.||GM accounts with the GM "
                                "sprite can only have the IDs 100000 to 100003. A GM account with an ID above that "
                                "works just the same, but without the GM sprite."),
                 kIconWarning, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
        return;
    }
    SetRowID(shown_, QString::number(id));
    ShowSelectedStatus(shown_);
}

// ---- Edit Account ID ----

void wAccountsEditor::ShowAccountContextMenu(int button) {
    // Only button value 2 opens the menu, and nothing opens it while busy.
    if (Busy() || button != 2) return;
    mCONTEXT->popup(QCursor::pos());
}

void wAccountsEditor::EditAccountID() {
    if (Busy() || lvwAccounts->Count() == 0 || !shown_) return;
    if (shown_->Index() == 1) {
        MsgBoxEx(QStringLiteral("The first account cannot be edited - it is required by the server for internal "
                                "purposes."),
                 kIconWarning, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
        return;
    }
    ListItem* row = shown_;
    // rowRemovals_ is read before the input box opens, so the answer can be dropped if a row was
    // removed meanwhile.
    const quint64 removals = rowRemovals_;
    const QString answer =
        InputBox(QStringLiteral("Enter the new Account ID you would like to assign to the selected account.."),
                 row->Text() + QStringLiteral(": ") + row->SubItem(kUsernameColumn), row->Text());
    // The box may have let events run: the row must still be there and shown.
    if (removals != rowRemovals_ || shown_ != row) return;
    // The checks run in order: a leading number of 0, then a negative one, then any character that
    // is not a digit, then too large a value. An answer whose leading number passes but which
    // holds other characters is refused at the digit check.
    const std::int64_t value = LeadingNumber(answer);
    if (value == 0) {
        SetAccountEditorStatus(QStringLiteral("No account ID entered."));
        return;
    }
    if (value < 0) {
        SetAccountEditorStatus(QStringLiteral("Invalid ID entered. Must be >0."));
        return;
    }
    if (!AllDigits(answer)) {
        SetAccountEditorStatus(QStringLiteral("Invalid ID entered. Use digits only.."));
        return;
    }
    // 2147483647 is the largest accepted ID; 2147483648 and above are refused.
    if (value > std::numeric_limits<std::int32_t>::max()) {
        SetAccountEditorStatus(QStringLiteral("Invalid ID entered. Must be below 2147483648."));
        return;
    }
    // The row's own ID does not count against it: with row ID 5 and the answer "5", the count is 1
    // minus 1, so 0 others and the answer is accepted.
    const int others = ids_.Count(value) - (AccountIdNumber(row->Text()) == value ? 1 : 0);
    if (others > 0) {
        SetAccountEditorStatus(QStringLiteral("Invalid ID entered. ID ") + QString::number(value) +
                               QStringLiteral(" is already used by another account."));
        return;
    }
    // The answer is stored as typed, so "007" stays "007" in the cell and the record.
    SetRowID(row, answer);
    SetAccountEditorStatus(QStringLiteral("Account's ID has been changed."));
}

// ---- busy loops ----

void wAccountsEditor::ResetEventPasses() { lastEventPass_ = QDateTime::currentMSecsSinceEpoch(); }

void wAccountsEditor::UnloadWindow() {
    // Clears the slot only when this window is the one registered in it.
    if (Loaded() == this) Loaded() = nullptr;
}

// Lets events through at most once every 40 ms: after a reset at 0 ms, calls at 10 and 30 ms
// return at once, a call at 45 ms processes events, and the next one processes events only from 85
// ms on.
void wAccountsEditor::PassEvents() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - lastEventPass_ < kEventPassMilliseconds) return;
    lastEventPass_ = now;
    QCoreApplication::processEvents();
}

// ---- Save and Cancel ----

void wAccountsEditor::SaveAccountChanges() {
    // A locked window or a disabled button cannot start a save, and a save already running cannot
    // start a second one.
    if (Busy() || locked_ || !cmdSaveChanges->Enabled()) return;
    SetAccountEditorStatus(QStringLiteral("Please wait, updating accounts.."));
    // Both buttons stay disabled for the whole save and come back only when it fails.
    cmdSaveChanges->SetEnabled(false);
    cmdCloseWindow->SetEnabled(false);
    repaint();

    {
        // The loop walks the rows counted at its start, and the upload needs
        // the window's copies: until both files are written and sent nothing
        // of the window acts and a close is refused.
        const WindowRoutine saving(this, CloseWhileRunning::kRefused, RoutineInput::kBlocked);
        ResetEventPasses();
        const int rows = lvwAccounts->Count();
        prgProgress->SetMax(rows);
        prgProgress->SetValue(0);
        prgProgress->show();
        // The list becomes plain rows once, for the renumbering and the write.
        const AccountTable* table = carry_.Table().get();
        const std::vector<AccountSaveRow> saveRows = AccountSaveRows(*lvwAccounts, table);
        // The callback moves the bar row by row and lets events through now and then, so the
        // window keeps painting during a long renumbering.
        const QHash<QString, QString> renumbering = AccountRenumbering(table, saveRows, [this](int n) {
            prgProgress->SetValue(n);
            PassEvents();
        });
        // Fills the bar to the end even if the callback never reached the last row.
        prgProgress->SetValue(rows);
        const AccountsCommit commit =
            CommitAccountFiles(saveRows, carry_, renumbering, files_.Accounts(), files_.Players());
        prgProgress->hide();

        // On failure the edits remain in the list and both buttons work again; only kReplaceFailed
        // shows a message box, while other results only set the status.
        if (commit.result != AccountsCommitResult::kSaved) {
            cmdSaveChanges->SetEnabled(true);
            cmdCloseWindow->SetEnabled(true);
            if (commit.result == AccountsCommitResult::kReplaceFailed) {
                MsgBoxEx(QStringLiteral("There was an error while saving your Accounts.txt and Players.txt files! "
                                        "Neither file has been changed, and your changes are still here in the "
                                        "Account Editor.||The returned error was: ") +
                             commit.detail,
                         kIconWarning, kButtonsOkay, QStringLiteral("SaveAccounts() Error"), 0, 0, false, false);
            }
            SetAccountEditorStatus(
                QStringLiteral("Nothing was saved: neither accounts.txt nor players.txt has been "
                               "changed.."));
            return;
        }
        saved_ = true;
        // TrackerPlayerCount gets the number of rows counted when the save began.
        TrackerPlayerCount = QString::number(rows);
        // Files that came from the server are uploaded; local files are not, and when FTP is on
        // the user is told why.
        if (files_.FromServer()) UploadCopies();
        if (!files_.FromServer() && FtpEnabled) {
            MsgBoxEx(QStringLiteral("Your changes were saved to the local files:|") + files_.Accounts() + u'|' +
                         files_.Players() +
                         QStringLiteral("||Nothing was uploaded to the FTP server, because the accounts could not be "
                                        "downloaded from it when the Account Editor opened."),
                     kIconWarning, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
        }
    }
    // Reached only after a successful commit, once the scope above has ended, since closes are
    // refused while the routine runs.
    CloseWindow();
}

void wAccountsEditor::UploadCopies() {
    SetAccountEditorStatus(QStringLiteral("Uploading accounts.txt and players.txt to the FTP server.."));
    // The two files belong together: the server gets both or neither.
    const std::vector<ServerFileChange> files{{kFtpAccounts, files_.Accounts()}, {kFtpPlayers, files_.Players()}};
    ServerChangeOutcome outcome;
    {
        UploadDisplay display(this, prgProgress);
        // The display lives only for the upload, so its progress is gone before the result is
        // reported.
        outcome = ChangeServerFiles(files, AskStoreInPlace, display.Progress());
    }
    if (outcome.done) {
        // After a successful upload the local copies are deleted.
        files_.Delete();
        return;
    }
    // Keep the saved files under names that no window deletes, and say where.
    const QString keptAccounts = files_.Keep(kFtpAccounts, QStringLiteral("accounts-not-uploaded"));
    const QString keptPlayers = files_.Keep(kFtpPlayers, QStringLiteral("players-not-uploaded"));
    // The message gives both paths only when both files were kept; otherwise it says nothing was
    // kept.
    const bool kept = !keptAccounts.isEmpty() && !keptPlayers.isEmpty();
    MsgBoxEx(QStringLiteral("Your changes were saved, but accounts.txt and players.txt could not be put on the FTP "
                            "server (the FTP Log window lists every step).||") +
                 ServerChangeFailureText(files, outcome) +
                 (kept ? QStringLiteral("||The saved files are kept here whole; upload both to the server "
                                        "yourself:|") +
                             keptAccounts + u'|' + keptPlayers
                       : QStringLiteral("||The saved files could not be kept.")),
             kIconWarning, kButtonsOkay, QStringLiteral("Upload Failed.."), 0, 0, false, true);
}

// As the close box: the window's close drops the copies and the edits.
void wAccountsEditor::CancelAccountChanges() { close(); }

// ---- opening ----

void OpenAccountEditor(QWidget* owner) {
    // Opened modelessly by the sign-up import, it may be open already.
    if (wAccountsEditor* open = wAccountsEditor::Instance()) {
        // An editor that is already open is brought to the front instead of building a second one.
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    ShowLoading(true);
    // The window lives on this stack frame, so it is destroyed when this function returns and its
    // destructor runs Unload.
    wAccountsEditor window(owner);
    // Modal from the moment it shows, before its download.
    window.setWindowModality(Qt::ApplicationModal);
    window.FillAccountEditor();
    // Closed while it downloaded: nothing is left to show.
    if (!window.Unloaded()) ShowModal(window);
}

} // namespace velkor
