#pragma once
// A real FTP server on 127.0.0.1 for the tests: Debian's pyftpdlib run by
// /usr/bin/python3 on a free port, serving a fresh root that holds a small
// Durnap installation, ended by its process id.

#include "support/test_env.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QProcess;
class QTimer;

namespace velkor::test {

struct FtpServerOptions {
    QString user = QStringLiteral("durnap-admin");
    // Distinctive, so a test can look for it in everything the program shows.
    QString password = QStringLiteral("Zq7-velvet-OTTER-551");
    bool v110 = false;                                  // data/ and config/ instead of etc/ and cfg/
    qint64 dropAfter = -1;                              // cut the session once a transfer has moved this many bytes
    QString permissions = QStringLiteral("elradfmwMT"); // pyftpdlib's letters; "f" is renaming
    double idleTimeout = 0; // seconds without a command after which the server says 421 and hangs up
    int throttle = 0;       // bytes a second each data connection moves each way; 0 is no limit
};

// A server that hangs up ("421") on a client idle for a second, as real
// servers do after a few minutes.
FtpServerOptions HangingUpWhenIdle();

class FtpServer {
public:
    explicit FtpServer(FtpServerOptions options = {});
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    // Lays out the root and starts the server; false (with a test failure)
    // when it does not listen within a few seconds.
    bool Start();
    void Stop();

    const FtpServerOptions& Options() const { return options_; }
    int Port() const { return port_; }
    QString HostPort() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    // The server's "/" on the local disk, without a trailing separator.
    const QString& Root() const { return root_; }
    // The Durnap installation: "/durnap" to the server.
    QString DurnapDir() const { return root_ + QStringLiteral("/durnap"); }
    // The local path of a file the server shows as "/durnap/<relative>".
    QString DurnapFile(const QString& relative) const { return DurnapDir() + u'/' + relative; }
    // Where a database of the layout lives, relative to the Durnap directory.
    QString AccountsName() const;
    QString PlayersName() const;
    QString MonstersName() const;
    // Everything the server logged (commands and replies).
    QByteArray Log() const;

    // From now on the server does not answer a download or upload (or the
    // commands named, such as "PASS" or "CWD") until ReleaseTransfers;
    // TransferHeld tells that one is waiting.
    void HoldTransfers(const QStringList& commands = {});
    void ReleaseTransfers();
    bool TransferHeld() const;

private:
    FtpServerOptions options_;
    QString root_;
    QString logFile_;
    QString holdFile_;
    int port_ = 0;
    std::unique_ptr<QProcess> process_;
};

// The databases the fixture's installation starts with (as stored on the
// server: LF line ends, a few bytes beyond ASCII).
QByteArray SampleAccountsBytes();
QByteArray SamplePlayersBytes();
QByteArray SampleMonstersBytes();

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

// The program in FTP mode against the server: FtpEnabled, the layout, the
// stored login and FtpDirectory "/durnap".
void UseFtpServer(const FtpServer& server);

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
