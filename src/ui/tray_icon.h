#pragma once
// The notification-area icon. Activations arrive as the mouse-event numbers
// the main window's handler expects: 515 for a double click, 517 for the
// context (right button) release.

#include <QIcon>
#include <QObject>
#include <QString>

class QSystemTrayIcon;

namespace velkor {

inline constexpr int kTrayDoubleClick = 515;
inline constexpr int kTrayRightButtonUp = 517;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // Shows the icon; false when the desktop has no notification area.
    bool Add(const QIcon& icon, const QString& tip);
    void Remove();
    bool IsShown() const;

    // Tests stand in for a desktop that has a notification area.
    static void SetAvailabilityOverride(int available); // -1 real, 0 no, 1 yes

signals:
    void Activated(int mouseEvent);

private:
    QSystemTrayIcon* icon_ = nullptr;
    bool shown_ = false;
};

} // namespace velkor
