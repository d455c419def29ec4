/*
 * Checks that InitSettings loads the item table on every call. Three loads in a row over a copied
 * sample installation each give 77 items and raise no message box. In FTP mode the table comes
 * from item_db2.txt in the program directory instead of the server path.
 */
#include "app/init_settings.h"

#include "core/ini.h"
#include "core/settings.h"
#include "data/items.h"
#include "remote/wftplog.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

class ItemTableStartupTest : public test::ProgramTest {
protected:
};

TEST_F(ItemTableStartupTest, EverySettingsLoadReloadsTheTable) {
    const QString durnap = test::NewDirectory("durnap");
    test::CopyTree(QStringLiteral(VELKOR_SOURCE_DIR) + "/sample/durnap", durnap);
    ASSERT_TRUE(WriteINI("Paths", "Durnap Directory", durnap, IniFile));
    test::ScriptedMsgBoxes boxes;
    // Repeated loads must replace the table, not add to it: a count above 77 on the second or
    // third pass would mean entries were kept from an earlier load.
    for (int i = 0; i < 3; ++i) {
        InitSettings();
        EXPECT_EQ(ItemCount, 77);
    }
    EXPECT_EQ(ResolveItemID("4001"), "Moss_Crawler_Card");
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(ItemTableStartupTest, FtpModeReadsTheProgramsOwnCopy) {
    test::RecordedPlainMessages plain;
    ASSERT_TRUE(WriteINI("Settings", "FTP - Enable", "1", IniFile));
    ASSERT_TRUE(WriteINI("Paths", "Durnap Directory", "/srv/durnap/", IniFile));
    // Two CRLF-terminated rows, so a count of 2 and the name for 501 can only come from this copy
    // in the program directory.
    test::WriteFile(AppDirectory + "item_db2.txt", "501,Local_Copy,L,0\r\n502,Second,S,3\r\n");
    InitSettings();
    EXPECT_EQ(ItemFile, AppDirectory + "item_db2.txt");
    EXPECT_EQ(ItemCount, 2);
    EXPECT_EQ(ResolveItemID("501"), "Local_Copy");
    // FTP mode opens the FTP log window, so it is unloaded before the test ends.
    UnloadFtpLogWindow();
}

} // namespace
} // namespace velkor
