#include "net/ftp_client.h"

#include "core/settings.h"
#include "platform/safe_replace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <curl/curl.h>

#include <cstring>
#include <vector>

namespace velkor {
namespace {

constexpr qsizetype kLastErrorLimit = 2048;
const QString kUploadSuffix = QStringLiteral(".velkor-upload");

struct Reply {
    int code = 0;
    QString text;
};

// What one call to the library brought: its result, the server's replies
// and any failure on our own side.
struct Outcome {
    CURLcode code = CURLE_OK;
    QString localError;
    QString detail;
    std::vector<Reply> replies;
};

struct Connection {
    CURL* handle = nullptr;
    // Runs every request, so that pending window events run while the
    // server is waited for; it keeps the open connection between requests.
    CURLM* multi = nullptr;
    // A request is under way: window events that run meanwhile may not
    // start another one or close the connection under it.
    bool performing = false;
    // The login changed or a disconnection was asked for during a request:
    // the connection is closed once the request is over.
    bool closeWhenDone = false;
    QString authority; // host[:port] as it goes into the address
    QString host;      // the login the connection was made with
    QString user;
    QString password;
    QString directory; // the remote current directory, as the server named it
    Outcome outcome;
    // The reply being received, line by line.
    QStringList replyLines;
    int replyCode = 0;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

Connection& Conn() {
    static Connection connection;
    return connection;
}

FtpTimeouts& Timeouts() {
    static FtpTimeouts timeouts;
    return timeouts;
}

bool& InUse() {
    static bool value = false;
    return value;
}

void EnsureLibrary() {
    static const bool ready = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)ready;
}

bool HasControlCharacter(const QString& text) {
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

bool IsDigits(QStringView text) {
    if (text.isEmpty()) return false;
    for (QChar ch : text)
        if (ch < u'0' || ch > u'9') return false;
    return true;
}

bool ValidPort(QStringView text) {
    if (!IsDigits(text) || text.size() > 5) return false;
    const int port = text.toInt();
    return port >= 1 && port <= 65535;
}

bool ValidHostName(QStringView name) {
    if (name.isEmpty()) return false;
    for (QChar ch : name) {
        if (ch.isLetterOrNumber() || ch == u'.' || ch == u'-' || ch == u'_') continue;
        return false;
    }
    return true;
}

bool ValidIpv6(QStringView address) {
    if (address.isEmpty()) return false;
    for (QChar ch : address) {
        if (ch.isDigit() || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F') || ch == u':' || ch == u'.')
            continue;
        return false;
    }
    return true;
}

// The host as it goes into an address: "name", "name:port" or "[v6]:port".
// Empty when the text is no host: anything but a name (or an address) and an
// optional port is refused, so nothing typed can reach the request line.
QString HostAuthority(const QString& typed) {
    const QString host = typed.trimmed();
    if (host.isEmpty() || HasControlCharacter(host)) return QString();
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        if (close < 0 || !ValidIpv6(QStringView(host).mid(1, close - 1))) return QString();
        const QStringView rest = QStringView(host).mid(close + 1);
        if (rest.isEmpty()) return host;
        if (!rest.startsWith(u':') || !ValidPort(rest.mid(1))) return QString();
        return host;
    }
    if (host.count(u':') > 1) return ValidIpv6(host) ? u'[' + host + u']' : QString();
    const qsizetype colon = host.indexOf(u':');
    const QStringView name = colon < 0 ? QStringView(host) : QStringView(host).left(colon);
    if (!ValidHostName(name)) return QString();
    if (colon >= 0 && !ValidPort(QStringView(host).mid(colon + 1))) return QString();
    return host;
}

QByteArray LoginBytes(const QString& text) { return text.toLatin1(); }

// An absolute remote path as it goes into an address: every segment escaped,
// the leading "/" as "%2F" so that the server gets the full path.
QByteArray PathForAddress(const QString& absolutePath) {
    QByteArray result = "%2F";
    const QStringList segments = absolutePath.mid(1).split(u'/');
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0) result += '/';
        result += segments[i].toLatin1().toPercentEncoding();
    }
    return result;
}

QString JoinRemote(const QString& directory, const QString& name) {
    if (name.startsWith(u'/')) return name;
    QString base = directory.isEmpty() ? QStringLiteral("/") : directory;
    if (!base.startsWith(u'/')) base.prepend(u'/');
    if (!base.endsWith(u'/')) base += u'/';
    return base + name;
}

// The directory named by a 257 reply: the text between the first quote and
// its closing quote, a doubled quote standing for one.
QString DirectoryOfReply(const QString& reply) {
    const qsizetype open = reply.indexOf(u'"');
    if (open < 0) return QString();
    QString directory;
    for (qsizetype i = open + 1; i < reply.size(); ++i) {
        if (reply[i] == u'"') {
            if (i + 1 < reply.size() && reply[i + 1] == u'"') {
                directory += u'"';
                ++i;
                continue;
            }
            return directory;
        }
        directory += reply[i];
    }
    return QString();
}

size_t OnReplyLine(char* data, size_t size, size_t count, void* user) {
    auto* connection = static_cast<Connection*>(user);
    const size_t length = size * count;
    QString line = QString::fromLatin1(data, static_cast<qsizetype>(length));
    while (line.endsWith(u'\n') || line.endsWith(u'\r')) line.chop(1);
    const bool hasCode = line.size() >= 3 && IsDigits(QStringView(line).left(3));
    const int code = hasCode ? QStringView(line).left(3).toInt() : 0;
    const bool last = hasCode && (line.size() == 3 || line[3] == u' ');
    if (connection->replyLines.isEmpty()) {
        if (!hasCode) return length; // not a reply of the server
        connection->replyCode = code;
    }
    connection->replyLines.append(line);
    if (last && code == connection->replyCode) {
        connection->outcome.replies.push_back({code, connection->replyLines.join(u' ')});
        connection->replyLines.clear();
        connection->replyCode = 0;
    }
    return length;
}

// Turns the bytes of a text file into the lines of another form: each line
// end (LF, with any CRs before it) becomes lineEnd; a lone CR is data.
class LineEndConverter {
public:
    explicit LineEndConverter(QByteArray lineEnd) : lineEnd_(std::move(lineEnd)) {}
    void Feed(const char* data, qsizetype size, QByteArray& out) {
        out.reserve(out.size() + size + size / 16 + 2);
        for (qsizetype i = 0; i < size; ++i) {
            const char c = data[i];
            if (c == '\r') {
                ++pendingCR_;
            } else if (c == '\n') {
                pendingCR_ = 0;
                out += lineEnd_;
            } else {
                FlushCR(out);
                out += c;
            }
        }
    }
    void Finish(QByteArray& out) { FlushCR(out); }

private:
    void FlushCR(QByteArray& out) {
        if (pendingCR_ > 0) out.append(pendingCR_, '\r');
        pendingCR_ = 0;
    }
    QByteArray lineEnd_;
    qsizetype pendingCR_ = 0;
};

struct DownloadSink {
    SafeFileWriter* file = nullptr;
    bool ascii = true;
    LineEndConverter converter{LineTerminator.toLatin1()};
    QByteArray buffer;
    QString error;

    bool Finish() {
        buffer.clear();
        if (ascii) converter.Finish(buffer);
        if (!buffer.isEmpty() && !file->Write(buffer)) {
            error = file->Error();
            return false;
        }
        return true;
    }
};

size_t OnDownloadData(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<DownloadSink*>(user);
    const size_t length = size * count;
    bool ok;
    if (sink->ascii) {
        sink->buffer.clear();
        sink->converter.Feed(data, static_cast<qsizetype>(length), sink->buffer);
        ok = sink->file->Write(sink->buffer);
    } else {
        ok = sink->file->Write(data, static_cast<qsizetype>(length));
    }
    if (!ok) {
        sink->error = sink->file->Error();
        return 0;
    }
    return length;
}

struct UploadSource {
    QFile file;
    bool ascii = true;
    LineEndConverter converter{QByteArray("\r\n")};
    QByteArray pending;
    qsizetype offset = 0;
    bool atEnd = false;
    QString error;
    QByteArray block = QByteArray(1 << 16, Qt::Uninitialized);

    bool Refill() {
        pending.clear();
        offset = 0;
        while (pending.isEmpty() && !atEnd) {
            const qint64 n = file.read(block.data(), block.size());
            if (n < 0) {
                error = file.errorString();
                return false;
            }
            if (n == 0) {
                atEnd = true;
                if (ascii) converter.Finish(pending);
            } else if (ascii) {
                converter.Feed(block.constData(), n, pending);
            } else {
                pending = block.left(n);
            }
        }
        return true;
    }
};

size_t OnUploadData(char* buffer, size_t size, size_t count, void* user) {
    auto* source = static_cast<UploadSource*>(user);
    const size_t room = size * count;
    if (source->offset >= source->pending.size() && !source->Refill()) return CURL_READFUNC_ABORT;
    const size_t n = std::min<size_t>(room, static_cast<size_t>(source->pending.size() - source->offset));
    std::memcpy(buffer, source->pending.constData() + source->offset, n);
    source->offset += static_cast<qsizetype>(n);
    return n;
}

// Starts a request on the one handle: every option back to a clean state
// (the open connection stays), then what every request shares.
void BeginRequest(const QByteArray& address) {
    Connection& c = Conn();
    curl_easy_reset(c.handle);
    c.outcome = Outcome();
    c.replyLines.clear();
    c.replyCode = 0;
    c.errorBuffer[0] = '\0';
    const FtpTimeouts& t = Timeouts();
    curl_easy_setopt(c.handle, CURLOPT_URL, address.constData());
    curl_easy_setopt(c.handle, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c.handle, CURLOPT_USERNAME, LoginBytes(c.user).constData());
    curl_easy_setopt(c.handle, CURLOPT_PASSWORD, LoginBytes(c.password).constData());
    curl_easy_setopt(c.handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.handle, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(c.handle, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(c.handle, CURLOPT_CONNECTTIMEOUT, t.connectSeconds);
    curl_easy_setopt(c.handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, t.responseSeconds);
    curl_easy_setopt(c.handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c.handle, CURLOPT_LOW_SPEED_TIME, t.stalledSeconds);
    curl_easy_setopt(c.handle, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(c.handle, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(c.handle, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl_easy_setopt(c.handle, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    curl_easy_setopt(c.handle, CURLOPT_HEADERFUNCTION, &OnReplyLine);
    curl_easy_setopt(c.handle, CURLOPT_HEADERDATA, &c);
    curl_easy_setopt(c.handle, CURLOPT_ERRORBUFFER, c.errorBuffer);
}

// The lists of raw commands stay alive until the request is done.
class CommandList {
public:
    ~CommandList() { curl_slist_free_all(list_); }
    void Add(const QString& command) { list_ = curl_slist_append(list_, command.toLatin1().constData()); }
    curl_slist* get() const { return list_; }
    bool empty() const { return list_ == nullptr; }

private:
    curl_slist* list_ = nullptr;
};

constexpr int kPollMilliseconds = 25;
constexpr qint64 kWaitNoticeMilliseconds = 2000;

// Runs the request prepared on the handle to its end. Between the library's
// steps pending window events run, so that windows repaint and the FTP Log
// shows its lines however long the server takes; the timeouts still end a
// request to a server that never answers.
CURLcode Perform() {
    Connection& c = Conn();
    CURLcode code = CURLE_FAILED_INIT;
    if (!c.multi) c.multi = curl_multi_init();
    if (c.multi && curl_multi_add_handle(c.multi, c.handle) == CURLM_OK) {
        c.performing = true;
        QElapsedTimer waited;
        waited.start();
        bool noticed = false;
        for (;;) {
            int running = 0;
            if (curl_multi_perform(c.multi, &running) != CURLM_OK) break;
            bool done = false;
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(c.multi, &queued)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == c.handle) {
                    code = message->data.result;
                    done = true;
                }
            }
            if (done || running == 0) break;
            curl_multi_poll(c.multi, nullptr, 0, kPollMilliseconds, nullptr);
            QCoreApplication::processEvents();
            if (!noticed && waited.elapsed() >= kWaitNoticeMilliseconds) {
                noticed = true;
                FtpLogEvent(1, QStringLiteral("Waiting for the server to answer.."));
            }
        }
        curl_multi_remove_handle(c.multi, c.handle);
        c.performing = false;
    }
    c.outcome.code = code;
    c.outcome.detail = QString::fromLatin1(c.errorBuffer).trimmed();
    return code;
}

QByteArray RootAddress() { return "ftp://" + Conn().authority.toUtf8() + "/"; }

QByteArray FileAddress(const QString& absolutePath) { return RootAddress() + PathForAddress(absolutePath); }

// A failure found before any request is made.
bool LocalFailure(const QString& reason) {
    Conn().outcome = Outcome();
    Conn().outcome.localError = reason;
    return false;
}

bool SawReply(int code) {
    for (const Reply& reply : Conn().outcome.replies)
        if (reply.code == code) return true;
    return false;
}

void CloseHandle() {
    Connection& c = Conn();
    if (c.handle) curl_easy_cleanup(c.handle);
    c.handle = nullptr;
    // The open connection lives in the multi handle's cache.
    if (c.multi) curl_multi_cleanup(c.multi);
    c.multi = nullptr;
    c.closeWhenDone = false;
    c.directory.clear();
    c.host.clear();
    c.user.clear();
    c.password.clear();
}

const QString kNotConnected = QStringLiteral("There is no connection to the FTP server.");
const QString kBusy = QStringLiteral("Another FTP request is under way.");

// True when a call made while a request waits for the server must be
// refused: it would reset or close the handle that request runs on.
bool RefusedDuringRequest() {
    if (!Conn().performing) return false;
    FtpLastError = kBusy;
    return true;
}

// Carries out a close asked for while a request ran.
void SettlePendingClose() {
    if (!Conn().closeWhenDone) return;
    CloseHandle();
    FtpConnected = false;
}
const QString kBadName = QStringLiteral("The file or directory name is not valid.");

// False, with the reason kept, without a connection or for a name that
// cannot go to the server.
bool ReadyForFile(const QString& remoteName) {
    if (!Conn().handle) return LocalFailure(kNotConnected);
    if (remoteName.isEmpty() || HasControlCharacter(remoteName)) return LocalFailure(kBadName);
    return true;
}

bool DownloadInto(const QString& remoteName, const QString& localPath) {
    Connection& c = Conn();
    SafeFileWriter file;
    // A new local copy is readable by its user only: the databases hold passwords.
    if (!file.Open(localPath, kOwnTemporaryName, 0600)) return LocalFailure(file.Error());
    DownloadSink sink;
    sink.file = &file;
    sink.ascii = (FtpTransferFlags & kFtpTransferAscii) != 0;
    BeginRequest(FileAddress(JoinRemote(c.directory, remoteName)));
    CommandList before;
    if (sink.ascii) before.Add(QStringLiteral("TYPE A"));
    // The library is told the data is binary: the line ends are ours to convert.
    curl_easy_setopt(c.handle, CURLOPT_PREQUOTE, before.get());
    curl_easy_setopt(c.handle, CURLOPT_WRITEFUNCTION, &OnDownloadData);
    curl_easy_setopt(c.handle, CURLOPT_WRITEDATA, &sink);
    bool ok = Perform() == CURLE_OK && sink.Finish();
    if (ok && !file.Commit()) {
        sink.error = file.Error();
        ok = false;
    }
    if (!ok) {
        file.Abort();
        if (!sink.error.isEmpty()) c.outcome.localError = sink.error;
    }
    return ok;
}

bool UploadOnce(const QString& localPath, const QString& target, const QString& renameTo, bool ascii, bool* sentAll) {
    Connection& c = Conn();
    UploadSource source;
    source.ascii = ascii;
    source.file.setFileName(localPath);
    if (QFileInfo(localPath).isDir() || !source.file.open(QIODevice::ReadOnly))
        return LocalFailure(QStringLiteral("Cannot read %1: %2").arg(localPath, source.file.errorString()));
    BeginRequest(FileAddress(target));
    CommandList before;
    CommandList after;
    if (ascii) before.Add(QStringLiteral("TYPE A"));
    if (!renameTo.isEmpty()) {
        after.Add(QStringLiteral("RNFR ") + target);
        after.Add(QStringLiteral("RNTO ") + renameTo);
    }
    curl_easy_setopt(c.handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c.handle, CURLOPT_READFUNCTION, &OnUploadData);
    curl_easy_setopt(c.handle, CURLOPT_READDATA, &source);
    if (!before.empty()) curl_easy_setopt(c.handle, CURLOPT_PREQUOTE, before.get());
    if (!after.empty()) curl_easy_setopt(c.handle, CURLOPT_POSTQUOTE, after.get());
    const CURLcode code = Perform();
    *sentAll = source.atEnd && source.offset >= source.pending.size() && SawReply(226);
    if (code != CURLE_OK && !source.error.isEmpty())
        c.outcome.localError = QStringLiteral("Cannot read %1: %2").arg(localPath, source.error);
    return code == CURLE_OK;
}

} // namespace

void FtpSetLogin(const QString& host, const QString& user, const QString& password) {
    // A connection made with another login would send the next transfer to
    // the old server: it is closed, and the next transfer connects anew.
    Connection& c = Conn();
    if (c.handle && (c.host != host || c.user != user || c.password != password)) {
        if (c.performing) {
            c.closeWhenDone = true;
        } else {
            CloseHandle();
            FtpConnected = false;
        }
    }
    FtpLoginHost = host;
    FtpLoginUser = user;
    FtpLoginPassword = password;
}

bool FtpConnect(const QString& host, const QString& user, const QString& password) {
    if (RefusedDuringRequest()) return false;
    CloseHandle();
    FtpConnectFlags = 0;
    FtpTransferFlags = kFtpTransferAscii;
    FtpConnected = false;
    if (!host.isEmpty()) FtpLoginHost = host;
    if (!user.isEmpty()) FtpLoginUser = user;
    if (!password.isEmpty()) FtpLoginPassword = password;

    QCoreApplication::processEvents();
    EnsureLibrary();
    Connection& c = Conn();
    c.handle = curl_easy_init();
    if (c.handle) {
        QCoreApplication::processEvents();
        c.authority = HostAuthority(FtpLoginHost);
        c.host = FtpLoginHost;
        c.user = FtpLoginUser;
        c.password = FtpLoginPassword;
        bool ok;
        if (c.authority.isEmpty()) {
            ok = LocalFailure(QStringLiteral("The server name or address is not valid."));
        } else if (HasControlCharacter(FtpLoginUser) || HasControlCharacter(FtpLoginPassword)) {
            ok = LocalFailure(QStringLiteral("The user name or password holds characters that cannot be sent."));
        } else {
            // Logging in is all a request for the top directory without a body does.
            BeginRequest(RootAddress());
            curl_easy_setopt(c.handle, CURLOPT_NOBODY, 1L);
            ok = Perform() == CURLE_OK;
        }
        if (ok) {
            char* entry = nullptr;
            curl_easy_getinfo(c.handle, CURLINFO_FTP_ENTRY_PATH, &entry);
            c.directory = entry && *entry ? QString::fromLatin1(entry) : QStringLiteral("/");
            FtpConnected = true;
        } else {
            FtpUpdateLastError();
            CloseHandle();
        }
    } else {
        LocalFailure(QStringLiteral("The FTP library could not be started."));
        FtpUpdateLastError();
    }
    QCoreApplication::processEvents();
    return FtpConnected;
}

void FtpDisconnect() {
    if (Conn().performing) {
        Conn().closeWhenDone = true;
        return;
    }
    CloseHandle();
    Conn().outcome = Outcome();
    FtpConnected = false;
    FtpUpdateLastError();
}

QString FtpGetDirectory() {
    const Connection& c = Conn();
    return c.handle ? c.directory : QString();
}

bool FtpChangeDirectory(const QString& directory) {
    if (RefusedDuringRequest()) return false;
    SettlePendingClose();
    Connection& c = Conn();
    bool ok;
    if (!c.handle) {
        ok = LocalFailure(kNotConnected);
    } else if (directory.isEmpty() || HasControlCharacter(directory) || HasControlCharacter(c.directory)) {
        ok = LocalFailure(kBadName);
    } else {
        BeginRequest(RootAddress());
        curl_easy_setopt(c.handle, CURLOPT_NOBODY, 1L);
        CommandList commands;
        // A relative directory is taken from the one we are in, whatever the
        // server's own idea after a reconnection.
        if (!directory.startsWith(u'/')) commands.Add(QStringLiteral("CWD ") + JoinRemote(c.directory, QString()));
        commands.Add(QStringLiteral("CWD ") + directory);
        commands.Add(QStringLiteral("PWD"));
        curl_easy_setopt(c.handle, CURLOPT_QUOTE, commands.get());
        ok = Perform() == CURLE_OK;
        if (ok) {
            QString named;
            for (const Reply& reply : c.outcome.replies)
                if (reply.code == 257) named = DirectoryOfReply(reply.text);
            c.directory = named.isEmpty() || HasControlCharacter(named) ? JoinRemote(c.directory, directory) : named;
        }
    }
    FtpUpdateLastError();
    return ok;
}

bool FtpDownloadFile(const QString& remoteName, const QString& localPath, bool failIfExists) {
    if (RefusedDuringRequest()) return false;
    SettlePendingClose();
    bool ok = false;
    if (ReadyForFile(remoteName)) {
        if (failIfExists && QFileInfo::exists(localPath))
            LocalFailure(QStringLiteral("The file exists: %1").arg(localPath));
        else
            ok = DownloadInto(remoteName, localPath);
    }
    FtpUpdateLastError();
    return ok;
}

bool FtpUploadFile(const QString& localPath, const QString& remoteName) {
    if (RefusedDuringRequest()) return false;
    SettlePendingClose();
    Connection& c = Conn();
    bool ok = false;
    if (ReadyForFile(remoteName)) {
        const bool ascii = (FtpTransferFlags & kFtpTransferAscii) != 0;
        const QString target = JoinRemote(c.directory, remoteName);
        const QString staging = target + kUploadSuffix;
        bool sentAll = false;
        ok = UploadOnce(localPath, staging, target, ascii, &sentAll);
        const bool refusedStaging =
            !ok && c.outcome.localError.isEmpty() &&
            ((c.outcome.code == CURLE_QUOTE_ERROR && sentAll) || c.outcome.code == CURLE_UPLOAD_FAILED);
        if (refusedStaging) {
            // The server will not take a file beside the old one or rename it
            // over the old one: store it under its own name, as it always had.
            const bool staged = c.outcome.code == CURLE_QUOTE_ERROR;
            ok = UploadOnce(localPath, target, QString(), ascii, &sentAll);
            if (ok && staged) {
                const Outcome stored = c.outcome;
                BeginRequest(RootAddress());
                curl_easy_setopt(c.handle, CURLOPT_NOBODY, 1L);
                CommandList commands;
                commands.Add(QStringLiteral("DELE ") + staging);
                curl_easy_setopt(c.handle, CURLOPT_QUOTE, commands.get());
                Perform();
                c.outcome = stored;
            }
        }
    }
    FtpUpdateLastError();
    return ok;
}

void FtpUpdateLastError() {
    const Outcome& outcome = Conn().outcome;
    QString text;
    if (!outcome.localError.isEmpty()) {
        text = outcome.localError;
    } else if (outcome.code != CURLE_OK) {
        // The server's own reply says most; the library's text where the
        // server said nothing (no connection, a dropped one, a timeout).
        if (!outcome.replies.empty() && outcome.replies.back().code >= 400) {
            text = outcome.replies.back().text;
        } else {
            text = QString::fromLatin1(curl_easy_strerror(outcome.code));
            if (!outcome.detail.isEmpty() && outcome.detail != text) text += QStringLiteral(": ") + outcome.detail;
        }
    }
    // A server may echo what it was sent; the password never leaves this module.
    if (FtpLoginPassword.size() >= 4) text.replace(FtpLoginPassword, QStringLiteral("********"));
    FtpLastError = text.left(kLastErrorLimit);
    QCoreApplication::processEvents();
}

bool FtpConnectionClosedByServer() {
    const Outcome& outcome = Conn().outcome;
    if (!outcome.localError.isEmpty() || outcome.code == CURLE_OK) return false;
    for (const Reply& reply : outcome.replies)
        if (reply.code == 421) return true;
    switch (outcome.code) {
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_FTP_WEIRD_SERVER_REPLY:
            return true;
        default:
            return false;
    }
}

namespace {
FtpLogSink& LogSink() {
    static FtpLogSink sink;
    return sink;
}
} // namespace

void SetFtpLogSink(FtpLogSink sink) { LogSink() = std::move(sink); }

void FtpLogEvent(int icon, const QString& text) {
    if (!FtpLogLoaded || !LogSink()) return;
    LogSink()(icon, text);
}

FtpExclusiveUse::FtpExclusiveUse() {
    if (InUse()) return;
    InUse() = true;
    acquired_ = true;
}

FtpExclusiveUse::~FtpExclusiveUse() {
    if (acquired_) InUse() = false;
}

bool FtpInUse() { return InUse(); }

void SetFtpTimeouts(const FtpTimeouts& timeouts) { Timeouts() = timeouts; }
FtpTimeouts CurrentFtpTimeouts() { return Timeouts(); }

void ResetFtpModule(const FtpTimeouts& timeouts) {
    FtpDisconnect();
    FtpSetLogin(QString(), QString(), QString());
    FtpConnected = false;
    FtpLastError.clear();
    FtpTransferFlags = kFtpTransferAscii;
    FtpConnectFlags = 0;
    SetFtpTimeouts(timeouts);
    SetFtpLogSink({});
}

} // namespace velkor
