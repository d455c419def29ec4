#pragma once
// The server control panel on a temporary Durnap directory whose three
// servers are copies of the fake server program. Every process a test or
// the panel starts from those copies is ended, by its id, at the end.

#include "core/settings.h"
#include "platform/server_process.h"
#include "support/fake_server.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "tools/server_control.h"
#include "tools/wserverlogs.h"
#include "tools/wserverstatus.h"
#include "ui/controls/command_button.h"
#include "ui/controls/listview.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velkor {

class ServerPanelTest : public test::ProgramTest {
protected:
    void SetUp() override {
        test::ProgramTest::SetUp();
        durnap = test::NewDirectory(QStringLiteral("durnap")) + u'/';
        DurnapDirectory = durnap;
        GrfFilesFile = durnap + QStringLiteral("conf/grf-files.txt");
        login = std::make_unique<test::FakeServer>(durnap + QStringLiteral("login-server"));
        chars = std::make_unique<test::FakeServer>(durnap + QStringLiteral("char-server"));
        map = std::make_unique<test::FakeServer>(durnap + QStringLiteral("map-server"));
        LoginServerExe = login->Path();
        CharServerExe = chars->Path();
        MapServerExe = map->Path();
    }
    void TearDown() override {
        // The panel's windows first: the diagnosis run is theirs.
        QList<QPointer<QWidget>> windows;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<wServerLog*>(widget) || qobject_cast<wServerStatus*>(widget)) windows << widget;
        for (const QPointer<QWidget>& window : windows) delete window.data();
        login.reset();
        chars.reset();
        map.reset();
        test::ProgramTest::TearDown();
    }

    // Waits with the event loop running (the panel's timers fire meanwhile).
    static bool WaitEvents(const std::function<bool()>& condition, int milliseconds = 10000) {
        return QTest::qWaitFor(condition, milliseconds);
    }
    // Waits without it (no timer fires meanwhile).
    static bool WaitQuietly(const std::function<bool()>& condition) { return test::WaitQuietly(condition); }
    static QByteArray LogOf(const test::FakeServer& server) { return test::ReadFile(ServerLogFile(server.Path())); }
    static QColor Lamp(const QLabel* label) { return label->palette().color(QPalette::Window); }
    static QStringList Events(const wServerLog* window) {
        QStringList events;
        for (int i = 1; i <= window->lvwLog->Count(); ++i) events << window->lvwLog->Item(i)->SubItem(1);
        return events;
    }
    static int CountOf(const QStringList& events, const QString& text) { return static_cast<int>(events.count(text)); }

    QString durnap;
    std::unique_ptr<test::FakeServer> login;
    std::unique_ptr<test::FakeServer> chars;
    std::unique_ptr<test::FakeServer> map;
    test::ScriptedMsgBoxes boxes;
    test::RecordedPlainMessages notices;
};

inline const QColor kRed(255, 0, 0);
inline const QColor kOrange(255, 128, 0);
inline const QColor kGreen(0, 255, 0);

} // namespace velkor
