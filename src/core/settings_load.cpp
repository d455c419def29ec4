/*
 * Fills the settings globals in two steps. DeclareVars sets the fixed paths beside the program and
 * in the private directory, reads the tracker fields and resets the dialogs' exchange values.
 * ReadSettings then reads the [Paths] and [Settings] sections, derives every server path from the
 * server directory and its layout flag, and picks the line terminator. DeclareVars must run first:
 * both functions read the file named by IniFile, and the backup default is built from
 * AppDirectory. Each function reports a failure instead of letting it escape.
 */
#include "core/settings_load.h"

#include "core/error_report.h"
#include "core/errors.h"
#include "core/general.h"
#include "core/ini.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "platform/private_dir.h"
#include "platform/program_dir.h"

namespace velkor {
namespace {

QString ReadSetting(const QString& key, const QString& def) {
    return ReadINI(QStringLiteral("Settings"), key, def, IniFile);
}

// A flag that is neither a number nor True/False throws inside ReadFlagText, and that ends
// ReadSettings at this key.
bool ReadFlagSetting(const QString& key, const QString& def) { return ReadFlagText(ReadSetting(key, def)); }

QString TrackerKey(const QString& key, const QString& def) {
    return ReadINI(QStringLiteral("Tracker Information"), key, def, IniFile);
}

// A directory setting with its trailing separator; an empty one stays empty
// so that the server paths stay relative.
QString DirectorySetting(const QString& key) {
    // The default is empty, so a missing key gives an empty directory.
    QString value = ReadINIPath(QStringLiteral("Paths"), key, QString(), IniFile);
    // With an empty server directory the derived paths become bare relative names such as
    // "data/accounts.txt".
    if (!value.isEmpty()) AddTrailingBackslash(value);
    return value;
}

void DerivePaths() {
    // A true IsDurnapV110 uses data/ and config/, otherwise etc/ and cfg/. For example, with
    // directory "/srv/d/" and the flag false, AccountsFile is "/srv/d/etc/accounts.txt" and
    // MonsterFile is "/srv/d/cfg/monster2.txt".
    ServerDataDirectory = DurnapDirectory + (IsDurnapV110 ? QStringLiteral("data/") : QStringLiteral("etc/"));
    ServerConfigDirectory = DurnapDirectory + (IsDurnapV110 ? QStringLiteral("config/") : QStringLiteral("cfg/"));
    // In the first layout the grf list sits in the server directory itself; in the other it sits
    // in the config directory.
    GrfFilesFile = (IsDurnapV110 ? DurnapDirectory : ServerConfigDirectory) + QStringLiteral("grf-files.txt");
    LoginServerExe = DurnapDirectory + QStringLiteral("login-server") + ExecutableSuffix;
    CharServerExe = DurnapDirectory + QStringLiteral("char-server") + ExecutableSuffix;
    MapServerExe = DurnapDirectory + QStringLiteral("map-server") + ExecutableSuffix;
    AccountsFile = ServerDataDirectory + QStringLiteral("accounts.txt");
    PlayersFile = ServerDataDirectory + QStringLiteral("players.txt");
    MonsterFile = ServerConfigDirectory + QStringLiteral("monster2.txt");
    ItemFile = ServerConfigDirectory + QStringLiteral("item_db2.txt");
    LoginServerConfigFile = ServerConfigDirectory + QStringLiteral("login-server-config.txt");
    MapServerConfigFile = ServerConfigDirectory + QStringLiteral("map-server-config.txt");
}

} // namespace

void DeclareVars() {
    try {
        // The replace collapses every doubled separator, so a program directory that already ends
        // in one does not end in two.
        AppDirectory = ProgramDirectory() + PathSeparator;
        AppDirectory.replace(PathSeparator + PathSeparator, PathSeparator);
        IniFile = AppDirectory + QStringLiteral("Velkor.ini");
        AppDataDirectory = AppDirectory + QStringLiteral("Data/");
        // The temporary files go to the private directory, not beside the program.
        TempFile1 = PrivateDirectory() + QStringLiteral("velkor_temp1.txt");
        TempFile2 = PrivateDirectory() + QStringLiteral("velkor_temp2.txt");
        JobImagesDir = AppDataDirectory + QStringLiteral("Classes/Images/");
        MapsDirectory = AppDataDirectory + QStringLiteral("Maps/");
        MapInfoFile = AppDataDirectory + QStringLiteral("MapInfo.txt");
        MapListFile = AppDataDirectory + QStringLiteral("MapList.txt");
        SoftDateFile = AppDirectory + QStringLiteral("SoftDate.ini");
        ManualFile = AppDirectory + QStringLiteral("Manual.html");
        // This is set as on a fresh start; ReadSettings later replaces it according to the
        // Unix-format flag.
        LineTerminator = QStringLiteral("\r\n");

        // The tracker fields come from [Tracker Information], each with the same default its
        // global starts with.
        TrackerServerName = TrackerKey(QStringLiteral("Name"), QString());
        TrackerAdminNames = TrackerKey(QStringLiteral("Admin Name"), QString());
        TrackerDescription = TrackerKey(QStringLiteral("Description"), QString());
        TrackerDescriptionLong = TrackerKey(QStringLiteral("Description Long"), QString());
        TrackerAddress = TrackerKey(QStringLiteral("IP"), QString());
        TrackerPort = TrackerKey(QStringLiteral("Port"), QStringLiteral("6900"));
        TrackerLanguageType = TrackerKey(QStringLiteral("LanguageType"), QStringLiteral("1"));
        TrackerRegWeb = TrackerKey(QStringLiteral("RegWeb"), QStringLiteral("http://"));
        TrackerEMail = TrackerKey(QStringLiteral("EMail"), QString());
        TrackerLocation = TrackerKey(QStringLiteral("Location"), QString());
        TrackerKeyCode = TrackerKey(QStringLiteral("KeyCode"), QString());

        // These addresses are fixed, not read from the file. Each item-info address ends in "id="
        // so that an id can be appended.
        TrackerListingURL = QStringLiteral("http://tracker.velkor.example.org/misc/velkor-tracker/listings.php?");
        const QString itemSite = QStringLiteral("http://items.velkor.example.org");
        ItemInfoUrlItems = itemSite + QStringLiteral("/items.php?action=moreinfo&id=");
        ItemInfoUrlCards = itemSite + QStringLiteral("/cards.php?action=moreinfo&id=");
        ItemInfoUrlWeapons = itemSite + QStringLiteral("/weapons.php?action=moreinfo&id=");
        ItemInfoUrlEquip = itemSite + QStringLiteral("/equip.php?action=moreinfo&id=");

        // Because the dialogs' exchange values are set back here, calling DeclareVars again also
        // clears their state.
        ProgramName = QStringLiteral("Velkor");
        QuittingFlag = false;
        LoadingControls = false;
        FtpLogLoaded = false;
        ServerLogLoaded = false;
        StatusWindowShown = false;
        DropRateValue.clear();
        DropRateFormat = 0;
        DropRateAccepted = false;
        SliderResult = QStringLiteral("1");
        SliderMax = 1;
    } catch (const VelkorError& error) {
        // On a failure the error is reported and not passed on. Globals set before the failing
        // step keep their new values; the later ones keep what they held.
        ReportError(QStringLiteral("Error while declaring variables."), QStringLiteral("-"),
                    QStringLiteral("DeclareVars()"), QString(), QString(), error.Info());
    }
}

bool ReadSettings() {
    try {
        // Both directories come back with a trailing separator, or empty.
        GameDirectory = DirectorySetting(QStringLiteral("Ragnarok Directory"));
        DurnapDirectory = DirectorySetting(QStringLiteral("Durnap Directory"));

        // Only the text "0", which is also the default, selects the first layout. Any other text,
        // "1" or "00" included, selects the second.
        IsDurnapV110 = ReadSetting(QStringLiteral("Durnap Version"), QStringLiteral("0")) == QStringLiteral("0");
        // This must come after both DurnapDirectory and IsDurnapV110 are read, since DerivePaths
        // builds from both.
        DerivePaths();

        // Unlike the directory settings, the backup location gets no trailing separator. Its
        // default is a folder beside the program, which needs AppDirectory to be set.
        BackupLocation = ReadINIPath(QStringLiteral("Settings"), QStringLiteral("Backup Location"),
                                     AppDirectory + QStringLiteral("Backups"), IniFile);
        MaskPasswords = ReadFlagSetting(QStringLiteral("Mask Passwords"), QStringLiteral("1"));
        HideToSystray = ReadFlagSetting(QStringLiteral("Hide To Systray"), QStringLiteral("1"));
        WriteUnixFormat = ReadFlagSetting(QStringLiteral("Write In Unix Format"), QStringLiteral("0"));
        SuppressRunningMsg = ReadFlagSetting(QStringLiteral("Suppress Running Servers Msg"), QStringLiteral("0"));
        UseProxy = ReadFlagSetting(QStringLiteral("Use Proxy"), QStringLiteral("0"));
        FtpEnabled = ReadFlagSetting(QStringLiteral("FTP - Enable"), QStringLiteral("0"));
        FtpLogging = ReadFlagSetting(QStringLiteral("FTP - Enable Logging"), QStringLiteral("1"));
        FtpStayConnected = ReadFlagSetting(QStringLiteral("FTP - Stay Connected"), QStringLiteral("0"));

        FtpHost = ReadSetting(QStringLiteral("FTP - Host"), QString());
        FtpUsername = ReadSetting(QStringLiteral("FTP - Username"), QString());
        // The file holds the scrambled form. Toggling the same bits twice restores each character
        // up to 0xFF, so this one call gives back the plain password.
        FtpPassword = EncryptBitwise(ReadSetting(QStringLiteral("FTP - Password"), QString()));
        FtpDirectory = ReadSetting(QStringLiteral("FTP - Directory"), QStringLiteral("/"));

        RegistrationEnabled = ReadFlagSetting(QStringLiteral("Enable Registration"), QStringLiteral("0"));
        RegistrationScript = ReadSetting(QStringLiteral("Registration Server Reg Script"), QString());
        RegistrationHost = ReadSetting(QStringLiteral("Registration Server Host"), QString());
        // Taken as a 16-bit port, a number outside them would name another port (65616 is 80).
        const std::int32_t port =
            LeadingNumber32(ReadSetting(QStringLiteral("Registration Server Port"), QStringLiteral("80")));
        // A value outside 1..65535, such as 70000, -1 or 0, is stored as 0.
        RegistrationPort = IsTcpPort(port) ? port : 0;
        RegistrationFilePath = ReadSetting(QStringLiteral("Registration Server File"), QString());
        RegistrationKeyCode = ReadSetting(QStringLiteral("Registration Server KeyCode"), QString());

        // The terminator is set last, from the flag read above. An earlier failure leaves it at
        // the "\r\n" that DeclareVars set.
        LineTerminator = WriteUnixFormat ? QStringLiteral("\n") : QStringLiteral("\r\n");
    } catch (const VelkorError& error) {
        // The report uses the name InitSettings(). Every setting after the failing key keeps its
        // previous value.
        ReportError(QStringLiteral("There was an error while initialising settings."), QStringLiteral("-"),
                    QStringLiteral("InitSettings()"), QString(), QString(), error.Info());
        return false;
    }
    return true;
}
} // namespace velkor
