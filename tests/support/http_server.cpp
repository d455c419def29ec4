/*
 * Runs the Python HTTP server as a child and steers it through files in its root. The server reads
 * the answer mode and body from there, and each request is saved as request-<n>.bin. A "held"
 * marker is present while an answer is held back.
 */
#include "support/http_server.h"

#include "support/child_process.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace velkor::test {

HttpServer::HttpServer() = default;

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Start() {
    root_ = NewDirectory(QStringLiteral("http"));
    // Written before the server starts, so the first request already finds a mode and a body.
    SetAnswer(HttpAnswer::File);
    process_ = std::make_unique<QProcess>();
    process_->setProgram(QStringLiteral("/usr/bin/python3"));
    process_->setArguments({QStringLiteral(VELKOR_SOURCE_DIR "/tests/support/http_server.py"), root_});
    process_->setStandardErrorFile(root_ + QStringLiteral("/stderr"));
    process_->start();
    if (!process_->waitForStarted(10000)) {
        ADD_FAILURE() << "the HTTP server did not start: " << process_->errorString().toStdString();
        return false;
    }
    const QByteArray output = ReadFirstLine(*process_, 10000);
    if (!output.startsWith("PORT ")) {
        ADD_FAILURE() << "the HTTP server is not listening: "
                      << ReadFile(root_ + QStringLiteral("/stderr")).toStdString();
        Stop();
        return false;
    }
    port_ = output.mid(5).trimmed().toInt();
    return port_ > 0;
}

void HttpServer::Stop() {
    if (!process_) return;
    EndProcess(*process_);
    process_.reset();
}

void HttpServer::SetAnswer(HttpAnswer answer, const QByteArray& body) {
    // Indexed by HttpAnswer's value, so the order must follow the enum's.
    static const char* const kModes[] = {"file", "404", "close", "chunked", "pieces", "slow", "held"};
    WriteFile(root_ + QStringLiteral("/body"), body);
    WriteFile(root_ + QStringLiteral("/mode"), kModes[static_cast<int>(answer)]);
}

QByteArray HttpServer::Request(int n) const { return ReadFile(root_ + QStringLiteral("/request-%1.bin").arg(n)); }

int HttpServer::RequestCount() const {
    // Counts the request-*.bin files, so it equals the highest n for Request only while the files
    // are numbered without gaps.
    return static_cast<int>(QDir(root_).entryList({QStringLiteral("request-*.bin")}, QDir::Files).size());
}

bool HttpServer::AnswerHeld() const { return QFileInfo::exists(root_ + QStringLiteral("/held")); }

void HttpServer::Release() { QFile::remove(root_ + QStringLiteral("/held")); }

// A port that was free a moment ago and is closed again, for connections that must be refused; 1
// when no probe could bind.
int ClosedPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 1;
    const int port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace velkor::test
