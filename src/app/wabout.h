#pragma once
// The About window: the version, the compile date, an introduction, the
// disclaimer, the donation request and the web links.

#include <QDialog>

class QLabel;

namespace velkor {

class HyperLink;
class MultiRule;
class xpcmdbutton;

class wAbout : public QDialog {
    Q_OBJECT
public:
    explicit wAbout(QWidget* parent = nullptr);

    // The load.
    void ShowAboutInfo();
    void CloseAbout();
    void OpenDonationPage();

    QLabel* imgHeader = nullptr;
    QLabel* labHeader = nullptr;
    QLabel* labVersion = nullptr;
    QLabel* imgDonate = nullptr;
    HyperLink* lnkDurnapSuite = nullptr;
    HyperLink* lnkOtherSite = nullptr;
    HyperLink* lnkDurnapProject = nullptr;
    HyperLink* lnkRagnarokOnline = nullptr;
    MultiRule* HRule[2] = {nullptr, nullptr};
    xpcmdbutton* cmdCloseWindow = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The main window's About button: the window, loaded and shown modally.
void OpenAboutBox(QWidget* owner);

} // namespace velkor
