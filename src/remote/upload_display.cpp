#include "remote/upload_display.h"

#include "ui/controls/command_button.h"
#include "ui/controls/progressbar.h"
#include "ui/input_blocker.h"

#include <QWidget>

namespace velkor {
namespace {
constexpr int kSteps = 1000; // the bar counts thousandths: files may pass the range of an int
constexpr int kOwnBarHeight = 16;
} // namespace

UploadDisplay::UploadDisplay(QWidget* window, ProgressBar* bar, Close close) : bar_(bar) {
    for (xpcmdbutton* button : window->findChildren<xpcmdbutton*>()) {
        // A close control whose close waits for the upload keeps acting.
        if (!button->isEnabled() || (close == Close::kWaits && IsCloseControl(button))) continue;
        button->SetEnabled(false);
        disabled_.emplace_back(button);
    }
    if (!bar_) {
        bar_ = new ProgressBar(window);
        bar_->setObjectName(QStringLiteral("prgUpload"));
        bar_->setGeometry(0, window->height() - kOwnBarHeight, window->width(), kOwnBarHeight);
        ownBar_ = true;
    }
    bar_->SetMax(kSteps);
    bar_->SetValue(0);
    bar_->show();
    bar_->raise();
}

UploadDisplay::~UploadDisplay() {
    if (bar_) {
        bar_->hide();
        if (ownBar_) bar_->deleteLater();
    }
    // The buttons that were usable before are usable again.
    for (const QPointer<xpcmdbutton>& button : disabled_)
        if (button) button->SetEnabled(true);
}

FtpProgress UploadDisplay::Progress() {
    QPointer<ProgressBar> bar = bar_;
    return [bar](qint64 done, qint64 total) {
        if (!bar || total <= 0) return;
        bar->SetValue(static_cast<int>(std::min<qint64>(done, total) * kSteps / total));
    };
}

} // namespace velkor
