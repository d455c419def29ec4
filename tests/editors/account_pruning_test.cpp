/*
 * Tests the account pruning helpers as plain functions, then ExportAccount against real files.
 * LoginDay reads a date from fixed character positions of a login-date field; IdleForMoreThan and
 * NeverLoggedIn build on that reading. HasNoCharacters takes an optional account ID and an
 * optional set of owner IDs, and each absent case has its own rule. ExportTest writes a
 * players.txt and builds one account record in SetUp; each export test writes its output file in
 * the same directory and reads the bytes back.
 */
#include "editors/accounts/account_pruning.h"

#include "core/record.h"
#include "data/account_file.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

TEST(AccountPruning, LoginDaysFromTheirCharacterPositions) {
    struct Case {
        const char* loginDate;
        QDate expected; // invalid: no day
    };
    const Case cases[] = {
        {"2026-11-30 10:00:00", QDate(2026, 11, 30)},
        {"2026-02-28", QDate(2026, 2, 28)},
        {"2024-2 -09 x", QDate(2024, 2, 9)}, // leading numbers of the positions
        {"2026-00-10 10:00:00", QDate()},    // month 00
        {"2026-13-10 10:00:00", QDate()},
        {"2026-02-30 10:00:00", QDate()}, // no such day
        {"0099-01-01 10:00:00", QDate()}, // a year below 100
        {"abcd-ef-gh ij", QDate()},
        {"-", QDate()},
        {"12345", QDate()}, // five characters: no date at all
        {"123456", QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loginDate);
        // An invalid expected date stands for an empty optional, so presence is compared first and
        // the day only when both have one.
        const std::optional<QDate> day = LoginDay(QString::fromLatin1(c.loginDate));
        EXPECT_EQ(day.has_value(), c.expected.isValid());
        if (day && c.expected.isValid()) {
            EXPECT_EQ(*day, c.expected);
        }
    }
}

TEST(AccountPruning, IdleMeansMoreDayBoundariesThanTheValue) {
    const QDate today(2026, 12, 15);
    // Builds a login stamp the given number of days before today at the last second of that day,
    // so only the date part can decide.
    const auto loginDaysAgo = [&](int days) {
        return today.addDays(-days).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    };
    // 31 days back is idle for more than 30 but exactly 30 is not, whatever the time of day.
    EXPECT_TRUE(IdleForMoreThan(loginDaysAgo(31), 30, today));
    EXPECT_FALSE(IdleForMoreThan(loginDaysAgo(30), 30, today));
    EXPECT_FALSE(IdleForMoreThan(loginDaysAgo(0), 30, today));
    // A login in the future, an invalid month and the never-logged-in dash are never idle.
    EXPECT_FALSE(IdleForMoreThan(today.addDays(40).toString(QStringLiteral("yyyy-MM-dd 00:00:00")), 1, today));
    EXPECT_FALSE(IdleForMoreThan(QStringLiteral("2026-00-01 00:00:00"), 1, today));
    EXPECT_FALSE(IdleForMoreThan(QStringLiteral("-"), 1, today));
}

TEST(AccountPruning, NeverLoggedInAndNoCharacters) {
    EXPECT_TRUE(NeverLoggedIn(QStringLiteral("-")));
    // Both the dash and a four-character value count as never logged in.
    EXPECT_TRUE(NeverLoggedIn(QStringLiteral("1234")));
    EXPECT_FALSE(NeverLoggedIn(QStringLiteral("12345"))); // five: neither rule 0 nor rule 2
    // A five-character value is not idle either, even with a limit of zero days.
    EXPECT_FALSE(IdleForMoreThan(QStringLiteral("12345"), 0, QDate(2026, 1, 1)));

    // Owners are matched as whole IDs, so a character of account 120 gives account 12 no
    // character.
    const QSet<QString> owners = {QStringLiteral("2"), QStringLiteral("120")};
    EXPECT_FALSE(HasNoCharacters(QStringLiteral("2"), owners));
    EXPECT_TRUE(HasNoCharacters(QStringLiteral("12"), owners));
    EXPECT_TRUE(HasNoCharacters(std::nullopt, owners)); // created in the window
    // players.txt unreadable: no account counts as having none.
    EXPECT_FALSE(HasNoCharacters(QStringLiteral("12"), std::nullopt));
    // Without players.txt even a created account does not count as having none.
    EXPECT_FALSE(HasNoCharacters(std::nullopt, std::nullopt));
}

TEST(AccountPruning, StatusTexts) {
    // The count picks between the none, singular and plural wordings.
    EXPECT_EQ(PruneMatchStatus(0), "No accounts matched your critera.");
    EXPECT_EQ(PruneMatchStatus(1), "1 account matched and was selected.");
    EXPECT_EQ(PruneMatchStatus(2), "2 accounts matched and were selected.");
}

TEST(AccountPruning, DeleteConfirmationLayout) {
    // Bars separate the heading parts, while each account line is indented eight spaces and ends
    // with CRLF; a username's own bar suffix is printed as it stands.
    EXPECT_EQ(DeleteConfirmationText({{"5", "ann"}, {"100001", "bob|12345"}}),
              "Deleting the selected accounts will result in all player-related information (characters and such) "
              "and the accounts themselves being permanently deleted! Are you sure you want delete the following "
              "accounts?||    ACCOUNTS:|        5 - ann\r\n        100001 - bob|12345\r\n");
}

TEST(AccountPruning, CharactersOfARepeatedIdStayWithTheAccountLeft) {
    // IDs being deleted that a remaining account also holds drop out, so the characters of 7 stay
    // with the account left holding that ID.
    EXPECT_EQ(CharacterOwnersToDelete({"5", "7"}, {"1", "7"}), QSet<QString>({"5"}));
    // Nothing being deleted gives an empty set.
    EXPECT_TRUE(CharacterOwnersToDelete({}, {"1"}).isEmpty());
}

class ExportTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        dir = test::NewDirectory();
        players = dir + "/players.txt";
        // Lines of accounts 12 and 120, an empty line and a name with a high byte; the literal is
        // split after the escape because the next letter is a hex digit and would join it.
        WriteFile(players,
                  "1\t12,0\tKnightA\t7\r\n"
                  "2\t120,0\tNotMine\t3\r\n"
                  "\r\n"
                  "3\t12,1\tKnight\xAC"
                  "B\t1\t\r\n"
                  "4\t7,0\tOther\t1\r\n");
        // One account record whose current ID 15 differs from its loaded ID 12; the exports pass
        // 12 as the owner to look up.
        record =
            MakeAccountRecord(QStringLiteral("15"), QStringLiteral("12"), QStringLiteral("ann"),
                              QStringLiteral("secret"), QStringLiteral("-"), QStringLiteral("F"), QStringLiteral("3"));
    }
    QString dir;
    QString players;
    QString record;
};

TEST_F(ExportTest, RecordLineAloneOrWithTheOwnersCharacters) {
    // The record is written as key=value pairs joined by the separator byte and ended with CRLF;
    // the split literals keep each escape from taking the next hex letter.
    const QByteArray recordLine =
        "ACCOUNTID=15\xAC"
        "ACCOUNTIDOLD=12\xACUSERNAME=ann\xACPASSWORD=secret\xACLOGINDATE=-\xACGENDER=F\xACLOGINTOTAL=3\r\n";
    const QString alone = dir + "/alone.txt";
    ASSERT_TRUE(ExportAccount(alone, record, false, QStringLiteral("12"), players));
    EXPECT_EQ(ReadFile(alone), recordLine);

    // From here on the setting's LF ending is used for the character lines, while the record line
    // still ends with CRLF.
    LineTerminator = QStringLiteral("\n");
    const QString with = dir + "/with.txt";
    ASSERT_TRUE(ExportAccount(with, record, true, QStringLiteral("12"), players));
    // "12," belongs to account 12, "120," does not; lines as read, the settings' line end.
    EXPECT_EQ(ReadFile(with), recordLine +
                                  "1\t12,0\tKnightA\t7\n3\t12,1\tKnight\xAC"
                                  "B\t1\t\n");

    // Created in the window: no owner, only the record.
    const QString created = dir + "/created.txt";
    ASSERT_TRUE(ExportAccount(created, record, true, std::nullopt, players));
    EXPECT_EQ(ReadFile(created), recordLine);
    // No players.txt: only the record.
    const QString missing = dir + "/missing.txt";
    ASSERT_TRUE(ExportAccount(missing, record, true, QStringLiteral("12"), dir + "/none.txt"));
    EXPECT_EQ(ReadFile(missing), recordLine);
}

TEST_F(ExportTest, FileIsTheUsersAloneAndReplacesAnOldOne) {
    const QString path = dir + "/export.txt";
    ASSERT_TRUE(ExportAccount(path, record, false, QStringLiteral("12"), players));
    // Masking out the owner and user read and write bits must leave nothing, so no group or other
    // access is granted.
    EXPECT_EQ(
        QFileInfo(path).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
        QFile::Permissions());

    const QString old = dir + "/old.txt";
    WriteFile(old, QByteArray(500, 'x'));
    // The old file is readable by group and others; after the export it keeps none of that access,
    // holds none of its old bytes and leaves no .tmp behind.
    QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    ASSERT_TRUE(ExportAccount(old, record, false, QStringLiteral("12"), players));
    EXPECT_TRUE(ReadFile(old).startsWith("ACCOUNTID=15"));
    EXPECT_FALSE(ReadFile(old).contains('x'));
    EXPECT_EQ(QFileInfo(old).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_FALSE(QFileInfo::exists(old + ".tmp"));
}

TEST_F(ExportTest, AFailureIsReportedWithoutThePassword) {
    test::ScriptedMsgBoxes boxes;
    const QString target = dir + "/a-directory";
    // A directory as the target makes the export fail.
    QDir().mkpath(target);
    EXPECT_FALSE(ExportAccount(target, record, true, QStringLiteral("12"), players));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.title, "Unknown Error..");
    EXPECT_TRUE(boxes.Last().text.startsWith(
        "There was an error while exporting the selected account. bIncludeCharacters = True"));
    EXPECT_TRUE(boxes.Last().text.contains("ExportAccount()"));
    // The message names the function and the include flag, but never the record's password.
    EXPECT_FALSE(boxes.Last().text.contains("secret"));
}

} // namespace
} // namespace velkor
