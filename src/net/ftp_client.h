#pragma once
// The FTP connection of the whole program, on libcurl: the stored login, one
// connection that stays open once made, the remote current directory, binary
// downloads and uploads, renames, deletions, sizes and listings, the text of
// the last error and the log lines of the FTP Log window.
//
// Every request runs on a thread of its own while the GUI thread waits for
// it and lets window events run, so that no reply, however late, stops the
// windows; the calls themselves are made, and return, on the GUI thread, and
// the log lines and progress reports come there too. A call made while a
// request waits (from a window event) is refused. After two seconds of the
// server's silence the FTP Log says what is awaited ("Waiting for the server
// to answer RNTO.."). The program asked to quit ends a waiting request at
// once, and no later request waits.
//
// libcurl keeps no remote directory of its own between requests, so the
// module tracks it: it is what the server answered to PWD after the login
// and after every change, and every file is named to the server by its full
// path. The password goes to libcurl only through its user/password options,
// never into an address, a log line, FtpLastError or a message.

#include <QString>

#include <functional>
#include <vector>

#include <cstdint>

namespace velkor {

// The login of the next connection.
inline QString FtpLoginHost;
inline QString FtpLoginUser;
inline QString FtpLoginPassword; // in memory only; never logged or shown
// A connection was made and not closed by this module.
inline bool FtpConnected = false;
// Why the last call failed: the server's reply when it refused, else the
// library's text. Empty after a call that worked. At most 2048 characters.
inline QString FtpLastError;
// Flags of every download and upload: 0, binary. Every transfer moves the
// file's bytes unchanged: the local copy of a download is exactly the
// server's file, and an upload sends exactly the bytes the database writers
// chose (their line ends are those of a local save). An ASCII transfer would
// let the server rewrite the line ends as its own setting says, so a save
// with no edit could change the server's file.
inline std::uint32_t FtpTransferFlags = 0;
// Flags of the connection: 0, passive data connections (EPSV, then PASV).
inline std::uint32_t FtpConnectFlags = 0;

// Why the last call failed.
enum class FtpFailure {
    kNone,     // it worked
    kRefused,  // the server answered with a 4xx/5xx reply: the command was not carried out
    kNoAnswer, // timeout, dropped or lost connection: the command may or may not have been carried out
    kLocal,    // refused on our side before anything was sent (bad name, unreadable local file, busy...)
};
FtpFailure FtpLastFailure();
// The last reply code the server gave to the last call, 0 when none.
int FtpLastReplyCode();

// Bytes moved so far and the whole size (-1 when unknown). Always called on
// the GUI thread.
using FtpProgress = std::function<void(qint64 done, qint64 total)>;

// One row of a directory listing.
struct FtpEntry {
    QString name;
    qint64 size = -1;
    QString permissions; // "-rw-r--r--" when the listing gave it, else ""
    bool directory = false;
};

// Stores the three values for later connections; connects nothing. An open
// connection made with another login is closed, so that the next transfer
// goes to the server now named.
void FtpSetLogin(const QString& host, const QString& user, const QString& password);

// Each non-empty argument first replaces the stored value; then logs in
// with the stored login. The host may carry a port ("host:port"). Returns
// FtpConnected; after a failure FtpLastError says why.
bool FtpConnect(const QString& host, const QString& user, const QString& password);

// Closes the connection; FtpConnected becomes false.
void FtpDisconnect();

// The remote current directory; "" when not connected.
QString FtpGetDirectory();

// Changes the remote current directory, absolute or relative to the current
// one. A directory holding control characters is refused.
bool FtpChangeDirectory(const QString& directory);

// The login's entry directory (where the server put us after logging in);
// "" when not connected.
QString FtpHomeDirectory();
// The absolute form of a remote directory: a relative one is taken from the
// home directory, never from wherever the last change left us. Repeated and
// trailing "/" and "." segments are dropped.
QString FtpResolveDirectory(const QString& directory);

// Remote names below are relative to the current directory, or absolute;
// names holding control characters are refused before anything is sent.

// Copies a remote file to a local file, byte for byte. The data goes to a
// new file beside it and replaces the local file only once the whole
// transfer worked; a failure leaves the local file as it was.
bool FtpDownloadFile(const QString& remoteName, const QString& localPath, bool failIfExists,
                     const FtpProgress& progress = {});

// Copies a local file to the remote name, replacing it, byte for byte. The
// data goes to "<name>.velkor-upload" beside it, which is renamed over the
// old file once the whole transfer worked. Nothing is ever stored in place:
// when the server refuses the side file or the rename, the call fails with
// the server's reply and the old file stays as it was.
bool FtpUploadFile(const QString& localPath, const QString& remoteName, const FtpProgress& progress = {});

// A plain binary STOR of the local file to exactly that remote name.
bool FtpStoreFile(const QString& localPath, const QString& remoteName, const FtpProgress& progress = {});

// RNFR + RNTO.
bool FtpRenameFile(const QString& from, const QString& to);
// DELE.
bool FtpDeleteFile(const QString& remoteName);
// The size in bytes (SIZE, binary); -1 when unknown. FtpLastFailure says
// why: kRefused when there is no such file or the server has no SIZE.
qint64 FtpFileSize(const QString& remoteName);
// LIST of a directory, its Unix "ls -l" lines read (names with blanks
// kept); lines that cannot be read are skipped.
bool FtpListDirectory(const QString& remoteDirectory, std::vector<FtpEntry>* entries);

// Sets FtpLastError from the outcome of the last call.
void FtpUpdateLastError();

// Whether the last call failed because the server had closed the control
// connection: a "421" reply, or the connection dropped. FtpConnected stays
// set; connecting again is the caller's choice.
bool FtpConnectionClosedByServer();

// One line in the FTP Log (icon 1 to 4), handed to the log's sink; nothing
// while the log window is not loaded (no sink is set).
void FtpLogEvent(int icon, const QString& text);

// The FTP Log window sets this when it loads and clears it when it unloads.
using FtpLogSink = std::function<void(int icon, const QString& text)>;
void SetFtpLogSink(FtpLogSink sink);

// Claims the connection for one whole transfer or login test. While it is
// held, a second claim fails: pending window events run during the log
// lines, and a transfer started meanwhile from another window is refused
// rather than interleaved.
class FtpExclusiveUse {
public:
    FtpExclusiveUse();
    ~FtpExclusiveUse();
    FtpExclusiveUse(const FtpExclusiveUse&) = delete;
    FtpExclusiveUse& operator=(const FtpExclusiveUse&) = delete;
    bool Acquired() const { return acquired_; }

private:
    bool acquired_ = false;
};

// True while a transfer or login test holds the connection.
bool FtpInUse();

// How long a connection attempt and a server's silence may last, in
// seconds. A transfer that moves less than one byte a second for
// stalledSeconds ends with an error.
struct FtpTimeouts {
    long connectSeconds = 30;
    long responseSeconds = 60;
    long stalledSeconds = 60;
};
void SetFtpTimeouts(const FtpTimeouts& timeouts);

// Closes the connection and puts the login, the last error, the flags, the
// timeouts and the log sink back at their start values.
void ResetFtpModule(const FtpTimeouts& timeouts = {});
FtpTimeouts CurrentFtpTimeouts();

} // namespace velkor
