/*
 * Reads and rewrites line-based configuration files, where a setting is a line that begins with
 * its key and ":". A lookup reads the whole file through ReadConfigFile, scans it with ForEachLine
 * and keeps the first matching line. A write first checks the key and the value with
 * ServerConfigValueRefusal. It then rebuilds every line into a new buffer, swapping each matching
 * line for the new one, and passes that buffer to SafeReplaceFile only when a line changed. The
 * path variants convert through PathFromFileText and PathToFileText around the plain value
 * functions.
 */
#include "data/server_config.h"

#include "platform/profile_ini.h"
#include "platform/safe_replace.h"
#include "platform/text_lines.h"

#include <QFileInfo>

#include <cstdint>
#include <optional>

namespace velkor {
namespace {

// The bytes a line of the key begins with; "" for a key that cannot be one.
QByteArray KeyPrefix(const QString& key) {
    // An empty prefix is the refusal that callers test for. A key is refused when it is empty,
    // holds a control character or one above 0xFF, or holds ":" itself.
    if (key.isEmpty() || !ServerConfigValueRefusal(key).isEmpty() || key.contains(u':')) return {};
    // The ":" is part of the prefix, so key "base" does not match the line "base_mult: 5".
    return ToFileBytes(key) + ':';
}

// An existence check after a failed read chooses the reason, so a missing file and an unreadable
// one get different texts.
bool ReadConfigFile(const QString& path, QByteArray* bytes, QString* reason) {
    QString error;
    if (ReadWholeFile(path, bytes, &error)) return true;
    if (!QFileInfo::exists(path))
        *reason = QStringLiteral("The file does not exist.");
    else
        *reason = QStringLiteral("The file cannot be read (%1).").arg(error);
    return false;
}

// Only status and reason are set; linesChanged stays 0.
ServerConfigResult Failure(ServerConfigStatus status, const QString& reason) {
    ServerConfigResult result;
    result.status = status;
    result.reason = reason;
    return result;
}

// The value of the key's first line; nullopt without one or a readable file.
std::optional<QString> FindServerConfigValue(const QString& key, const QString& path) {
    const QByteArray prefix = KeyPrefix(key);
    QByteArray bytes;
    QString unused;
    // A refused key and an unreadable file both give nullopt, so the getters return their default;
    // the read reason is dropped.
    if (prefix.isEmpty() || !ReadConfigFile(path, &bytes, &unused)) return std::nullopt;
    std::optional<QString> found;
    ForEachLine(bytes, [&](QByteArrayView line, bool) {
        // Every line is still visited, but once a value is found the rest are ignored: the first
        // line of the key wins.
        if (found || !line.startsWith(prefix)) return;
        QByteArrayView rest = line.sliced(prefix.size());
        // Only one blank is skipped: "key:  5" gives " 5".
        if (rest.startsWith(' ')) rest = rest.sliced(1);
        found = FromFileBytes(rest);
    });
    return found;
}

} // namespace

QString GetServerConfigValue(const QString& key, const QString& defaultValue, const QString& path) {
    return FindServerConfigValue(key, path).value_or(defaultValue);
}

QString GetServerConfigPath(const QString& key, const QString& defaultPath, const QString& file) {
    const std::optional<QString> stored = FindServerConfigValue(key, file);
    // The stored text goes through PathFromFileText; without a line the default path is returned
    // unconverted.
    return stored ? PathFromFileText(*stored) : defaultPath;
}

QString ServerConfigValueRefusal(const QString& value) {
    for (const QChar ch : value) {
        const char16_t code = ch.unicode();
        // Below 0x20 or DEL: a "\n" would split the line, and a tab is refused as well.
        if (code < 0x20 || code == 0x7F)
            return QStringLiteral(
                "The value holds a line break or another control character, which would change "
                "the lines of the file.");
        // Characters from 0x80 to 0xFF pass; anything above one byte is refused.
        if (code > 0xFF)
            return QStringLiteral("The value holds the character \"%1\", which the file cannot hold.").arg(ch);
    }
    return QString();
}

bool IsMultiplierText(QStringView text) {
    constexpr std::int64_t kMax = 2147483647;
    std::int64_t value = 0;
    for (const QChar ch : text) {
        if (ch < u'0' || ch > u'9') return false;
        // The check after each digit keeps value at or below kMax before the next multiply, so the
        // int64 cannot overflow. For example, "2147483648" fails on its last digit. Empty text
        // returns true.
        value = value * 10 + (ch.unicode() - u'0');
        if (value > kMax) return false;
    }
    return true;
}

ServerConfigResult SetServerConfigValue(const QString& key, const QString& value, const QString& path, bool noSpace,
                                        const QString& lineEnd) {
    // The key is checked, then the value, then the file is read, so refused input never touches
    // the file.
    const QByteArray prefix = KeyPrefix(key);
    if (prefix.isEmpty())
        return Failure(ServerConfigStatus::kValueRefused, QStringLiteral("\"%1\" is not a setting's name.").arg(key));
    if (const QString refusal = ServerConfigValueRefusal(value); !refusal.isEmpty())
        return Failure(ServerConfigStatus::kValueRefused, refusal);

    QString reason;
    QByteArray bytes;
    if (!ReadConfigFile(path, &bytes, &reason)) return Failure(ServerConfigStatus::kFileUnreadable, reason);

    // For key "base_mult", value "5" and noSpace false, this gives "base_mult: 5".
    const QByteArray replacement = prefix + (noSpace ? "" : " ") + ToFileBytes(value);
    const QByteArray end = ToFileBytes(lineEnd);
    QByteArray content;
    // The estimate is the old size plus a sixteenth for longer line ends, one replacement and some
    // slack.
    content.reserve(bytes.size() + bytes.size() / 16 + replacement.size() + 64);
    int changed = 0;
    ForEachLine(bytes, [&](QByteArrayView line, bool) {
        // Every matching line is replaced, not only the first one that the lookup uses.
        if (line.startsWith(prefix)) {
            content += replacement;
            ++changed;
        } else {
            content += line;
        }
        content += end;
    });

    ServerConfigResult result;
    // With no match the built content is dropped and the file is not rewritten; kKeyAbsent does
    // not count as Failed().
    if (changed == 0) {
        result.status = ServerConfigStatus::kKeyAbsent;
        return result;
    }
    QString error;
    if (!SafeReplaceFile(path, content, QStringLiteral(".tmp"), &error))
        return Failure(ServerConfigStatus::kReplaceFailed,
                       QStringLiteral("The new file could not take the old one's place (%1).").arg(error));
    result.linesChanged = changed;
    return result;
}

ServerConfigResult SetServerConfigPath(const QString& key, const QString& valuePath, const QString& file, bool noSpace,
                                       const QString& lineEnd) {
    // PathToFileText gives nullopt when no bytes name this path, and PathStorageRefusal then gives
    // the reason.
    const std::optional<QString> stored = PathToFileText(valuePath);
    if (!stored) return Failure(ServerConfigStatus::kValueRefused, PathStorageRefusal(valuePath));
    return SetServerConfigValue(key, *stored, file, noSpace, lineEnd);
}

} // namespace velkor
