#include "platform/profile_ini.h"

#include "platform/safe_replace.h"
#include "platform/text_lines.h"

#include <QFile>
#include <QFileInfo>

namespace velkor {
namespace {

constexpr qsizetype kMaxValueLength = 59999;

QStringView TrimBlanks(QStringView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t')) ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t')) --end;
    return text.mid(start, end - start);
}

// The section name of a "[name]" line, or a null view when the line is no header.
QStringView SectionName(QStringView line) {
    const QStringView trimmed = TrimBlanks(line);
    if (!trimmed.startsWith(u'[')) return {};
    const qsizetype close = trimmed.indexOf(u']');
    const QStringView name = close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1);
    return TrimBlanks(name).isNull() ? QStringView(u"") : TrimBlanks(name);
}

bool SameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The key of a "key=value" line, or a null view.
QStringView KeyOf(QStringView line, qsizetype* equals) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) return {};
    *equals = eq;
    return TrimBlanks(line.left(eq));
}

bool IsHeader(const QString& line) { return !SectionName(line).isNull(); }

bool FitsOnOneLine(const QString& text) {
    return !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(QChar(0));
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// A name the reader finds again: no blanks at either end, since the reader
// takes them off the file's names.
bool ExactName(const QString& name) { return TrimBlanks(name).size() == name.size(); }

bool IsQuote(QChar c) { return c == u'"' || c == u'\''; }

// The value as the line holds it. The reader takes off blanks at either end
// and one pair of quotes (the private-profile rules take single quotes too),
// so a value that begins or ends with either goes inside one more pair of
// double quotes, which the reader removes again.
QString StoredValue(const QString& value) {
    if (value.isEmpty()) return value;
    const QChar first = value.front();
    const QChar last = value.back();
    if (IsBlank(first) || IsBlank(last) || IsQuote(first) || IsQuote(last)) return u'"' + value + u'"';
    return value;
}

// The stored value of the key, or nullopt without one.
std::optional<QString> FindProfileString(const QString& section, const QString& key, const QString& file) {
    QByteArray bytes;
    if (!ReadWholeFile(file, &bytes)) return std::nullopt;
    bool inSection = false;
    QString result;
    bool found = false;
    ForEachLine(bytes, [&](QByteArrayView raw, bool) {
        if (found) return;
        const QString line = FromFileBytes(raw);
        const QStringView name = SectionName(line);
        if (!name.isNull()) {
            inSection = SameName(name, section);
            return;
        }
        if (!inSection) return;
        qsizetype eq = 0;
        const QStringView lineKey = KeyOf(line, &eq);
        if (lineKey.isNull() || !SameName(lineKey, key)) return;
        QStringView value = TrimBlanks(QStringView(line).mid(eq + 1));
        if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') value = value.mid(1, value.size() - 2);
        result = value.left(kMaxValueLength).toString();
        found = true;
    });
    if (!found) return std::nullopt;
    return result;
}

} // namespace

QString GetProfileString(const QString& section, const QString& key, const QString& def, const QString& file) {
    return FindProfileString(section, key, file).value_or(def);
}

bool WriteProfileString(const QString& section, const QString& key, const QString& value, const QString& file,
                        QString* error) {
    // Nothing is written that the reader would not give back as it was: a
    // key line beginning with "[" reads as a section, and the reader takes
    // the blanks off names and cuts long values.
    if (!FitsOnOneLine(section) || !FitsOnOneLine(key) || !FitsOnOneLine(value) || key.contains(u'=') ||
        TrimBlanks(key).isEmpty() || key.startsWith(u'[') || !ExactName(key) || !ExactName(section) ||
        section.contains(u']') || value.size() > kMaxValueLength) {
        if (error) *error = QStringLiteral("the setting cannot be stored on one line of %1").arg(file);
        return false;
    }

    QStringList lines;
    if (QFileInfo::exists(file)) {
        QByteArray bytes;
        QString readError;
        if (!ReadWholeFile(file, &bytes, &readError)) {
            if (error) *error = readError;
            return false;
        }
        lines = SplitLines(bytes);
    }

    const QString stored = StoredValue(value);
    const QString newLine = key + u'=' + stored;
    qsizetype sectionStart = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView name = SectionName(lines[i]);
        if (!name.isNull() && SameName(name, section)) {
            sectionStart = i;
            break;
        }
    }

    if (sectionStart < 0) {
        if (!lines.isEmpty() && !TrimBlanks(lines.back()).isEmpty()) lines.append(QString());
        lines.append(u'[' + section + u']');
        lines.append(newLine);
    } else {
        qsizetype lastContent = sectionStart;
        bool replaced = false;
        for (qsizetype i = sectionStart + 1; i < lines.size() && !IsHeader(lines[i]); ++i) {
            qsizetype eq = 0;
            const QStringView lineKey = KeyOf(lines[i], &eq);
            if (!lineKey.isNull() && SameName(lineKey, key)) {
                // Keep the key as the file spells it.
                lines[i] = lines[i].left(eq) + u'=' + stored;
                replaced = true;
                break;
            }
            if (!TrimBlanks(lines[i]).isEmpty()) lastContent = i;
        }
        if (!replaced) lines.insert(lastContent + 1, newLine);
    }

    QByteArray out;
    for (const QString& line : lines) {
        out += ToFileBytes(line);
        out += "\r\n";
    }
    return SafeReplaceFile(file, out, QStringLiteral(".tmp"), error, 0600);
}

std::optional<QString> PathToFileText(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    if (QFile::decodeName(bytes) != path) return std::nullopt;
    return FromFileBytes(bytes);
}

QString PathFromFileText(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 0xff) return text; // not read from a file
    const QByteArray bytes = ToFileBytes(text);
    const QString path = QFile::decodeName(bytes);
    // Bytes that are no name in the encoding do not come back from it.
    if (QFile::encodeName(path) != bytes) return text;
    return path;
}

QString PathStorageRefusal(const QString& path) {
    if (!PathToFileText(path))
        return QStringLiteral("The path holds characters that no file name on this system can hold.");
    if (!FitsOnOneLine(path)) return QStringLiteral("The path holds a line break, which would end its line.");
    return QString();
}

QString ChosenPathRefusal(const QString& path) {
    if (!QFileInfo::exists(path))
        return QStringLiteral(
                   "Velkor cannot find \"%1\" under this name; it may hold characters this system "
                   "cannot show. Please choose another one, or rename it.")
            .arg(path);
    return QString();
}

QString GetProfilePath(const QString& section, const QString& key, const QString& def, const QString& file) {
    const std::optional<QString> stored = FindProfileString(section, key, file);
    return stored ? PathFromFileText(*stored) : def;
}

bool WriteProfilePath(const QString& section, const QString& key, const QString& path, const QString& file,
                      QString* error) {
    if (const QString refusal = PathStorageRefusal(path); !refusal.isEmpty()) {
        if (error) *error = refusal;
        return false;
    }
    return WriteProfileString(section, key, *PathToFileText(path), file, error);
}

} // namespace velkor
