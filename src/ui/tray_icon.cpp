/*
 * Wraps a QSystemTrayIcon that is created on the first successful Add, turning its activations
 * into the mouse-event codes. Availability comes from the platform unless a test has set the
 * override.
 */
#include "ui/tray_icon.h"

#include <QSystemTrayIcon>

namespace velkor {
namespace {
// -1 asks the platform; 0 or 1 force an absent or present notification area.
int availabilityOverride = -1;
}

void TrayIcon::SetAvailabilityOverride(int available) { availabilityOverride = available; }

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {}

TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::Add(const QIcon& icon, const QString& tip) {
    const bool available =
        availabilityOverride >= 0 ? availabilityOverride == 1 : QSystemTrayIcon::isSystemTrayAvailable();
    if (!available) return false;
    // Created once and reused: a later Add only changes the icon and tip, so the activated
    // connection is made a single time.
    if (!icon_) {
        icon_ = new QSystemTrayIcon(this);
        connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                emit Activated(kTrayDoubleClick);
            else if (reason == QSystemTrayIcon::Context)
                emit Activated(kTrayRightButtonUp);
        });
    }
    icon_->setIcon(icon);
    icon_->setToolTip(tip);
    icon_->show();
    shown_ = true;
    return true;
}

void TrayIcon::Remove() {
    // Hidden rather than deleted, so a later Add can show it again; the destructor calls this too.
    if (icon_) icon_->hide();
    shown_ = false;
}

bool TrayIcon::IsShown() const { return shown_; }

} // namespace velkor
