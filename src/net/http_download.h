#pragma once
// A plain HTTP/1.1 download over a QTcpSocket: one request sent in one
// piece, the answer gathered until the server closes the connection. Used
// for the players' sign-up requests.
//
// Each Connect starts afresh: the connection before it is abandoned and its
// late events are ignored, and the buffer starts empty.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class QTcpSocket;

namespace velkor {

// The request's time stamp; tests set their own clock (an empty function
// gives the real one back).
QDateTime HttpRequestTime();
void SetHttpRequestClock(std::function<QDateTime()> now);

// "GET <target>?<ddMMyyHHmmss> HTTP/1.1" with the Host, Connection and
// Accept lines. The target is the path, or through a proxy the host
// followed by the path. The Host line carries ":port" unless port is 80.
QByteArray BuildHttpGetRequest(const QString& host, int port, const QString& path, bool throughProxy,
                               const QDateTime& when);

// The body of a whole answer: what follows the first empty line (CR LF
// CR LF), or from the fourth byte on when there is none. A body sent with
// "Transfer-Encoding: chunked" is decoded; any other is used unchanged.
QByteArray HttpAnswerBody(const QByteArray& answer);

// The data of a chunked body; a body cut short gives the chunks that arrived whole.
QByteArray DecodeChunkedBody(QByteArrayView body);

class HttpDownload : public QObject {
    Q_OBJECT
public:
    // Past this much the download stops (TooLarge).
    static constexpr qsizetype kMaxAnswerBytes = 8 * 1024 * 1024;

    explicit HttpDownload(QObject* parent = nullptr);
    ~HttpDownload() override;

    QTcpSocket* Socket() const { return socket_; }
    // Abandons any connection, empties the buffer and connects.
    void Connect(const QString& host, quint16 port);
    // Abandons the connection; none of its events follow.
    void Close();
    // Sends the bytes in one write; false when the socket refused them.
    bool Send(const QByteArray& bytes);
    // The host name connected to.
    QString PeerName() const;
    const QByteArray& Received() const { return received_; }
    void ClearReceived() { received_.clear(); }
    bool Running() const { return running_; }

signals:
    void Connected();
    void DataArrived();
    // The server closed the connection; Received() holds all that came.
    void Closed();
    void Failed(const QString& description);
    void TooLarge();

private:
    void Take(quint64 connection);
    bool Current(quint64 connection) const { return running_ && connection == connection_; }

    QTcpSocket* socket_ = nullptr;
    QByteArray received_;
    quint64 connection_ = 0;
    bool running_ = false;
};

} // namespace velkor
