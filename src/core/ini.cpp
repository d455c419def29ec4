/*
 * Thin wrappers over the profile functions, with one check added before plain writes.
 * INIValueRefusal scans a text for a character the file cannot hold, and WriteINI refuses the
 * write when the section, key or value holds one. Path settings go straight to the path functions.
 */
#include "core/ini.h"

#include "platform/profile_ini.h"

namespace velkor {

QString ReadINI(const QString& section, const QString& key, const QString& defaultValue, const QString& file) {
    return GetProfileString(section, key, defaultValue, file);
}

QString INIValueRefusal(const QString& value) {
    for (const QChar ch : value) {
        // The scan stops at the first character that cannot be stored, so the message names only
        // that one. CR, LF and NUL are tested before width.
        if (ch == u'\r' || ch == u'\n' || ch == QChar(0))
            return QStringLiteral("A line break cannot be stored in the settings file.");
        if (ch.unicode() > 0xFF)
            return QStringLiteral("The character \"%1\" cannot be stored in the settings file, which keeps one byte "
                                  "for each character (the letters, digits and signs of Western European "
                                  "languages).")
                .arg(ch);
    }
    return QString();
}

bool WriteINI(const QString& section, const QString& key, const QString& value, const QString& file) {
    // One byte per character: anything wider would be written as "?".
    if (!INIValueRefusal(section + key + value).isEmpty()) return false;
    return WriteProfileString(section, key, value, file);
}

QString ReadINIPath(const QString& section, const QString& key, const QString& defaultPath, const QString& file) {
    return GetProfilePath(section, key, defaultPath, file);
}

bool WriteINIPath(const QString& section, const QString& key, const QString& path, const QString& file, QString* why) {
    return WriteProfilePath(section, key, path, file, why);
}

} // namespace velkor
