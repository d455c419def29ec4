/*
 * Drives LoadMapInfo against map-info files written by each test, then checks how many rows
 * MapInfoTable keeps, what FindMapInfoIndex returns and which error reports appear. Each file line
 * is a map name and two more fields parted by tabs. A bad line, a missing file or a row past
 * kMaxMaps ends the load with exactly one report. ResetMapInfoTable is called between loads in one
 * test so each count reflects that load alone.
 */
#include "data/mapinfo.h"

#include "core/settings.h"
#include "support/reported_messages.h"
#include "support/test_env.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velkor {
namespace {

class MapInfo : public test::ProgramTest {
protected:
    // Builds count lines of "mapN.gat", 10 and 20 with CR LF ends, N running up from first:
    // Maps(0, 2) gives map0.gat and map1.gat.
    static QByteArray Maps(int first, int count) {
        QByteArray bytes;
        for (int i = first; i < first + count; ++i)
            bytes += QByteArray("map") + QByteArray::number(i) + ".gat\t10\t20\r\n";
        return bytes;
    }
    // The report is one text whose parts are joined by "|": a heading, the file, the routine and
    // an extra-information part left empty at the very end.
    void ExpectOneReport(const test::ReportedMessages& boxes) {
        ASSERT_EQ(boxes.Count(), 1);
        const QString text = boxes.Last().request.text;
        EXPECT_EQ(boxes.Last().request.title, "Unknown Error..");
        EXPECT_TRUE(text.startsWith("There was an error while trying to load the Map data information.||"))
            << text.toStdString();
        EXPECT_TRUE(text.contains("Reading/Write File: " + MapInfoFile + "|"));
        EXPECT_TRUE(text.contains("Occurred in Subroutine: LoadMapInfo()|"));
        EXPECT_TRUE(text.endsWith("Extra Information: "));
    }
};

TEST_F(MapInfo, ShippedTableLoadsWhole) {
    test::ReportedMessages boxes;
    LoadMapInfo();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(MapInfoCount, 16);
    EXPECT_EQ(FindMapInfoIndex("harbor_town.gat"), 0);
}

// Names count from map0, so a table of kMaxMaps rows ends with map512; two names more make the
// load report once and keep the full table without them.
TEST_F(MapInfo, FullTableLoadsAndA514thMapIsReported) {
    test::WriteFile(MapInfoFile, Maps(0, kMaxMaps));
    {
        test::ReportedMessages boxes;
        LoadMapInfo();
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_EQ(MapInfoCount, kMaxMaps);
        EXPECT_EQ(MapInfoTable[kMaxMaps - 1][0], "map512.gat");
    }
    ResetMapInfoTable();
    test::WriteFile(MapInfoFile, Maps(0, kMaxMaps) + Maps(kMaxMaps, 2));
    test::ReportedMessages boxes;
    LoadMapInfo();
    ExpectOneReport(boxes);
    EXPECT_EQ(MapInfoCount, kMaxMaps);
    EXPECT_EQ(FindMapInfoIndex("map512.gat"), kMaxMaps - 1);
    EXPECT_EQ(FindMapInfoIndex("map513.gat"), -1);
}

// A line with no tab, with one tab or of a single blank ends the load: the two maps before it
// stay, and neither it nor anything after it is loaded.
TEST_F(MapInfo, ShortLineStopsTheLoadAndKeepsTheMapsBefore) {
    for (const QByteArray& bad : {QByteArray("short.gat"), QByteArray("short.gat\t10"), QByteArray(" ")}) {
        ResetMapInfoTable();
        test::WriteFile(MapInfoFile, "a.gat\t1\t2\r\nb.gat\t3\t4\r\n" + bad + "\r\nc.gat\t5\t6\r\n");
        test::ReportedMessages boxes;
        LoadMapInfo();
        ExpectOneReport(boxes);
        EXPECT_EQ(MapInfoCount, 2) << bad.toStdString();
        EXPECT_EQ(FindMapInfoIndex("c.gat"), -1);
        EXPECT_EQ(FindMapInfoIndex("short.gat"), -1);
    }
}

// Empty lines, CR LF or bare LF, are passed over; fields are not trimmed, a fourth field is
// ignored and an empty third field is kept.
TEST_F(MapInfo, EmptyLinesAreSkippedAndFieldsKeptAsWritten) {
    test::WriteFile(MapInfoFile, "\r\na.gat\t 300 \t200\textra\r\n\r\n\n\r\nb.gat\tx\t\r\n\r\n");
    test::ReportedMessages boxes;
    LoadMapInfo();
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_EQ(MapInfoCount, 2);
    EXPECT_EQ(MapInfoTable[0][0], "a.gat");
    EXPECT_EQ(MapInfoTable[0][1], " 300 ");
    EXPECT_EQ(MapInfoTable[0][2], "200");
    EXPECT_EQ(MapInfoTable[1][1], "x");
    EXPECT_EQ(MapInfoTable[1][2], "");
}

// Lookups match case and blanks exactly and return the first of repeated names.
TEST_F(MapInfo, NamesMatchExactly) {
    test::WriteFile(MapInfoFile, "Town.gat\t1\t1\r\ntown.gat\t2\t2\r\ntown.gat\t3\t3\r\n");
    LoadMapInfo();
    EXPECT_EQ(FindMapInfoIndex("town.gat"), 1); // the first of two
    EXPECT_EQ(FindMapInfoIndex("Town.gat"), 0);
    EXPECT_EQ(FindMapInfoIndex("TOWN.gat"), -1);
    EXPECT_EQ(FindMapInfoIndex(" town.gat"), -1);
    EXPECT_EQ(FindMapInfoIndex(""), -1);
}

TEST_F(MapInfo, MissingFileIsReportedAndLeavesAnEmptyTable) {
    QFile::remove(MapInfoFile);
    test::ReportedMessages boxes;
    LoadMapInfo();
    ExpectOneReport(boxes);
    EXPECT_EQ(MapInfoCount, 0);
    EXPECT_EQ(FindMapInfoIndex("harbor_town.gat"), -1);
}

} // namespace
} // namespace velkor
