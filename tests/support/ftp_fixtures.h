#pragma once
// Real FTP servers on 127.0.0.1 for the tests, without windows: Debian's
// pyftpdlib and vsftpd, each serving a fresh root that holds a small Durnap
// installation at "/durnap", and a relay in front of a server's control
// port that holds back or loses chosen replies. Each runs as a program of
// its own, ended by its process id.

#include "support/test_env.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QProcess;

namespace velkor::test {

// The databases the fixtures' installations start with (as stored on the
// server: LF line ends, a few bytes beyond ASCII).
QByteArray SampleAccountsBytes();
QByteArray SamplePlayersBytes();
QByteArray SampleMonstersBytes();

// What every test server offers.
class TestFtpServer {
public:
    virtual ~TestFtpServer() = default;
    // Lays out the root and starts the server; false (with a test failure)
    // when it does not listen within a few seconds.
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    virtual const char* Kind() const = 0; // "pyftpdlib", "vsftpd"

    virtual QString User() const = 0;
    virtual QString Password() const = 0;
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
    virtual QByteArray Log() const = 0;
    // Writes a file (a local path under Root()) that the server may then
    // replace or remove, with its directories.
    virtual void Put(const QString& path, const QByteArray& bytes) const;

protected:
    // Writes the sample installation (CVS or v1.10 layout) under Root().
    void LayOutDurnap();
    bool v110_ = false;
    QString root_;
    int port_ = 0;
};

struct FtpServerOptions {
    QString user = QStringLiteral("durnap-admin");
    // Distinctive, so a test can look for it in everything the program shows.
    QString password = QStringLiteral("Zq7-velvet-OTTER-551");
    bool v110 = false;                                  // data/ and config/ instead of etc/ and cfg/
    qint64 dropAfter = -1;                              // cut the session once a transfer has moved this many bytes
    QString permissions = QStringLiteral("elradfmwMT"); // pyftpdlib's letters; "f" is renaming
    double idleTimeout = 0; // seconds without a command after which the server says 421 and hangs up
    int throttle = 0;       // bytes a second each data connection moves each way; 0 is no limit
    // Where the login starts, as a server without a chroot puts a user in
    // his home directory; "" is "/".
    QString home;
};

// A server that hangs up ("421") on a client idle for a second, as real
// servers do after a few minutes.
FtpServerOptions HangingUpWhenIdle();

// pyftpdlib run by /usr/bin/python3 on a free port.
class FtpServer : public TestFtpServer {
public:
    explicit FtpServer(FtpServerOptions options = {});
    ~FtpServer() override;
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    bool Start() override;
    void Stop() override;
    const char* Kind() const override { return "pyftpdlib"; }
    QString User() const override { return options_.user; }
    QString Password() const override { return options_.password; }
    QByteArray Log() const override;

    const FtpServerOptions& Options() const { return options_; }

    // From now on the server does not answer a download or upload (or the
    // commands named, such as "PASS" or "CWD") until ReleaseTransfers;
    // TransferHeld tells that one is waiting.
    void HoldTransfers(const QStringList& commands = {});
    void ReleaseTransfers();
    bool TransferHeld() const;

private:
    FtpServerOptions options_;
    QString logFile_;
    QString holdFile_;
    std::unique_ptr<QProcess> process_;
};

struct VsftpdOptions {
    // vsftpd's own line-end conversion of TYPE A transfers, both ways.
    bool asciiConversion = false;
    bool v110 = false;
};

// Debian's /usr/sbin/vsftpd in the foreground, with a configuration of its
// own: anonymous login (no real user is needed) chrooted to a fresh root,
// uploads, directories, renames and deletions allowed. The Durnap files
// belong to the "ftp" user that vsftpd works as, so a directory of mode 555
// or a file of mode 444 really refuses, even when the tests run as root.
class VsftpdServer : public TestFtpServer {
public:
    explicit VsftpdServer(VsftpdOptions options = {});
    ~VsftpdServer() override;
    VsftpdServer(const VsftpdServer&) = delete;
    VsftpdServer& operator=(const VsftpdServer&) = delete;

    // Why vsftpd cannot run here ("" when it can): it must be installed, and
    // it starts only as root with its "ftp" user present.
    static QString Unavailable();

    bool Start() override;
    void Stop() override;
    const char* Kind() const override { return "vsftpd"; }
    QString User() const override { return QStringLiteral("anonymous"); }
    QString Password() const override { return QStringLiteral("Zq7-velvet-OTTER-551"); }
    QByteArray Log() const override;
    void Put(const QString& path, const QByteArray& bytes) const override;
    // Gives a file or directory under Root() to vsftpd's user, with a mode.
    void Own(const QString& path, int mode) const;

private:
    bool StartOnce();
    VsftpdOptions options_;
    QString configDir_;
    std::unique_ptr<QProcess> process_;
};

// What the relay does to the reply-th reply that follows the occurrence-th
// time a client sends `command`.
struct FtpRelayRule {
    enum Action { kHold, kDrop, kCut, kTruncate };
    QString command;
    int occurrence = 1;
    int reply = 1;
    Action action = kHold;
    double seconds = 0; // kHold: how long the reply is held back; kTruncate: the bytes passed on
};
// kHold: the reply comes `seconds` late. kDrop: the connection is closed in
// place of the reply (the server has carried the command out). kCut: the
// connection is closed when the command comes, before the server sees it.
// kTruncate: the reply is cut after a number of bytes, and the connection
// with it.
FtpRelayRule HoldReply(const QString& command, double seconds, int reply = 1);
FtpRelayRule TruncateReply(const QString& command, int bytes, int reply = 1);
FtpRelayRule DropReply(const QString& command, int reply = 1);
FtpRelayRule CutAt(const QString& command);

// tests/support/ftp_relay.py in front of a server's control port. Passive
// data connections go straight to the server.
class FtpRelay {
public:
    FtpRelay(int upstreamPort, std::vector<FtpRelayRule> rules, qint64 dropAfterBytes = -1);
    ~FtpRelay();
    FtpRelay(const FtpRelay&) = delete;
    FtpRelay& operator=(const FtpRelay&) = delete;

    bool Start();
    void Stop();
    int Port() const { return port_; }
    QString HostPort() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    // What the relay did so far: "held RNTO", "released RNTO", "dropped
    // RNTO", "cut STOR", "truncated SIZE", "dropped after 300 bytes".
    QStringList Events() const;

private:
    int upstream_;
    std::vector<FtpRelayRule> rules_;
    qint64 dropAfter_;
    QString eventsFile_;
    int port_ = 0;
    std::unique_ptr<QProcess> process_;
};

} // namespace velkor::test
