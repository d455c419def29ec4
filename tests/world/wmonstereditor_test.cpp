/*
 * Tests the monster editor window on local monster files. The tests cover loading and its status,
 * the layout of lists and combos, locking when nothing or only part of the file loads, field
 * editing with number checks and refused characters, search, byte-faithful saving of unedited
 * rows, duplicate IDs, the drops list, failed saves, how the main window returns, and the hidden
 * extras. Each test writes a file through the fixture's Open and drives the window with clicks and
 * typed keys. It then checks rows, record fields, the status text, the message boxes recorded in
 * boxes, and the saved bytes.
 */
#include "world/monster_editor_fixture.h"

#include "core/ini.h"
#include "data/items.h"
#include "dialogs/drops_target.h"
#include "editors/world/hidden.h"
#include "support/dialog_script.h"

#include <QCloseEvent>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTimer>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

// The 22 commas fill a two-field row such as "1000,SHORT" out to 24 fields, the form a save
// writes.
const QByteArray kPad(22, ',');

// Three monsters: an NPC, one with drops (a free slot among them) and one
// whose only slot is free.
QByteArray ThreeMonsters() {
    // The comment line and the blank line between the second and third monsters are not rows. The
    // drops "505:5002,,918;8515" hold an empty slot and a ';' pair, which the reader takes as ':'.
    return "// heading\r\n" + MonsterLineBytes(1000, "GUIDE") + "\r\n" +
           MonsterLineBytes(1001, "MOSS_CRAWLER", "505:5002,,918;8515") + "\r\n\r\n" +
           MonsterLineBytes(1002, "Harbor_Crab", "") + "\r\n";
}

// The comment line adds one to the line count: 1234 monsters make 1235 lines, which is the bar's
// maximum in the test below.
QByteArray ManyMonsters(int count) {
    QByteArray file = "// many\r\n";
    for (int i = 0; i < count; ++i) file += MonsterLineBytes(2000 + i, "M" + QByteArray::number(i)) + "\r\n";
    return file;
}

class MonsterEditor : public MonsterEditorTest {};

TEST_F(MonsterEditor, OpensReadyWithTheFirstMonsterShown) {
    // 1234 shows in the status with a thousands separator, as "1,234".
    Open(ManyMonsters(1234));
    EXPECT_EQ(window->windowTitle(), "Velkor: Monster Editor");
    EXPECT_EQ(Status(), "Loaded 1,234 monsters from the database ..");
    EXPECT_EQ(Monsters()->Count(), 1234);
    EXPECT_TRUE(Monsters()->isVisible());
    EXPECT_FALSE(window->labLoading->isVisible());
    EXPECT_FALSE(window->prgProgress->isVisible());
    EXPECT_FALSE(window->Busy());
    EXPECT_FALSE(window->Locked());
    // Skipped lines advance the bar too: it ends at the file's line count.
    EXPECT_EQ(window->prgProgress->Max(), 1235);
    EXPECT_EQ(window->prgProgress->Value(), 1235);
    EXPECT_EQ(window->ShownMonster(), Row(1));
    EXPECT_EQ(window->ShownField(), window->lvwFields->Item(1));
    EXPECT_EQ(Value(), "2000");
    EXPECT_TRUE(Row(1)->Selected());
    EXPECT_FALSE(LoadingControls);
    EXPECT_TRUE(window->cmdSaveChanges->Enabled());
    EXPECT_TRUE(window->txtValue->Enabled());
    EXPECT_TRUE(window->cmdSearch->isEnabled());
    EXPECT_TRUE(window->cmdCloseWindow->Enabled());
    EXPECT_FALSE(window->cmdPerformBatch->Enabled());
    EXPECT_FALSE(window->cmdPerformBatchSelected->Enabled());
    EXPECT_FALSE(mainWindow->isVisible());
    // The launch statistic goes from the default 0 to 1 on this single open.
    EXPECT_EQ(ReadINI("Statistics", "Monster Launch Total", "0", IniFile), "1");
    EXPECT_EQ(boxes->Count(), 0);
}

// Columns and items are counted from 1.
TEST_F(MonsterEditor, ListsAndCombosAsDesigned) {
    Open(ThreeMonsters());
    ListView* list = Monsters();
    ASSERT_EQ(list->ColumnCount(), 24);
    EXPECT_EQ(list->Column(1).key, "_id");
    EXPECT_EQ(list->Column(2).key, "_name");
    EXPECT_EQ(list->Column(8).text, "Attack Range");
    EXPECT_EQ(list->Column(8).width, 2117);
    EXPECT_EQ(list->Column(16).width, 873);
    EXPECT_EQ(list->Column(24).key, "_dmotion");
    EXPECT_EQ(list->Column(24).text, "dMotion");
    // Row keys are "_id" plus the ID read at load.
    EXPECT_EQ(Row(2)->Key(), "_id1001");
    EXPECT_EQ(Row(2)->SubItem(1), "MOSS_CRAWLER");
    // SubItem(23) is the 24th column, dMotion, because SubItem numbering starts after the row's
    // own text.
    EXPECT_EQ(Row(2)->SubItem(23), "230");

    ListView* fields = window->lvwFields;
    ASSERT_EQ(fields->Count(), 24);
    EXPECT_EQ(fields->Column(1).text, "Select a Field to Edit its Value");
    // Its one column fills the list: the design's 4789 twips would make it scroll sideways.
    EXPECT_EQ(fields->header()->length(),
              fields->width() - 2 * fields->frameWidth() - fields->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    EXPECT_EQ(fields->Item(1)->Key(), "_1");
    EXPECT_EQ(fields->Item(24)->Key(), "_24");
    EXPECT_EQ(fields->Item(7)->Text(), "Job Exp");

    ASSERT_EQ(window->cboBatchDirection->count(), 2);
    EXPECT_EQ(window->cboBatchDirection->itemText(1), "Decrease");
    ASSERT_EQ(window->cboBatchType->count(), 21);
    EXPECT_EQ(window->cboBatchType->currentIndex(), 0);
    EXPECT_EQ(window->cboBatchType->itemText(4), "Range");
    // A batch type's item data matches the SubItem index of its column: Range is 7, like column 8
    // Attack Range, and dMotion is 23, like column 24.
    EXPECT_EQ(window->cboBatchType->itemData(4).toInt(), 7);
    EXPECT_EQ(window->cboBatchType->itemText(20), "dMotion");
    EXPECT_EQ(window->cboBatchType->itemData(20).toInt(), 23);

    EXPECT_EQ(window->lvwDrops->Column(2).text, "Slots - Item Drops");
    EXPECT_EQ(window->cmdDropsRemove->toolTip(), "Remove the selected drop from the seelcted monster..");
    EXPECT_EQ(window->imgHidden->toolTip(), "You've found a hidden image! Oooh, whoop fer you!");
    EXPECT_TRUE(window->labHeader->text().contains("from the lits below"));
}

TEST_F(MonsterEditor, NothingToShowLocksTheWindow) {
    // A null array writes no file at all, an empty one writes an empty file, and the third holds
    // only comment and blank lines. None of them yields a monster.
    const QByteArray cases[] = {QByteArray(), QByteArray(""), QByteArray("// only\r\n\r\n/ comments\r\n")};
    for (const QByteArray& file : cases) {
        Open(file);
        EXPECT_EQ(Status(),
                  "Couldn't load Monster2.txt - please check the Settings window (or is Monster2.txt empty?) ...");
        EXPECT_TRUE(window->Locked());
        EXPECT_FALSE(window->cmdSaveChanges->Enabled());
        EXPECT_FALSE(Monsters()->isEnabled());
        EXPECT_FALSE(window->txtValue->Enabled());
        EXPECT_FALSE(window->cmdSearch->isEnabled());
        EXPECT_TRUE(window->cmdCloseWindow->Enabled());
        // An empty file's bar is empty, never Qt's busy animation.
        EXPECT_NE(window->prgProgress->maximum(), 0);
        EXPECT_EQ(boxes->Count(), 0);
        // A click on Save Changes writes nothing.
        window->SaveMonsterChanges();
        // Save must not create or change the file, so it exists only when the case wrote one.
        EXPECT_EQ(QFile::exists(MonsterFile), !file.isNull());
        if (!file.isNull()) {
            EXPECT_EQ(ReadFile(MonsterFile), file);
        }
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_F(MonsterEditor, ReadFailingPartWayLocksWithTheRowsRead) {
    // This path must appear verbatim in the warning box.
    DurnapDirectory = "/srv/durnap";
    // The read fails after three lines: the heading, GUIDE and MOSS_CRAWLER. That leaves two rows,
    // and the window locks with them.
    SetMonsterReadFailureAfterLines(3);
    const QByteArray file = ThreeMonsters();
    Open(file);
    ASSERT_EQ(boxes->Count(), 1);
    EXPECT_EQ(boxes->Last().request.title, "LoadMonsterData()");
    EXPECT_EQ(boxes->Last().request.icon, kIconWarning);
    EXPECT_TRUE(boxes->Last().request.text.startsWith(
        "There was an error while trying to load the Monster2.txt file. Please make sure you have set the relevant "
        "options in the Settings window. The Durnap directory is currently set to: '/srv/durnap'||Error "
        "Description: "));
    EXPECT_EQ(Monsters()->Count(), 2);
    EXPECT_EQ(Status(), "Loaded 2 monsters from the database ..");
    EXPECT_EQ(window->ShownMonster(), Row(1));
    EXPECT_EQ(Value(), "1000");
    EXPECT_TRUE(window->Locked());
    EXPECT_FALSE(window->cmdSaveChanges->Enabled());
    EXPECT_FALSE(Monsters()->isEnabled());
    EXPECT_FALSE(window->cmdDropsRemove->Enabled());
    EXPECT_FALSE(window->cmdDropsAdd->Enabled());
    // The bar stays up after a failed read and does not hide as it does after a full load.
    EXPECT_TRUE(window->prgProgress->isVisible());
    window->SaveMonsterChanges();
    // A locked window writes nothing, so the file keeps its original bytes.
    EXPECT_EQ(ReadFile(MonsterFile), file);
}

TEST_F(MonsterEditor, ColumnClickIsRefused) {
    Open(ThreeMonsters());
    QHeaderView* header = Monsters()->header();
    // Clicks inside section 1 of the header; sorting is refused with a box, and the row order
    // stays as loaded.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    ASSERT_EQ(boxes->Count(), 1);
    EXPECT_EQ(boxes->Last().request.title, "Sorting unavailable..");
    EXPECT_EQ(boxes->Last().request.icon, kIconInformation);
    EXPECT_TRUE(boxes->Last().request.text.startsWith("Sorry, column sorting isn't available."));
    EXPECT_EQ(Row(1)->Text(), "1000");
    EXPECT_EQ(Row(3)->Text(), "1002");
}

TEST_F(MonsterEditor, EditsFieldsOneTwoAndTwentyFour) {
    Open(ThreeMonsters());
    ClickMonster(2);
    ClickField(1);
    EXPECT_EQ(Value(), "1001");
    Type("1500");
    EXPECT_EQ(Row(2)->Text(), "1500");
    // The row key stays "_id1001" after the ID is edited, because keys are set only at load.
    EXPECT_EQ(Field(2, "ID"), "1500");
    EXPECT_EQ(Row(2)->Key(), "_id1001");

    ClickField(2);
    EXPECT_EQ(Value(), "MOSS_CRAWLER");
    Type("GREEN");
    // Typed keys are ASCII only here; the 0xAC byte comes in as pasted text.
    window->txtValue->SetText(QString::fromLatin1("GREEN\xAC"));
    EXPECT_EQ(Row(2)->SubItem(1), QString::fromLatin1("GREEN\xAC"));
    EXPECT_EQ(Field(2, "NAME"), QString::fromLatin1("GREEN\xAC"));

    // Enter in the box moves nowhere and saves nothing.
    QTest::keyClick(window->txtValue->txtText, Qt::Key_Return);
    EXPECT_EQ(window->ShownField(), window->lvwFields->Item(2));
    EXPECT_FALSE(window->Saved());
    EXPECT_TRUE(window->isVisible());

    ClickField(24);
    Type("777");
    EXPECT_EQ(Row(2)->SubItem(23), "777");
    EXPECT_EQ(Field(2, "DMOTION"), "777");
    // Nothing else of the record moved.
    EXPECT_EQ(Field(2, "AMOTION"), "220");
    EXPECT_EQ(Field(2, "DROPS"), Slots("`505:5002``918;8515"));
    EXPECT_EQ(Field(1, "ID"), "1000");

    Save();
    EXPECT_TRUE(window->Saved());
    // Only the edited line is rebuilt from its record. The heading, the blank line and the other
    // rows keep their bytes.
    EXPECT_EQ(ReadFile(MonsterFile), "// heading\r\n" + MonsterLineBytes(1000, "GUIDE") + "\r\n" +
                                         QByteArray("1500,GREEN\xAC,moss_crawler,30,40,50,60,70,80,90,100,110,120,130,"
                                                    "140,150,160,170,180,190,200,210,220,777,505:5002,,918;8515\r\n") +
                                         "\r\n" + MonsterLineBytes(1002, "Harbor_Crab", "") + "\r\n");
}

TEST_F(MonsterEditor, SelectingWritesNothing) {
    Open(ThreeMonsters());
    QStringList tags;
    // Each row's tag is captured before any clicks, so any write caused by selecting alone shows
    // up as a change.
    for (int n = 1; n <= 3; ++n) tags << Row(n)->Tag();
    for (int n : {2, 3, 1}) {
        ClickMonster(n);
        for (int f : {2, 5, 24, 1}) ClickField(f);
    }
    ClickRow(window->lvwDrops, 1);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(Row(n)->Tag(), tags[n - 1]);
    EXPECT_EQ(Row(1)->Text(), "1000");
    EXPECT_EQ(Row(1)->SubItem(1), "GUIDE");
}

TEST_F(MonsterEditor, KeyboardMovesChangeWhatTheBoxShowsAndWrites) {
    Open(ThreeMonsters());
    ClickMonster(2);
    ClickField(2);
    window->lvwFields->setFocus();
    // Down in the field list moves to field 3, JNAME, and the box then shows and writes that
    // field.
    QTest::keyClick(window->lvwFields, Qt::Key_Down);
    EXPECT_EQ(window->ShownField(), window->lvwFields->Item(3));
    EXPECT_EQ(Value(), "moss_crawler");
    Type("Moss");
    EXPECT_EQ(Field(2, "JNAME"), "Moss");
    EXPECT_EQ(Field(2, "NAME"), "MOSS_CRAWLER");

    Monsters()->setFocus();
    // Down in the monster list moves to row 3. The box keeps field 3 and now writes Harbor_Crab's
    // record, leaving row 2 alone.
    QTest::keyClick(Monsters(), Qt::Key_Down);
    EXPECT_EQ(window->ShownMonster(), Row(3));
    EXPECT_EQ(Value(), "harbor_crab");
    Type("Crab");
    EXPECT_EQ(Field(3, "JNAME"), "Crab");
    EXPECT_EQ(Field(2, "JNAME"), "Moss");
}

// The value box takes digits only for a number field; an empty number or
// one beyond 32 bits is refused where it is typed, and Save waits until the
// box holds a number. The names take any text.
TEST_F(MonsterEditor, NumberFieldsStoreNumbersOnly) {
    Open(ThreeMonsters());
    ClickMonster(2);
    struct Case {
        int field;
        const char* key;
        QString typed;
        QString shown;
        QString stored;
        QString status; // "" when the status is not about the box
    };
    const Case cases[] = {
        {4, "LV", "12abc", "12", "12", "Level takes a whole number from 0 to 2,147,483,647; \"c\" cannot be typed.."},
        {5, "HP", "-7.5", "75", "75", "HP takes a whole number from 0 to 2,147,483,647; \".\" cannot be typed.."},
        {6, "EXP", "", "", "50", "Exp takes a whole number from 0 to 2,147,483,647; an empty box is not stored.."},
        {7, "JEXP", "2147483647", "2147483647", "2147483647", ""},
        {1, "ID", "0", "0", "1001", "ID takes a whole number from 1 to 2,147,483,647; 0 is not stored.."},
        {3, "JNAME", "Moss 2", "Moss 2", "Moss 2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ClickField(c.field);
        Type(c.typed);
        EXPECT_EQ(Value(), c.shown);
        EXPECT_EQ(Field(2, c.key), c.stored);
        if (!c.status.isEmpty()) EXPECT_EQ(Status(), c.status);
        // Every status must fit the label's width, so no message is cut off.
        EXPECT_LE(QFontMetrics(window->labStatus->font()).horizontalAdvance(Status()), window->labStatus->width());
    }
    // Another field shows what the record holds; the refused text is gone.
    EXPECT_EQ(Row(2)->Text(), "1001");
    ClickField(8);
    ClickField(6);
    EXPECT_EQ(Value(), "50");
    Type("99999999999");
    EXPECT_EQ(Field(2, "EXP"), "50"); // not 999999999, the number typed on the way
    EXPECT_LE(QFontMetrics(window->labStatus->font()).horizontalAdvance(Status()), window->labStatus->width());
    Save();
    // Save is refused while the box holds 99999999999; the box names the number, and the window
    // stays open unsaved.
    ASSERT_EQ(boxes->Count(), 1);
    EXPECT_TRUE(boxes->Last().request.text.startsWith(
        "Exp takes a whole number from 0 to 2,147,483,647; 99999999999 is not stored.."));
    EXPECT_FALSE(window->Saved());
    EXPECT_TRUE(window->isVisible());
    Type("55");
    EXPECT_EQ(Status(), "Exp has been stored..");
    Save();
    EXPECT_EQ(boxes->Count(), 1);
    EXPECT_TRUE(window->Saved());
    // The saved line carries each stored case value: JNAME "Moss 2", LV 12, HP 75, EXP 55 and JEXP
    // 2147483647.
    EXPECT_TRUE(ReadFile(MonsterFile).contains("\r\n1001,MOSS_CRAWLER,Moss 2,12,75,55,2147483647,70,"));
}

// A number refused on its last key leaves no prefix of it in the record or
// the file: the box left, however, goes back to the value it had when the
// user entered it, and the status says so.
TEST_F(MonsterEditor, ALeftBoxGoesBackToItsValueAndSaveWritesNoPrefix) {
    Open(ThreeMonsters());
    ClickMonster(2);
    ClickField(5);
    ASSERT_EQ(Value(), "40");
    Type("3000000000");
    EXPECT_EQ(Field(2, "HP"), "40");
    // The refused value never reaches the row either; both the record and the list keep 40.
    EXPECT_EQ(Row(2)->SubItem(4), "40");
    ClickField(6);
    EXPECT_EQ(Status(), "HP went back to 40: 3000000000 is not a whole number from 0 to 2,147,483,647..");
    EXPECT_LE(QFontMetrics(window->labStatus->font()).horizontalAdvance(Status()), window->labStatus->width());
    ClickField(5);
    EXPECT_EQ(Value(), "40");
    EXPECT_EQ(Field(2, "HP"), "40");

    // Emptied with Backspace: the box left for another monster goes back to 20, not 2.
    Type("20");
    ClickField(6);
    // Leaving and coming back makes 20 the value the box had on entry, which is what a later
    // refusal returns to.
    ClickField(5);
    QTest::keyClick(window->txtValue->txtText, Qt::Key_End);
    QTest::keyClick(window->txtValue->txtText, Qt::Key_Backspace);
    // One Backspace leaves "2", which is stored at once; the next empties the box, and the record
    // returns to 20.
    EXPECT_EQ(Field(2, "HP"), "2");
    QTest::keyClick(window->txtValue->txtText, Qt::Key_Backspace);
    EXPECT_EQ(Status(), "HP takes a whole number from 0 to 2,147,483,647; an empty box is not stored..");
    EXPECT_EQ(Field(2, "HP"), "20");
    ClickMonster(3);
    EXPECT_EQ(Field(2, "HP"), "20");
    // The monster clicked has a status of its own, but the going back is still said.
    EXPECT_EQ(Status(), "HP went back to 20: an empty box is not a whole number from 0 to 2,147,483,647..");
    ClickMonster(2);
    EXPECT_EQ(Value(), "20");

    // Left by the keyboard.
    Type("99999999999");
    window->lvwFields->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Value(), "20");
    EXPECT_TRUE(Status().startsWith("HP went back to 20: 99999999999 is not"));

    // Save Changes clicked on a refused number stops and names it; left, the
    // box goes back, and Save writes the value it had.
    Type("3000000000");
    Save();
    ASSERT_EQ(boxes->Count(), 1);
    EXPECT_TRUE(boxes->Last().request.text.startsWith("HP takes a whole number"));
    EXPECT_FALSE(window->Saved());
    ClickField(4);
    Save();
    EXPECT_TRUE(window->Saved());
    // The saved HP is 20, the value from before the refused 3000000000.
    EXPECT_TRUE(ReadFile(MonsterFile).contains("\r\n1001,MOSS_CRAWLER,moss_crawler,30,20,50,"));
}

// Keys and pastes the number boxes refuse say why, and the word stays while
// the user types on in the box; leaving the box ends it.
TEST_F(MonsterEditor, RefusedKeysAndPastesSayWhyUntilTheBoxIsLeft) {
    Open(ThreeMonsters());
    ClickMonster(2);
    ClickField(5);
    const QString before = Status();
    Type("-5");
    EXPECT_EQ(Value(), "5");
    const QString minus = "HP takes a whole number from 0 to 2,147,483,647; \"-\" cannot be typed..";
    EXPECT_EQ(Status(), minus);
    // A digit typed after a refused key is taken (5 then 0 gives 50), yet the refusal stays in the
    // status.
    QTest::keyClicks(window->txtValue->txtText, "0");
    EXPECT_EQ(Field(2, "HP"), "50");
    EXPECT_EQ(Status(), minus);
    // Each paste is refused whole. Even " 42" is refused for its space, so the box keeps 50.
    for (const QString& pasted : {QString("-5"), QString("12abc"), QString(" 42")}) {
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(window->txtValue->txtText, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Value(), "50");
        EXPECT_EQ(Field(2, "HP"), "50");
        EXPECT_EQ(Status(), "HP takes a whole number from 0 to 2,147,483,647; the pasted \"" + pasted +
                                "\" is not taken..");
        EXPECT_LE(QFontMetrics(window->labStatus->font()).horizontalAdvance(Status()), window->labStatus->width());
    }
    ClickField(6);
    // Leaving the box restores the status it had before the refusals.
    EXPECT_EQ(Status(), before);

    // A comma in a name: the word stays while the name is typed on.
    ClickField(2);
    Type("Big,Poring");
    // The comma is dropped and the rest of the name is kept.
    EXPECT_EQ(Value(), "BigPoring");
    EXPECT_EQ(Field(2, "NAME"), "BigPoring");
    EXPECT_TRUE(Status().startsWith("Left out of the value: commas"));

    // The percentage box too.
    test::Type(window->txtBatchValue, "-");
    // The batch percentage box reports refusals through the same status label.
    EXPECT_EQ(Status(), "The percentage takes digits only; \"-\" cannot be typed..");
}

TEST_F(MonsterEditor, CharactersThatBreakTheLineAreRefused) {
    Open(ThreeMonsters());
    ClickMonster(2);
    ClickField(2);
    const QString before = Status();
    Type("A,");
    EXPECT_TRUE(Status().startsWith("Left out of the value: commas"));
    // The refusal stays while the user types on; leaving the box ends it.
    QTest::keyClicks(window->txtValue->txtText, "B");
    EXPECT_EQ(Value(), "AB");
    EXPECT_EQ(Field(2, "NAME"), "AB");
    EXPECT_TRUE(Status().startsWith("Left out of the value: commas"));
    window->lvwFields->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Status(), before);
    // A tab, CR, LF, the record separator and a character outside Latin-1 are each dropped,
    // leaving "xy".
    for (const QString& text : {QString("x\ty"), QString("x\ry"), QString("x\ny"), QString("x") + RecordSeparator + "y",
                                QString("x") + QChar(0x20AC) + "y"}) {
        window->txtValue->SetText(text);
        EXPECT_EQ(Value(), "xy");
        EXPECT_EQ(Field(2, "NAME"), "xy");
    }
    // Latin-1 characters above ASCII pass through into the record unchanged.
    window->txtValue->SetText(QString::fromLatin1("Kim\xAC\xE9"));
    EXPECT_EQ(Field(2, "NAME"), QString::fromLatin1("Kim\xAC\xE9"));
}

TEST_F(MonsterEditor, SearchFindsTheFirstMatchFromTheTop) {
    QByteArray file;
    for (const char* name : {"Poring", "Drops", "Angel_Poring", "PORING"})
        file += MonsterLineBytes(1001 + static_cast<int>(file.count('\n')), name) + "\n";
    Open(file);
    // The script answers the search prompts in order: one answer per Search click, and the fifth
    // click is cancelled.
    test::DialogScript dialogs;
    dialogs.Answer("PORING");
    dialogs.Answer("ing");
    dialogs.Answer("angel");
    dialogs.Answer("ing");
    dialogs.Cancel();
    dialogs.Answer("nothing like it");

    ClickMonster(2);
    Click(window->cmdSearch);
    EXPECT_EQ(dialogs.Last().prompt, "Enter the (partial) name of the monster or NPC you would like to search for..");
    EXPECT_EQ(dialogs.Last().title, "Search");
    // "PORING" finds row 1's "Poring" first, so the match ignores case and starts from the top
    // even though row 2 was selected.
    EXPECT_EQ(window->ShownMonster(), Row(1));
    EXPECT_TRUE(Row(1)->Selected());
    EXPECT_EQ(Status(), "Search item found..");
    EXPECT_TRUE(Monsters()->hasFocus());

    Click(window->cmdSearch);
    EXPECT_EQ(window->ShownMonster(), Row(1));
    Click(window->cmdSearch);
    // "angel" matches "Angel_Poring" in row 3.
    EXPECT_EQ(window->ShownMonster(), Row(3));
    EXPECT_EQ(Value(), "1003");
    // Every search starts again at the top.
    Click(window->cmdSearch);
    EXPECT_EQ(window->ShownMonster(), Row(1));
    EXPECT_EQ(Value(), "1001");

    Click(window->cmdSearch);
    EXPECT_EQ(Status(), "Search aborted - no string entered..");
    EXPECT_EQ(window->ShownMonster(), Row(1));
    Click(window->cmdSearch);
    // A failed search leaves the shown monster where it was.
    EXPECT_EQ(Status(), "Sorry, I was unable to find your search term within the list..");
    EXPECT_EQ(window->ShownMonster(), Row(1));
}

// Rows come from the file's bytes: unedited lines go back as the reader took
// them (short ones filled out, CR and TAB dropped, a back-quote in a drop
// kept as its text), edited ones from their records.
TEST_F(MonsterEditor, RowsOfEveryFormSaveAsBeforeBesideAnEditedOne) {
    const QByteArray file = "// heading\r\n1000,SHORT\r\n" + MonsterLineBytes(1001, "TAB\tBED") + "\r\r\n" +
                            MonsterLineBytes(1002, "MARKED", "501:70`00") + "\r\n" + MonsterLineBytes(1003, "EDITED") +
                            "\r\n1000,AGAIN\r\n// tail\r\n";
    Open(file);
    ASSERT_EQ(Monsters()->Count(), 4);
    // Each row is tied to its source line, which lets unedited rows be written back from the
    // file's bytes.
    for (int n = 1; n <= 4; ++n) EXPECT_GE(Row(n)->SourceRow(), 0);
    // "1000,SHORT" is filled out to 23 sub-items, so the row has all 24 columns.
    EXPECT_EQ(Row(1)->SubItemCount(), 23);
    EXPECT_EQ(Row(1)->SubItem(2), "");
    EXPECT_EQ(Row(2)->SubItem(1), "TABBED");
    EXPECT_EQ(Field(3, "DROPS"), Slots("`") + "501:70`00"); // one slot
    ClickMonster(4);
    ClickField(2);
    Type("X");
    EXPECT_EQ(Row(4)->SubItem(1), "X");
    Save();
    ASSERT_TRUE(window->Saved());
    // The expected bytes show short rows padded, TAB and the extra CR gone, the back-quoted drop
    // kept, and only row 4 rebuilt with the new name.
    EXPECT_EQ(ReadFile(MonsterFile), "// heading\r\n1000,SHORT" + kPad + "\r\n" + MonsterLineBytes(1001, "TABBED") +
                                         "\r\n" + MonsterLineBytes(1002, "MARKED", "501:70`00") + "\r\n" +
                                         MonsterLineBytes(1003, "EDITED").replace("1003,EDITED,", "1003,X,") +
                                         "\r\n// tail\r\n");
}

TEST_F(MonsterEditor, RepeatedIdTypedIsSavedAndReportedAtTheNextLoad) {
    Open(ThreeMonsters());
    ClickMonster(3);
    ClickField(1);
    // The repeated ID is accepted on typing and saved; it is only reported when the file is read
    // again.
    Type("1001");
    EXPECT_EQ(Row(3)->Text(), "1001");
    Save();
    ASSERT_TRUE(window->Saved());

    // On reload the later line with ID 1001, Harbor_Crab, is the one filtered out, and the box
    // lists it.
    Open(ReadFile(MonsterFile));
    ASSERT_EQ(boxes->Count(), 1);
    EXPECT_EQ(boxes->Last().request.title, "LoadMonsterData()");
    EXPECT_EQ(boxes->Last().request.icon, kIconWarning);
    EXPECT_EQ(boxes->Last().request.text,
              "There was 1 duplicate monster entry/entries detected within your Monster database. They have been "
              "filtered and removed. For your information, here are the entries that were removed:||      ID: 1001, "
              "NAME: Harbor_Crab");
    ASSERT_EQ(Monsters()->Count(), 2);
    EXPECT_EQ(Row(2)->SubItem(1), "MOSS_CRAWLER");
    EXPECT_EQ(Status(), "Loaded 2 monsters from the database ..");
}

TEST_F(MonsterEditor, MonsterStatusAndDropsList) {
    Open(ThreeMonsters());
    EXPECT_EQ(window->lvwDrops->Count(), 0);
    EXPECT_FALSE(window->cmdDropsRemove->Enabled());
    EXPECT_TRUE(window->cmdDropsAdd->Enabled());

    ClickMonster(1);
    EXPECT_EQ(Status(), "You have selected what appears to be an NPC ..");
    // With an empty drops list no free slot is found, and 0 is returned.
    EXPECT_EQ(FindEmptyDropSlot(*window->lvwDrops), 0);
    EXPECT_EQ(RebuildDropsList(*window->lvwDrops), "");
    ClickMonster(2);
    EXPECT_EQ(Status(), "The selected MOSS_CRAWLER monster has 2 item drop(s)..");
    ASSERT_EQ(window->lvwDrops->Count(), 3);
    EXPECT_EQ(Drop(1)->Text(), "505");
    EXPECT_EQ(Drop(1)->Tag(), "505");
    // The rate 5002 is shown divided by 100, with two decimals.
    EXPECT_EQ(Drop(1)->SubItem(2), "50.02%");
    EXPECT_EQ(Drop(2)->Text(), "");
    EXPECT_EQ(Drop(3)->Text(), "918");
    EXPECT_EQ(Drop(3)->SubItem(2), "85.15%");
    EXPECT_TRUE(Drop(1)->Selected());
    EXPECT_TRUE(window->cmdDropsRemove->Enabled());
    EXPECT_TRUE(window->cmdDropRate->Enabled());
    EXPECT_TRUE(window->cmdDropsAdd->Enabled());

    // Slots are counted from 1; the second slot is the free one.
    EXPECT_EQ(FindEmptyDropSlot(*window->lvwDrops), 2);
    // ";" was read as ":", and the rebuild writes ":".
    EXPECT_EQ(RebuildDropsList(*window->lvwDrops), Slots("`505:5002``918:8515"));

    // Selecting the free slot disables Remove and Rate, since there is no drop to act on.
    ClickRow(window->lvwDrops, 2);
    EXPECT_FALSE(window->cmdDropsRemove->Enabled());
    EXPECT_FALSE(window->cmdDropRate->Enabled());
    ClickRow(window->lvwDrops, 3);
    EXPECT_TRUE(window->cmdDropsRemove->Enabled());
    EXPECT_TRUE(window->cmdDropRate->Enabled());

    ClickMonster(3);
    EXPECT_EQ(Status(), "The selected Harbor_Crab monster doesn't appear to have any item drops..");
    // A monster whose only slot is free still lists that one empty row.
    EXPECT_EQ(window->lvwDrops->Count(), 1);
    EXPECT_EQ(Value(), "1002");
}

TEST_F(MonsterEditor, FailedSaveKeepsTheWindowAndItsEdits) {
    const QByteArray file = ThreeMonsters();
    Open(file);
    ClickMonster(2);
    ClickField(2);
    Type("CHANGED");
    // A directory at the ".tmp" path blocks the save's temporary file, so the save fails and the
    // original is restored.
    ASSERT_TRUE(QDir().mkpath(MonsterFile + ".tmp"));
    Save();
    ASSERT_EQ(boxes->Count(), 1);
    EXPECT_TRUE(boxes->Last().request.title.startsWith("SaveMonsterData() Error: "));
    EXPECT_EQ(boxes->Last().request.icon, kIconError);
    EXPECT_EQ(boxes->Last().request.text,
              "Velkor was unable to save the monster database! Due to this error, your previous monster2.txt "
              "database file has been restored.");
    EXPECT_EQ(ReadFile(MonsterFile), file);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->Saved());
    EXPECT_FALSE(window->Busy());
    EXPECT_EQ(Field(2, "NAME"), "CHANGED");
    EXPECT_TRUE(window->cmdSaveChanges->Enabled());
    EXPECT_TRUE(window->txtValue->Enabled());
    EXPECT_TRUE(window->cmdDropsRemove->Enabled());
    // The main window stays hidden while the editor remains open after the failure.
    EXPECT_FALSE(mainWindow->isVisible());

    // Once the way is clear the same edits are saved.
    QDir(MonsterFile + ".tmp").removeRecursively();
    Save();
    EXPECT_TRUE(window->Saved());
    EXPECT_TRUE(ReadFile(MonsterFile).contains("1001,CHANGED,"));
    EXPECT_TRUE(mainWindow->isVisible());
}

TEST_F(MonsterEditor, MainWindowComesBackHoweverTheEditorEnds) {
    // Each way out must hide or delete the editor, show the main window, and leave the quitting
    // flag unset.
    const auto expectBack = [this](const char* how) {
        EXPECT_TRUE(window.isNull() || !window->isVisible()) << how;
        EXPECT_TRUE(mainWindow->isVisible()) << how;
        EXPECT_FALSE(QuittingFlag) << how;
    };
    Open(ThreeMonsters());
    EXPECT_FALSE(mainWindow->isVisible());
    Save();
    expectBack("save");

    Open(ThreeMonsters());
    EXPECT_FALSE(mainWindow->isVisible());
    Click(window->cmdCloseWindow);
    expectBack("cancel");

    Open(ThreeMonsters());
    ClickField(2);
    Type("LOST");
    window->close();
    expectBack("close box");
    // Closing through the close box discards the typed name, so the file keeps its bytes.
    EXPECT_EQ(ReadFile(MonsterFile), ThreeMonsters());

    SetMonsterReadFailureAfterLines(1);
    Open(ThreeMonsters());
    EXPECT_TRUE(window->Locked());
    Click(window->cmdCloseWindow);
    expectBack("failed load");

    // Escape keeps the window open.
    SetMonsterReadFailureAfterLines(-1);
    Open(ThreeMonsters());
    QTest::keyClick(window.data(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());

    // A main window unloaded meanwhile stays closed.
    QuittingFlag = true;
    mainWindow->close();
    window->close();
    EXPECT_FALSE(mainWindow->isVisible());
    QuittingFlag = false;
}

TEST_F(MonsterEditor, NothingActsBeforeTheLoadEnds) {
    const QByteArray file = ThreeMonsters();
    test::WriteFile(MonsterFile, file);
    // The window is built directly, so the test controls when FillMonsterEditor runs its load.
    window = new wMonsterEditor(mainWindow.get());
    // Asked for while the opening lets events run.
    QTimer::singleShot(0, window.data(), [this] {
        Click(window->cmdSaveChanges);
        window->SaveMonsterChanges();
        QCoreApplication::postEvent(window.data(), new QCloseEvent);
    });
    window->FillMonsterEditor();
    EXPECT_FALSE(window->Saved());
    // Neither the click nor the direct call saved anything before the load ended.
    EXPECT_EQ(ReadFile(MonsterFile), file);
    // The close waited for the load's end, then happened.
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(mainWindow->isVisible());
}

TEST_F(MonsterEditor, HiddenPictureForTheDrawOfFourteenOnly) {
    Open(ThreeMonsters());
    EXPECT_TRUE(window->imgHeader->isVisible());
    EXPECT_FALSE(window->imgHidden->isVisible());
    // A fixed clock makes every later draw come out the same. Reopening with it shows the hidden
    // image in place of the header.
    const QTime clock = ClockForDraw(true);
    SetMonsterEditorClock([clock] { return clock; });
    OpenWindow();
    EXPECT_FALSE(window->imgHeader->isVisible());
    EXPECT_TRUE(window->imgHidden->isVisible());
}

TEST_F(MonsterEditor, HeaderClickShowsAHiddenText) {
    Open(ThreeMonsters());
    QTest::mouseClick(window->imgHeader, Qt::LeftButton);
    ASSERT_EQ(boxes->Count(), 1);
    EXPECT_EQ(boxes->Last().request.title, "Hidden Bit!");
    EXPECT_EQ(boxes->Last().request.icon, kIconInformation);
    // The messages for a given time number ten, the ninth one includes that time, and all are
    // distinct.
    const QStringList texts = HiddenMessages(QTime(21, 7, 9));
    ASSERT_EQ(texts.size(), 10);
    EXPECT_TRUE(texts.contains(boxes->Last().request.text));
    EXPECT_TRUE(texts[8].contains("21:07"));
    EXPECT_TRUE(texts[8].contains("09"));
    QStringList unique = texts;
    EXPECT_EQ(unique.removeDuplicates(), 0);
}

TEST_F(MonsterEditor, SampleInstallationNamesDropsAndSavesUneditedToTheSameBytes) {
    const QString config = QStringLiteral(VELKOR_SOURCE_DIR) + "/sample/durnap/config/";
    // Items are loaded so drop rows can show item names beside their IDs.
    LoadItems(config + "item_db2.txt");
    const QByteArray file = ReadFile(config + "monster2.txt");
    ASSERT_FALSE(file.isEmpty());
    Open(file);
    EXPECT_EQ(Status(), "Loaded 30 monsters from the database ..");
    // 1001: 505:5002, 918:8515, ..., a free slot, ..., 4001:1.
    ASSERT_EQ(window->lvwDrops->Count(), 8);
    EXPECT_EQ(Drop(1)->SubItem(1), "Azure_Tonic");
    EXPECT_EQ(Drop(1)->SubItem(2), "50.02%");
    EXPECT_EQ(Drop(2)->SubItem(1), "Frozen_Fang");
    EXPECT_EQ(Drop(5)->Text(), "");
    EXPECT_EQ(Drop(5)->SubItem(1), "");
    ClickMonster(2);
    Save();
    ASSERT_TRUE(window->Saved());
    // Saving the sample without edits yields the same bytes as the file read.
    EXPECT_EQ(ReadFile(MonsterFile), file);
    // The sample's items are replaced, so the tests after this one do not see their names.
    LoadItems(dir + "/no-items.txt");
}

TEST_F(MonsterEditor, SavesToTheFileItOpened) {
    Open(ThreeMonsters());
    const QString opened = MonsterFile;
    // A settings save meanwhile points the global elsewhere.
    MonsterFile = dir + "/elsewhere.txt";
    ClickField(2);
    Type("KEPT");
    Save();
    EXPECT_TRUE(ReadFile(opened).contains("1000,KEPT,"));
    EXPECT_FALSE(QFile::exists(dir + "/elsewhere.txt"));
    // The save also leaves the repointed global as it is.
    EXPECT_EQ(MonsterFile, dir + "/elsewhere.txt");
}

TEST_F(MonsterEditor, LineFeedEndsWhenSet) {
    // With LF set, every saved line ends in LF, including the comment lines and unedited rows.
    LineTerminator = "\n";
    Open(ThreeMonsters());
    Save();
    QByteArray expected = ThreeMonsters();
    expected.replace("\r\n", "\n");
    EXPECT_EQ(ReadFile(MonsterFile), expected);
}

} // namespace
} // namespace velkor
