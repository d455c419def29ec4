#pragma once
// The Settings window, and what it does apart from its controls: the values
// it saves and the order it writes them in, the server layout detection and
// the FTP login test.

#include <QDialog>
#include <QString>

#include <array>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace velkor {

class ImageList;
class MultiRule;
class QelCheckBoxXP;
class QelTextBoxXP;
class TreeNode;
class TreeView;
class xpcmdbutton;

// The window's values as its controls hold them.
struct SettingsForm {
    QString gameDirectory;
    QString durnapDirectory;
    bool maskPasswords = false;
    bool hideToSystray = false;
    bool writeUnixFormat = false;
    bool suppressRunningMsg = false;
    int durnapVersion = 0; // 0 v1.10, 1 CVS
    bool ftpEnabled = false;
    bool ftpDisplayLog = false;
    bool ftpStayConnected = false;
    QString ftpHost;
    QString ftpDirectory;
    QString ftpUsername;
    QString ftpPassword; // plain; scrambled only in the file
    bool registrationEnabled = false;
    QString registrationFilePath; // "host/path", without "http://"
    QString registrationScript;
    QString registrationKeyCode;
};

enum class SettingsSaveResult {
    kSaved,
    kBadRegistrationPath, // refused before anything was written
    kBadFtpPassword,      // the password cannot be stored; refused before anything was written
    kBadGameDirectory,    // the path cannot be stored (PathStorageRefusal); refused before anything was written
    kBadDurnapDirectory,  // the same for the Durnap directory
    kWriteFailed,         // a key could not be stored; the keys before it stay written
};

// The text with every "http://" removed, letter case ignored.
QString WithoutHttpPrefix(const QString& text);

// False when the registration is enabled and its path holds no "/".
bool RegistrationPathAcceptable(const SettingsForm& form);

// Where a save that failed stopped: the key that could not be stored and
// how many keys went in before it.
struct SettingsWriteStop {
    QString key;
    int written = 0;
};

// Writes every key of the form to the settings file in the window's order:
// the two paths, the flags, the layout, FTP mode and its login, then (when
// enabled) the registration keys, whose globals are set just before. A
// refused form writes nothing. Does not read the settings again. On
// kWriteFailed, stop (when given) says where the save stopped.
SettingsSaveResult WriteSettingsForm(const SettingsForm& form, SettingsWriteStop* stop = nullptr);

// The message for a save that stopped at stop: what went in and what did not.
QString SettingsSaveFailureText(const SettingsWriteStop& stop);

// The server layout that the directory holds: 0 when it has grf-files.txt
// (v1.10), 1 when it has cfg/grf-files.txt (CVS), -1 when neither (or the
// directory is empty). A directory without a trailing separator gets one.
int DetectDurnapLayout(const QString& directory);
// The detection's message for the layout found.
QString DurnapDetectionMessage(int layout);

// Tries the typed login and directory and lists every step in the FTP Log
// window (which it shows and empties first). The connection it makes is
// closed again, and the login stored for the transfers is the one from
// before the test. True when the login and the directory change worked.
bool RunFtpLoginTest(const QString& host, const QString& user, const QString& password, const QString& directory);

// The window is shown modally on the first run and modeless from the main
// window; it never deletes itself (a modeless opener sets WA_DeleteOnClose).
class wSettings : public QDialog {
    Q_OBJECT
public:
    explicit wSettings(QWidget* parent = nullptr);

    // Load of the window: the tree, the controls from the settings globals.
    void FillSettingsWindow();
    void SetupSettingsTree();
    // Detects the server layout in the typed directory and selects its
    // option; shows its message unless bQuiet.
    void DetectDurnapVersion(bool bQuiet);

    // Event handlers.
    void UpdateFtpControls();
    void TestFtpLogin();
    void RunVersionDetection();
    void BrowseGameDirectory();
    void BrowseServerDirectory();
    void ToggleRegistrationSettings();
    void SaveSettingsChanges();
    void CancelSettings();
    void ShowSettingsPage(TreeNode* node);

    // The form as the controls hold it now.
    SettingsForm CurrentForm() const;
    // True while the FTP login test runs.
    bool LoginTestRunning() const;

    QLabel* picHeader = nullptr;
    QLabel* labHeader = nullptr;
    MultiRule* linHeader = nullptr;
    TreeView* tvwSections = nullptr;
    ImageList* imlImages = nullptr;
    xpcmdbutton* cmdSaveChanges = nullptr;
    xpcmdbutton* cmdCloseWindow = nullptr;
    std::array<QFrame*, 5> fraContainer{};

    // Paths page.
    QGroupBox* fraDirectoryRagnarok = nullptr;
    QelTextBoxXP* txtDirectoryRagnarok = nullptr;
    xpcmdbutton* cmdBrowseRagnarok = nullptr;
    QLabel* labDirectoryRagnarok = nullptr;
    QGroupBox* fraDirectoryDurnap = nullptr;
    QelTextBoxXP* txtDirectoryDurnap = nullptr;
    xpcmdbutton* cmdBrowseDurnap = nullptr;
    QLabel* labDirectoryDurnap = nullptr;
    QGroupBox* fraDurnapVersion = nullptr;
    QLabel* labDurnapVersion = nullptr;
    std::array<QRadioButton*, 2> optDurnapVersion{};
    xpcmdbutton* cmdDetectDurnapVersion = nullptr;

    // Miscellaneous page.
    QelCheckBoxXP* chkMaskPasswordFields = nullptr;
    QelCheckBoxXP* chkHideToSystray = nullptr;
    QelCheckBoxXP* chkWriteInUnixMode = nullptr;
    QelCheckBoxXP* chkSuppressRunningMsg = nullptr;

    // Registrations page.
    QelCheckBoxXP* chkEnableRegistration = nullptr;
    QGroupBox* fraRegistrationFile = nullptr;
    QelTextBoxXP* txtRegistration_RegFilePath = nullptr;
    QLabel* labRegistration_RegFilePath = nullptr;
    QGroupBox* fraRegistrationScript = nullptr;
    QelTextBoxXP* txtRegistration_RegScript = nullptr;
    QLabel* labRegistration_RegScript = nullptr;
    QGroupBox* fraRegistration_KeyCode = nullptr;
    QelTextBoxXP* txtRegistration_KeyCode = nullptr;
    QLabel* labRegistration_KeyCode = nullptr;

    // FTP page.
    QLabel* picFTP = nullptr;
    QLabel* labFTPNote = nullptr;
    QGroupBox* fraFTP = nullptr;
    QelCheckBoxXP* chkFTP = nullptr;
    QLabel* labFTPHost = nullptr;
    QLabel* labFTPDirectory = nullptr;
    QLabel* labFTPUsername = nullptr;
    QLabel* labFTPPassword = nullptr;
    QelTextBoxXP* txtFTPHost = nullptr;
    QelTextBoxXP* txtFTPDirectory = nullptr;
    QelTextBoxXP* txtFTPUsername = nullptr;
    QelTextBoxXP* txtFTPPassword = nullptr;
    MultiRule* linFTP = nullptr;
    QelCheckBoxXP* chkFTPStayConnected = nullptr;
    QelCheckBoxXP* chkFTPDisplayLog = nullptr;
    xpcmdbutton* cmdFTPTest = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // The controls of each page, in their page frames.
    void BuildPathsPage();
    void BuildMiscellaneousPage();
    void BuildRegistrationsPage();
    void BuildFtpPage();
    void SetRegistrationControlsEnabled(bool enabled);
    void ShowPageByKey(const QString& key);
    void Unload();
    // stop: where the save stopped, when known.
    void SaveFailed(const std::optional<SettingsWriteStop>& stop);

    bool unloading_ = false;
};

} // namespace velkor
