#pragma once
// The tracker listing window: the server's listing details, kept in
// [Tracker Information], and the announcement online or offline through the
// browser.

#include <QDialog>
#include <QHash>

#include <functional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;

namespace velkor {

class ImageList;
class MultiRule;
class QelTextBoxXP;
class Toolbar;
class ToolbarButton;
class xpcmdbutton;

class wTracker : public QDialog {
    Q_OBJECT
public:
    explicit wTracker(QWidget* parent = nullptr);

    // The load, run once before the window shows.
    void Form_Load();

    bool ValidateServerInfo(bool bQuiet);
    void EnablePublishing();
    void GenerateKeyCode();
    // False, the user told, when the settings file did not take every value.
    bool SaveTrackerInformation();
    void DoServerPublish(int Mode);

    void cmdSaveChanges_Click();
    void cmdCloseWindow_Click();
    void cmdServerOnline_Click();
    void cmdServerOffline_Click();
    void tbrMain_ButtonClick(ToolbarButton* button);

    QLabel* imgHeader = nullptr;
    QLabel* labHeader = nullptr;
    MultiRule* HRule[3] = {nullptr, nullptr, nullptr};
    ImageList* imlToolbar = nullptr;
    Toolbar* tbrMain = nullptr;
    QFrame* fraContainer[2] = {nullptr, nullptr}; // 0 "_additional", 1 "_basic"
    QGroupBox* fraFrame[9] = {};
    QelTextBoxXP* txtName = nullptr;
    QelTextBoxXP* txtServerDescriptionShort = nullptr;
    QelTextBoxXP* txtAdminName = nullptr;
    QComboBox* cboIP = nullptr;
    QelTextBoxXP* txtPort = nullptr;
    QelTextBoxXP* txtServerDescriptionLong = nullptr;
    QelTextBoxXP* txtRegWeb = nullptr;
    QelTextBoxXP* txtEMail = nullptr;
    QelTextBoxXP* txtLocation = nullptr;
    QelTextBoxXP* txtLangType = nullptr;
    QLabel* labLangType = nullptr;
    xpcmdbutton* cmdServerOnline = nullptr;
    xpcmdbutton* cmdServerOffline = nullptr;
    xpcmdbutton* cmdSaveChanges = nullptr;
    xpcmdbutton* cmdCloseWindow = nullptr;

private:
    void BuildBasicPage();
    void BuildAdditionalPage();
    QGroupBox* AddFrame(int index, QWidget* page, const QString& caption, int top);
    void SetupTrackerToolbar();
    bool CheckIPClass(const QString& address);
    // Text the settings file cannot hold is refused where it is typed: the
    // box goes back to what it held and the user is told why.
    void RefuseUnstorableText(QWidget* box, const QString& text, const std::function<void(const QString&)>& restore);

    QHash<QWidget*, QString> storable_;
    bool restoring_ = false;
};

// The main window's Tracker button: the window, loaded and shown modally.
void OpenTrackerWindow(QWidget* owner);

// Fills the combo box with the machine's addresses, then "localhost" and the
// host name, and selects the first.
void ListLocalAddresses(QComboBox* combo);

} // namespace velkor
