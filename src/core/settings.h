#pragma once
// The settings file, the fixed program paths and every Durnap path derived
// from the settings. The globals hold what the program runs with; their start
// values are the defaults of Velkor.ini.

#include <QString>

#include <array>
#include <cstdint>

namespace velkor {

// ---- Fixed globals (DeclareVars) ----
inline QString AppDirectory;
inline QString IniFile;
inline QString AppDataDirectory;
inline QString TempFile1;
inline QString TempFile2;
inline QString JobImagesDir;
inline QString MapsDirectory;
inline QString MapInfoFile;
inline QString MapListFile;
inline QString SoftDateFile;
inline QString ManualFile;
inline QString LineTerminator = QStringLiteral("\r\n");

inline QString TrackerServerName;
inline QString TrackerAdminNames;
inline QString TrackerDescription;
inline QString TrackerDescriptionLong;
inline QString TrackerAddress;
inline QString TrackerPort = QStringLiteral("6900");
inline QString TrackerLanguageType = QStringLiteral("1");
inline QString TrackerRegWeb = QStringLiteral("http://");
inline QString TrackerEMail;
inline QString TrackerLocation;
inline QString TrackerKeyCode;
inline QString TrackerPlayerCount = QStringLiteral("0");

inline QString TrackerListingURL;
inline QString ItemInfoUrlItems;
inline QString ItemInfoUrlCards;
inline QString ItemInfoUrlWeapons;
inline QString ItemInfoUrlEquip;

inline QString ProgramName = QStringLiteral("Velkor");

inline bool QuittingFlag = false;
inline bool LoadingControls = false;
inline bool FtpLogLoaded = false;
inline bool ServerLogLoaded = false;
inline bool StatusWindowShown = false;

inline QString DropRateValue;
inline int DropRateFormat = 0;
inline bool DropRateAccepted = false;
inline QString SliderResult = QStringLiteral("1");
inline int SliderMax = 1;

// ---- Settings globals (InitSettings) ----
inline QString GameDirectory;
inline QString DurnapDirectory;
inline bool IsDurnapV110 = true;
inline QString BackupLocation;
inline bool MaskPasswords = true;
inline bool HideToSystray = true;
inline bool WriteUnixFormat = false;
inline bool SuppressRunningMsg = false;
inline bool UseProxy = false;
inline bool FtpEnabled = false;
inline bool FtpLogging = true;
inline bool FtpStayConnected = false;
inline QString FtpHost;
inline QString FtpUsername;
inline QString FtpPassword;
inline QString FtpDirectory = QStringLiteral("/");
inline bool RegistrationEnabled = false;
inline QString RegistrationScript;
inline QString RegistrationHost;
inline std::int32_t RegistrationPort = 80;
inline QString RegistrationFilePath;
inline QString RegistrationKeyCode;

// ---- Path globals derived from DurnapDirectory and the layout ----
inline QString ServerDataDirectory;
inline QString ServerConfigDirectory;
inline QString GrfFilesFile;
inline QString LoginServerExe;
inline QString CharServerExe;
inline QString MapServerExe;
inline QString AccountsFile;
inline QString PlayersFile;
inline QString MonsterFile;
inline QString ItemFile;
inline QString LoginServerConfigFile;
inline QString MapServerConfigFile;

// Every global above back at its start value (the tests' fresh start).
void ResetSettingsGlobals();

// The path separator of this platform and the suffix of its programs.
inline const QString PathSeparator = QStringLiteral("/");
inline const QString ExecutableSuffix = QString();

// The bit positions of the stored FTP password's scramble. Every position
// includes bit 7, so no printable ASCII character becomes a blank, a quote,
// CR, LF or NUL, which the INI file could not keep.
inline constexpr std::array<int, 3> kPasswordScrambleBits = {1, 4, 7};

// Reads a flag setting: a decimal number (true when not 0), or "True" or
// "False" in any letter case. Anything else throws a type-mismatch error.
bool ReadFlagText(const QString& text);

// Adds one to [Statistics] "<key>" of the settings file.
void IncrementUsageCounter(const QString& key);

template <typename Positions>
QString EncryptBitwise(const QString& text, const Positions& positions);
QString EncryptBitwise(const QString& text);

// Whether the FTP password comes back exactly from the settings file: every
// character is Latin-1 and none scrambles to CR, LF or NUL, which no line of
// the file can hold. Blanks and quotes are kept by WriteINI itself.
bool CanStoreFtpPassword(const QString& password);

constexpr bool IsBitSet(std::uint16_t code, int p) { return (code & (1u << p)) != 0; }
constexpr std::uint16_t SetBit(std::uint16_t code, int p) { return static_cast<std::uint16_t>(code | (1u << p)); }
constexpr std::uint16_t ToggleBit(std::uint16_t code, int p) { return static_cast<std::uint16_t>(code ^ (1u << p)); }

template <typename Positions>
QString EncryptBitwise(const QString& text, const Positions& positions) {
    if (text.isEmpty()) return QString();
    QString result;
    result.reserve(text.size());
    for (QChar ch : text) {
        // Characters outside the single-byte range are stored as '?', as the file would.
        std::uint16_t code = ch.unicode() > 0xFF ? u'?' : ch.unicode();
        for (int p : positions) {
            if (p > 7) break;
            code = ToggleBit(code, p);
        }
        result.append(QChar(code));
    }
    return result;
}

} // namespace velkor
