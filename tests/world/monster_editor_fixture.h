#pragma once
// A Monster Editor opened on a monster2.txt of a test's own, beside a
// stand-in for the main window, and the clicks and keys that drive it.

#include "core/general.h"
#include "core/record.h"
#include "core/settings.h"
#include "data/monster_file.h"
#include "editors/world/wmonstereditor.h"
#include "support/ftp_server.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "support/widget_input.h"
#include "ui/controls/command_button.h"
#include "ui/controls/listview.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/text_box.h"
#include "ui/msgbox.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace velkor {

// A DropList written with "`" for each slot mark.
inline QString Slots(const QString& text) { return QString(text).replace(u'`', kDropSlotMark); }

// 24 values: an ID, a name and 22 numbers.
inline QByteArray MonsterLineBytes(int id, const QByteArray& name, const QByteArray& drops = QByteArray()) {
    QByteArray line = QByteArray::number(id) + ',' + name + ',' + name.toLower();
    for (int i = 3; i < kMonsterValueCount; ++i) line += ',' + QByteArray::number(i * 10);
    if (!drops.isNull()) line += ',' + drops;
    return line;
}

// A clock whose seconds since midnight make the hidden picture's draw give
// 14 (hidden true) or anything else.
inline QTime ClockForDraw(bool hidden) {
    for (int s = 0; s < 86400; ++s) {
        std::srand(static_cast<unsigned>(s));
        if ((RandomRange(0, 23) == 14) == hidden) return QTime(0, 0).addSecs(s);
    }
    return QTime();
}

template <typename Base>
class MonsterEditorFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure()) return;
        InstallMessageBoxSink();
        boxes = std::make_unique<test::ScriptedMsgBoxes>();
        dir = test::NewDirectory(QStringLiteral("durnap"));
        MonsterFile = dir + QStringLiteral("/monster2.txt");
        mainWindow = std::make_unique<QWidget>();
        mainWindow->setObjectName(QStringLiteral("wMain"));
        mainWindow->show();
        // The hidden picture stays hidden unless a test asks for it.
        const QTime clock = ClockForDraw(false);
        SetMonsterEditorClock([clock] { return clock; });
    }
    void TearDown() override {
        delete window.data();
        mainWindow.reset();
        boxes.reset();
        SetMonsterEditorClock({});
        SetMonsterReadFailureAfterLines(-1);
        Base::TearDown();
    }

    // A null text leaves no monster2.txt.
    void Open(const QByteArray& monsters) {
        QFile::remove(MonsterFile);
        if (!monsters.isNull()) test::WriteFile(MonsterFile, monsters);
        OpenWindow();
    }
    void OpenWindow() {
        delete window.data();
        window = new wMonsterEditor(mainWindow.get());
        window->FillMonsterEditor();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    }

    ListView* Monsters() const { return window->lvwMonsters; }
    ListItem* Row(int n) const { return window->lvwMonsters->Item(n); }
    ListItem* Drop(int n) const { return window->lvwDrops->Item(n); }
    QString Field(int n, const QString& key) const { return GetField(Row(n)->Tag(), key, RecordSeparator, RecordMark); }
    QString Status() const { return window->labStatus->text(); }
    QString Value() const { return window->txtValue->Text(); }

    static QRect RowRect(ListView* list, int n) {
        list->Flush();
        const QModelIndex index = list->model()->index(n - 1, 0);
        list->scrollTo(index);
        return list->visualRect(index);
    }
    static void ClickRow(ListView* list, int n) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowRect(list, n).center());
    }
    void ClickMonster(int n) { ClickRow(window->lvwMonsters, n); }
    void ClickField(int n) { ClickRow(window->lvwFields, n); }
    static void Click(QWidget* control) {
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(control->width() / 2, control->height() / 2));
    }
    // Replaces the value box's text by typing.
    void Type(const QString& text) { test::Type(window->txtValue, text); }
    void Save() { Click(window->cmdSaveChanges); }

    QString dir;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<test::ScriptedMsgBoxes> boxes;
    QPointer<wMonsterEditor> window;
};

using MonsterEditorTest = MonsterEditorFixture<test::ProgramTest>;
using MonsterEditorFtpTest = MonsterEditorFixture<test::FtpTest>;

} // namespace velkor
