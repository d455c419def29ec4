#pragma once
// The FTP Log window, where every FTP step is listed.

#include <QPointer>
#include <QString>
#include <QWidget>

namespace velkor {

class ImageList;
class ListView;

class wFTPLog : public QWidget {
    Q_OBJECT
public:
    explicit wFTPLog(QWidget* parent = nullptr);
    ~wFTPLog() override;

    // The loaded window, or null.
    static wFTPLog* Instance();

    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void lvwLog_DblClick();

    // One row: the time, the icon (1 to 4, also kept as the row's Tag) and
    // the text; the list scrolls to it.
    void AddLogRow(int icon, const QString& text);
    void ClearLog();
    // The time column's width in twips: wide enough for the icon and the seconds.
    int TimeColumnWidth() const { return timeColumn_; }

    ListView* lvwLog = nullptr;
    ImageList* imlImages = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool unloaded_ = false;
    int timeColumn_ = 0;
};

// Shows the window (modeless), loading it first when it is not loaded.
void ShowFtpLogWindow();
// Unloads the window when it is loaded.
void UnloadFtpLogWindow();
// Adds a row to the loaded window and lets pending window events run.
void AddFtpLogRow(int icon, const QString& text);
// Empties the list of the loaded window.
void ClearFtpLog();

} // namespace velkor
