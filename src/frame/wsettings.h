#pragma once
// The Settings window, and what it does apart from its controls: the values
// it saves and the order it writes them in, the server layout detection and
// the FTP login test.

#include <QDialog>
#include <QString>

namespace velkor {

// The window's values as its controls hold them.
struct SettingsForm {
    QString gameDirectory;
    QString durnapDirectory;
    bool maskPasswords = false;
    bool hideToSystray = false;
    bool writeUnixFormat = false;
    bool suppressRunningMsg = false;
    int durnapVersion = 0;  // 0 v1.10, 1 CVS
    bool ftpEnabled = false;
    bool ftpDisplayLog = false;
    bool ftpStayConnected = false;
    QString ftpHost;
    QString ftpDirectory;
    QString ftpUsername;
    QString ftpPassword;  // plain; scrambled only in the file
    bool registrationEnabled = false;
    QString registrationFilePath;  // "host/path", without "http://"
    QString registrationScript;
    QString registrationKeyCode;
};

enum class SettingsSaveResult {
    kSaved,
    kBadRegistrationPath,  // refused before anything was written
    kWriteFailed,          // a key could not be stored; the keys before it stay written
};

// The text with every "http://" removed, letter case ignored.
QString WithoutHttpPrefix(const QString& text);

// False when the registration is enabled and its path holds no "/".
bool RegistrationPathAcceptable(const SettingsForm& form);

// Writes every key of the form to the settings file in the window's order:
// the two paths, the flags, the layout, FTP mode and its login, then (when
// enabled) the registration keys, whose globals are set just before. A
// refused form writes nothing. Does not read the settings again.
SettingsSaveResult WriteSettingsForm(const SettingsForm& form);

// The server layout that the directory holds: 0 when it has grf-files.txt
// (v1.10), 1 when it has cfg/grf-files.txt (CVS), -1 when neither (or the
// directory is empty). A directory without a trailing separator gets one.
int DetectDurnapLayout(const QString& directory);
// The detection's message for the layout found.
QString DurnapDetectionMessage(int layout);

// Tries the typed login and directory and lists every step in the FTP Log
// window (which it shows and empties first). The connection it makes is
// closed again, and the login stored for the transfers is the one from
// before the test. True when the login and the directory change worked.
bool RunFtpLoginTest(const QString& host, const QString& user, const QString& password,
                     const QString& directory);

class wSettings : public QDialog {
    Q_OBJECT
public:
    explicit wSettings(QWidget* parent = nullptr);
};

} // namespace velkor
