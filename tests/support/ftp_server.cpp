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

QByteArray SampleAccountsBytes() {
    return QByteArray(
        "0\ts1\tp1\t-\tS\t0\n"
        "2000000\tfirstuser\tsecret1\t2024-01-05 10:00:00.000\tM\t12\n"
        "2000001\tkim\xAC\xB1\xE8\tpw2\t-\tF\t0\n");
}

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

FtpServerOptions HangingUpWhenIdle() {
    FtpServerOptions options;
    options.idleTimeout = 1;
    return options;
}

FtpServer::FtpServer(FtpServerOptions options) : options_(std::move(options)) {}

FtpServer::~FtpServer() { Stop(); }

QString FtpServer::AccountsName() const {
    return options_.v110 ? QStringLiteral("data/accounts.txt") : QStringLiteral("etc/accounts.txt");
}
QString FtpServer::PlayersName() const {
    return options_.v110 ? QStringLiteral("data/players.txt") : QStringLiteral("etc/players.txt");
}
QString FtpServer::MonstersName() const {
    return options_.v110 ? QStringLiteral("config/monster2.txt") : QStringLiteral("cfg/monster2.txt");
}

bool FtpServer::Start() {
    root_ = NewDirectory(QStringLiteral("ftp-root"));
    logFile_ = NewDirectory(QStringLiteral("ftp-log")) + QStringLiteral("/server.log");
    holdFile_ = logFile_ + QStringLiteral(".hold");
    WriteFile(DurnapFile(AccountsName()), SampleAccountsBytes());
    WriteFile(DurnapFile(PlayersName()), SamplePlayersBytes());
    WriteFile(DurnapFile(MonstersName()), SampleMonstersBytes());
    WriteFile(
        options_.v110 ? DurnapFile(QStringLiteral("grf-files.txt")) : DurnapFile(QStringLiteral("cfg/grf-files.txt")),
        "data: data.grf\n");

    process_ = std::make_unique<QProcess>();
    process_->setProgram(QStringLiteral("/usr/bin/python3"));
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
    if (options_.dropAfter >= 0) arguments << QStringLiteral("--drop-after") << QString::number(options_.dropAfter);
    if (options_.idleTimeout > 0)
        arguments << QStringLiteral("--idle-timeout") << QString::number(options_.idleTimeout);
    if (options_.throttle > 0) arguments << QStringLiteral("--throttle") << QString::number(options_.throttle);
    process_->setArguments(arguments);
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->setStandardErrorFile(logFile_ + QStringLiteral(".stderr"));
    process_->start();
    if (!process_->waitForStarted(10000)) {
        ADD_FAILURE() << "the FTP server did not start: " << process_->errorString().toStdString();
        return false;
    }
    const QByteArray output = ReadFirstLine(*process_, 15000);
    if (!output.startsWith("PORT ")) {
        QFile errors(logFile_ + QStringLiteral(".stderr"));
        errors.open(QIODevice::ReadOnly);
        ADD_FAILURE() << "the FTP server is not listening; it said: " << output.toStdString() << " "
                      << errors.readAll().toStdString();
        Stop();
        return false;
    }
    port_ = output.mid(5).trimmed().toInt();
    return port_ > 0;
}

void FtpServer::Stop() {
    if (!process_) return;
    EndProcess(*process_);
    process_.reset();
}

QByteArray FtpServer::Log() const { return ReadFile(logFile_); }

void FtpServer::HoldTransfers(const QStringList& commands) {
    QFile::remove(holdFile_ + QStringLiteral(".held"));
    WriteFile(holdFile_, commands.join(u' ').toLatin1());
}

void FtpServer::ReleaseTransfers() { QFile::remove(holdFile_); }

bool FtpServer::TransferHeld() const { return QFileInfo::exists(holdFile_ + QStringLiteral(".held")); }

DuringHeldTransfer::DuringHeldTransfer(FtpServer& server, std::function<void()> during, const QStringList& commands,
                                       int waitMilliseconds)
    : server_(server),
      during_(std::move(during)),
      poll_(std::make_unique<QTimer>()),
      waitMilliseconds_(waitMilliseconds) {
    server_.HoldTransfers(commands);
    waited_.start();
    poll_->setInterval(20);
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

DuringHeldTransfer::~DuringHeldTransfer() {
    poll_->stop();
    server_.ReleaseTransfers();
}

std::vector<FtpLogRow> FtpLogRows() {
    std::vector<FtpLogRow> rows;
    wFTPLog* window = wFTPLog::Instance();
    if (!window) return rows;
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

void UseFtpServer(const FtpServer& server) {
    IsDurnapV110 = server.Options().v110;
    FtpEnabled = true;
    FtpHost = server.HostPort();
    FtpUsername = server.Options().user;
    FtpPassword = server.Options().password;
    FtpDirectory = QStringLiteral("/durnap");
    FtpSetLogin(FtpHost, FtpUsername, FtpPassword);
}

void FtpTest::SetUp() {
    ProgramTest::SetUp();
    ResetFtpState();
    server = std::make_unique<FtpServer>(ServerOptions());
    ASSERT_TRUE(server->Start());
    UseFtpServer(*server);
}

void FtpTest::TearDown() {
    UnloadFtpLogWindow();
    ResetFtpState();
    if (server) server->Stop();
    ProgramTest::TearDown();
}

} // namespace velkor::test
