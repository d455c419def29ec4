/*
 * Saves the Settings window's values, detects which server layout a directory holds and runs an
 * FTP login test. WriteSettingsForm checks the registration path, then writes the keys through
 * OrderedWriter, so the first failed write fails the whole save. RunFtpLoginTest sets the typed
 * login, tries the connection and directory, then restores the stored login, logging each step.
 */
#include "frame/wsettings.h"

#include "data/ftp_client.h"
#include "data/wftplog.h"
#include "frame/general.h"
#include "frame/ini.h"
#include "frame/settings.h"

#include <QRegularExpression>

namespace velkor {
namespace {

const QString kPaths = QStringLiteral("Paths");
const QString kSettings = QStringLiteral("Settings");

QString Flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// Writes keys in order and stops at the first that cannot be stored.
class OrderedWriter {
public:
    // ok_ starts true; once a write has failed WriteINI is not called again, and every later Write
    // returns false.
    bool Write(const QString& section, const QString& key, const QString& value) {
        if (ok_) ok_ = WriteINI(section, key, value, IniFile);
        return ok_;
    }
    bool Ok() const { return ok_; }

private:
    bool ok_ = true;
};

} // namespace

QString WithoutHttpPrefix(const QString& text) {
    static const QRegularExpression prefix(QStringLiteral("http://"), QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    result.remove(prefix);
    return result;
}

bool RegistrationPathAcceptable(const SettingsForm& form) {
    // A disabled registration passes whatever its path holds.
    return !form.registrationEnabled || form.registrationFilePath.contains(u'/');
}

SettingsSaveResult WriteSettingsForm(const SettingsForm& form) {
    // Checked before any write, so a refused form leaves the file as it was.
    if (!RegistrationPathAcceptable(form)) return SettingsSaveResult::kBadRegistrationPath;

    OrderedWriter out;
    out.Write(kPaths, QStringLiteral("Ragnarok Directory"), form.gameDirectory);
    out.Write(kPaths, QStringLiteral("Durnap Directory"), form.durnapDirectory);
    out.Write(kSettings, QStringLiteral("Mask Passwords"), Flag(form.maskPasswords));
    out.Write(kSettings, QStringLiteral("Hide To Systray"), Flag(form.hideToSystray));
    out.Write(kSettings, QStringLiteral("Write In Unix Format"), Flag(form.writeUnixFormat));
    out.Write(kSettings, QStringLiteral("Suppress Running Servers Msg"), Flag(form.suppressRunningMsg));
    out.Write(kSettings, QStringLiteral("Enable Registration"), Flag(form.registrationEnabled));
    out.Write(kSettings, QStringLiteral("Durnap Version"), QString::number(form.durnapVersion));
    out.Write(kSettings, QStringLiteral("FTP - Enable"), Flag(form.ftpEnabled));
    out.Write(kSettings, QStringLiteral("FTP - Enable Logging"), Flag(form.ftpDisplayLog));
    out.Write(kSettings, QStringLiteral("FTP - Stay Connected"), Flag(form.ftpStayConnected));
    out.Write(kSettings, QStringLiteral("FTP - Host"), form.ftpHost);
    out.Write(kSettings, QStringLiteral("FTP - Username"), form.ftpUsername);
    out.Write(kSettings, QStringLiteral("FTP - Password"), EncryptBitwise(form.ftpPassword));
    out.Write(kSettings, QStringLiteral("FTP - Directory"), form.ftpDirectory);
    // The registration keys are not tried once a base key has failed.
    if (!out.Ok()) return SettingsSaveResult::kWriteFailed;

    if (form.registrationEnabled) {
        // Split at the first slash, which stays with the path: "srv/reg/new.php" gives host "srv"
        // and path "/reg/new.php"; the check above guarantees a slash.
        const qsizetype slash = form.registrationFilePath.indexOf(u'/');
        // The globals change before their keys are written, so they hold the new values even when
        // those writes fail.
        RegistrationHost = form.registrationFilePath.left(slash);
        RegistrationFilePath = form.registrationFilePath.mid(slash);
        RegistrationKeyCode = form.registrationKeyCode;
        RegistrationScript = form.registrationScript;
        out.Write(kSettings, QStringLiteral("Registration Server Host"), RegistrationHost);
        // The port comes from the RegistrationPort global, which the form does not set.
        out.Write(kSettings, QStringLiteral("Registration Server Port"), QString::number(RegistrationPort));
        out.Write(kSettings, QStringLiteral("Registration Server File"), RegistrationFilePath);
        out.Write(kSettings, QStringLiteral("Registration Server Reg Script"), RegistrationScript);
        out.Write(kSettings, QStringLiteral("Registration Server KeyCode"), RegistrationKeyCode);
    }
    return out.Ok() ? SettingsSaveResult::kSaved : SettingsSaveResult::kWriteFailed;
}

int DetectDurnapLayout(const QString& directory) {
    // An empty directory gives -1 here instead of being turned into the separator alone and
    // searched from there.
    if (directory.isEmpty()) return -1;
    QString base = directory;
    // AddTrailingBackslash changes its argument, so a copy is used and the caller's text stays as
    // it was.
    AddTrailingBackslash(base);
    // The v1.10 file is tested first, so a directory holding both files counts as v1.10.
    if (FileExists(base + QStringLiteral("grf-files.txt"))) return 0;
    if (FileExists(base + QStringLiteral("cfg/grf-files.txt"))) return 1;
    return -1;
}

QString DurnapDetectionMessage(int layout) {
    switch (layout) {
    case 0: return QStringLiteral("It appears that you are using Durnap v1.10. I have automatically selected it for you.");
    case 1: return QStringLiteral("It appears that you are using Durnap CVS. I have automatically selected it for you.");
    default:
        return QStringLiteral("I can't seem to work out which version of Durnap you are using.||Make sure you have "
                              "selected the Durnap directory above before trying to auto-detect the version you have.");
    }
}

bool RunFtpLoginTest(const QString& host, const QString& user, const QString& password, const QString& directory) {
    ShowFtpLogWindow();
    ClearFtpLog();
    FtpLogEvent(1, QStringLiteral("Beginning login test..."));
    FtpExclusiveUse use;
    // While another transfer holds the FTP connection, the test fails without touching the login
    // or the connection.
    if (!use.Acquired()) {
        // Testing now would close the connection under a transfer that is waiting.
        FtpLogEvent(4, QStringLiteral("  Another FTP transfer is under way; try the test again when it has ended."));
        FtpLogEvent(4, QStringLiteral("  Login test failed!"));
        FtpLogEvent(1, QStringLiteral("End of login test."));
        return false;
    }
    // Kept here and put back after the test, whether or not the connection succeeds.
    const QString storedHost = FtpLoginHost;
    const QString storedUser = FtpLoginUser;
    const QString storedPassword = FtpLoginPassword;

    FtpConnected = false;
    FtpLogEvent(1, QStringLiteral("  Connecting to remote server.."));
    // Exactly the typed login is tried; an empty box is not filled from the stored one.
    FtpSetLogin(host, user, password);
    const bool connected = FtpConnect(QString(), QString(), QString());
    bool changed = false;
    if (connected) {
        FtpLogEvent(1, QStringLiteral("  Connection established."));
        FtpLogEvent(1, QStringLiteral("  Current directory is: ") + FtpGetDirectory());
        // The directory change is tried only after a connection is made.
        changed = FtpChangeDirectory(directory);
        if (changed)
            FtpLogEvent(1, QStringLiteral("  Successfully changed directory to: ") + directory);
        else
            FtpLogEvent(3, QStringLiteral("  Couldn't change directory to: ") + directory);
        // Disconnects whether or not the directory change worked.
        FtpDisconnect();
        FtpLogEvent(1, QStringLiteral("  Disconnected from remote server."));
    } else {
        FtpLogEvent(4, QStringLiteral("  Connection was unsuccessful. Reason: ") + FtpLastError);
    }
    FtpSetLogin(storedHost, storedUser, storedPassword);
    // Passing needs both the connection and the directory change; a failed connection leaves
    // changed false.
    const bool passed = connected && changed;
    if (passed)
        FtpLogEvent(1, QStringLiteral("  Login test was successful!"));
    else
        FtpLogEvent(4, QStringLiteral("  Login test failed!"));
    FtpLogEvent(1, QStringLiteral("End of login test."));
    return passed;
}

wSettings::wSettings(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("wSettings"));
    // The constructor sets only the object name and the title.
    setWindowTitle(ProgramName + QStringLiteral(": Settings"));
}

} // namespace velkor
