/*
 * Small helpers for the settings, and a reset of every settings global. Flag texts are read as
 * numbers or as the words True and False. The usage counter is read from the [Statistics] section
 * of the settings file and written back there plus one. The FTP password is scrambled with the
 * fixed bit positions, and CanStoreFtpPassword checks that the scrambled form can sit on a line of
 * the file. ResetSettingsGlobals puts back the start values the header gives each global.
 */
#include "core/settings.h"

#include "core/errors.h"
#include "core/ini.h"
#include "core/numbers.h"
#include "platform/private_dir.h"
#include "platform/program_dir.h"

#include <QRegularExpression>

namespace velkor {

bool ReadFlagText(const QString& text) {
    // The pattern takes an optional sign, then digits with an optional point, or a point followed
    // by digits, with blanks around them. So "1", " -2.5 ", ".5" and "3." match, while "1e3" and
    // "" do not. A matched text is true unless it parses to zero, so "0.0" is false.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)"));
    const QRegularExpressionMatch match = number.match(text);
    if (match.hasMatch()) return text.trimmed().toDouble() != 0.0;
    // Only a text that is not a number reaches the words. " true " is trimmed and matches in any
    // case; anything else, the empty text included, throws.
    const QString word = text.trimmed();
    if (word.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (word.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    throw MakeError(ErrorNumber::kTypeMismatch);
}

void IncrementUsageCounter(const QString& key) {
    const QString section = QStringLiteral("Statistics");
    // The counter is read with "0" as its default, so a missing key is written as the incremented
    // "0". IniFile must already be set, because it starts empty.
    WriteINI(section, key, IncrementedCounter(ReadINI(section, key, QStringLiteral("0"), IniFile)), IniFile);
}

QString EncryptBitwise(const QString& text) { return EncryptBitwise(text, kPasswordScrambleBits); }

bool CanStoreFtpPassword(const QString& password) {
    // EncryptBitwise writes a character above 0xFF as '?', so such a character could not come back
    // as itself.
    for (QChar ch : password)
        if (ch.unicode() > 0xFF) return false;
    // Bits 1, 4 and 7 together make 0x92. So 0x92 scrambles to NUL, 0x9F to CR and 0x98 to LF, and
    // checking the scrambled text catches exactly those passwords.
    const QString stored = EncryptBitwise(password);
    return !stored.contains(u'\r') && !stored.contains(u'\n') && !stored.contains(QChar(0));
}

void ResetSettingsGlobals() {
    // This must mirror the initializers in settings.h. A global left out here keeps whatever an
    // earlier run set.
    AppDirectory.clear();
    IniFile.clear();
    AppDataDirectory.clear();
    TempFile1.clear();
    TempFile2.clear();
    JobImagesDir.clear();
    MapsDirectory.clear();
    MapInfoFile.clear();
    MapListFile.clear();
    SoftDateFile.clear();
    ManualFile.clear();
    // The globals with a non-empty start value (terminator, tracker port, FTP directory and the
    // like) are set back to that value, not cleared.
    LineTerminator = QStringLiteral("\r\n");
    TrackerServerName.clear();
    TrackerAdminNames.clear();
    TrackerDescription.clear();
    TrackerDescriptionLong.clear();
    TrackerAddress.clear();
    TrackerPort = QStringLiteral("6900");
    TrackerLanguageType = QStringLiteral("1");
    TrackerRegWeb = QStringLiteral("http://");
    TrackerEMail.clear();
    TrackerLocation.clear();
    TrackerKeyCode.clear();
    TrackerPlayerCount = QStringLiteral("0");
    TrackerListingURL.clear();
    ItemInfoUrlItems.clear();
    ItemInfoUrlCards.clear();
    ItemInfoUrlWeapons.clear();
    ItemInfoUrlEquip.clear();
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
    GameDirectory.clear();
    DurnapDirectory.clear();
    IsDurnapV110 = true;
    BackupLocation.clear();
    MaskPasswords = true;
    HideToSystray = true;
    WriteUnixFormat = false;
    SuppressRunningMsg = false;
    UseProxy = false;
    FtpEnabled = false;
    FtpLogging = true;
    FtpStayConnected = false;
    FtpHost.clear();
    FtpUsername.clear();
    FtpPassword.clear();
    FtpDirectory = QStringLiteral("/");
    RegistrationEnabled = false;
    RegistrationScript.clear();
    RegistrationHost.clear();
    RegistrationPort = 80;
    RegistrationFilePath.clear();
    RegistrationKeyCode.clear();
    ServerDataDirectory.clear();
    ServerConfigDirectory.clear();
    GrfFilesFile.clear();
    LoginServerExe.clear();
    CharServerExe.clear();
    MapServerExe.clear();
    AccountsFile.clear();
    PlayersFile.clear();
    MonsterFile.clear();
    ItemFile.clear();
    LoginServerConfigFile.clear();
    MapServerConfigFile.clear();
}

} // namespace velkor
