#pragma once
// The Server Setup window: the paths of the game's data archives in
// grf-files.txt and, for the CVS layout, a few switches and rate multipliers
// in login-server-config.txt and map-server-config.txt. Every change is
// written into its file at once; there is no Save button.

#include <QDialog>
#include <QSet>
#include <QString>

#include <array>

class QGroupBox;
class QLabel;

namespace velkor {

class ImageList;
class MultiRule;
class QelCheckBoxXP;
class QelTextBoxXP;
class Toolbar;
class ToolbarButton;
class xpcmdbutton;
struct ServerConfigResult;

// The forum page about the server's CVS version.
inline const QString kCvsVersionForumPage = QStringLiteral("http://forum.velkor.example.org/index.php?showtopic=10143");

class wServerSetup : public QDialog {
    Q_OBJECT
public:
    explicit wServerSetup(QWidget* parent = nullptr);

    // The window's load: counter, values from the files, what the layout allows.
    void LoadServerSetup();

    // Event handlers.
    void tbrMain_ButtonClick(ToolbarButton* button);
    void chkUsersCreateAccounts_Click();
    void chkEnableSuperGMs_Click();
    void chkJobChangeClasses_Click();
    void txtMultiplerBase_Change();
    void txtMultiplerJob_Change();
    void txtMultiplerDrop_Change();
    void cmdBrowseData_Click();
    void cmdAutoGetDataPath_Click();
    void cmdBrowseSData_Click();
    void cmdAutoGetSDataPath_Click();
    void labCVSOnly_Click();
    void cmdCloseWindow_Click();

    QLabel* picHeader = nullptr;
    QLabel* labHeader = nullptr;
    std::array<MultiRule*, 3> HRule{};
    ImageList* imlImages = nullptr;
    Toolbar* tbrMain = nullptr;
    std::array<QWidget*, 2> fraContainer{};

    // Basic Setup.
    QLabel* labDataFile = nullptr;
    QelTextBoxXP* txtData = nullptr;
    xpcmdbutton* cmdBrowseData = nullptr;
    xpcmdbutton* cmdAutoGetDataPath = nullptr;
    QLabel* labSDataFile = nullptr;
    QelTextBoxXP* txtSData = nullptr;
    xpcmdbutton* cmdBrowseSData = nullptr;
    xpcmdbutton* cmdAutoGetSDataPath = nullptr;
    QGroupBox* fraInformation = nullptr;
    QLabel* labInformation = nullptr;

    // Server Config.
    QelCheckBoxXP* chkUsersCreateAccounts = nullptr;
    QelCheckBoxXP* chkEnableSuperGMs = nullptr;
    QelCheckBoxXP* chkJobChangeClasses = nullptr;
    QGroupBox* fraMultipliers = nullptr;
    QelTextBoxXP* txtMultiplerBase = nullptr;
    QelTextBoxXP* txtMultiplerJob = nullptr;
    QelTextBoxXP* txtMultiplerDrop = nullptr;
    QLabel* labMultiplerBase = nullptr;
    QLabel* labMultiplerJob = nullptr;
    QLabel* labMultiplerDrop = nullptr;

    QLabel* labCVSOnly = nullptr;
    xpcmdbutton* cmdCloseWindow = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WriteSwitch(QelCheckBoxXP* box, const QString& key, const QString& defaultValue, const QString& file);
    void WriteMultiplier(QelTextBoxXP* box, const QString& key);
    // Sets the box back to what the file holds, which writes nothing.
    void ShowFileMultiplier(QelTextBoxXP* box, const QString& key);
    void BrowseArchive(QelTextBoxXP* box, const QString& key, const QString& title);
    void AutoArchive(QelTextBoxXP* box, const QString& key, const QString& archive, const QString& name);
    // Writes an archive's path; the box shows it only when it was written.
    bool WriteArchive(QelTextBoxXP* box, const QString& key, const QString& path);
    // Tells the user once per file while the window is open; true when the change was written.
    bool Written(const ServerConfigResult& result, const QString& file);
    // Tells the user, once per key while the window is open, that the file has no line to change.
    void TellMissingLine(const QString& key, const QString& file);

    QSet<QString> reportedFiles_;
    QSet<QString> reportedMissingLines_;
    bool showingFileValue_ = false;
    bool multiplierRefusalTold_ = false;
};

// Opens the window modally, owned by the given window.
void OpenServerSetup(QWidget* owner);

} // namespace velkor
