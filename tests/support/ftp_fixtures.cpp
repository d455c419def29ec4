/*
 * Builds and runs the FTP test servers and the control-port relay as child programs. TestFtpServer
 * writes the sample Durnap files under a fresh root in the CVS or the v1.10 layout. FtpServer and
 * FtpRelay start Python scripts that print their port as the first line of output. VsftpdServer
 * writes a vsftpd configuration for a port it picked and waits for the greeting there. Each Stop
 * ends its child and drops it, and each destructor calls Stop, so stopping twice is harmless.
 * Holding transfers is signalled through files: HoldTransfers creates the hold file and pyftpdlib
 * leaves a ".held" file beside it.
 */
#include "support/ftp_fixtures.h"

#include "support/child_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkor::test {

// Tab-separated rows with LF line ends; the last row's second field holds bytes beyond ASCII.
QByteArray SampleAccountsBytes() {
    return QByteArray(
        "0\ts1\tp1\t-\tS\t0\n"
        "2000000\tfirstuser\tsecret1\t2024-01-05 10:00:00.000\tM\t12\n"
        "2000001\tkim\xAC\xB1\xE8\tpw2\t-\tF\t0\n");
}

// One character for each sample account (2000000 and 2000001 lead the second field); the first
// name ends in a byte beyond ASCII.
QByteArray SamplePlayersBytes() {
    return QByteArray(
        "150000\t2000000,0\tHero\xAC\t0,10,5\t100,100,50,50\n"
        "150001\t2000001,0\tMage\t2,20,8\t200,200,80,80\n");
}

QByteArray SampleMonstersBytes() {
    return QByteArray(
        "1002,PORING,Poring,1,50,0,2,1\n"
        "1113,DROPS,Drops,3,55,0,4,3\n");
}

// v1.10 keeps the databases under data/ and the monster list under config/; the CVS layout uses
// etc/ and cfg/. v110_ is copied from the options by each subclass constructor.
QString TestFtpServer::AccountsName() const {
    return v110_ ? QStringLiteral("data/accounts.txt") : QStringLiteral("etc/accounts.txt");
}
QString TestFtpServer::PlayersName() const {
    return v110_ ? QStringLiteral("data/players.txt") : QStringLiteral("etc/players.txt");
}
QString TestFtpServer::MonstersName() const {
    return v110_ ? QStringLiteral("config/monster2.txt") : QStringLiteral("cfg/monster2.txt");
}

void TestFtpServer::Put(const QString& path, const QByteArray& bytes) const { WriteFile(path, bytes); }

// Runs before the server starts, so the first session already sees all four files; Put is virtual,
// so under VsftpdServer each file also changes owner.
void TestFtpServer::LayOutDurnap() {
    Put(DurnapFile(AccountsName()), SampleAccountsBytes());
    Put(DurnapFile(PlayersName()), SamplePlayersBytes());
    Put(DurnapFile(MonstersName()), SampleMonstersBytes());
    Put(v110_ ? DurnapFile(QStringLiteral("grf-files.txt")) : DurnapFile(QStringLiteral("cfg/grf-files.txt")),
        "data: data.grf\n");
}

namespace {

// Starts a helper program that prints "PORT <n>" once it listens; 0 (with a
// test failure) when it does not.
int StartListening(QProcess& process, const QString& program, const QStringList& arguments,
                   const QString& errorFile) {
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(errorFile);
    process.start();
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << program.toStdString() << " did not start: " << process.errorString().toStdString();
        return 0;
    }
    const QByteArray output = ReadFirstLine(process, 15000);
    // Anything else on the first line, including nothing within 15 seconds, counts as a failure;
    // the stderr file is added to the message.
    if (!output.startsWith("PORT ")) {
        ADD_FAILURE() << program.toStdString() << " is not listening; it said: " << output.toStdString() << " "
                      << ReadFile(errorFile).toStdString();
        return 0;
    }
    // mid(5) skips "PORT ", so "PORT 40213\n" gives 40213; a non-number gives 0, which callers
    // treat as failure.
    return output.mid(5).trimmed().toInt();
}

} // namespace

FtpServerOptions HangingUpWhenIdle() {
    FtpServerOptions options;
    options.idleTimeout = 1;
    return options;
}

// v110_ belongs to the base class, so it is set in the body: a derived constructor cannot
// initialize a base member in its initializer list.
FtpServer::FtpServer(FtpServerOptions options) : options_(std::move(options)) { v110_ = options_.v110; }

FtpServer::~FtpServer() { Stop(); }

bool FtpServer::Start() {
    root_ = NewDirectory(QStringLiteral("ftp-root"));
    logFile_ = NewDirectory(QStringLiteral("ftp-log")) + QStringLiteral("/server.log");
    // The hold file is only a path until HoldTransfers creates it, so the server starts out
    // answering everything.
    holdFile_ = logFile_ + QStringLiteral(".hold");
    LayOutDurnap();

    process_ = std::make_unique<QProcess>();
    QStringList arguments = {QStringLiteral(VELKOR_FTP_SERVER_SCRIPT),
                             QStringLiteral("--root"),
                             root_,
                             QStringLiteral("--user"),
                             options_.user,
                             QStringLiteral("--password"),
                             options_.password,
                             QStringLiteral("--log"),
                             logFile_,
                             QStringLiteral("--perm"),
                             options_.permissions,
                             QStringLiteral("--hold"),
                             holdFile_};
    // dropAfter is passed from 0 up (-1 is off), while idleTimeout and throttle are passed only
    // when positive, so their default 0 adds nothing.
    if (options_.dropAfter >= 0) arguments << QStringLiteral("--drop-after") << QString::number(options_.dropAfter);
    if (options_.idleTimeout > 0)
        arguments << QStringLiteral("--idle-timeout") << QString::number(options_.idleTimeout);
    if (options_.throttle > 0) arguments << QStringLiteral("--throttle") << QString::number(options_.throttle);
    if (!options_.home.isEmpty()) {
        // home is appended to the root as it stands, so it must begin with "/": "/users/a" creates
        // <root>/users/a before the server starts.
        QDir().mkpath(root_ + options_.home);
        arguments << QStringLiteral("--home") << options_.home;
    }
    port_ = StartListening(*process_, QStringLiteral("/usr/bin/python3"), arguments,
                           logFile_ + QStringLiteral(".stderr"));
    // Ends a child that launched but never reported a port, so no process outlives a failed Start.
    if (port_ <= 0) Stop();
    return port_ > 0;
}

void FtpServer::Stop() {
    if (!process_) return;
    EndProcess(*process_);
    process_.reset();
}

QByteArray FtpServer::Log() const { return ReadFile(logFile_); }

void FtpServer::HoldTransfers(const QStringList& commands) {
    // A ".held" marker left from an earlier hold is removed first, so TransferHeld reports only a
    // stall under this hold.
    QFile::remove(holdFile_ + QStringLiteral(".held"));
    // One space-separated Latin-1 line; an empty list writes an empty file, which holds only
    // downloads and uploads.
    WriteFile(holdFile_, commands.join(u' ').toLatin1());
}

void FtpServer::ReleaseTransfers() { QFile::remove(holdFile_); }

bool FtpServer::TransferHeld() const { return QFileInfo::exists(holdFile_ + QStringLiteral(".held")); }

namespace {

const char* const kVsftpd = "/usr/sbin/vsftpd";

struct passwd* FtpUser() { return ::getpwnam("ftp"); }

int FreePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) return 0;
    return probe.serverPort();
}

// Waits for the greeting of a server on the port; false when none comes.
bool Greets(int port, QProcess& process, int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    // Also stops once vsftpd has exited, so a program that quit is not waited on for the whole
    // time.
    while (waited.elapsed() < milliseconds && process.state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        // A fresh connection each attempt: up to 500 ms to connect and 2 s for the first bytes,
        // which must begin with the 220 greeting.
        if (socket.waitForConnected(500) && socket.waitForReadyRead(2000) && socket.readAll().startsWith("220"))
            return true;
        // A 100 ms pause between attempts that ends early if the program exits.
        process.waitForFinished(100);
    }
    return false;
}

} // namespace

VsftpdServer::VsftpdServer(VsftpdOptions options) : options_(options) { v110_ = options_.v110; }

VsftpdServer::~VsftpdServer() { Stop(); }

// The first missing requirement is returned; an empty string means vsftpd can run.
QString VsftpdServer::Unavailable() {
    if (!QFileInfo(QString::fromLatin1(kVsftpd)).isExecutable()) return QStringLiteral("vsftpd is not installed");
    if (::geteuid() != 0) return QStringLiteral("vsftpd starts only as root");
    if (!FtpUser()) return QStringLiteral("there is no \"ftp\" user for vsftpd");
    return QString();
}

// The first failing step (no ftp user, chown or chmod refused) records one test failure, and the
// short-circuit skips the rest.
void VsftpdServer::Own(const QString& path, int mode) const {
    const struct passwd* user = FtpUser();
    const QByteArray local = QFile::encodeName(path);
    if (!user || ::chown(local.constData(), user->pw_uid, user->pw_gid) != 0 ||
        ::chmod(local.constData(), static_cast<mode_t>(mode)) != 0)
        ADD_FAILURE() << "cannot give " << path.toStdString() << " to the ftp user";
}

void VsftpdServer::Put(const QString& path, const QByteArray& bytes) const {
    WriteFile(path, bytes);
    // Every directory from the Durnap one down, and the file, are vsftpd's.
    for (QString at = QFileInfo(path).absolutePath(); at.startsWith(DurnapDir()); at = QFileInfo(at).absolutePath())
        Own(at, 0755);
    // The directories got 0755 in the loop: for <root>/durnap/etc/accounts.txt it covers etc and
    // durnap and stops at <root>, whose path does not start with the Durnap directory.
    Own(path, 0644);
}

bool VsftpdServer::Start() {
    const QString why = Unavailable();
    if (!why.isEmpty()) {
        ADD_FAILURE() << why.toStdString();
        return false;
    }
    root_ = NewDirectory(QStringLiteral("vsftpd-root"));
    configDir_ = NewDirectory(QStringLiteral("vsftpd-config"));
    LayOutDurnap();
    // vsftpd refuses a root its user could write to; below it all is its own.
    ::chmod(QFile::encodeName(root_).constData(), 0555);
    // The configuration names this directory as secure_chroot_dir.
    QDir().mkpath(configDir_ + QStringLiteral("/empty"));
    // A port found free may be taken before vsftpd binds it: try again.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (StartOnce()) return true;
    ADD_FAILURE() << "vsftpd is not listening; it said: "
                  << ReadFile(configDir_ + QStringLiteral("/stderr")).toStdString();
    return false;
}

bool VsftpdServer::StartOnce() {
    port_ = FreePort();
    const QByteArray ascii = options_.asciiConversion ? "YES" : "NO";
    const QByteArray config =
        "listen=YES\n"
        "listen_address=127.0.0.1\n"
        "listen_port=" + QByteArray::number(port_) + "\n"
        "background=NO\n"
        "anonymous_enable=YES\n"
        "local_enable=NO\n"
        "no_anon_password=YES\n"
        "anon_root=" + QFile::encodeName(root_) + "\n"
        "write_enable=YES\n"
        "anon_upload_enable=YES\n"
        "anon_mkdir_write_enable=YES\n"
        "anon_other_write_enable=YES\n"
        "anon_umask=022\n"
        "ascii_upload_enable=" + ascii + "\n"
        "ascii_download_enable=" + ascii + "\n"
        "secure_chroot_dir=" + QFile::encodeName(configDir_) + "/empty\n"
        "seccomp_sandbox=NO\n"
        // No namespaces of its own: the sessions stay ordinary children.
        "isolate=NO\n"
        "isolate_network=NO\n"
        "pasv_enable=YES\n"
        "pasv_address=127.0.0.1\n"
        "xferlog_enable=YES\n"
        "vsftpd_log_file=" + QFile::encodeName(configDir_) + "/vsftpd.log\n"
        "log_ftp_protocol=YES\n"
        "dual_log_enable=NO\n"
        "syslog_enable=NO\n"
        "use_localtime=NO\n";
    const QString configFile = configDir_ + QStringLiteral("/vsftpd.conf");
    // Rewritten on every attempt, because the port in it changes.
    WriteFile(configFile, config);
    ::chmod(QFile::encodeName(configFile).constData(), 0600);
    process_ = std::make_unique<QProcess>();
    process_->setProgram(QString::fromLatin1(kVsftpd));
    process_->setArguments({configFile});
    process_->setStandardErrorFile(configDir_ + QStringLiteral("/stderr"));
    process_->setStandardOutputFile(configDir_ + QStringLiteral("/stdout"));
    process_->start();
    // Both the launch and a 220 greeting on the chosen port must come within ten seconds each;
    // otherwise the child is ended before the next attempt.
    if (process_->waitForStarted(10000) && Greets(port_, *process_, 10000)) return true;
    Stop();
    return false;
}

void VsftpdServer::Stop() {
    if (!process_) return;
    EndProcess(*process_);
    process_.reset();
}

// The file named by vsftpd_log_file; with log_ftp_protocol it holds the commands and replies.
QByteArray VsftpdServer::Log() const { return ReadFile(configDir_ + QStringLiteral("/vsftpd.log")); }

FtpRelayRule HoldReply(const QString& command, double seconds, int reply) {
    return {command, 1, reply, FtpRelayRule::kHold, seconds};
}
FtpRelayRule DropReply(const QString& command, int reply) { return {command, 1, reply, FtpRelayRule::kDrop, 0}; }
FtpRelayRule CutAt(const QString& command) { return {command, 1, 1, FtpRelayRule::kCut, 0}; }
// The byte count is carried in seconds, the rule's only numeric field: TruncateReply("SIZE", 3)
// becomes "SIZE#1,1,truncate,3" on the relay's command line.
FtpRelayRule TruncateReply(const QString& command, int bytes, int reply) {
    return {command, 1, reply, FtpRelayRule::kTruncate, static_cast<double>(bytes)};
}

FtpRelay::FtpRelay(int upstreamPort, std::vector<FtpRelayRule> rules, qint64 dropAfterBytes)
    : upstream_(upstreamPort), rules_(std::move(rules)), dropAfter_(dropAfterBytes) {}

FtpRelay::~FtpRelay() { Stop(); }

bool FtpRelay::Start() {
    const QString dir = NewDirectory(QStringLiteral("ftp-relay"));
    eventsFile_ = dir + QStringLiteral("/events");
    QStringList arguments = {QStringLiteral(VELKOR_FTP_RELAY_SCRIPT), QStringLiteral("--upstream"),
                             QString::number(upstream_), QStringLiteral("--events"), eventsFile_};
    // Indexed by Action, so its order must follow kHold, kDrop, kCut, kTruncate.
    static const char* const kActions[] = {"hold", "drop", "cut", "truncate"};
    // Each rule becomes one --rule argument "command#occurrence,reply,action,seconds";
    // HoldReply("RNTO", 2.5) gives "RNTO#1,1,hold,2.5".
    for (const FtpRelayRule& rule : rules_)
        arguments << QStringLiteral("--rule")
                  << QStringLiteral("%1#%2,%3,%4,%5")
                         .arg(rule.command)
                         .arg(rule.occurrence)
                         .arg(rule.reply)
                         .arg(QString::fromLatin1(kActions[rule.action]))
                         .arg(rule.seconds);
    if (dropAfter_ >= 0) arguments << QStringLiteral("--drop-after") << QString::number(dropAfter_);
    process_ = std::make_unique<QProcess>();
    port_ = StartListening(*process_, QStringLiteral("/usr/bin/python3"), arguments, dir + QStringLiteral("/stderr"));
    if (port_ <= 0) Stop();
    return port_ > 0;
}

void FtpRelay::Stop() {
    if (!process_) return;
    EndProcess(*process_);
    process_.reset();
}

// One event per line of the events file; blank lines are dropped.
QStringList FtpRelay::Events() const {
    return QString::fromLatin1(ReadFile(eventsFile_)).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace velkor::test
