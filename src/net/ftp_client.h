#pragma once
// The FTP connection of the whole program, on libcurl: the stored login, one
// connection that stays open once made, the remote current directory, ASCII
// downloads and uploads, the text of the last error and the log lines of the
// FTP Log window.
//
// libcurl keeps no remote directory of its own between requests, so the
// module tracks it: it is what the server answered to PWD after the login
// and after every change, and every file is named to the server by its full
// path. The password goes to libcurl only through its user/password options,
// never into an address, a log line, FtpLastError or a message.

#include <QString>

#include <functional>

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
// Flags of every download and upload: 1 is an ASCII transfer, 0 binary.
inline std::uint32_t FtpTransferFlags = 1;
// Flags of the connection: 0, passive data connections (EPSV, then PASV).
inline std::uint32_t FtpConnectFlags = 0;

inline constexpr std::uint32_t kFtpTransferAscii = 1;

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

// Copies a remote file (relative to the current directory, or absolute) to a
// local file. The data goes to a new file beside it and replaces the local
// file only once the whole transfer worked; a failure leaves the local file as it
// was. In ASCII transfers every line of the local file ends in
// LineTerminator; a last line without a line end keeps having none.
bool FtpDownloadFile(const QString& remoteName, const QString& localPath, bool failIfExists);

// Copies a local file to the remote name, replacing it. The data goes to a
// temporary remote file that is renamed over the old one once the whole
// transfer worked; a server that refuses the rename gets the file stored
// under its own name. In ASCII transfers every line is sent with CR LF.
bool FtpUploadFile(const QString& localPath, const QString& remoteName);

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
