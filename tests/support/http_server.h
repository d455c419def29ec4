#pragma once
// A real HTTP server on 127.0.0.1 for the tests: a small script run by
// /usr/bin/python3 on a free port, ended by its process id. The test picks
// each answer and reads back the exact request bytes.

#include <QByteArray>
#include <QString>

#include <memory>

class QProcess;

namespace velkor::test {

enum class HttpAnswer { File, NotFound, Close, Chunked, Pieces, Slow, Held };

class HttpServer {
public:
    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // False (with a test failure) when it does not listen within a few seconds.
    bool Start();
    void Stop();
    int Port() const { return port_; }

    // The answer to the next requests, and the body they carry.
    void SetAnswer(HttpAnswer answer, const QByteArray& body = QByteArray());
    // The bytes of request n (from 1), as they arrived; empty when there is none.
    QByteArray Request(int n) const;
    int RequestCount() const;
    // A Held answer: true once its first half has gone out; Release sends the rest.
    bool AnswerHeld() const;
    void Release();

private:
    QString root_;
    int port_ = 0;
    std::unique_ptr<QProcess> process_;
};

// A port of 127.0.0.1 on which nothing listens.
int ClosedPort();

} // namespace velkor::test
