#pragma once
// The Account Editor: accounts.txt as a list of rows, one per account, each
// holding its AccountRecord. Accounts are created, disabled and enabled,
// renamed, given passwords and genders, made GM accounts, renumbered by hand,
// pruned, deleted and exported; Save Changes writes accounts.txt and moves
// the characters in players.txt along with their accounts' IDs.
//
// The edit boxes write into the row they show, which the window keeps itself
// (ShownRow): what Qt makes the current row never redirects an edit.

#include "editors/accounts/account_ids.h"
#include "editors/accounts/account_list.h"
#include "editors/accounts/database_copies.h"
#include "editors/accounts/database_window.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QRadioButton;

namespace velkor {

class ImageList;
class ListItem;
class ListView;
class MultiRule;
class ProgressBar;
class QelCheckBoxXP;
class QelTextBoxXP;
class Toolbar;
class WindowInputBlocker;
class ToolbarButton;
class xpcmdbutton;

class wAccountsEditor : public DatabaseEditorWindow, public AccountListHost {
    Q_OBJECT
public:
    explicit wAccountsEditor(QWidget* parent = nullptr);
    ~wAccountsEditor() override;

    // The loaded Account Editor, or null.
    static wAccountsEditor* Instance();

    // The window's load: counter, toolbar, FTP copies, the accounts.
    void FillAccountEditor();

    // What the loader and the sign-up import use.
    ListView* AccountList() override;
    void LockAccountEditor(bool createEnabled) override;
    void lvwAccounts_ItemClick(ListItem* row) override;
    void SetAccountEditorStatus(const QString& text) override;
    void SetPasswordBoxMasked(bool masked) override;
    void cmdCreateAccount_Click();

    // The smallest free ID of each class.
    std::int32_t GetFreeAccountID() const;
    std::int32_t GetFreeGMAccountID() const;
    std::int32_t GetFreeGMNoSpriteAccountID() const;

    // The row the edit boxes show and write into; null when none.
    ListItem* ShownRow() const { return shown_; }
    // The files this opening works on (the FTP copies or the configured files).
    // Whether both FTP copies were downloaded by this opening.
    // True while Save Changes or a pruning scan runs.
    // Whether Save Changes put both files in place.
    bool Saved() const { return saved_; }

    // Event handlers.
    void SetupAccountEditorToolbar();
    void ShowAccountEditorPage(ToolbarButton* button);
    void ToggleAccountEnabled(ListItem* row);
    void ShowAccountContextMenu(int button);
    void EditAccountID();
    void StoreUsername();
    void MoveToPassword(int& keyAscii);
    void StorePassword();
    void StoreGender();
    void ToggleGMAccount();
    void ToggleGMSprite();
    void SaveAccountChanges();
    void CancelAccountChanges();
    void ChoosePruneCriterion(int index);
    void SelectPruneMatches();
    void DeleteSelectedAccounts();
    void ExportSelectedAccount();

    QLabel* labHeader = nullptr;
    Toolbar* tbrSections = nullptr;
    ImageList* imlImages = nullptr;
    std::array<QFrame*, 2> fraContainer{};
    std::array<MultiRule*, 3> HRule{};
    ListView* lvwAccounts = nullptr;
    QGroupBox* fraUsernamePassword = nullptr;
    QelTextBoxXP* txtUsername = nullptr;
    QelTextBoxXP* txtPassword = nullptr;
    QGroupBox* fraGender = nullptr;
    QComboBox* cboGender = nullptr;
    QelCheckBoxXP* chkGM = nullptr;
    QelCheckBoxXP* chkGMSprite = nullptr;
    xpcmdbutton* cmdCreateAccount = nullptr;
    xpcmdbutton* cmdDeleteAccount = nullptr;
    xpcmdbutton* ImportAccount = nullptr;
    xpcmdbutton* cmdExportAccount = nullptr;
    ProgressBar* prgProgress = nullptr;
    xpcmdbutton* cmdSaveChanges = nullptr;
    xpcmdbutton* cmdCloseWindow = nullptr;
    QLabel* labStatus = nullptr;
    QMenu* mCONTEXT = nullptr;
    QAction* mEDITACCOUNTID = nullptr;
    // The Pruning page.
    std::array<QRadioButton*, 6> optSelectAccounts{};
    QelTextBoxXP* txtValue = nullptr;
    QComboBox* cboJob = nullptr;
    xpcmdbutton* cmdDoIt = nullptr;
    ProgressBar* prgPrune = nullptr;

protected:
private:
    void BuildAccountsPage();
    void BuildPruningPage();
    void ConnectDeletionAndPruning();
    // Makes exactly the rows at these ascending positions the selected ones.
    void SelectOnly(const std::vector<int>& positions);
    void SetAccountControlsEnabled(bool enabled);
    // "Account #n (ID: id) selected.." for the row.
    void ShowSelectedStatus(const ListItem* row);
    // Drops the shown row: the edit boxes are emptied and write nowhere until a row is shown.
    void ForgetShownRow();
    // The row text and ACCOUNTID := id, the ID index following.
    void SetRowID(ListItem* row, const QString& id);
    // Takes away the characters that would break a line of accounts.txt;
    // true when the box had any (its text is then set again, cleaned).
    bool RefuseBadCharacters(QelTextBoxXP* box);
    // Starts the clock of the event passes of a long loop.
    void ResetEventPasses();
    void UnloadWindow() override;
    // Lets pending window events run now and then during a long loop.
    void PassEvents();
    void UploadCopies();

    AccountsCarry carry_;
    AccountIdIndex ids_;
    ListItem* shown_ = nullptr;
    qint64 lastEventPass_ = 0;
    // Counts removals of rows, so that a row pointer kept across a question
    // is known to be stale.
    quint64 rowRemovals_ = 0;
    bool locked_ = false;
    bool saved_ = false;
};

// Brings an open editor to the front, else shows "... loading ..." and opens
// one modally.
void OpenAccountEditor(QWidget* owner);
// The loaded editor as the main window's bring-to-front check takes it.
const QPointer<QWidget>* LoadedAccountEditor();

} // namespace velkor
