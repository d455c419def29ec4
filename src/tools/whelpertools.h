#pragma once
// The Helper Tools window: backups of accounts.txt and players.txt into
// dated folders under the backup location (made, listed, restored and
// removed here), and the players' sign-up requests on the Registration page.
// Modeless; one instance at a time.

#include <QDialog>
#include <QPointer>

#include <array>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QTcpSocket;

namespace velkor {

class HttpDownload;
class ImageList;
class ListItem;
class ListView;
class MultiRule;
class QelTextBoxXP;
class Toolbar;
class ToolbarButton;
class wAccountsEditor;
class xpcmdbutton;

class wHelperTools : public QDialog {
    Q_OBJECT
public:
    // Builds the window and runs its load.
    explicit wHelperTools(QWidget* parent = nullptr);
    ~wHelperTools() override;

    // The loaded window, or null.
    static wHelperTools* Instance();

    // Rebuilds the backup list from the backup location.
    void ScanBackups();
    // Makes one backup named sName of the chosen databases.
    void CreateBackup(const QString& sName, bool bBackupAccounts, bool bBackupPlayers);
    // The FTP branch: the downloads become the backup only when all came whole.
    void CreateBackupFromServer(const QString& sName, const QString& location, const QString& folderName,
                                bool bBackupAccounts, bool bBackupPlayers);
    // Restores the chosen databases from the folder (ending in the separator).
    void RestoreBackup(const QString& sBackupDir, bool bBackupAccounts, bool bBackupPlayers);
    // Removes every checked backup.
    void RemoveBackup();
    // The status line's caption and tooltip, repainted at once.
    void SetStatus(const QString& text);

    // Lists the requests of the downloaded file.
    void LoadRegistrations();
    // Checks the requests whose user name is free and storable, unchecks the others.
    void ValidateRegistrations();
    void ClearRegistrationFields();
    void SetRegistrationFieldsEnabled(bool enabled);

    // The backup location as the window uses it: BackupLocation with a
    // trailing separator; "" when none is set.
    static QString BackupFolderRoot();
    // The private file the window downloads into; deleted on load and close.
    const QString& DownloadFile() const { return downloadFile_; }

    // Event handlers.
    void SetupHelperToolsToolbar();
    void UpdateBackupButtons();
    void tbrMain_ButtonClick(ToolbarButton* button);
    void cmdCreateBackup_Click();
    void cmdRestoreBackup_Click();
    void cmdRemoveBackups_Click();
    void cmdBackupMenu_Click();
    void mAccounts_Click(bool checked);
    void mPlayers_Click(bool checked);
    void lvwBackups_ItemCheck(ListItem* row);
    void lvwBackups_DblClick();
    void cmdBrowseBackupDir_Click();
    void txtBackupLocation_Change();
    void cmdCloseWindow_Click();
    // The Registration page.
    void cmdConnect_Click();
    void sckSocket_Connect();
    void sckSocket_DataArrival();
    void sckSocket_Close();
    void sckSocket_Error(const QString& description);
    void lvwRegistrations_ItemClick(ListItem* row);
    void lvwRegistrations_ItemCheck(ListItem* row);
    void txtName_Change();
    void txtUser_Change();
    void txtPassword_Change();
    void txtMsg_Change();
    void cmdValidateRequests_Click();
    void cmdImportIntoAccounts_Click();
    void cmdDeleteRegFile_Click();
    // The request row the boxes show and write into; null when none.
    ListItem* ShownRequest() const { return shownRequest_; }

    QLabel* imgHeader = nullptr;
    QLabel* labHeader = nullptr;
    std::array<MultiRule*, 3> HRule{};
    Toolbar* tbrMain = nullptr;
    ImageList* imlImages = nullptr;
    // 1 the Backup page ("_backup"), 0 the Registration page ("_registration").
    std::array<QFrame*, 2> fraContainer{};
    QLabel* imgStatus = nullptr;
    QLabel* labStatus = nullptr;
    xpcmdbutton* cmdCloseWindow = nullptr;

    // The Backup page.
    QGroupBox* fraBackupDirectory = nullptr;
    QelTextBoxXP* txtBackupLocation = nullptr;
    xpcmdbutton* cmdBrowseBackupDir = nullptr;
    QGroupBox* fraCurrentBackups = nullptr;
    ListView* lvwBackups = nullptr;
    xpcmdbutton* cmdCreateBackup = nullptr;
    xpcmdbutton* cmdRestoreBackup = nullptr;
    xpcmdbutton* cmdRemoveBackups = nullptr;
    xpcmdbutton* cmdBackupMenu = nullptr;
    QMenu* mBackupOptions = nullptr;
    QAction* mAccounts = nullptr;
    QAction* mPlayers = nullptr;

    // The Registration page.
    QLabel* labRegistrations = nullptr;
    ListView* lvwRegistrations = nullptr;
    QFrame* picRegBoxes = nullptr;
    QLabel* labName = nullptr;
    QLabel* labUser = nullptr;
    QLabel* labPassword = nullptr;
    QLabel* labMsg = nullptr;
    QelTextBoxXP* txtName = nullptr;
    QelTextBoxXP* txtUser = nullptr;
    QelTextBoxXP* txtPassword = nullptr;
    QelTextBoxXP* txtMsg = nullptr;
    xpcmdbutton* cmdConnect = nullptr;
    xpcmdbutton* cmdValidateRequests = nullptr;
    xpcmdbutton* cmdImportIntoAccounts = nullptr;
    xpcmdbutton* cmdDeleteRegFile = nullptr;
    QTcpSocket* sckSocket = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildBackupPage();
    void BuildRegistrationPage();
    // Stores a box's text into the shown request's field.
    void StoreRequestField(const QString& key, const QString& value);
    void UpdateImportButton();
    void LoadHelperTools();
    void DeleteOwnTempFiles();

    QString downloadFile_;
    HttpDownload* download_ = nullptr;
    ListItem* shownRequest_ = nullptr;
};

// Shows the loaded Account Editor, or loads one and shows it modeless.
wAccountsEditor* OpenAccountEditorModeless();

} // namespace velkor
