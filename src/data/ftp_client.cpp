/*
 * Keeps the host, user and password passed to FtpSetLogin in three file-local strings, replacing
 * any earlier ones; nothing connects here.
 */
#include "data/ftp_client.h"

namespace velkor {
namespace {
QString loginHost;
QString loginUser;
QString loginPassword;
} // namespace

void FtpSetLogin(const QString& host, const QString& user, const QString& password) {
    loginHost = host;
    loginUser = user;
    loginPassword = password;
}

void FtpLogEvent(int, const QString&) {}

} // namespace velkor
