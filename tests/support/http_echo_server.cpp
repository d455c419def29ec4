/*
 * Runs the Python echo script as a child and sends it addresses the program would open. The reply
 * body is parsed into name and value pairs. The port is read once in the constructor; 0 means
 * there is no server.
 */
#include "support/http_echo_server.h"

#include <QByteArray>
#include <QTcpSocket>
#include <QUrl>

#include <gtest/gtest.h>

namespace velkor::test {
namespace {
constexpr int kWaitMs = 5000;
}

HttpEchoServer::HttpEchoServer() {
    process_.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(VELKOR_SOURCE_DIR "/tests/support/http_echo.py")});
    if (!process_.waitForStarted(kWaitMs)) return;
    // Reads until a whole line is buffered or no output comes for five seconds; that line is the
    // port, and anything unparsable leaves 0.
    while (!process_.canReadLine() && process_.waitForReadyRead(kWaitMs)) {}
    port_ = process_.readLine().trimmed().toInt();
}

HttpEchoServer::~HttpEchoServer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(kWaitMs);
}

QString HttpEchoServer::ListingBase() const {
    return QStringLiteral("http://127.0.0.1:%1/misc/velkor-tracker/listings.php?").arg(port_);
}

QList<QPair<QString, QString>> HttpEchoServer::Fields(const QString& address) const {
    QList<QPair<QString, QString>> fields;
    const QString prefix = QStringLiteral("http://127.0.0.1:%1").arg(port_);
    if (!address.startsWith(prefix)) {
        ADD_FAILURE() << "not an address of the echo server: " << address.toStdString();
        return fields;
    }
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port_));
    if (!socket.waitForConnected(kWaitMs)) {
        ADD_FAILURE() << "the echo server does not answer";
        return fields;
    }
    // The address is sent as the browser would send it: already encoded.
    socket.write("GET " + address.mid(prefix.size()).toLatin1() + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray reply;
    // HTTP/1.0 lets the server close after its reply, so reading goes on until the socket
    // disconnects; the last readAll takes what arrived with the close.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(kWaitMs))
        reply += socket.readAll();
    reply += socket.readAll();
    const qsizetype body = reply.indexOf("\r\n\r\n");
    if (body < 0) {
        ADD_FAILURE() << "no answer from the echo server";
        return fields;
    }
    for (const QByteArray& line : reply.mid(body + 4).split('\n')) {
        if (line.isEmpty()) continue;
        const QList<QByteArray> parts = line.split('\t');
        // Each body line is a name, a tab and the value in hex: "q\t6869" gives ("q", "hi"); a
        // line without a tab gives an empty value.
        fields.append({QString::fromLatin1(parts.value(0)), QString::fromLatin1(QByteArray::fromHex(parts.value(1)))});
    }
    return fields;
}

} // namespace velkor::test
