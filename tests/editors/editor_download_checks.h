#pragma once
// What the Account and Character Editors share about their downloads: how
// a download is made to fail and what the window then says, and what the
// window shows and does while its download is held and a close is asked for.

#include "core/settings.h"
#include "editors/accounts/database_window.h"
#include "net/ftp_client.h"
#include "support/ftp_server.h"
#include "support/widget_input.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace velkor::test {

struct FailedDownloadCase {
    const char* name;
    bool wrongPassword; // else another transfer holds the connection
    bool localFiles;    // the configured accounts.txt and players.txt exist
    const char* reason; // how the reason in brackets begins
    const char* ending;
};
inline constexpr FailedDownloadCase kFailedDownloadCases[] = {
    {"a wrong password, no local files", true, false, "530 ", "), and there is no local accounts.txt to show.."},
    {"another transfer under way", false, true, "another FTP transfer is under way)",
     "); the local files are shown.."},
};

// Runs open (the window's opening) with accounts.txt's download failing as
// the case says, and without the local files when it says so.
inline void OpenWithFailingDownload(const FailedDownloadCase& c, const std::function<void()>& open) {
    if (!c.localFiles) {
        QFile::remove(AccountsFile);
        QFile::remove(PlayersFile);
    }
    if (c.wrongPassword) FtpSetLogin(FtpHost, FtpUsername, QStringLiteral("Not-The-Pa55word-4410"));
    {
        std::optional<FtpExclusiveUse> transfer;
        if (!c.wrongPassword) transfer.emplace();
        open();
    }
    FtpSetLogin(FtpHost, FtpUsername, FtpPassword);
}

// The server's file and the server's reason, never the local path's "file not found".
inline void ExpectFailedDownloadStatus(const FailedDownloadCase& c, const QLabel* status) {
    const QString text = status->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Couldn't download accounts.txt from the FTP server (") + c.reason))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1String(c.ending))) << text.toStdString();
    EXPECT_EQ(status->toolTip(), text);
}

// What is left of an opening closed during its download: no modal loop, no
// box, no players.txt fetched for it, no copy.
inline void ExpectNothingLeftOfTheOpening(const QStringList& modalsOpened, int boxes, const QString& playersName,
                                          const QString& privateDir) {
    EXPECT_TRUE(modalsOpened.isEmpty());
    EXPECT_EQ(boxes, 0);
    EXPECT_FALSE(FtpLogTexts().contains("Attempting to download: " + playersName));
    const QStringList copies = QDir(privateDir).entryList({QStringLiteral("velkor_temp*")}, QDir::Files);
    EXPECT_TRUE(copies.isEmpty()) << copies.join(u' ').toStdString();
}

// What an editor showed while its first download was held.
struct HeldOpening {
    bool shown = false;
    bool blocked = false;
    bool bar = false;
    bool openAfterAsking = false;
    QString statusBefore;
    QString statusAfter;

    // Looks at the window, asks it to close by the close box or by Cancel
    // Changes, and lets the window say what it waits for.
    void Observe(DatabaseEditorWindow* editor, const QLabel* status, QWidget* cancel, bool closeBox) {
        shown = editor->isVisible() && editor->isModal();
        blocked = editor->Busy() && editor->cursor().shape() == Qt::WaitCursor;
        statusBefore = status->text();
        const auto* busyBar = editor->findChild<QProgressBar*>(QStringLiteral("prgDownloading"));
        bar = busyBar && busyBar->isVisible();
        if (closeBox)
            editor->close();
        else
            Click(cancel);
        openAfterAsking = editor->isVisible();
        QTest::qWait(300);
        statusAfter = status->text();
    }
    // Shown, modal, busy, saying what it downloads; still open once asked
    // to close, and saying that it closes when the download has ended.
    void Expect() const {
        EXPECT_TRUE(shown);
        EXPECT_TRUE(blocked);
        EXPECT_TRUE(bar);
        EXPECT_EQ(statusBefore, "Downloading accounts.txt from the FTP server..");
        EXPECT_TRUE(openAfterAsking);
        EXPECT_EQ(statusAfter, "The window closes once the download of accounts.txt has ended..");
    }
};

} // namespace velkor::test
