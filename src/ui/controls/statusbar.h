#pragma once
// A status bar of panels, each with a key and a text.
//
//     stbStatus->AddPanel("_general", "Loading ...");
//     stbStatus->SetPanelText("_general", "Loaded 1,234 items");

#include <QHash>
#include <QStatusBar>
#include <QString>

#include <vector>

class QLabel;
class QRect;

namespace velkor {

// A window's status line: a label at place whose text wraps onto a further
// line rather than run on under the controls beside it, centred on the
// label's height. Places two lines high hold every status the windows give.
QLabel* NewStatusLine(QWidget* parent, const QString& name, const QString& text, const QRect& place);

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    // Appends a panel; returns its 1-based number. A key already present
    // keeps its first panel for look-ups by key.
    int AddPanel(const QString& key, const QString& text = QString());
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    // "" for a key or number without a panel; setting those does nothing.
    QString PanelText(const QString& key) const;
    QString PanelText(int number) const;
    void SetPanelText(const QString& key, const QString& text);
    void SetPanelText(int number, const QString& text);
    QLabel* Panel(int number) const;

private:
    std::vector<QLabel*> panels_;
    QHash<QString, int> keys_;
};

} // namespace velkor
