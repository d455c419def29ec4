#pragma once
// What a window shows while its saved files go to the server: every button
// of the window that does not act looks as disabled as it is, and a bar moves with the bytes
// sent, so that a long upload never looks stalled.

#include "net/ftp_client.h"
#include "ui/controls/command_button.h"
#include "ui/controls/progressbar.h"

#include <QPointer>

#include <vector>

class QWidget;

namespace velkor {

class UploadDisplay {
public:
    // What a close asked for during the upload comes to.
    enum class Close { kRefused, kWaits };
    // bar: the window's own progress bar; nullptr puts one along the
    // window's bottom edge for the upload. A close control stays usable
    // only when a close waits for the upload.
    UploadDisplay(QWidget* window, ProgressBar* bar, Close close = Close::kRefused);
    ~UploadDisplay();
    UploadDisplay(const UploadDisplay&) = delete;
    UploadDisplay& operator=(const UploadDisplay&) = delete;

    // Moves the bar; hand it to the transfer.
    FtpProgress Progress();
    ProgressBar* Bar() const { return bar_; }

private:
    QPointer<ProgressBar> bar_;
    bool ownBar_ = false;
    std::vector<QPointer<xpcmdbutton>> disabled_;
};

} // namespace velkor
