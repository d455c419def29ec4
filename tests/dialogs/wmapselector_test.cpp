/*
 * Tests drive the map selector dialog with Qt test input, against a map list, a size table and GIF
 * previews that SetUp writes fresh for each test. Open shows a selector directly, so its controls
 * and the shared MapSelector globals can be inspected while it stays up. Show instead goes through
 * ShowMapSelector and a modal-window hook that runs an action on the open dialog, so the returned
 * Boolean and the globals can be checked after it closes. Every test starts on wide.gat with cell
 * (150, 100) passed in and a stale accepted flag.
 */
#include "dialogs/wmapselector.h"

#include "core/ini.h"
#include "core/settings.h"
#include "data/mapinfo.h"
#include "gif_writer.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "support/text_fit.h"
#include "ui/controls/command_button.h"
#include "ui/controls/listview.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velkor {
namespace {

// The only palette colour of every preview, so any other colour read from a preview was drawn
// there by the selector.
const QColor kBackground(20, 120, 40);
// The marker colour that the flashing tests wait for.
const QColor kRed(255, 0, 0);

// A plain 256 x 256 GIF of the background colour.
QByteArray PlainPreview() {
    // A one-entry palette and all indices 0 make every pixel kBackground. The 256 x 256 size sets
    // the pixel range that the scaling checks use, where 255 is the last pixel.
    pictures::IndexedImage image{
        256,
        256,
        {{static_cast<std::uint8_t>(kBackground.red()), static_cast<std::uint8_t>(kBackground.green()),
          static_cast<std::uint8_t>(kBackground.blue())}},
        std::vector<std::uint8_t>(256 * 256, 0)};
    // EncodeGif gives a byte vector, which is copied into a QByteArray for test::WriteFile.
    const std::vector<std::uint8_t> bytes = pictures::EncodeGif(image);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

class MapSelector : public test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The list mixes in blank CRLF lines, which the list test expects to be skipped, and its
        // last name has no line end. Of the names, unknown.gat has no size row, nopreview.gat gets
        // no preview below, badsize.gat has a width that is no number, and last.gat has blanks
        // around its width.
        test::WriteFile(MapListFile,
                        "wide.gat\r\n\r\nhalf.gat\r\nnopreview.gat\r\n\r\n\r\nunknown.gat\r\nbadsize.gat\r\nlast.gat");
        test::WriteFile(MapInfoFile,
                        "wide.gat\t300\t200\r\nhalf.gat\t128\t128\r\nnopreview.gat\t100\t100\r\n"
                        "badsize.gat\tabc\t100\r\nlast.gat\t 64 \t64\r\n");
        // unknown.gat gets a preview even though the table lacks its size, so a test can click a
        // preview that has no scale.
        for (const char* name : {"wide", "half", "unknown", "badsize", "last"})
            test::WriteFile(MapsDirectory + name + ".gif", PlainPreview());
        LoadMapInfo();
        // Set true so the tests can see that opening the selector clears it.
        MapSelectorAccepted = true; // left from an earlier showing
        MapSelectorMap = "wide.gat";
        MapSelectorX = 150;
        MapSelectorY = 100;
    }

    // Shows the selector without ShowMapSelector. EXPECT rather than ASSERT lets the test go on if
    // exposure times out.
    std::unique_ptr<wMapSelector> Open() {
        auto window = std::make_unique<wMapSelector>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), 2000));
        return window;
    }

    // Reads the selector's own picture rather than the screen, so a marker shows up here as soon
    // as it is drawn into that picture.
    static QColor PixelAt(const wMapSelector& w, int x, int y) { return w.picMapPreview->Picture().pixelColor(x, y); }

    // Positions are 1-based, as Item(n) counts them in the list test, so row position - 1 of the
    // model is clicked. Passing twice sends a double click instead of a click.
    static void ClickRow(wMapSelector& w, int position, bool twice = false) {
        w.lvwMaps->Flush();
        const QPoint at = w.lvwMaps->visualRect(w.lvwMaps->model()->index(position - 1, 0)).center();
        if (twice)
            QTest::mouseDClick(w.lvwMaps->viewport(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(w.lvwMaps->viewport(), Qt::LeftButton, {}, at);
    }

    // Shows the selector as a caller does and runs the action on it while it is open.
    bool Show(const std::function<void(wMapSelector&)>& action) {
        // The hook receives the dialog that ShowMapSelector opens. The action must close it, as
        // the visibility check requires, and the dialog's result code goes back to
        // ShowMapSelector, whose Boolean Show returns.
        test::ModalWindows modal([&](QDialog& dialog) -> std::optional<int> {
            auto& window = static_cast<wMapSelector&>(dialog);
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, 2000));
            action(window);
            EXPECT_FALSE(window.isVisible());
            return window.result();
        });
        return ShowMapSelector(nullptr);
    }
};

// DescribeCutTexts returns an empty string when no text in the window is cut off. The second check
// covers the status text written for the pointer at (250, 250).
TEST_F(MapSelector, ShowsEveryTextWhole) {
    auto window = Open();
    EXPECT_EQ(test::DescribeCutTexts(window.get()), "");
    QTest::mouseMove(window->picMapPreview, QPoint(250, 250));
    window->ShowPointerLocation(250, 250);
    EXPECT_EQ(test::DescribeCutTexts(window.get()), "");
}

TEST_F(MapSelector, OpensOnTheListedMapAndMarksThePassedCell) {
    auto w = Open();
    EXPECT_EQ(w->windowTitle(), "Velkor: Map Selector");
    EXPECT_FALSE(MapSelectorAccepted);
    // A fresh INI gives the default "0", so "1" means that this single opening was counted.
    EXPECT_EQ(ReadINI("Statistics", "MapsList Launch Total", "0", IniFile), "1");
    ASSERT_NE(w->lvwMaps->SelectedItem(), nullptr);
    EXPECT_EQ(w->lvwMaps->SelectedItem()->Text(), "wide.gat");
    EXPECT_TRUE(w->picMapPreview->isVisible());
    EXPECT_FALSE(w->labNoPreview->isVisible());
    EXPECT_EQ(w->MapWidth, 300);
    EXPECT_EQ(w->MapHeight, 200);
    // Cell (150, 100) of 300 x 200 is pixel (128, 128).
    EXPECT_EQ(MapSelectorMarkerX, 128);
    EXPECT_EQ(MapSelectorMarkerY, 128);
    // The marker is not drawn at once: the pixel is still background right after opening and only
    // turns red within the wait.
    EXPECT_EQ(PixelAt(*w, 128, 128), kBackground);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PixelAt(*w, 128, 128) == kRed; }, 2000));
    EXPECT_EQ(PixelAt(*w, 130, 128), kRed); // five pixels wide
    EXPECT_EQ(PixelAt(*w, 134, 128), kBackground);
    // The drawing timer has finished while the flash timer keeps running, and the last wait sees
    // the marker pixel leave red.
    EXPECT_FALSE(w->tmrDrawPlayerLocation->isActive());
    EXPECT_TRUE(w->tmrFlashLocation->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return PixelAt(*w, 128, 128) != kRed; }, 2000));
}

TEST_F(MapSelector, ClickPicksTheScaledCellAndMovesTheMarker) {
    auto w = Open();
    // Waits for the first marker so that the later checks begin from a drawn marker.
    ASSERT_TRUE(QTest::qWaitFor([&] { return PixelAt(*w, 128, 128) != kBackground; }, 2000));
    // The status names the cell, as the click stores it: pixel (10, 20) of
    // 300 x 200 cells is cell (12, 16).
    QTest::mouseMove(w->picMapPreview, QPoint(10, 20));
    // The cell is rounded, not truncated: 10 * 300 / 256 = 11.7 gives 12, and 20 * 200 / 256 =
    // 15.6 gives 16.
    EXPECT_EQ(w->labStatus->text(), "Click to set location to X: 12, Y:16");
    EXPECT_EQ(w->labStatus->toolTip(), w->labStatus->text());
    QTest::mouseMove(w->picMapPreview, QPoint(128, 64));
    // 128 * 300 / 256 = 150 and 64 * 200 / 256 = 50.
    EXPECT_EQ(w->labStatus->text(), "Click to set location to X: 150, Y:50");
    QTest::mouseClick(w->picMapPreview, Qt::LeftButton, {}, QPoint(128, 64));
    EXPECT_EQ(MapSelectorX, 150);
    EXPECT_EQ(MapSelectorY, 50);
    // After a left click the title shows the map's size instead of the program name.
    EXPECT_EQ(w->windowTitle(), "Width: 300, Height: 200");
    EXPECT_EQ(MapSelectorMarkerX, 128);
    EXPECT_EQ(MapSelectorMarkerY, 64);
    EXPECT_NE(PixelAt(*w, 128, 64), kBackground);
    EXPECT_EQ(PixelAt(*w, 128, 128), kBackground); // the points before are gone
    EXPECT_TRUE(w->tmrFlashLocation->isActive());

    // On 128 x 128 cells a pixel is half a cell: halves round to even.
    ClickRow(*w, 2);
    ASSERT_EQ(MapSelectorMap, "half.gat");
    // Each row is {pixel on both axes, X, Y}. Times 128 / 256, these give 0.5→0, 1.5→2, 2.5→2,
    // 3.5→4 and 127.5→128.
    const int pixels[][3] = {{1, 0, 0}, {3, 2, 2}, {5, 2, 2}, {7, 4, 4}, {255, 128, 128}};
    for (const auto& p : pixels) {
        QTest::mouseMove(w->picMapPreview, QPoint(p[0], p[0]));
        EXPECT_EQ(w->labStatus->text(), QStringLiteral("Click to set location to X: %1, Y:%2").arg(p[1]).arg(p[2]));
        QTest::mouseClick(w->picMapPreview, Qt::LeftButton, {}, QPoint(p[0], p[0]));
        EXPECT_EQ(MapSelectorX, p[1]) << p[0];
        EXPECT_EQ(MapSelectorY, p[2]) << p[0];
    }
}

// A right click leaves the cell, the marker position, the title and the clicked pixel as they
// were.
TEST_F(MapSelector, RightClickChangesNothing) {
    auto w = Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return PixelAt(*w, 128, 128) != kBackground; }, 2000));
    QTest::mouseClick(w->picMapPreview, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(MapSelectorX, 150);
    EXPECT_EQ(MapSelectorY, 100);
    EXPECT_EQ(MapSelectorMarkerX, 128);
    EXPECT_EQ(w->windowTitle(), "Velkor: Map Selector");
    EXPECT_EQ(PixelAt(*w, 10, 10), kBackground);
}

TEST_F(MapSelector, SaveWithoutAClickReturnsTheShownMapAndThePassedCell) {
    // With no click, Save hands back the shown map and the cell passed in.
    EXPECT_TRUE(Show([](wMapSelector& w) { QTest::mouseClick(w.cmdSaveChanges, Qt::LeftButton); }));
    EXPECT_TRUE(MapSelectorAccepted);
    EXPECT_EQ(MapSelectorMap, "wide.gat");
    EXPECT_EQ(MapSelectorX, 150);
    EXPECT_EQ(MapSelectorY, 100);
}

TEST_F(MapSelector, ClickThenSaveOrDoubleClickAccepts) {
    EXPECT_TRUE(Show([](wMapSelector& w) {
        QTest::mouseClick(w.picMapPreview, Qt::LeftButton, {}, QPoint(128, 64));
        QTest::mouseClick(w.cmdSaveChanges, Qt::LeftButton);
    }));
    EXPECT_EQ(MapSelectorX, 150);
    EXPECT_EQ(MapSelectorY, 50);
    // The second Show starts from the globals the first left. A double click on row 6 (last.gat)
    // accepts without Save.
    EXPECT_TRUE(Show([](wMapSelector& w) { ClickRow(w, 6, true); }));
    EXPECT_EQ(MapSelectorMap, "last.gat");
}

TEST_F(MapSelector, EveryOtherWayOutReturnsFalse) {
    const std::pair<const char*, std::function<void(wMapSelector&)>> ways[] = {
        {"Close Window", [](wMapSelector& w) { QTest::mouseClick(w.cmdCloseWindow, Qt::LeftButton); }},
        {"close box", [](wMapSelector& w) { w.close(); }},
        {"Escape", [](wMapSelector& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        // Reset before each way, so the false below comes from this showing.
        MapSelectorAccepted = true;
        EXPECT_FALSE(Show([&](wMapSelector& w) {
            // A cell is picked first, so a false result shows that picking alone does not accept.
            QTest::mouseClick(w.picMapPreview, Qt::LeftButton, {}, QPoint(1, 1));
            way(w);
            // Leaving by any way stops both timers.
            EXPECT_FALSE(w.tmrFlashLocation->isActive());
            EXPECT_FALSE(w.tmrDrawPlayerLocation->isActive());
        }));
        EXPECT_FALSE(MapSelectorAccepted);
    }
}

TEST_F(MapSelector, EnterInTheListSavesTheLocationAndEscapeCancels) {
    EXPECT_TRUE(Show([](wMapSelector& w) {
        // Enter with the list focused accepts, and Escape there cancels.
        w.lvwMaps->setFocus();
        QTest::keyClick(w.lvwMaps, Qt::Key_Return);
    }));
    EXPECT_EQ(MapSelectorMap, "wide.gat");
    EXPECT_FALSE(Show([](wMapSelector& w) {
        w.lvwMaps->setFocus();
        QTest::keyClick(w.lvwMaps, Qt::Key_Escape);
    }));
    // The buttons ignore Enter: the selector stays open until a way out is taken.
    EXPECT_FALSE(Show([](wMapSelector& w) {
        w.cmdSaveChanges->setFocus();
        QTest::keyClick(w.cmdSaveChanges, Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        QTest::keyClick(w.cmdSaveChanges, Qt::Key_Escape);
    }));
}

TEST_F(MapSelector, OpensOnMapsWithoutAPreviewOrASize) {
    struct Case {
        const char* map;
        bool preview;
        int width;
    };
    // Each case gives the map passed in, whether its preview shows, and the width expected.
    // elsewhere.gat is in no file at all, yet it stays the chosen map.
    const Case cases[] = {
        {"nopreview.gat", false, 100},
        {"badsize.gat", false, 0}, // a size that is no number
        {"unknown.gat", true, 0},
        {"elsewhere.gat", false, 0}, // not in the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        MapSelectorMap = c.map;
        MapSelectorX = 50;
        MapSelectorY = 60;
        // Counts message boxes, and none may appear for any of these maps.
        test::ScriptedMsgBoxes boxes;
        auto w = Open();
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_EQ(w->picMapPreview->isVisible(), c.preview);
        EXPECT_EQ(w->labNoPreview->isVisible(), !c.preview);
        EXPECT_EQ(w->MapWidth, c.width);
        EXPECT_EQ(MapSelectorMap, c.map);
        // No size, no start marker: nothing flashes until a click.
        QTest::qWait(80);
        EXPECT_FALSE(w->tmrDrawPlayerLocation->isActive());
        // Only nopreview.gat has a size, so only there does the flash timer run.
        EXPECT_EQ(w->tmrFlashLocation->isActive(), c.width > 0);
        if (c.preview) {
            // A map of no known size gives no cell: the passed one stays, and
            // no marker claims a place.
            EXPECT_EQ(PixelAt(*w, 0, 0), kBackground);
            QTest::mouseClick(w->picMapPreview, Qt::LeftButton, {}, QPoint(200, 100));
            EXPECT_EQ(MapSelectorX, 50);
            EXPECT_EQ(MapSelectorY, 60);
            // A click on an unsized preview changes only the title.
            EXPECT_EQ(w->windowTitle(), "Size unknown: no cell can be picked on this map");
            EXPECT_EQ(PixelAt(*w, 200, 100), kBackground);
            EXPECT_FALSE(w->tmrFlashLocation->isActive());
        }
        // Save keeps the passed cell (50, 60) for every case.
        QTest::mouseClick(w->cmdSaveChanges, Qt::LeftButton);
        EXPECT_TRUE(MapSelectorAccepted);
        EXPECT_EQ(MapSelectorMap, c.map);
        EXPECT_EQ(MapSelectorX, 50);
        EXPECT_EQ(MapSelectorY, 60);
    }
}

// The size of the map shown before is no size of a map the table lacks: a
// click on its preview would give a cell scaled to another map, and Save
// would put the character there.
TEST_F(MapSelector, AMapMissingFromTheTableTakesNoSizeFromTheMapBefore) {
    auto w = Open(); // on wide.gat, 300 x 200
    ClickRow(*w, 4); // unknown.gat
    ASSERT_EQ(MapSelectorMap, "unknown.gat");
    EXPECT_TRUE(w->picMapPreview->isVisible());
    EXPECT_EQ(w->MapWidth, 0);
    EXPECT_EQ(w->MapHeight, 0);
    QTest::mouseMove(w->picMapPreview, QPoint(128, 64));
    // Hovering an unsized preview shows this status instead of a cell.
    EXPECT_EQ(w->labStatus->text(), "This map's size is unknown: a click picks no cell..");
    QTest::mouseClick(w->picMapPreview, Qt::LeftButton, {}, QPoint(128, 64));
    EXPECT_EQ(MapSelectorX, 150); // as passed
    EXPECT_EQ(MapSelectorY, 100);
    EXPECT_EQ(w->windowTitle(), "Size unknown: no cell can be picked on this map");
    ClickRow(*w, 3); // nopreview.gat: its size, and no preview to click
    // Coming back to a map in the table gives its size again.
    EXPECT_EQ(w->MapWidth, 100);
    EXPECT_FALSE(w->picMapPreview->isVisible());
    EXPECT_TRUE(w->labNoPreview->isVisible());
    ClickRow(*w, 6); // a size with blanks around it
    // " 64 " in the table reads as 64.
    EXPECT_EQ(w->MapWidth, 64);
    EXPECT_TRUE(w->picMapPreview->isVisible());
}

TEST_F(MapSelector, ListSkipsEmptyLinesAndAMissingFileSaysNothing) {
    {
        auto w = Open();
        QStringList rows;
        for (int i = 1; i <= w->lvwMaps->Count(); ++i) rows << w->lvwMaps->Item(i)->Text();
        // The blank lines in the list file give no rows.
        EXPECT_EQ(rows,
                  QStringList({"wide.gat", "half.gat", "nopreview.gat", "unknown.gat", "badsize.gat", "last.gat"}));
        EXPECT_EQ(w->lvwMaps->Column(1).text, "Maps List");
    }
    // A list with a spaced name and a tab line. Neither is trimmed away: the tab line makes the
    // second of two rows.
    test::WriteFile(MapListFile, " spaced.gat \r\n\tx\r\n");
    {
        auto w = Open();
        ASSERT_EQ(w->lvwMaps->Count(), 2);
        EXPECT_EQ(w->lvwMaps->Item(1)->Text(), " spaced.gat "); // as written
    }
    // With no list file there are no rows, no message box and no preview. Save still returns the
    // map that SetUp stored, wide.gat.
    QFile::remove(MapListFile);
    test::ScriptedMsgBoxes boxes;
    auto w = Open();
    EXPECT_EQ(w->lvwMaps->Count(), 0);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(w->labNoPreview->isVisible());
    QTest::mouseClick(w->cmdSaveChanges, Qt::LeftButton);
    EXPECT_EQ(MapSelectorMap, "wide.gat");
}

} // namespace
} // namespace velkor
