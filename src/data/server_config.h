#pragma once
// The server's own configuration files (login-server-config.txt,
// map-server-config.txt, grf-files.txt): one setting a line, the key at the
// very start of the line, a ":" and the value to the end of the line, with
// or without one blank after the ":". Keys match exact-case and only at the
// start of a line, so comments and indented lines never match.
//
//     const QString rate = GetServerConfigValue("base_mult", "1", MapServerConfigFile);
//     const ServerConfigResult result = SetServerConfigValue("base_mult", "5", MapServerConfigFile, false);
//     if (result.Failed()) ...   // result.reason says why; the file is as it was
//
// A change touches only the lines of its key; every other line comes back
// byte for byte, only the line ends follow the given terminator. The file is
// replaced through a temporary file beside it, so a failure leaves it whole.

#include "core/settings.h"

#include <QString>

namespace velkor {

enum class ServerConfigStatus {
    kWritten,        // every line of the key holds the new value
    kKeyAbsent,      // no line holds the key: nothing added, the file not rewritten
    kValueRefused,   // the value cannot go on one line of the file; nothing written
    kFileUnreadable, // missing, a directory or unreadable; nothing written
    kReplaceFailed,  // the new file could not take the old one's place; the old one is whole
};

struct ServerConfigResult {
    ServerConfigStatus status = ServerConfigStatus::kWritten;
    int linesChanged = 0;
    QString reason; // for the user, when Failed()

    bool Failed() const { return status != ServerConfigStatus::kWritten && status != ServerConfigStatus::kKeyAbsent; }
};

// The value of the first line that begins with key and ":", one blank after
// the ":" skipped when there is one; nothing else is trimmed. The default
// when no line holds the key or the file cannot be read.
QString GetServerConfigValue(const QString& key, const QString& defaultValue, const QString& path);

// The same for a path (the archives in grf-files.txt): the value holds the
// bytes the file system names it by (PathFromFileText). The default is a
// path as it stands.
QString GetServerConfigPath(const QString& key, const QString& defaultPath, const QString& file);

// Why the value cannot be written to a configuration file ("" when it can):
// a control character would break or add a line, and a character beyond one
// byte would be written as something else.
QString ServerConfigValueRefusal(const QString& value);

// A rate multiplier as the map server reads it: digits only, at most
// 2147483647 (a signed 32-bit number); "" too, which is written as 0.
bool IsMultiplierText(QStringView text);

// Rewrites every line that holds the key as key + ":" + value (noSpace) or
// key + ": " + value; a key that no line holds is not added. Every line ends
// with lineEnd, the last one included.
ServerConfigResult SetServerConfigValue(const QString& key, const QString& value, const QString& path, bool noSpace,
                                        const QString& lineEnd = LineTerminator);
// The same for a path, written in the bytes the file system names it by;
// kValueRefused, nothing written, when no bytes name exactly this path.
ServerConfigResult SetServerConfigPath(const QString& key, const QString& valuePath, const QString& file, bool noSpace,
                                       const QString& lineEnd = LineTerminator);

} // namespace velkor
