/*
 * Builds and reads plain HTTP/1.1 GET exchanges and runs the socket that carries them.
 * BuildHttpGetRequest stamps each request with HttpRequestTime, which a test clock can replace,
 * and HttpAnswerBody splits a gathered answer at its first empty line and decodes a chunked body.
 * HttpDownload numbers every Connect; each socket handler keeps that number and acts only while
 * Current still matches it, and Close removes the handlers and aborts the socket. Bytes pile up in
 * received_ until the server closes, or stop with TooLarge past kMaxAnswerBytes.
 */
#include "net/http_download.h"

#include <QTcpSocket>

namespace velkor {
namespace {

// A function-local static, empty until SetHttpRequestClock gives it a function.
std::function<QDateTime()>& Clock() {
    static std::function<QDateTime()> clock;
    return clock;
}

constexpr QByteArrayView kEmptyLine("\r\n\r\n");

// Header names are matched case-insensitively; the value only has to contain "chunked" anywhere. A
// last line with no CR LF is read up to the end of the headers.
bool IsChunked(QByteArrayView headers) {
    qsizetype at = 0;
    while (at < headers.size()) {
        qsizetype end = headers.indexOf(QByteArrayView("\r\n"), at);
        if (end < 0) end = headers.size();
        const QByteArray line = headers.sliced(at, end - at).toByteArray().toLower();
        at = end + 2;
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() != "transfer-encoding") continue;
        if (line.mid(colon + 1).contains("chunked")) return true;
    }
    return false;
}

} // namespace

// Falls back to the real local time whenever no clock is set.
QDateTime HttpRequestTime() { return Clock() ? Clock()() : QDateTime::currentDateTime(); }

void SetHttpRequestClock(std::function<QDateTime()> now) { Clock() = std::move(now); }

QByteArray BuildHttpGetRequest(const QString& host, int port, const QString& path, bool throughProxy,
                               const QDateTime& when) {
    const QString target = throughProxy ? host + path : path;
    // With host "h" and port 8080 the Host line is "h:8080"; with port 80 it is just "h".
    const QString hostLine = port == 80 ? host : host + u':' + QString::number(port);
    return QStringLiteral("GET %1?%2 HTTP/1.1\r\nHost: %3\r\nConnection: close\r\nAccept: */*\r\n\r\n")
        .arg(target, when.toString(QStringLiteral("ddMMyyHHmmss")), hostLine)
        .toLatin1();
}

QByteArray DecodeChunkedBody(QByteArrayView body) {
    QByteArray data;
    qsizetype at = 0;
    while (at < body.size()) {
        // Each chunk is a hexadecimal size line, then that many bytes, then CR LF:
        // "4\r\nWiki\r\n0\r\n\r\n" gives "Wiki".
        const qsizetype lineEnd = body.indexOf(QByteArrayView("\r\n"), at);
        if (lineEnd < 0) break;
        QByteArrayView sizeText = body.sliced(at, lineEnd - at);
        if (const qsizetype semicolon = sizeText.indexOf(';'); semicolon >= 0) sizeText = sizeText.first(semicolon);
        bool ok = false;
        const qlonglong size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0) break;
        if (size == 0) break; // the last chunk; trailers are not wanted
        const qsizetype start = lineEnd + 2;
        // Compared against the bytes left rather than adding size to start, so a huge size cannot
        // overflow the index.
        if (size > body.size() - start) break; // cut short
        data.append(body.sliced(start, static_cast<qsizetype>(size)));
        at = start + static_cast<qsizetype>(size);
        // The CR LF after a chunk is skipped only when present; otherwise the next size line is
        // read right after the data.
        if (body.sliced(at).startsWith(QByteArrayView("\r\n"))) at += 2;
    }
    return data;
}

QByteArray HttpAnswerBody(const QByteArray& answer) {
    const qsizetype empty = answer.indexOf(kEmptyLine);
    if (empty < 0) return answer.mid(3);
    const QByteArray body = answer.mid(empty + kEmptyLine.size());
    return IsChunked(QByteArrayView(answer).first(empty)) ? DecodeChunkedBody(body) : body;
}

HttpDownload::HttpDownload(QObject* parent) : QObject(parent), socket_(new QTcpSocket(this)) {}

HttpDownload::~HttpDownload() { Close(); }

void HttpDownload::Connect(const QString& host, quint16 port) {
    Close();
    received_.clear();
    // Handlers of this connection carry this number; a later Connect raises connection_, so
    // Current then fails for all of them.
    const quint64 connection = ++connection_;
    running_ = true;
    connect(socket_, &QTcpSocket::connected, this, [this, connection] {
        if (Current(connection)) emit Connected();
    });
    connect(socket_, &QTcpSocket::readyRead, this, [this, connection] {
        if (!Current(connection)) return;
        // Take may close the connection when it grows too large, hence the second Current check.
        Take(connection);
        if (Current(connection)) emit DataArrived();
    });
    connect(socket_, &QTcpSocket::disconnected, this, [this, connection] {
        if (!Current(connection)) return;
        // What is still buffered belongs to the answer.
        Take(connection);
        if (!Current(connection)) return;
        running_ = false;
        emit Closed();
    });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this, connection](QAbstractSocket::SocketError error) {
        // Every normal close is reported this way before disconnected.
        if (!Current(connection) || error == QAbstractSocket::RemoteHostClosedError) return;
        // The text is read before Close aborts the socket, so Failed reports this connection's own
        // error as its last event.
        const QString description = socket_->errorString();
        Close();
        emit Failed(description);
    });
    socket_->connectToHost(host, port);
}

void HttpDownload::Take(quint64 connection) {
    received_.append(socket_->readAll());
    // The limit is checked after appending, so Received() can end up to one read past
    // kMaxAnswerBytes; those bytes stay in the buffer.
    if (received_.size() <= kMaxAnswerBytes || !Current(connection)) return;
    Close();
    emit TooLarge();
}

void HttpDownload::Close() {
    running_ = false;
    // abort() raises disconnected at once: the handlers of this connection go first.
    disconnect(socket_, nullptr, this, nullptr);
    socket_->abort();
}

// True only when write accepted the whole byte count; the bytes may still be buffered and not yet
// sent.
bool HttpDownload::Send(const QByteArray& bytes) { return socket_->write(bytes) == bytes.size(); }

QString HttpDownload::PeerName() const { return socket_->peerName(); }

} // namespace velkor
