#pragma once
// The FTP side of the window tests: the servers of ftp_fixtures.h, the rows
// of the FTP Log window, and a test with the program in FTP mode against a
// running server.

#include "support/ftp_fixtures.h"

#include <QElapsedTimer>

#include <functional>

class QTimer;

namespace velkor::test {

struct FtpLogRow {
    int icon = 0;
    QString time;
    QString text;
};

// Holds the server's transfers; once one has stalled, runs `during` from the
// window events that the waiting program lets run, then lets the transfer
// go on. Ran() says whether that happened within the wait.
class DuringHeldTransfer {
public:
    DuringHeldTransfer(FtpServer& server, std::function<void()> during, const QStringList& commands = {},
                       int waitMilliseconds = 15000);
    ~DuringHeldTransfer();
    DuringHeldTransfer(const DuringHeldTransfer&) = delete;
    DuringHeldTransfer& operator=(const DuringHeldTransfer&) = delete;
    bool Ran() const { return ran_; }

private:
    FtpServer& server_;
    std::function<void()> during_;
    std::unique_ptr<QTimer> poll_;
    QElapsedTimer waited_;
    int waitMilliseconds_;
    bool ran_ = false;
};

// The rows of the FTP Log window; empty when it is not loaded.
std::vector<FtpLogRow> FtpLogRows();
QStringList FtpLogTexts();

// A test with a running server and the program in FTP mode against it:
// FtpEnabled, the stored login, FtpDirectory "/durnap", short timeouts, and
// no connection left over from the test before.
class FtpTest : public ProgramTest {
protected:
    virtual FtpServerOptions ServerOptions() const { return {}; }
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<FtpServer> server;
};

// Puts the FTP module back to no connection and no login.
void ResetFtpState();

} // namespace velkor::test
