/*
 * Helpers for the FTP window tests. A timer runs a callback while the pyftpdlib server stalls a
 * transfer. Readers collect the FTP Log window's rows. The FtpTest fixture starts a server and
 * points the program's FTP globals at it.
 */
#include "support/ftp_server.h"

#include "support/child_process.h"

#include "core/settings.h"
#include "net/ftp_client.h"
#include "remote/wftplog.h"
#include "ui/controls/listview.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace velkor::test {

DuringHeldTransfer::DuringHeldTransfer(FtpServer& server, std::function<void()> during, const QStringList& commands,
                                       int waitMilliseconds)
    : server_(server),
      during_(std::move(during)),
      poll_(std::make_unique<QTimer>()),
      waitMilliseconds_(waitMilliseconds) {
    server_.HoldTransfers(commands);
    waited_.start();
    poll_->setInterval(20);
    // The timer fires from the event loop every 20 ms, so it only runs while the program under
    // test processes events. It is stopped before during_ runs, so the callback runs at most once.
    // Once the wait runs out, the transfer is released without it.
    QObject::connect(poll_.get(), &QTimer::timeout, [this] {
        if (server_.TransferHeld()) {
            poll_->stop();
            ran_ = true;
            during_();
            server_.ReleaseTransfers();
        } else if (waited_.elapsed() > waitMilliseconds_) {
            poll_->stop();
            server_.ReleaseTransfers();
        }
    });
    poll_->start();
}

// Releases again in case the timer never fired, so the server is not left holding.
DuringHeldTransfer::~DuringHeldTransfer() {
    poll_->stop();
    server_.ReleaseTransfers();
}

std::vector<FtpLogRow> FtpLogRows() {
    std::vector<FtpLogRow> rows;
    wFTPLog* window = wFTPLog::Instance();
    if (!window) return rows;
    // ListView items are numbered from 1; Text() is the time column and SubItem(1) the message.
    for (int i = 1; i <= window->lvwLog->Count(); ++i) {
        const ListItem* row = window->lvwLog->Item(i);
        rows.push_back({row->Tag().toInt(), row->Text(), row->SubItem(1)});
    }
    return rows;
}

QStringList FtpLogTexts() {
    QStringList texts;
    for (const FtpLogRow& row : FtpLogRows()) texts << row.text;
    return texts;
}

void ResetFtpState() { ResetFtpModule({5, 10, 10}); }

void FtpTest::SetUp() {
    ProgramTest::SetUp();
    ResetFtpState();
    server = std::make_unique<FtpServer>(ServerOptions());
    // ASSERT_TRUE returns from SetUp on failure, so the globals below are set only when the server
    // is listening; FtpHost needs its port.
    ASSERT_TRUE(server->Start());
    IsDurnapV110 = server->Options().v110;
    FtpEnabled = true;
    FtpHost = server->HostPort();
    FtpUsername = server->Options().user;
    FtpPassword = server->Options().password;
    FtpDirectory = QStringLiteral("/durnap");
    FtpSetLogin(FtpHost, FtpUsername, FtpPassword);
}

void FtpTest::TearDown() {
    UnloadFtpLogWindow();
    ResetFtpState();
    if (server) server->Stop();
    ProgramTest::TearDown();
}

} // namespace velkor::test
