/*
 * Tests for saving accounts. AccountsFileBytes writes the file from a list of save rows. Rows
 * taken unchanged from a loaded table are copied as read, and edited or created rows are written
 * from their records. AccountRenumbering maps an old ID to a new one only when the edited row is
 * the first loaded row with that ID. CommitAccountFiles writes both the accounts and the players
 * files, with the players file updated through that map.
 */
#include "data/account_save.h"

#include "core/record.h"
#include "support/qt_print.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

// The rows as a save gets them: unchanged rows by their table row only.
AccountSaveRow Unchanged(int tableRow) { return {tableRow, true, std::nullopt, QString()}; }
// The edited row keeps its table row and gets a record with the new ACCOUNTID, under the same
// "_account_" key that loading uses.
AccountSaveRow Edited(const AccountTable& table, int tableRow, const QString& newId) {
    return {tableRow, true, SetField(table.Record(tableRow), "ACCOUNTID", newId, RecordSeparator, RecordMark),
            "_account_" + QString::number(tableRow)};
}
// A created row has table row -1 and no key, so it is always written from its record.
AccountSaveRow Created(const QString& id) {
    return {-1, false, MakeAccountRecord(id, id, "new", "pw", "-", "M", "1"), QString()};
}

std::shared_ptr<AccountTable> Table(const QByteArray& bytes) {
    auto table = std::make_shared<AccountTable>();
    table->Read(bytes);
    return table;
}

TEST(AccountSave, FileBytesCopyUnchangedLinesAndMakeTheOthers) {
    const QByteArray file = "//top\r\n1\tserver\tsrv\t-\tS\t0\textra\r\n5\tann\tpa\t-\tF\t4\r\n9\tcid\tpc\t-\tM\t1\r\n";
    AccountsCarry carry;
    carry.SetTable(Table(file));
    const AccountTable& table = *carry.Table();
    // Three unchanged rows reproduce the file exactly, including the comment line, the extra field
    // and the CRLF line ends.
    EXPECT_EQ(AccountsFileBytes({Unchanged(0), Unchanged(1), Unchanged(2)}, carry), file);
    // Row 2 deleted, row 1 renumbered, one account created.
    EXPECT_EQ(AccountsFileBytes({Unchanged(0), Edited(table, 1, "6"), Created("12")}, carry, "\n"),
              "//top\n1\tserver\tsrv\t-\tS\t0\textra\n6\tann\tpa\t-\tF\t4\n12\tnew\tpw\t-\tM\t1\n");
    // Without a load every row is written from its record.
    EXPECT_EQ(AccountsFileBytes({Created("3")}, AccountsCarry(), "\r\n"), "3\tnew\tpw\t-\tM\t1\r\n");
}

TEST(AccountSave, RenumberingFollowsTheFirstRowOfALoadedId) {
    const std::shared_ptr<AccountTable> table = Table("1\ts\tp\t-\tS\t0\r\n5\ta\tp\t-\tF\t1\r\n5\tb\tp\t-\tM\t1\r\n");
    ASSERT_TRUE(table->RepeatedId());
    std::vector<int> seen;
    const auto count = [&](int n) { seen.push_back(n); };
    // Created rows and unchanged IDs move nothing.
    EXPECT_TRUE(AccountRenumbering(table.get(), {Unchanged(0), Edited(*table, 1, "5"), Created("7")}, count).isEmpty());
    EXPECT_EQ(seen, std::vector<int>({1, 2, 3}));
    const QHash<QString, QString> moved = {{"5", "8"}};
    // Row 1 is the first loaded row with ID 5, so its edit to 8 produces the mapping 5 to 8.
    EXPECT_EQ(AccountRenumbering(table.get(), {Unchanged(0), Edited(*table, 1, "8"), Unchanged(2)}), moved);
    // An unchanged row ahead of the edited one with the same ID keeps the characters.
    EXPECT_TRUE(AccountRenumbering(table.get(), {Unchanged(0), Unchanged(1), Edited(*table, 2, "8")}).isEmpty());
}

TEST(AccountSave, CommitWritesBothFilesFromPlainRows) {
    const QString dir = test::NewDirectory();
    const QString accounts = dir + "/accounts.txt", players = dir + "/players.txt";
    const QByteArray file = "1\tserver\tsrv\t-\tS\t0\r\n5\tann\tpa\t-\tF\t4\r\n";
    test::WriteFile(accounts, file);
    test::WriteFile(players, "1\t5,0\tAnnOne\t7\r\n");
    AccountsCarry carry;
    carry.SetTable(Table(file));
    const std::vector<AccountSaveRow> rows = {Unchanged(0), Edited(*carry.Table(), 1, "6")};
    // The renumbering map is made from the same rows before the commit and is what rewrites the
    // players file.
    const AccountsCommit commit =
        CommitAccountFiles(rows, carry, AccountRenumbering(carry.Table().get(), rows), accounts, players);
    EXPECT_EQ(commit.result, AccountsCommitResult::kSaved);
    EXPECT_TRUE(commit.playersChanged);
    EXPECT_EQ(test::ReadFile(accounts), "1\tserver\tsrv\t-\tS\t0\r\n6\tann\tpa\t-\tF\t4\r\n");
    // The "5" before the comma in the players line is the account ID, and it becomes "6".
    EXPECT_EQ(test::ReadFile(players), "1\t6,0\tAnnOne\t7\r\n");
}

} // namespace
} // namespace velkor
