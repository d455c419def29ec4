/*
 * Tests the file-level operations on a players file kept in a new directory per test: whether an
 * account owns characters, the set of owners, TrackerPlayerCount from the line count, renumbering
 * account IDs, and deleting accounts' characters. ReportedMessages captures the message boxes
 * these raise, so each test checks both the bytes left on disk and what the user is shown.
 * Renumbering and deletion that finish, or stop on a bad line, leave no ".tmp" file next to the
 * players file.
 */
#include "data/character_maintenance.h"

#include "core/settings.h"
#include "support/reported_messages.h"
#include "support/test_env.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace velkor {
namespace {

class CharacterMaintenanceTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The new directory means the players file does not exist until a test writes it, which
        // the unreadable-file test relies on.
        players = test::NewDirectory() + "/players.txt";
    }
    QString players;
};

// Account 2 owns slots 0 and 1, account 20 owns one slot, an empty line sits between them, and
// every line ends in CR LF.
const QByteArray kFile = "150000\t2,0\tAnn\tx\t\r\n150001\t20,0\tBob\tx\t\r\n\r\n150002\t2,1\tCid\tx\t\r\n";

TEST_F(CharacterMaintenanceTest, AccountHasCharacters) {
    test::WriteFile(players, kFile);
    EXPECT_TRUE(AccountHasCharacters("2", players));
    EXPECT_TRUE(AccountHasCharacters("20", players));
    EXPECT_FALSE(AccountHasCharacters("0", players));
    // "02" finds nothing although owner "2" is in the file, since owners compare as text.
    EXPECT_FALSE(AccountHasCharacters("02", players));
}

TEST_F(CharacterMaintenanceTest, UnreadableFileCountsAsHavingCharactersAfterOneReport) {
    test::ReportedMessages boxes;
    // A missing file answers true after exactly one message box.
    EXPECT_TRUE(AccountHasCharacters("2", players)); // missing
    EXPECT_EQ(boxes.Count(), 1);
    QDir().mkpath(players); // a directory where the file should be
    // For a directory at the file's path, ReadCharacterOwners gives no value and raises the
    // line-count error box.
    EXPECT_FALSE(ReadCharacterOwners(players).has_value());
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(
        boxes.Last().text.startsWith("There was an error while trying to find out how many lines were in "
                                     "the following file.."));
}

TEST_F(CharacterMaintenanceTest, ReadCharacterOwners) {
    test::WriteFile(players, kFile);
    // The duplicate owner 2 and the empty line leave two owners.
    EXPECT_EQ(ReadCharacterOwners(players).value(), QSet<QString>({"2", "20"}));
}

TEST_F(CharacterMaintenanceTest, SetTrackerPlayerCount) {
    test::WriteFile(players, "a\tb\r\nc\td\r\ne\tf\r\n\r\n");
    // Four lines, the final empty one included, give "4"; a missing file then sets "0" without any
    // box.
    SetTrackerPlayerCount(players);
    EXPECT_EQ(TrackerPlayerCount, "4");
    test::ReportedMessages boxes;
    SetTrackerPlayerCount(players + ".missing");
    EXPECT_EQ(TrackerPlayerCount, "0");
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(CharacterMaintenanceTest, UpdatePlayersAccountIDKeepsEveryOtherByte) {
    // With LineTerminator set to "\n", the CR LF lines come back with LF, the empty line is
    // dropped, and owner 20 is left alone.
    LineTerminator = "\n";
    test::WriteFile(players, kFile);
    ASSERT_TRUE(UpdatePlayersAccountID("2", "9", players));
    EXPECT_EQ(test::ReadFile(players),
              QByteArray("150000\t9,0\tAnn\tx\t\n150001\t20,0\tBob\tx\t\n150002\t9,1\tCid\tx\t\n"));
}

TEST_F(CharacterMaintenanceTest, NothingMovedMeansNoRewrite) {
    test::WriteFile(players, kFile);
    // A move to itself and an ID no line holds change nothing, so the file keeps its CR LF ends
    // and its empty line.
    ASSERT_TRUE(UpdatePlayersAccountIDs({{"2", "2"}, {"7", "8"}}, players));
    EXPECT_EQ(test::ReadFile(players), kFile);
}

TEST_F(CharacterMaintenanceTest, MalformedMovingLineIsReportedAndTheFileKept) {
    test::ReportedMessages boxes;
    // Field 1 "5" has no slot, and 5 moves, so the rewrite stops and the message names
    // UpdatePlayersAccountID().
    const QByteArray file = "150000\t5\tAnn\tx\t\r\n";
    test::WriteFile(players, file);
    EXPECT_FALSE(UpdatePlayersAccountID("5", "9", players));
    EXPECT_EQ(test::ReadFile(players), file);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith("Error while updating players' account IDs."));
    EXPECT_TRUE(boxes.Last().text.contains("Occurred in Subroutine: UpdatePlayersAccountID()"));
}

TEST_F(CharacterMaintenanceTest, DeleteAccountsInOneRewrite) {
    test::WriteFile(players, kFile + "short\r\n");
    ASSERT_TRUE(DeleteAccountsFromPlayers({"2", "7"}, players));
    EXPECT_EQ(test::ReadFile(players), QByteArray("150001\t20,0\tBob\tx\t\r\nshort\r\n"));
    EXPECT_FALSE(QFileInfo::exists(players + ".tmp"));
}

TEST_F(CharacterMaintenanceTest, FailedDeleteLeavesTheFileAndSaysSo) {
    test::ReportedMessages boxes;
    test::WriteFile(players, kFile);
    // A non-empty directory at the ".tmp" path keeps the temporary file from being made; the
    // players file stays byte for byte and one error box is raised.
    QDir().mkpath(players + ".tmp/blocker"); // the temporary file cannot be made
    EXPECT_FALSE(DeleteAccountFromPlayers("2", players));
    EXPECT_EQ(test::ReadFile(players), kFile);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().request.title.startsWith("DeleteAccountFromPlayers() Error: "));
    EXPECT_EQ(boxes.Last().text,
              "Velkor was unable to modify the player database! Due to this error, your previous "
              "players.txt database file has been restored.");
    EXPECT_EQ(boxes.Last().request.icon, kIconError);
}

// Megabytes of moved lines are already in the replacement when the bad line
// comes: the file stays as it was and the replacement goes.
TEST_F(CharacterMaintenanceTest, ARenumberingStoppedHalfwayLeavesTheFile) {
    test::ReportedMessages boxes;
    QByteArray file;
    // Each moving line is 58 bytes, so 2,320,000 bytes of moved lines come before the slotless
    // one.
    for (int i = 0; i < 40000; ++i) file += "150000\t5,0\tAnn\t" + QByteArray(40, 'x') + "\t\r\n";
    file += "150001\t5\tBad\tx\t\r\n";
    test::WriteFile(players, file);
    // The map also holds 6, which no line owns, and still the single bad line undoes the whole
    // rewrite.
    EXPECT_FALSE(UpdatePlayersAccountIDs({{"5", "9"}, {"6", "7"}}, players));
    EXPECT_EQ(test::ReadFile(players), file);
    EXPECT_FALSE(QFileInfo::exists(players + ".tmp"));
    EXPECT_EQ(boxes.Count(), 1);

    // The same file with its bad line gone moves every character.
    file.chop(QByteArray("150001\t5\tBad\tx\t\r\n").size());
    test::WriteFile(players, file);
    ASSERT_TRUE(UpdatePlayersAccountIDs({{"5", "9"}}, players));
    EXPECT_EQ(test::ReadFile(players), QByteArray(file).replace("\t5,0\t", "\t9,0\t"));
    EXPECT_FALSE(QFileInfo::exists(players + ".tmp"));
}

TEST_F(CharacterMaintenanceTest, RenumberPlayersComputesWithoutWriting) {
    test::WriteFile(players, kFile);
    // RenumberPlayers gives the new bytes and changed flag while the file on disk still equals
    // kFile.
    const std::optional<RenumberedPlayers> result = RenumberPlayers({{"2", "100001"}}, players);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->changed);
    EXPECT_TRUE(result->bytes.startsWith("150000\t100001,0\t"));
    EXPECT_EQ(test::ReadFile(players), kFile);
}

} // namespace
} // namespace velkor
