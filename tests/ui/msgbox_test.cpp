/*
 * Checks the extended message box: how its text is built from placeholders and bars, which of its
 * two text areas it uses, how it sizes itself against the screen, which button holds the focus and
 * what code each answer gives, where it is placed, auto close, and how error reports go through
 * it. Most tests either drive a real shown box through RunBox or build a wMsgBoxEx and call Setup,
 * so its layout can be checked without waiting for an answer. Tests that only need the request use
 * test::ScriptedMsgBoxes, which records each request and, through Answer, supplies the reply.
 */
#include "ui/msgbox.h"

#include "core/error_report.h"
#include "core/settings.h"
#include "core/settings_load.h"
#include "platform/program_dir.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "support/text_fit.h"
#include "ui/plain_message.h"
#include "ui/twips.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

namespace velkor {
namespace {

class MsgBoxTest : public test::ProgramTest {};

// Runs the real box and lets act() drive it once it is up.
int RunBox(const MsgBoxRequest& r, std::function<void(wMsgBoxEx&)> act) {
    // The timer fires only once the event loop runs, which happens inside the wait of MsgBoxEx
    // below, so the box is already shown when the lambda looks for it.
    QTimer::singleShot(0, [act] {
        // The first visible wMsgBoxEx among the top-level widgets is handed to act, which is
        // expected to answer or close it so that MsgBoxEx returns.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<wMsgBoxEx*>(w); box && box->isVisible()) {
                act(*box);
                return;
            }
        // Reached only when no visible box was found.
        ADD_FAILURE() << "no box shown";
    });
    // The request's fields are passed in the order MsgBoxEx takes them: text, icon, buttons,
    // title, auto close seconds, position, on-top flag and scrolling flag, the same order every
    // brace list in these tests uses.
    return MsgBoxEx(r.text, r.icon, r.buttons, r.title, r.autoCloseSeconds, r.position, r.onTop, r.scrolling);
}

TEST_F(MsgBoxTest, TextBuilding) {
    // A bar in the text becomes a CRLF line break.
    EXPECT_EQ(BuildMsgBoxText("Line one|Line two"), "Line one\r\nLine two");
    EXPECT_EQ(BuildMsgBoxText("%maj%.%min%.%rev%"), "0.70.00230");
    // A placeholder is replaced wherever it occurs, not just the first time.
    EXPECT_EQ(BuildMsgBoxText("%title% %title%"), "Velkor Velkor");
    EXPECT_EQ(BuildMsgBoxText("%path%"), ProgramDirectory());
    EXPECT_EQ(BuildMsgBoxText("%exe%"), ProgramFileName());
    // Placeholders match only in lower case, so %MIN% is left as written.
    EXPECT_EQ(BuildMsgBoxText("%MIN%"), "%MIN%");
}

TEST_F(MsgBoxTest, TextAreaChoice) {
    struct Case {
        int bars;
        bool scrolling;
        int area;
    };
    // Each case is a bar count, the scrolling flag and the expected area. Without scrolling, up to
    // seven bars (eight lines) keep area 1 and eight bars switch to area 0; with scrolling, both
    // counts tried give area 0.
    const Case cases[] = {{0, false, 1}, {2, false, 1}, {7, false, 1}, {8, false, 0}, {0, true, 0}, {7, true, 0}};
    for (const Case& c : cases) {
        wMsgBoxEx box;
        QStringList lines;
        // The loop runs bars + 1 times, so the joined text has exactly c.bars separators; bars 8
        // gives nine lines.
        for (int i = 0; i <= c.bars; ++i) lines << QString("Line %1").arg(i);
        box.Setup({lines.join('|'), 0, 0, "t", 0, 0, false, c.scrolling});
        EXPECT_EQ(box.TextArea(), c.area) << c.bars << " " << c.scrolling;
        // Only the chosen area is visible to the box, and 1 - area names the other one.
        EXPECT_TRUE(box.txtText[c.area]->isVisibleTo(&box));
        EXPECT_FALSE(box.txtText[1 - c.area]->isVisibleTo(&box));
    }
}

// A question with the names it asks about, as the windows build them.
QString LongQuestion(int names) {
    // The text is a heading, one indented line per name, then two bars before the question, so the
    // question is always the last line and the height grows with names.
    QString text = QStringLiteral("The following characters belong to no account in accounts.txt:|");
    // Names are numbered from 1 and carry account 2000 + i, so 12 names run from Character_1
    // (account 2001) to Character_12 (account 2012).
    for (int i = 1; i <= names; ++i) text += QStringLiteral("|      Character_%1 (account %2)").arg(i).arg(2000 + i);
    return text + QStringLiteral("||Do you want to remove these characters from players.txt now?");
}

TEST_F(MsgBoxTest, ABoxGrowsToShowItsWholeTextUpToTheScreen) {
    const QString wrapped =
        "There was an error while saving your Accounts.txt and Players.txt files! Neither file has been changed, "
        "and your changes are still here in the Account Editor.||The returned error was: the new copy of "
        "/srv/durnap/server-files/save/accounts.txt could not take the place of the old one, because the "
        "directory /srv/durnap/server-files/save does not let this user replace files in it (the administrator "
        "may have made it read-only on purpose): Permission denied";
    // The available geometry leaves out what the desktop reserves; it is the upper bound for the
    // box's height.
    const int screenHeight = QGuiApplication::primaryScreen()->availableGeometry().height();
    struct Case {
        const char* what;
        QString text;
        int buttons;
        bool scrolling;
    };
    const Case cases[] = {
        {"one short line", "Saved.", kButtonsOkay, false},
        {"a long wrapped text", wrapped, kButtonsOkay, false},
        {"a question after a list of names", LongQuestion(12), kButtonsYesNo, false},
        {"a report in the scrolling area", wrapped, kButtonsOkay, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wMsgBoxEx box;
        box.Setup({c.text, 1, c.buttons, "t", 0, 0, false, c.scrolling});
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        // None of these texts needs scrolling, so the box must grow to fit rather than scroll.
        EXPECT_FALSE(box.TextScrolls());
        EXPECT_GE(box.height(), Twips(2370)) << "never smaller than its own size";
        EXPECT_LE(box.height(), screenHeight);
        QPlainTextEdit* area = box.txtText[box.TextArea()];
        // A vertical scroll bar maximum of 0 means the whole document fits the viewport.
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << "the whole text shows";
        EXPECT_EQ(test::DescribeCutTexts(&box), "");
        // The buttons stay below the text, inside the box.
        const QWidget* buttons = box.DefaultButton()->parentWidget();
        // The button row's top may lie at most Twips(150) above the text area's last row.
        EXPECT_GE(buttons->y() + Twips(150), area->geometry().bottom());
        // Twips(150 + 30 + 330) measured from the row's top must still fit in the box, so the row
        // is never pushed past the bottom edge.
        EXPECT_LE(buttons->y() + Twips(150 + 30 + 330), box.height());
    }
}

TEST_F(MsgBoxTest, AQuestionTallerThanTheScreenScrollsWithTheQuestionInView) {
    // The name count scales with the screen height so that the list outgrows it; a 1000-pixel
    // screen gives 120 names.
    const int names = QGuiApplication::primaryScreen()->availableGeometry().height() / 10 + 20;
    wMsgBoxEx box;
    box.Setup({LongQuestion(names), 1, kButtonsYesNo, "t", 0, 0, false, false});
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // Too tall to fit, the box scrolls and puts its text in area 0, as a scrolling request does.
    EXPECT_TRUE(box.TextScrolls());
    EXPECT_EQ(box.TextArea(), 0);
    // frameGeometry includes the window decorations, so the whole window stays within the screen.
    EXPECT_LE(box.frameGeometry().height(), QGuiApplication::primaryScreen()->availableGeometry().height());
    QPlainTextEdit* area = box.txtText[0];
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    // The last block is the question line; with a scroll range above 0 it can be in view only if
    // the area starts scrolled to its end.
    const QRect last = area->cursorRect(QTextCursor(area->document()->lastBlock()));
    EXPECT_TRUE(area->viewport()->rect().contains(last)) << "the question is in view";
}

TEST_F(MsgBoxTest, ButtonSetsFocusAndCodes) {
    struct Case {
        int set;
        const char* press;
        int code;
        const char* focus;
        int closed;
    };
    // Each row gives a button set, the button clicked, the code returned, the button expected to
    // have the focus when the box opens, and the code returned when the box is closed without a
    // button. In set 1, for example, Command1 has the focus and gives 0, Command2 gives 1, and
    // closing gives 1 as Command2 does.
    const Case cases[] = {
        {0, "cmdOkayOnly", 0, "cmdOkayOnly", 0},
        {1, "Command1", 0, "Command1", 1},
        {1, "Command2", 1, "Command1", 1},
        {2, "Command4", 4, "Command4", 1},
        {2, "Command3", 1, "Command4", 1},
        {3, "cmdYes", 2, "cmdYes", 3},
        {3, "cmdNo", 3, "cmdYes", 3},
    };
    for (const Case& c : cases) {
        QString focused;
        // The focus is read inside the callback, where the shown box is reachable.
        const int result = RunBox({"text", 1, c.set, "Title", 0, 0, false, false}, [&](wMsgBoxEx& box) {
            QWidget* focus = box.focusWidget();
            focused = focus ? focus->objectName() : QString();
            EXPECT_EQ(box.windowTitle(), "Title");
            auto* button = box.findChild<QPushButton*>(c.press);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
        });
        EXPECT_EQ(result, c.code) << c.press;
        // MsgBoxResultCode is a global holding the last box's answer and must match the returned
        // value.
        EXPECT_EQ(MsgBoxResultCode, c.code);
        EXPECT_EQ(focused, c.focus) << c.press;
        // Closed without a button: the set's negative answer.
        EXPECT_EQ(RunBox({"text", 1, c.set, "Title", 0, 0, false, false}, [](wMsgBoxEx& box) { box.close(); }),
                  c.closed);
        // Escape must give the same answer as closing the window.
        EXPECT_EQ(RunBox({"text", 1, c.set, "Title", 0, 0, false, false},
                         [](wMsgBoxEx& box) { QTest::keyClick(&box, Qt::Key_Escape); }),
                  c.closed);
    }
}

// A box asks for the keyboard when it shows, over another window of the
// program or before any, with the focus on its default button: Enter answers it.
TEST_F(MsgBoxTest, EveryBoxTakesTheKeyboardWhenItShows) {
    // Another window of the program is shown and activated first, so the box must take activation
    // from it.
    QWidget other;
    other.show();
    other.activateWindow();
    for (const int set : {kButtonsOkay, kButtonsYesNo}) {
        const int result = RunBox({"text", 1, set, "Title", 0, 0, false, false}, [](wMsgBoxEx& box) {
            // Waits up to two seconds for the box to become the active window.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box, 2000));
            EXPECT_EQ(QApplication::focusWidget(), box.DefaultButton());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // If Return answered nothing, the box is closed so MsgBoxEx returns and the wrong
            // result shows in the check below.
            if (box.isVisible()) box.close();
        });
        // Return on the default button gives Okay for the okay set and Yes for the yes/no set.
        EXPECT_EQ(result, set == kButtonsOkay ? kResultOkay : kResultYes);
    }
    // The platform's plain box likewise.
    bool answered = false;
    // Same pattern as RunBox, but it looks for the QMessageBox that ShowPlainMessage opens.
    QTimer::singleShot(0, [&answered] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                EXPECT_TRUE(QTest::qWaitForWindowActive(box, 2000));
                EXPECT_EQ(QApplication::focusWidget(), box->defaultButton());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                // answered records whether Return closed the box; it is checked once
                // ShowPlainMessage has returned.
                answered = !box->isVisible();
                if (box->isVisible()) box->close();
                return;
            }
        ADD_FAILURE() << "no plain box shown";
    });
    ShowPlainMessage(PlainIcon::Information, QStringLiteral("text"), QString(), &other);
    EXPECT_TRUE(answered);
}

TEST_F(MsgBoxTest, EnterPressesTheFocusedButton) {
    struct Case {
        int set;
        const char* focus; // null: the focus stays where the box put it
        int key;
        int code;
    };
    // Key_Enter is the keypad key and Key_Return the main one, and both must press the focused
    // button; Space on a focused button presses it too.
    const Case cases[] = {
        {0, nullptr, Qt::Key_Return, kResultOkay},      {3, nullptr, Qt::Key_Return, kResultYes},
        {3, nullptr, Qt::Key_Enter, kResultYes},        {3, "cmdNo", Qt::Key_Return, kResultNo},
        {1, "Command2", Qt::Key_Return, kResultCancel}, {2, nullptr, Qt::Key_Enter, kResultRetry},
        {3, "cmdNo", Qt::Key_Space, kResultNo},
    };
    for (const Case& c : cases) {
        const int result = RunBox({"text", 1, c.set, "Title", 0, 0, false, false}, [&](wMsgBoxEx& box) {
            QWidget* target = c.focus ? box.findChild<QPushButton*>(c.focus) : box.focusWidget();
            ASSERT_NE(target, nullptr);
            target->setFocus();
            QTest::keyClick(target, Qt::Key(c.key));
            // A key that pressed nothing leaves the box open: close it.
            if (box.isVisible()) box.close();
        });
        EXPECT_EQ(result, c.code) << c.set << " " << (c.focus ? c.focus : "") << " " << c.key;
    }
    // With the focus in the text, Enter presses the set's first button.
    const int fromText = RunBox({"text", 1, kButtonsYesNo, "Title", 0, 0, false, false}, [](wMsgBoxEx& box) {
        QPlainTextEdit* area = box.txtText[box.TextArea()];
        area->setFocus();
        QTest::keyClick(area, Qt::Key_Return);
        if (box.isVisible()) box.close();
    });
    EXPECT_EQ(fromText, kResultYes);
}

TEST_F(MsgBoxTest, Positions) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The size of a box that was never set up is used for the expected corners, so Setup with a
    // one-letter text must leave the size unchanged.
    wMsgBoxEx probe;
    const int w = probe.width();
    const int h = probe.height();
    // Position 0 centres on the full screen geometry, and 1 to 4 are the top-left, top-right,
    // bottom-left and bottom-right corners. For a 1920 by 1080 screen and a 400 by 200 box,
    // position 0 is (760, 440).
    const QPoint expected[] = {
        {screen.width() / 2 - w / 2, screen.height() / 2 - h / 2},
        {0, 0},
        {screen.width() - w, 0},
        {0, screen.height() - h},
        {screen.width() - w, screen.height() - h},
    };
    for (int position = 0; position < 5; ++position) {
        wMsgBoxEx box;
        box.Setup({"x", 0, 0, "t", 0, position, false, false});
        EXPECT_EQ(box.PlannedPosition(), expected[position]) << position;
    }
    wMsgBoxEx own;
    own.move(33, 44);
    // Position 5 keeps wherever the box already is, here (33, 44) from the move before Setup.
    own.Setup({"x", 0, 0, "t", 0, 5, false, false});
    EXPECT_EQ(own.PlannedPosition(), QPoint(33, 44));
}

TEST_F(MsgBoxTest, AutoCloseIsCappedAt64Seconds) {
    test::ScriptedMsgBoxes boxes;
    // 100 seconds is capped and recorded as 64000 ms, while 5 seconds passes through as 5000 ms.
    MsgBoxEx("x", 0, 0, "t", 100, 0, false, false);
    MsgBoxEx("x", 0, 0, "t", 5, 0, false, false);
    EXPECT_EQ(boxes.Shown()[0].autoCloseMs, 64000);
    EXPECT_EQ(boxes.Shown()[1].autoCloseMs, 5000);
}

TEST_F(MsgBoxTest, AutoCloseGivesTheNegativeAnswer) {
    // The shared result is preset to another answer, so the check below can only pass through the
    // auto close.
    MsgBoxResultCode = 2;
    wMsgBoxEx box;
    // Set 3 is Yes/No, and its negative answer, No, is what the auto close must give.
    box.Setup({"x", 0, 3, "t", 1, 0, false, false});
    box.tmrAutoClose->setInterval(10); // the test need not wait a second
    // A fallback ends the wait with 99 after two seconds, so a timer that never fires fails the
    // check instead of hanging.
    QTimer::singleShot(2000, &box, [&box] { box.done(99); });
    box.exec();
    EXPECT_EQ(box.Result(), kResultNo);
}

TEST_F(MsgBoxTest, OnTopSetsTheWindowFlag) {
    wMsgBoxEx box;
    box.Setup({"x", 0, 0, "t", 0, 0, true, false});
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(MsgBoxTest, ABoxFromATimerWhileAnotherIsOpen) {
    int inner = -1;
    const int outer = RunBox({"outer", 0, 3, "Outer", 0, 0, false, false}, [&](wMsgBoxEx& outerBox) {
        // This timer fires inside the inner box's wait. Both boxes are visible then, so the title
        // picks the inner one to answer with Okay.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<wMsgBoxEx*>(w); box && box->isVisible() && box->windowTitle() == "Inner")
                    QTest::mouseClick(box->cmdOkayOnly, Qt::LeftButton);
        });
        // The nested call returns only when the inner box is answered; then the outer box gets
        // Yes.
        inner = MsgBoxEx("inner", 0, 0, "Inner", 0, 0, false, false);
        QTest::mouseClick(outerBox.cmdYes, Qt::LeftButton);
    });
    EXPECT_EQ(inner, kResultOkay);
    EXPECT_EQ(outer, kResultYes);
}

TEST_F(MsgBoxTest, SelectedTextGoesToTheClipboard) {
    RunBox({"copy this", 0, 0, "t", 0, 0, false, false}, [](wMsgBoxEx& box) {
        QPlainTextEdit* area = box.txtText[box.TextArea()];
        area->selectAll();
        // A mouse release after a selection copies the selected text and clears the selection; the
        // clipboard is checked after the box is gone.
        QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(area->textCursor().hasSelection());
        QTest::mouseClick(box.cmdOkayOnly, Qt::LeftButton);
    });
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "copy this");
}

TEST_F(MsgBoxTest, MsgBoxExResultReturnsTheAnswer) {
    test::ScriptedMsgBoxes boxes;
    boxes.Answer(kResultYes);
    // The scripted answer kResultYes comes back as 2.
    EXPECT_EQ(MsgBoxExResult("q", 1, 3, "t", 0, 0, false, false), 2);
}

TEST_F(MsgBoxTest, ReportErrorText) {
    test::ScriptedMsgBoxes boxes;
    // DurnapDirectory is a global that fills the report's Durnap Directory line.
    DurnapDirectory = "/srv/durnap/";
    // The last argument pairs an error number with its description, shown as [53] - File not
    // found.
    ReportError("Error while declaring variables.", "-", "DeclareVars()", "", "", {53, "File not found"});
    ASSERT_EQ(boxes.Count(), 1);
    const test::ShownBox& box = boxes.Last();
    // Each detail line is indented six spaces and separated by CRLF; an empty extra information
    // leaves the text ending after the colon and space.
    EXPECT_EQ(box.text,
              "Error while declaring variables.\r\n\r\n"
              "      Durnap Directory: /srv/durnap/\r\n"
              "      Error Description: [53] - File not found\r\n"
              "      Reading/Write File: -\r\n"
              "      Occurred in Subroutine: DeclareVars()\r\n"
              "      Extra Information: ");
    // An error report is a warning box with only Okay, titled Unknown Error.., kept on top,
    // scrolling and centred as position 0.
    EXPECT_EQ(box.request.icon, kIconWarning);
    EXPECT_EQ(box.request.buttons, kButtonsOkay);
    EXPECT_EQ(box.request.title, "Unknown Error..");
    EXPECT_TRUE(box.request.onTop);
    EXPECT_TRUE(box.request.scrolling);
    EXPECT_EQ(box.request.position, 0);
}

} // namespace
} // namespace velkor
