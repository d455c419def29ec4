#include "net/ftp_client.h"

#include "core/settings.h"
#include "platform/safe_replace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <curl/curl.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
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
    bool dataSent = false; // an upload had sent part of its file
};

// Everything here belongs to the GUI thread, except while a request runs:
// then the library's callbacks on the request thread fill `outcome`,
// `replyLines` and `replyCode`, which the GUI thread reads only once the
// request is over.
struct Connection {
    // The handle keeps the open connection between requests.
    CURL* handle = nullptr;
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
    QString home;      // the login's entry directory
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

struct DownloadSink {
    SafeFileWriter* file = nullptr;
    QString error;
};

size_t OnDownloadData(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<DownloadSink*>(user);
    const size_t length = size * count;
    if (!sink->file->Write(data, static_cast<qsizetype>(length))) {
        sink->error = sink->file->Error();
        return 0;
    }
    return length;
}

struct UploadSource {
    QFile file;
    qint64 sent = 0;
    QString error;
};

size_t OnUploadData(char* buffer, size_t size, size_t count, void* user) {
    auto* source = static_cast<UploadSource*>(user);
    const qint64 n = source->file.read(buffer, static_cast<qint64>(size * count));
    if (n < 0) {
        source->error = source->file.errorString();
        return CURL_READFUNC_ABORT;
    }
    source->sent += n;
    return static_cast<size_t>(n);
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
    curl_easy_setopt(c.handle, CURLOPT_CONNECTTIMEOUT, t.connectSeconds);
    curl_easy_setopt(c.handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, t.responseSeconds);
    curl_easy_setopt(c.handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c.handle, CURLOPT_LOW_SPEED_TIME, t.stalledSeconds);
    curl_easy_setopt(c.handle, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(c.handle, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(c.handle, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl_easy_setopt(c.handle, CURLOPT_TRANSFERTEXT, 0L);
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

// What the request thread tells the waiting GUI thread while a request
// runs. Written by the library's callbacks, read by the GUI thread.
struct RequestSignals {
    std::atomic<qint64> downloaded{0};
    std::atomic<qint64> downloadTotal{0};
    std::atomic<qint64> uploaded{0};
    // Milliseconds of a steady clock when the server last sent or took
    // something.
    std::atomic<qint64> lastActivity{0};
    // How many commands went out, and the last one's verb.
    std::atomic<int> commands{0};
    std::mutex verbMutex;
    QString lastVerb;
    // Set by the GUI thread: the request is to end at once.
    std::atomic<bool> abort{false};

    void Clear() {
        downloaded = 0;
        downloadTotal = 0;
        uploaded = 0;
        lastActivity = SteadyMilliseconds();
        commands = 0;
        abort = false;
        std::lock_guard<std::mutex> lock(verbMutex);
        lastVerb.clear();
    }
    QString LastVerb() {
        std::lock_guard<std::mutex> lock(verbMutex);
        return lastVerb;
    }
    static qint64 SteadyMilliseconds() {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

RequestSignals& Signals() {
    static RequestSignals state;
    return state;
}

int OnTransferInfo(void*, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    RequestSignals& s = Signals();
    if (dlnow != s.downloaded.load() || ulnow != s.uploaded.load()) s.lastActivity = RequestSignals::SteadyMilliseconds();
    s.downloaded = dlnow;
    s.downloadTotal = dltotal;
    s.uploaded = ulnow;
    return s.abort ? 1 : 0;
}

// Sees what goes over the control connection: the verb of each command
// sent (never its argument: that of PASS is the password) and each reply.
int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void*) {
    RequestSignals& s = Signals();
    if (type == CURLINFO_HEADER_IN || type == CURLINFO_DATA_IN || type == CURLINFO_DATA_OUT) {
        s.lastActivity = RequestSignals::SteadyMilliseconds();
    } else if (type == CURLINFO_HEADER_OUT) {
        qsizetype length = 0;
        while (length < static_cast<qsizetype>(size) && length < 8 && data[length] >= 'A' && data[length] <= 'Z')
            ++length;
        {
            std::lock_guard<std::mutex> lock(s.verbMutex);
            s.lastVerb = QString::fromLatin1(data, length);
        }
        ++s.commands;
        s.lastActivity = RequestSignals::SteadyMilliseconds();
    }
    return 0;
}

// The thread every request runs on. The library blocks inside one call
// while it waits for a reply (the 226 after a STOR, the answer to a RNTO),
// so the GUI thread hands each request over and lets window events run
// until it is done. Closing a connection (its QUIT) runs there too, and is
// not waited for.
class RequestThread {
public:
    RequestThread() : thread_([this] { Run(); }) {}

    ~RequestThread() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            Signals().abort = true;
            wake_.notify_all();
        }
        // Work still under way at exit is told to end; it is left behind
        // rather than waited for without a bound.
        const bool idle = WaitFor(Submitted(), 5000);
        if (!thread_.joinable()) return;
        if (idle)
            thread_.join();
        else
            thread_.detach();
    }

    // Queues the work; the number to wait for it by.
    std::uint64_t Submit(std::function<void()> work) {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(work));
        wake_.notify_all();
        return ++submittedCount_;
    }

    // Waits up to the given time; true once the work of that number is
    // done, and all it wrote may then be read. (A short sleep between looks
    // rather than a timed wait on a condition: the GUI thread looks again
    // within a few milliseconds either way.)
    bool WaitFor(std::uint64_t ticket, int milliseconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (finishedCount_.load(std::memory_order_acquire) < ticket) {
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

private:
    std::uint64_t Submitted() {
        std::lock_guard<std::mutex> lock(mutex_);
        return submittedCount_;
    }

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;
            std::function<void()> work = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            work();
            finishedCount_.fetch_add(1, std::memory_order_release);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::uint64_t submittedCount_ = 0;
    std::atomic<std::uint64_t> finishedCount_{0};
    bool stop_ = false;
    std::thread thread_; // last: it starts once the members above exist
};

RequestThread& Requests() {
    Signals(); // made first, so that it outlives the thread at exit
    static RequestThread thread;
    return thread;
}

// Notices the program being asked to quit while a request waits: the
// request is then ended, so that quitting never waits for a silent server.
bool g_quitAsked = false;

class QuitWatch : public QObject {
public:
    QuitWatch() {
        if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
    }
    bool Asked() const { return asked_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) asked_ = g_quitAsked = true;
        return false;
    }

private:
    bool asked_ = false;
};

// What a request reports of its progress: the bytes moved and, when known,
// the whole size.
struct ProgressReport {
    const FtpProgress* callback = nullptr;
    qint64 knownTotal = -1; // an upload's size, known before it starts
    bool upload = false;
    qint64 lastDone = -1;

    void Report() {
        if (!callback || !*callback) return;
        const RequestSignals& s = Signals();
        const qint64 done = upload ? s.uploaded.load() : s.downloaded.load();
        const qint64 total = s.downloadTotal.load();
        const qint64 whole = upload ? knownTotal : (total > 0 ? total : -1);
        if (done == lastDone) return;
        lastDone = done;
        (*callback)(done, whole);
    }
};

// The line that tells the user the server is being waited for, naming the
// command whose answer is awaited.
QString WaitingLine(const QString& verb) {
    QString line = QStringLiteral("Waiting for the server to answer");
    if (!verb.isEmpty()) line += u' ' + verb;
    return line + QStringLiteral("..");
}

// Runs the request prepared on the handle to its end, on the request
// thread. Meanwhile the GUI thread lets window events run, reports the
// progress and, after a silence of the server, says in the FTP Log what is
// awaited; the timeouts still end a request to a server that never answers.
// Log lines and progress reports are made here, on the GUI thread only.
CURLcode Perform(ProgressReport progress = {}) {
    Connection& c = Conn();
    RequestSignals& s = Signals();
    curl_easy_setopt(c.handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c.handle, CURLOPT_XFERINFOFUNCTION, &OnTransferInfo);
    curl_easy_setopt(c.handle, CURLOPT_DEBUGFUNCTION, &OnDebug);
    curl_easy_setopt(c.handle, CURLOPT_VERBOSE, 1L);
    s.Clear();
    c.performing = true;
    CURLcode code = CURLE_FAILED_INIT;
    // Once the program is quitting, no further request waits for a server.
    if (g_quitAsked) {
        code = CURLE_ABORTED_BY_CALLBACK;
    } else {
        QuitWatch quit;
        int noticedCommands = -1;
        CURL* handle = c.handle;
        const std::uint64_t ticket = Requests().Submit([handle, &code] { code = curl_easy_perform(handle); });
        while (!Requests().WaitFor(ticket, kPollMilliseconds)) {
            QCoreApplication::processEvents();
            if (quit.Asked()) s.abort = true;
            progress.Report();
            const int sent = s.commands.load();
            const qint64 silence = RequestSignals::SteadyMilliseconds() - s.lastActivity.load();
            if (silence >= kWaitNoticeMilliseconds && sent != noticedCommands) {
                noticedCommands = sent;
                FtpLogEvent(1, WaitingLine(sent > 0 ? s.LastVerb() : QString()));
            }
        }
    }
    progress.Report();
    c.performing = false;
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

size_t IgnoreData(char*, size_t size, size_t count, void*) { return size * count; }

FtpFailure FailureOf(const Outcome& outcome);

void CloseHandle() {
    Connection& c = Conn();
    if (c.handle) {
        CURL* handle = c.handle;
        // A server that did not answer the last request will not answer
        // QUIT either: its connection is cut instead of waited for.
        curl_socket_t socket = CURL_SOCKET_BAD;
        if (FailureOf(c.outcome) == FtpFailure::kNoAnswer &&
            curl_easy_getinfo(handle, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK && socket != CURL_SOCKET_BAD)
            ::shutdown(socket, SHUT_RDWR);
        // The handle's callbacks point at state a new connection reuses:
        // none of them may run during the close.
        curl_easy_reset(handle);
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &IgnoreData);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &IgnoreData);
        Requests().Submit([handle] { curl_easy_cleanup(handle); });
    }
    c.handle = nullptr;
    c.closeWhenDone = false;
    c.directory.clear();
    c.home.clear();
    c.host.clear();
    c.user.clear();
    c.password.clear();
}

const QString kNotConnected = QStringLiteral("There is no connection to the FTP server.");
const QString kBusy = QStringLiteral("Another FTP request is under way.");
const QString kBadName = QStringLiteral("The file or directory name is not valid.");

// What FtpLastFailure and FtpLastReplyCode report: set with FtpLastError.
FtpFailure g_lastFailure = FtpFailure::kNone;
int g_lastReplyCode = 0;
bool g_lastClosedByServer = false;

// True when a call made while a request waits for the server must be
// refused: it would reset or close the handle that request runs on.
bool RefusedDuringRequest() {
    if (!Conn().performing) return false;
    FtpLastError = kBusy;
    g_lastFailure = FtpFailure::kLocal;
    g_lastReplyCode = 0;
    g_lastClosedByServer = false;
    return true;
}

// Carries out a close asked for while a request ran.
void SettlePendingClose() {
    if (!Conn().closeWhenDone) return;
    CloseHandle();
    FtpConnected = false;
}

// False, with the reason kept, without a connection or for a name that
// cannot go to the server.
bool ReadyForFile(const QString& remoteName) {
    if (!Conn().handle) return LocalFailure(kNotConnected);
    if (remoteName.isEmpty() || HasControlCharacter(remoteName) || HasControlCharacter(Conn().directory))
        return LocalFailure(kBadName);
    return true;
}

// The start of every public call that talks to the server: false (with the
// reason kept) when it may not run now.
bool MayStart() {
    if (RefusedDuringRequest()) return false;
    SettlePendingClose();
    return true;
}

QString Absolute(const QString& remoteName) { return JoinRemote(Conn().directory, remoteName); }

bool DownloadInto(const QString& remoteName, const QString& localPath, const FtpProgress& progress) {
    Connection& c = Conn();
    SafeFileWriter file;
    // A new local copy is readable by its user only: the databases hold passwords.
    if (!file.Open(localPath, kOwnTemporaryName, 0600)) return LocalFailure(file.Error());
    DownloadSink sink;
    sink.file = &file;
    BeginRequest(FileAddress(Absolute(remoteName)));
    curl_easy_setopt(c.handle, CURLOPT_WRITEFUNCTION, &OnDownloadData);
    curl_easy_setopt(c.handle, CURLOPT_WRITEDATA, &sink);
    ProgressReport report;
    report.callback = &progress;
    bool ok = Perform(report) == CURLE_OK;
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

// Sends the local file to `target` (absolute), then runs the commands of
// `after` on the same connection. *sentAll tells whether the server took
// the whole file (its 226) before anything failed.
bool StoreOnce(const QString& localPath, const QString& target, const QStringList& after,
               const FtpProgress& progress, bool* sentAll) {
    Connection& c = Conn();
    UploadSource source;
    source.file.setFileName(localPath);
    if (QFileInfo(localPath).isDir() || !source.file.open(QIODevice::ReadOnly))
        return LocalFailure(QStringLiteral("Cannot read %1: %2").arg(localPath, source.file.errorString()));
    BeginRequest(FileAddress(target));
    CommandList afterList;
    for (const QString& command : after) afterList.Add(command);
    curl_easy_setopt(c.handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c.handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(source.file.size()));
    curl_easy_setopt(c.handle, CURLOPT_READFUNCTION, &OnUploadData);
    curl_easy_setopt(c.handle, CURLOPT_READDATA, &source);
    if (!afterList.empty()) curl_easy_setopt(c.handle, CURLOPT_POSTQUOTE, afterList.get());
    ProgressReport report;
    report.callback = &progress;
    report.upload = true;
    report.knownTotal = source.file.size();
    const CURLcode code = Perform(report);
    *sentAll = source.sent == report.knownTotal && SawReply(226);
    if (code != CURLE_OK && !source.error.isEmpty())
        c.outcome.localError = QStringLiteral("Cannot read %1: %2").arg(localPath, source.error);
    c.outcome.dataSent = source.sent > 0;
    return code == CURLE_OK;
}

// Runs raw commands on the connection without a transfer.
bool RunCommands(const QStringList& commands) {
    Connection& c = Conn();
    BeginRequest(RootAddress());
    curl_easy_setopt(c.handle, CURLOPT_NOBODY, 1L);
    CommandList list;
    for (const QString& command : commands) list.Add(command);
    curl_easy_setopt(c.handle, CURLOPT_QUOTE, list.get());
    return Perform() == CURLE_OK;
}

// Removes a file of ours, keeping the outcome of the call that asked for it.
void RemoveQuietly(const QString& absolutePath) {
    const Outcome kept = Conn().outcome;
    RunCommands({QStringLiteral("DELE ") + absolutePath});
    Conn().outcome = kept;
}

// The failure the outcome of the last request stands for.
FtpFailure FailureOf(const Outcome& outcome) {
    if (!outcome.localError.isEmpty()) return FtpFailure::kLocal;
    if (outcome.code == CURLE_OK) return FtpFailure::kNone;
    switch (outcome.code) {
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_FTP_WEIRD_SERVER_REPLY:
        case CURLE_FTP_ACCEPT_TIMEOUT:
        case CURLE_ABORTED_BY_CALLBACK:
            return FtpFailure::kNoAnswer;
        default:
            break;
    }
    if (outcome.replies.empty()) return FtpFailure::kNoAnswer;
    const int last = outcome.replies.back().code;
    // 421: the server is closing the connection, whatever it had done.
    if (last < 400 || last == 421) return FtpFailure::kNoAnswer;
    // A refusal that comes after part of a file went out may leave that part
    // stored: whether the command was carried out is not known.
    if (outcome.dataSent && outcome.code == CURLE_UPLOAD_FAILED) return FtpFailure::kNoAnswer;
    return FtpFailure::kRefused;
}

// Whether the server had closed the control connection: a "421" reply, or
// the connection dropped.
bool ClosedByServer(const Outcome& outcome) {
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

// Reads one "ls -l" line: type and permissions, links, owner, group, size,
// month, day, time or year, then the name (which may hold blanks).
bool ParseListLine(const QString& line, FtpEntry* entry) {
    if (line.size() < 10) return false;
    const QChar type = line[0];
    if (QStringLiteral("-dlbcps").indexOf(type) < 0) return false;
    qsizetype at = 0;
    QStringList fields;
    for (int field = 0; field < 8; ++field) {
        while (at < line.size() && line[at] == u' ') ++at;
        const qsizetype begin = at;
        while (at < line.size() && line[at] != u' ') ++at;
        if (begin == at) return false;
        fields << line.mid(begin, at - begin);
    }
    if (at >= line.size() || line[at] != u' ') return false;
    QString name = line.mid(at + 1);
    if (type == u'l') {
        const qsizetype arrow = name.indexOf(QStringLiteral(" -> "));
        if (arrow >= 0) name.truncate(arrow);
    }
    bool sized = false;
    const qint64 size = fields[4].toLongLong(&sized);
    if (!sized || name.isEmpty() || name == u'.' || name == QStringLiteral("..")) return false;
    entry->name = name;
    entry->size = size;
    entry->permissions = fields[0].left(10);
    entry->directory = type == u'd';
    return true;
}

struct ListingSink {
    QByteArray bytes;
};

size_t OnListingData(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<ListingSink*>(user);
    sink->bytes.append(data, static_cast<qsizetype>(size * count));
    return size * count;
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
    FtpTransferFlags = 0;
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
            c.home = entry && *entry && !HasControlCharacter(QString::fromLatin1(entry))
                         ? QString::fromLatin1(entry)
                         : QStringLiteral("/");
            if (!c.home.startsWith(u'/')) c.home.prepend(u'/');
            c.directory = c.home;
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

QString FtpHomeDirectory() {
    const Connection& c = Conn();
    return c.handle ? c.home : QString();
}

QString FtpResolveDirectory(const QString& directory) {
    const QString whole = directory.startsWith(u'/') ? directory : JoinRemote(FtpHomeDirectory(), directory);
    QStringList kept;
    for (const QString& segment : whole.split(u'/', Qt::SkipEmptyParts))
        if (segment != u'.') kept << segment;
    return u'/' + kept.join(u'/');
}

bool FtpChangeDirectory(const QString& directory) {
    if (!MayStart()) return false;
    Connection& c = Conn();
    bool ok;
    if (!c.handle) {
        ok = LocalFailure(kNotConnected);
    } else if (directory.isEmpty() || HasControlCharacter(directory) || HasControlCharacter(c.directory)) {
        ok = LocalFailure(kBadName);
    } else {
        QStringList commands;
        // A relative directory is taken from the one we are in, whatever the
        // server's own idea after a reconnection.
        if (!directory.startsWith(u'/')) commands << QStringLiteral("CWD ") + JoinRemote(c.directory, QString());
        commands << QStringLiteral("CWD ") + directory << QStringLiteral("PWD");
        ok = RunCommands(commands);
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

bool FtpDownloadFile(const QString& remoteName, const QString& localPath, bool failIfExists,
                     const FtpProgress& progress) {
    if (!MayStart()) return false;
    bool ok = false;
    if (ReadyForFile(remoteName)) {
        if (failIfExists && QFileInfo::exists(localPath))
            LocalFailure(QStringLiteral("The file exists: %1").arg(localPath));
        else
            ok = DownloadInto(remoteName, localPath, progress);
    }
    FtpUpdateLastError();
    return ok;
}

bool FtpUploadFile(const QString& localPath, const QString& remoteName, const FtpProgress& progress) {
    if (!MayStart()) return false;
    bool ok = false;
    if (ReadyForFile(remoteName)) {
        const QString target = Absolute(remoteName);
        const QString staging = target + kUploadSuffix;
        bool sentAll = false;
        ok = StoreOnce(localPath, staging,
                       {QStringLiteral("RNFR ") + staging, QStringLiteral("RNTO ") + target}, progress, &sentAll);
        // The server took the whole side file but would not put it in place:
        // the old file is as it was, and our copy beside it goes.
        if (!ok && sentAll && FailureOf(Conn().outcome) == FtpFailure::kRefused) RemoveQuietly(staging);
    }
    FtpUpdateLastError();
    return ok;
}

bool FtpStoreFile(const QString& localPath, const QString& remoteName, const FtpProgress& progress) {
    if (!MayStart()) return false;
    bool ok = false;
    bool sentAll = false;
    if (ReadyForFile(remoteName)) ok = StoreOnce(localPath, Absolute(remoteName), {}, progress, &sentAll);
    FtpUpdateLastError();
    return ok;
}

bool FtpRenameFile(const QString& from, const QString& to) {
    if (!MayStart()) return false;
    bool ok = false;
    if (ReadyForFile(from) && ReadyForFile(to))
        ok = RunCommands({QStringLiteral("RNFR ") + Absolute(from), QStringLiteral("RNTO ") + Absolute(to)});
    FtpUpdateLastError();
    return ok;
}

bool FtpDeleteFile(const QString& remoteName) {
    if (!MayStart()) return false;
    bool ok = false;
    if (ReadyForFile(remoteName)) ok = RunCommands({QStringLiteral("DELE ") + Absolute(remoteName)});
    FtpUpdateLastError();
    return ok;
}

qint64 FtpFileSize(const QString& remoteName) {
    if (!MayStart()) return -1;
    qint64 size = -1;
    // SIZE counts the bytes of a binary transfer only once TYPE I is set.
    if (ReadyForFile(remoteName) &&
        RunCommands({QStringLiteral("TYPE I"), QStringLiteral("SIZE ") + Absolute(remoteName)})) {
        for (const Reply& reply : Conn().outcome.replies) {
            if (reply.code != 213) continue;
            bool valid = false;
            const qint64 value = reply.text.mid(4).trimmed().toLongLong(&valid);
            if (valid && value >= 0) size = value;
        }
        if (size < 0) {
            Conn().outcome.code = CURLE_FTP_WEIRD_SERVER_REPLY;
            Conn().outcome.detail = QStringLiteral("The server gave no size.");
        }
    }
    FtpUpdateLastError();
    return size;
}

bool FtpListDirectory(const QString& remoteDirectory, std::vector<FtpEntry>* entries) {
    entries->clear();
    if (!MayStart()) return false;
    bool ok = false;
    if (ReadyForFile(remoteDirectory)) {
        Connection& c = Conn();
        QString directory = Absolute(remoteDirectory);
        if (!directory.endsWith(u'/')) directory += u'/';
        BeginRequest(RootAddress() + (directory == QStringLiteral("/") ? QByteArray() : PathForAddress(directory)));
        ListingSink sink;
        curl_easy_setopt(c.handle, CURLOPT_WRITEFUNCTION, &OnListingData);
        curl_easy_setopt(c.handle, CURLOPT_WRITEDATA, &sink);
        ok = Perform() == CURLE_OK;
        if (ok) {
            for (const QByteArray& raw : sink.bytes.split('\n')) {
                QString line = QString::fromLatin1(raw);
                if (line.endsWith(u'\r')) line.chop(1);
                FtpEntry entry;
                if (ParseListLine(line, &entry)) entries->push_back(entry);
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
    g_lastFailure = FailureOf(outcome);
    g_lastReplyCode = outcome.replies.empty() ? 0 : outcome.replies.back().code;
    g_lastClosedByServer = ClosedByServer(outcome);
    QCoreApplication::processEvents();
}

FtpFailure FtpLastFailure() { return g_lastFailure; }
int FtpLastReplyCode() { return g_lastReplyCode; }

bool FtpConnectionClosedByServer() { return g_lastClosedByServer; }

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
    g_lastFailure = FtpFailure::kNone;
    g_lastReplyCode = 0;
    g_lastClosedByServer = false;
    g_quitAsked = false;
    FtpTransferFlags = 0;
    FtpConnectFlags = 0;
    SetFtpTimeouts(timeouts);
    SetFtpLogSink({});
}

} // namespace velkor
