/*
 * Tests the settings globals that InitSettings and DeclareVars fill from the settings file. They
 * cover fixed paths under the program directory, defaults, the two server layouts chosen by Durnap
 * Version, and flag and number parsing. They also cover the registration port range, usage
 * counters, the file's permissions, the bitwise password scramble and FTP mode. Each test writes
 * keys with Set, then reloads and reads the globals back.
 */
#include "core/settings.h"
#include "app/init_settings.h"
#include "core/settings_load.h"

#include "core/errors.h"
#include "core/ini.h"
#include "core/numbers.h"
#include "remote/wftplog.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "ui/controls/listview.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace velkor {
namespace {

class SettingsTest : public test::ProgramTest {
protected:
    void Set(const QString& section, const QString& key, const QString& value) {
        // An ASSERT inside a helper stops only the helper, so a failed write is reported but the
        // calling test goes on.
        ASSERT_TRUE(WriteINI(section, key, value, IniFile));
    }
};

TEST_F(SettingsTest, FixedPathsComeFromTheProgramDirectory) {
    EXPECT_TRUE(AppDirectory.endsWith('/'));
    EXPECT_FALSE(AppDirectory.contains("//"));
    EXPECT_EQ(IniFile, AppDirectory + "Velkor.ini");
    EXPECT_EQ(AppDataDirectory, AppDirectory + "Data/");
    EXPECT_EQ(JobImagesDir, AppDirectory + "Data/Classes/Images/");
    EXPECT_EQ(MapsDirectory, AppDirectory + "Data/Maps/");
    EXPECT_EQ(MapInfoFile, AppDirectory + "Data/MapInfo.txt");
    EXPECT_EQ(MapListFile, AppDirectory + "Data/MapList.txt");
    EXPECT_EQ(SoftDateFile, AppDirectory + "SoftDate.ini");
    EXPECT_EQ(ManualFile, AppDirectory + "Manual.html");
    // The temporary files are under privateDir, not under the program directory.
    EXPECT_EQ(TempFile1, privateDir + "velkor_temp1.txt");
    EXPECT_EQ(TempFile2, privateDir + "velkor_temp2.txt");
    EXPECT_TRUE(TrackerListingURL.endsWith("/misc/velkor-tracker/listings.php?"));
    EXPECT_TRUE(ItemInfoUrlCards.endsWith("/cards.php?action=moreinfo&id="));
    EXPECT_EQ(ProgramName, "Velkor");
    EXPECT_EQ(TrackerPlayerCount, "0");
}

TEST_F(SettingsTest, TrackerFieldsAreReadWithTheirDefaults) {
    Set("Tracker Information", "Name", "Our Server");
    // DeclareVars on its own reads the tracker keys. The port, language type and registration web
    // fall back to their defaults when absent.
    DeclareVars();
    EXPECT_EQ(TrackerServerName, "Our Server");
    EXPECT_EQ(TrackerPort, "6900");
    EXPECT_EQ(TrackerLanguageType, "1");
    EXPECT_EQ(TrackerRegWeb, "http://");
}

TEST_F(SettingsTest, DefaultsWithoutASettingsFile) {
    InitSettings();
    EXPECT_TRUE(IsDurnapV110);
    EXPECT_EQ(BackupLocation, AppDirectory + "Backups");
    EXPECT_TRUE(MaskPasswords);
    EXPECT_TRUE(HideToSystray);
    EXPECT_FALSE(WriteUnixFormat);
    EXPECT_FALSE(FtpEnabled);
    EXPECT_TRUE(FtpLogging);
    EXPECT_EQ(FtpDirectory, "/");
    EXPECT_EQ(RegistrationPort, 80);
    EXPECT_EQ(LineTerminator, "\r\n");
}

TEST_F(SettingsTest, LayoutTable) {
    struct Case {
        QString version;
        bool v110;
    };
    // Only the exact text 0 selects the v1.10 layout. Any other value, including 00, empty and
    // non-numeric text, gives the etc/cfg layout. With no key at all the default is v1.10, as
    // DefaultsWithoutASettingsFile shows.
    const Case cases[] = {{"0", true}, {"1", false}, {"00", false}, {"", false}, {"abc", false}, {"2", false}};
    Set("Paths", "Durnap Directory", "/srv/durnap/");
    for (const Case& c : cases) {
        Set("Settings", "Durnap Version", c.version);
        InitSettings();
        const QString data = c.v110 ? "data/" : "etc/";
        const QString config = c.v110 ? "config/" : "cfg/";
        SCOPED_TRACE(c.version.toStdString());
        EXPECT_EQ(IsDurnapV110, c.v110);
        EXPECT_EQ(ServerDataDirectory, "/srv/durnap/" + data);
        EXPECT_EQ(ServerConfigDirectory, "/srv/durnap/" + config);
        // grf-files.txt sits at the root in v1.10 and under cfg otherwise. The three server
        // programs are at the root in both layouts.
        EXPECT_EQ(GrfFilesFile, c.v110 ? QString("/srv/durnap/grf-files.txt") : "/srv/durnap/cfg/grf-files.txt");
        EXPECT_EQ(LoginServerExe, "/srv/durnap/login-server");
        EXPECT_EQ(CharServerExe, "/srv/durnap/char-server");
        EXPECT_EQ(MapServerExe, "/srv/durnap/map-server");
        EXPECT_EQ(AccountsFile, "/srv/durnap/" + data + "accounts.txt");
        EXPECT_EQ(PlayersFile, "/srv/durnap/" + data + "players.txt");
        EXPECT_EQ(MonsterFile, "/srv/durnap/" + config + "monster2.txt");
        EXPECT_EQ(ItemFile, "/srv/durnap/" + config + "item_db2.txt");
        EXPECT_EQ(LoginServerConfigFile, "/srv/durnap/" + config + "login-server-config.txt");
        EXPECT_EQ(MapServerConfigFile, "/srv/durnap/" + config + "map-server-config.txt");
    }
}

TEST_F(SettingsTest, DirectoryWithoutSeparatorGainsOneAndEmptyStaysRelative) {
    Set("Paths", "Durnap Directory", "/srv/durnap");
    Set("Paths", "Ragnarok Directory", "/games/client");
    InitSettings();
    EXPECT_EQ(DurnapDirectory, "/srv/durnap/");
    EXPECT_EQ(GameDirectory, "/games/client/");
    EXPECT_EQ(AccountsFile, "/srv/durnap/data/accounts.txt");

    // With an empty directory no separator is added, so the data files become paths relative to
    // the working directory.
    Set("Paths", "Durnap Directory", "");
    InitSettings();
    EXPECT_EQ(DurnapDirectory, "");
    EXPECT_EQ(AccountsFile, "data/accounts.txt");
    Set("Settings", "Durnap Version", "1");
    InitSettings();
    EXPECT_EQ(AccountsFile, "etc/accounts.txt");
}

TEST_F(SettingsTest, FlagConversion) {
    struct Case {
        QString text;
        bool value;
    };
    // Numeric text is true when nonzero (-1, 2) and false for 0 or 0.0. True and false match in
    // any case, and surrounding spaces are ignored.
    const Case cases[] = {{"1", true},    {"0", false},     {"-1", true},   {"2", true},  {"0.0", false},
                          {"True", true}, {"false", false}, {"TRUE", true}, {" 1 ", true}};
    for (const Case& c : cases) EXPECT_EQ(ReadFlagText(c.text), c.value) << c.text.toStdString();
    // Text that is neither a number nor a boolean word, including empty text and a number with
    // trailing letters, throws VelkorError instead of falling back to a value.
    for (const QString bad : {"yes", "", "on", "1x"}) EXPECT_THROW(ReadFlagText(bad), VelkorError) << bad.toStdString();
}

TEST_F(SettingsTest, BadFlagStopsTheLoadAtThatKey) {
    test::ScriptedMsgBoxes boxes;
    Set("Settings", "Mask Passwords", "0");
    Set("Settings", "Hide To Systray", "yes");
    Set("Settings", "Write In Unix Format", "1");
    Set("Settings", "FTP - Host", "ftp.example.org");
    // The sentinels show which assignments never ran. LineTerminator keeping its value shows the
    // load stopped before recomputing it, and WriteUnixFormat staying false although the file says
    // 1 shows its key was never read.
    LineTerminator = "sentinel";
    WriteUnixFormat = false;
    InitSettings();
    EXPECT_FALSE(MaskPasswords); // read before the bad key
    EXPECT_TRUE(HideToSystray);  // the bad key keeps its previous value
    EXPECT_FALSE(WriteUnixFormat);
    EXPECT_EQ(FtpHost, "");
    EXPECT_EQ(LineTerminator, "sentinel");
    // Exactly one error box appears, naming InitSettings and error 13, the type mismatch from the
    // bad flag.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.title, "Unknown Error..");
    EXPECT_TRUE(boxes.Last().text.startsWith("There was an error while initialising settings.\r\n\r\n"));
    EXPECT_TRUE(boxes.Last().text.contains("Occurred in Subroutine: InitSettings()"));
    EXPECT_TRUE(boxes.Last().text.contains("Error Description: [13] - Type mismatch"));
}

TEST_F(SettingsTest, UnixFormatSetsTheLineTerminator) {
    Set("Settings", "Write In Unix Format", "1");
    InitSettings();
    EXPECT_EQ(LineTerminator, "\n");
}

TEST_F(SettingsTest, LeadingNumberReads) {
    // The text is read up to its first non-digit, so 8080abc gives 8080.
    Set("Settings", "Registration Server Port", "8080abc");
    InitSettings();
    EXPECT_EQ(RegistrationPort, 8080);
    struct Case {
        QString text;
        std::int64_t value;
    };
    const Case cases[] = {{"", 0},    {"abc", 0}, {"  42x", 42},
                          {"-7", -7}, {"+3", 3},  {"99999999999999999999999", INT64_MAX}};
    for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << c.text.toStdString();
    EXPECT_EQ(LeadingNumber32(u"99999999999"), INT32_MAX);
}

// The paths are read back from the bytes the file system names them by; a
// value an older version stored one byte per character reads as it did.
TEST_F(SettingsTest, PathsAreReadInTheirFileSystemBytes) {
    // Non-ASCII paths are written with WriteINIPath and must come back as the same text, with the
    // missing trailing separator added.
    const QString backups = QString::fromUtf8("/home/\u0420\u0435\u0437\u0435\u0440\u0432 \u5907\u4efd/");
    ASSERT_TRUE(WriteINIPath("Paths", "Ragnarok Directory", QString::fromUtf8("/games/Donn\u00e9es"), IniFile));
    ASSERT_TRUE(WriteINIPath("Paths", "Durnap Directory", QString::fromUtf8("/srv/\u670d\u52a1/"), IniFile));
    ASSERT_TRUE(WriteINIPath("Settings", "Backup Location", backups, IniFile));
    // The FTP host goes through plain WriteINI and must keep one byte per character.
    ASSERT_TRUE(WriteINI("Settings", "FTP - Host", QString::fromLatin1("h\xf4te"), IniFile));
    InitSettings();
    EXPECT_EQ(GameDirectory, QString::fromUtf8("/games/Donn\u00e9es/"));
    EXPECT_EQ(DurnapDirectory, QString::fromUtf8("/srv/\u670d\u52a1/"));
    EXPECT_EQ(AccountsFile, QString::fromUtf8("/srv/\u670d\u52a1/data/accounts.txt"));
    EXPECT_EQ(BackupLocation, backups);
    EXPECT_EQ(FtpHost, QString::fromLatin1("h\xf4te")); // other text keeps its byte per character

    QByteArray old = test::ReadFile(IniFile);
    // Rewrites the stored é from its two UTF-8 bytes to the single Latin-1 byte, as an older file
    // holds it. The path must still read back as é.
    old.replace(
        "Donn\xc3\xa9"
        "es",
        "Donn\xe9"
        "es");
    test::WriteFile(IniFile, old);
    InitSettings();
    EXPECT_EQ(GameDirectory, QString::fromUtf8("/games/Donn\u00e9es/"));
}

// A number that is no TCP port is not taken as the registration port: 0
// stands for none, which the download refuses.
TEST_F(SettingsTest, TheRegistrationPortIsOneOfTheTcpPorts) {
    const struct {
        const char* stored;
        std::int32_t port;
    } cases[] = {{"80", 80}, {"1", 1},  {"65535", 65535}, {"443x", 443},      {"65536", 0},     {"65616", 0},
                 {"0", 0},   {"-1", 0}, {"abc", 0},       {"99999999999", 0}, {"4294967376", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Set("Settings", "Registration Server Port", QString::fromLatin1(c.stored));
        // 12345 is set before every load, so a case that left the port untouched fails instead of
        // passing on the previous case's value.
        RegistrationPort = 12345;
        InitSettings();
        EXPECT_EQ(RegistrationPort, c.port);
    }
}

TEST_F(SettingsTest, UsageCounters) {
    IncrementUsageCounter("Accounts Launch Total");
    IncrementUsageCounter("Accounts Launch Total");
    EXPECT_EQ(ReadINI("Statistics", "Accounts Launch Total", "", IniFile), "2");
    // A stored counter that does not parse restarts at 1.
    Set("Statistics", "Velkor Launch Total", "abc");
    IncrementUsageCounter("Velkor Launch Total");
    EXPECT_EQ(ReadINI("Statistics", "Velkor Launch Total", "", IniFile), "1");
    // At INT64_MAX the counter stays where it is instead of overflowing. At 2^32 it keeps counting
    // past 32 bits, from 4294967296 to 4294967297.
    Set("Statistics", "Velkor Launch Total", "9223372036854775807");
    IncrementUsageCounter("Velkor Launch Total");
    EXPECT_EQ(ReadINI("Statistics", "Velkor Launch Total", "", IniFile), "9223372036854775807");
    Set("Statistics", "Velkor Launch Total", "4294967296");
    IncrementUsageCounter("Velkor Launch Total");
    EXPECT_EQ(ReadINI("Statistics", "Velkor Launch Total", "", IniFile), "4294967297");
}

TEST_F(SettingsTest, SettingsFileIsCreatedPrivate) {
    IncrementUsageCounter("Velkor Launch Total");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(IniFile).constData(), &st), 0);
    // Mode 0600 means the owner may read and write, and group and others get nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SettingsTest, EncryptBitwiseRoundTripsEveryByte) {
    QString all;
    // Every code from 0 to 255 goes in, so each byte value passes through the scramble.
    for (int code = 0; code < 256; ++code) all.append(QChar(code));
    const QString scrambled = EncryptBitwise(all);
    EXPECT_NE(scrambled, all);
    // The scramble is its own inverse: applied twice it returns the input, and empty text stays
    // empty.
    EXPECT_EQ(EncryptBitwise(scrambled), all);
    EXPECT_EQ(EncryptBitwise(QString()), QString());
}

TEST_F(SettingsTest, NoPrintableCharacterScramblesToOneTheFileCannotKeep) {
    for (int code = 0x20; code <= 0x7e; ++code) {
        const QChar out = EncryptBitwise(QString(QChar(code))).at(0);
        // The scramble of a printable character is never NUL, a line break, a space or a double
        // quote, any of which could be lost from or split the stored line.
        for (const int bad : {0, int('\n'), int('\r'), int(' '), int('"')}) EXPECT_NE(out.unicode(), bad) << code;
    }
}

TEST_F(SettingsTest, PositionsAbove7EndTheWalk) {
    const std::array<int, 3> positions = {0, 8, 1};
    // Position 8 is outside a byte, so the walk stops there. Only bit 0 is flipped, which turns
    // 'A' (0x41) into 0x40, and the 1 after the 8 is never reached.
    EXPECT_EQ(EncryptBitwise("A", positions), QString(QChar('A' ^ 1)));
}

TEST_F(SettingsTest, StoredPasswordIsReadUnscrambled) {
    Set("Settings", "FTP - Password", EncryptBitwise("s3cret pass"));
    InitSettings();
    EXPECT_EQ(FtpPassword, "s3cret pass");
    // The file must not hold the password in clear text.
    EXPECT_FALSE(test::ReadFile(IniFile).contains("s3cret"));
}

// Every password of characters a user can type comes back from the file
// as typed, whatever its scramble begins or ends with.
TEST_F(SettingsTest, EveryTypeablePasswordComesBackExactly) {
    QStringList passwords = {QString::fromLatin1("secret\xb2"), QString::fromLatin1("\xb0mid\xb0"),
                             QString::fromLatin1("\xb2\xb2"), QString::fromLatin1("\xb5quote\xb5")};
    for (int code = 0x20; code <= 0xff; ++code) {
        if (code >= 0x7f && code < 0xa0) continue; // control characters
        const QChar c(code);
        // Each typeable character is tried alone, before pw, after pw and on both sides. This
        // makes the scramble's first and last characters take every value.
        passwords << QString(c) << QString(c) + "pw"
                  << "pw" + QString(c) << QString(c) + "pw" + QString(c);
    }
    for (const QString& password : passwords) {
        SCOPED_TRACE(password.toStdString());
        // Every password here must pass CanStoreFtpPassword, so the check and the round trip
        // agree.
        ASSERT_TRUE(CanStoreFtpPassword(password));
        Set("Settings", "FTP - Password", EncryptBitwise(password));
        InitSettings();
        ASSERT_EQ(FtpPassword, password);
    }
}

TEST_F(SettingsTest, PasswordsThatNoLineCanHoldAreKnown) {
    // Characters in the 0x80–0x9f range and anything above 0xff are refused. An empty password
    // counts as storable.
    for (const QString& password : {QString::fromLatin1("a\x92"), QString::fromLatin1("\x98"),
                                    QString::fromLatin1("\x9f"), QString(QChar(0x100))})
        EXPECT_FALSE(CanStoreFtpPassword(password)) << password.toStdString();
    EXPECT_TRUE(CanStoreFtpPassword(QString()));
}

TEST_F(SettingsTest, FtpModeShowsTheLogAndUsesTheProgramsItemFile) {
    test::RecordedPlainMessages plain;
    Set("Settings", "FTP - Enable", "1");
    Set("Paths", "Durnap Directory", "/srv/durnap/");
    InitSettings();
    // In FTP mode the item file is the program directory's copy, while the account files keep the
    // server path.
    EXPECT_EQ(ItemFile, AppDirectory + "item_db2.txt");
    EXPECT_EQ(AccountsFile, "/srv/durnap/data/accounts.txt");
    ASSERT_NE(wFTPLog::Instance(), nullptr);
    EXPECT_TRUE(wFTPLog::Instance()->isVisible());
    ASSERT_EQ(wFTPLog::Instance()->lvwLog->Count(), 1);
    // Items are numbered from 1: with a Count of 1, Item(1) is the only row.
    EXPECT_EQ(wFTPLog::Instance()->lvwLog->Item(1)->SubItem(1), "FTP Display Log enabled; showing window.");
    ASSERT_EQ(plain.Count(), 1);
    EXPECT_EQ(plain.Shown()[0].icon, PlainIcon::Warning);
    EXPECT_EQ(plain.Shown()[0].text,
              "FTP mode is enabled.\r\n\r\nTo speed things up, you will need to copy the ITEM_DB2.TXT file from\r\n"
              "the FTP server to Velkor's directory. Not doing this will result in errors\r\nduring Velkor's usage.");
    UnloadFtpLogWindow();

    // With the item file in place there is no warning.
    test::WriteFile(AppDirectory + "item_db2.txt", "");
    InitSettings();
    // The count stays at 1, so the second load added no warning.
    EXPECT_EQ(plain.Count(), 1);
    UnloadFtpLogWindow();
}

TEST(BitHelpers, Table) {
    // 0x41 has bits 0 and 6 set. Bit 0 tests true and bit 1 false, setting bit 0 of 0x40 gives
    // 0x41, and toggling bit 6 leaves 0x01.
    EXPECT_TRUE(IsBitSet(0x41, 0));
    EXPECT_FALSE(IsBitSet(0x41, 1));
    EXPECT_EQ(SetBit(0x40, 0), 0x41);
    EXPECT_EQ(ToggleBit(0x41, 6), 0x01);
}

} // namespace
} // namespace velkor
