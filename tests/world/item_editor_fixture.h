/*
 * Gives each Item Editor test a new directory that holds its own item_db2.txt, and an editor built
 * on that file. SetUp sets up the message-box sink, the scripted boxes, the directory, ItemFile
 * and LineTerminator. Open writes the given text, or no file at all, then replaces any earlier
 * window with a new wItemEditor and waits until it is shown. The remaining helpers read rows,
 * records, status and value through window, and drive the editor with real mouse and key events.
 */
#pragma once
// An Item Editor opened on an item_db2.txt of a test's own, and the clicks
// and keys that drive it.

#include "core/record.h"
#include "core/settings.h"
#include "data/item_file.h"
#include "editors/world/witemeditor.h"
#include "support/list_clicks.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "support/widget_input.h"
#include "ui/controls/command_button.h"
#include "ui/controls/listview.h"
#include "ui/controls/text_box.h"
#include "ui/msgbox.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {

// A whole item line: ID, name, a JNAME, a type and 33 numbers.
inline QByteArray ItemLineBytes(int id, const QByteArray& name, const QByteArray& tail = QByteArray()) {
    // Fields from 4 up to kItemFieldCount − 1 hold their own index, so tests can find a field by
    // its number. Example: ItemLineBytes(5, "Apple") starts "5,Apple,apple,3,4,5,".
    QByteArray line = QByteArray::number(id) + ',' + name + ',' + name.toLower() + ",3";
    for (int i = 4; i < kItemFieldCount; ++i) line += ',' + QByteArray::number(i);
    return line + tail;
}

class ItemEditorTest : public test::ProgramTest {
protected:
    void SetUp() override {
        test::ProgramTest::SetUp();
        InstallMessageBoxSink();
        boxes = std::make_unique<test::ScriptedMsgBoxes>();
        dir = test::NewDirectory(QStringLiteral("durnap"));
        ItemFile = dir + QStringLiteral("/item_db2.txt");
        LineTerminator = QStringLiteral("\n");
    }
    void TearDown() override {
        // The window is deleted before the scripted boxes are reset. If the window is already
        // gone, the QPointer is null and delete does nothing.
        delete window.data();
        boxes.reset();
        test::ProgramTest::TearDown();
    }

    // A null text leaves no item_db2.txt.
    void Open(const QByteArray& items) {
        // Removed first, so a file from an earlier Open in the same test does not stay behind when
        // items is null.
        QFile::remove(ItemFile);
        if (!items.isNull()) test::WriteFile(ItemFile, items);
        // Any earlier editor is deleted, so only one is open at a time.
        delete window.data();
        window = new wItemEditor;
        window->FillItemEditor();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    }
    void OpenSample() {
        // The sample is copied beside ItemFile and read back; Open then writes those bytes as the
        // test's own item_db2.txt.
        QFile::copy(QStringLiteral(VELKOR_SOURCE_DIR) + "/sample/durnap/config/item_db2.txt", ItemFile + ".sample");
        Open(test::ReadFile(ItemFile + ".sample"));
    }

    ListView* Items() const { return window->lvwItems; }
    ListItem* Row(int n) const { return window->lvwItems->Item(n); }
    QString Field(int n, const QString& key) const { return GetField(Row(n)->Tag(), key, RecordSeparator, RecordMark); }
    QString Status() const { return window->labStatus->text(); }
    QString Value() const { return window->txtValue->Text(); }
    // 0 stands for "no field shown".
    int ShownFieldIndex() const { return window->ShownField() ? window->ShownField()->Index() : 0; }
    static void ClickRow(ListView* list, int n) {
        // Clicks the middle of row n's first cell; n is 1-based.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, test::ListRowRect(list, n, 0).center());
    }
    void ClickItem(int n) { ClickRow(window->lvwItems, n); }
    void ClickField(int n) { ClickRow(window->lvwFields, n); }
    // column is 1-based. The list scrolls it into view, then the click lands 5 pixels inside the
    // left edge of its header section.
    void ClickHeader(int column) {
        QHeaderView* header = Items()->header();
        Items()->scrollTo(Items()->model()->index(0, column - 1));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column - 1) + 5, header->height() / 2));
    }
    void Type(const QString& text) { test::Type(window->txtValue, text); }
    // Return goes to txtText, the inner edit of the value box.
    void Enter() { QTest::keyClick(window->txtValue->txtText, Qt::Key_Return); }
    void Save() { test::Click(window->cmdSaveChanges); }
    QStringList Ids() const {
        QStringList ids;
        for (int n = 1; n <= Items()->Count(); ++n) ids << Row(n)->Text();
        return ids;
    }

    QString dir;
    std::unique_ptr<test::ScriptedMsgBoxes> boxes;
    // A QPointer turns null if the window is deleted, which TearDown and Open depend on.
    QPointer<wItemEditor> window;
};

} // namespace velkor
