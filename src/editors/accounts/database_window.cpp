#include "editors/accounts/database_window.h"

#include "core/general.h"
#include "core/settings.h"
#include "remote/ftp_transfer.h"
#include "ui/loading.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace velkor {
namespace {

constexpr int kCloseWatchMilliseconds = 100;
constexpr qsizetype kStatusReasonLength = 45;

// Stands in for the empty list while a download runs: what is downloaded,
// over a busy bar (the server does not say how far it has got).
class DownloadIndicator : public QWidget {
public:
    explicit DownloadIndicator(QWidget* area) : QWidget(area->parentWidget()) {
        setObjectName(QStringLiteral("downloadIndicator"));
        setGeometry(area->geometry());
        setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(this);
        layout->addStretch();
        label_ = new QLabel(this);
        label_->setObjectName(QStringLiteral("labDownloading"));
        label_->setAlignment(Qt::AlignCenter);
        label_->setWordWrap(true);
        layout->addWidget(label_);
        auto* bar = new QProgressBar(this);
        bar->setObjectName(QStringLiteral("prgDownloading"));
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        layout->addWidget(bar);
        layout->addStretch();
        raise();
        show();
    }
    void SetText(const QString& text) {
        label_->setText(text);
        label_->repaint();
    }

private:
    QLabel* label_ = nullptr;
};

} // namespace

DatabaseEditorWindow::DatabaseEditorWindow(QWidget* parent) : QDialog(parent) {}

DatabaseEditorWindow::~DatabaseEditorWindow() = default;

bool DatabaseEditorWindow::ShowAndFetchDatabaseCopies(QWidget* area,
                                                      const std::function<void(const QString&)>& status) {
    {
        const WindowRoutine opening(this, CloseWhileRunning::kWaits, RoutineInput::kBlocked);
        ShowAndFetch(opening, area, status);
    }
    // A close held back meanwhile has been carried out now.
    return !unloaded_;
}

void DatabaseEditorWindow::ShowAndFetch(const WindowRoutine& opening, QWidget* area,
                                        const std::function<void(const QString&)>& status) {
    show();
    raise();
    activateWindow();
    // The window now says what it does: the main window's label has done its part.
    ShowLoading(false);
    repaint();
    QCoreApplication::processEvents();
    if (opening.CloseWaiting()) return;
    if (!FtpEnabled) {
        files_.Fetch();
        return;
    }

    DownloadIndicator indicator(area);
    QString file;
    const auto say = [&] {
        status(opening.CloseWaiting()
                   ? QStringLiteral("The window closes once the download of ") + file + QStringLiteral(" has ended..")
                   : QStringLiteral("Downloading ") + file + QStringLiteral(" from the FTP server.."));
    };
    // A close asked for is held back until the download ends: the window says so at once.
    QTimer closeWatch;
    closeWatch.setInterval(kCloseWatchMilliseconds);
    bool closeSaid = false;
    QObject::connect(&closeWatch, &QTimer::timeout, [&] {
        if (closeSaid || !opening.CloseWaiting()) return;
        closeSaid = true;
        say();
    });
    closeWatch.start();
    CopyDownloadSteps steps;
    steps.starting = [&](int kind) {
        file = FtpBareName(kind);
        indicator.SetText(QStringLiteral(".. downloading ") + file + QStringLiteral(" .."));
        say();
    };
    steps.stopWanted = [&] { return opening.CloseWaiting(); };
    files_.Fetch(steps);
}

QString DatabaseEditorWindow::FailedDownloadStatus() const {
    if (!FtpEnabled || files_.FromServer()) return QString();
    // The status line holds three short lines: a long reason is cut at a
    // word (the FTP Log has it whole).
    QString reason = files_.FailureReason();
    if (reason.size() > kStatusReasonLength) {
        const qsizetype blank = reason.lastIndexOf(u' ', kStatusReasonLength);
        reason = reason.left(blank > 0 ? blank : kStatusReasonLength) + QStringLiteral("..");
    }
    const QString start =
        QStringLiteral("Couldn't download ") + files_.FailedFile() + QStringLiteral(" from the FTP server (") + reason;
    return HasFilesToLoad() ? start + QStringLiteral("); the local files are shown..")
                            : start + QStringLiteral("), and there is no local accounts.txt to show..");
}

bool DatabaseEditorWindow::HasFilesToLoad() const {
    return !FtpEnabled || files_.FromServer() || FileExists(files_.Accounts());
}

void DatabaseEditorWindow::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    files_.GiveBackPaths();
    UnloadWindow();
}

void DatabaseEditorWindow::CloseWindow() {
    closing_ = true;
    close();
}

// A close asked for while a routine runs never gets here: the routine holds
// it back or refuses it.
void DatabaseEditorWindow::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        // The close box drops the changes as Cancel Changes does.
        closing_ = true;
        files_.Delete();
    }
    Unload();
    QDialog::closeEvent(event);
}

void DatabaseEditorWindow::keyPressEvent(QKeyEvent* event) {
    // Escape does not throw the edits away; only Cancel Changes and the close box do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace velkor
