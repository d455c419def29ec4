#pragma once
// The loopback HTTP server of the listing tests (support/http_echo.py): what a
// browser opening an address on it would send, read back field by field.

#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>

namespace velkor::test {

class HttpEchoServer {
public:
    HttpEchoServer();
    ~HttpEchoServer(); // ends the server by its id

    bool Started() const { return port_ > 0; }
    // "http://127.0.0.1:<port>/misc/velkor-tracker/listings.php?"
    QString ListingBase() const;
    // Requests the address (which must be on this server) and returns the
    // fields of its query as the server decoded them, Latin-1 bytes to text.
    QList<QPair<QString, QString>> Fields(const QString& address) const;

private:
    QProcess process_;
    int port_ = 0;
};

} // namespace velkor::test
