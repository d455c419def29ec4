/*
 * Checks WindowRoutine, a scope guard that marks a window busy while a routine runs. A close asked
 * for in that time is either held until the outermost routine ends or refused, as the innermost
 * routine at the time of the close decides, and the window's delete waits too. HoldWhileRunning
 * returns false without running its action when no routine runs; otherwise only the first thing
 * asked for is carried out at the end. Also covered: the busy cursor, input blocking that still
 * lets marked close controls through, KeepWindowAlive, and ShowModal keeping the owner alive.
 */
#include "ui/window_routine.h"

#include "support/test_env.h"
#include "ui/modal.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

// A window as the program opens its modeless ones: deleted once closed.
QWidget* NewWindow() {
    // WA_DeleteOnClose makes a close post a deferred delete, which the routines must hold off.
    auto* window = new QDialog;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

// Lets the deletes asked for so far happen, as the event loop would.
void DeleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class WindowRoutineTest : public test::ProgramTest {
protected:
    void TearDown() override {
        // The QPointer is null once the window is deleted, and deleting null does nothing, so
        // tests that let the window go end cleanly.
        delete window.data();
        ProgramTest::TearDown();
    }
    QPointer<QWidget> window = NewWindow();
};

TEST_F(WindowRoutineTest, ACloseWaitsForTheOutermostRoutine) {
    {
        const WindowRoutine outer(window, CloseWhileRunning::kWaits);
        EXPECT_TRUE(RoutineRunning(window));
        {
            const WindowRoutine inner(window, CloseWhileRunning::kWaits);
            // The close is noted but not carried out while routines run.
            window->close();
            EXPECT_TRUE(inner.CloseWaiting());
        }
        // The inner routine's end is not the end.
        EXPECT_TRUE(window->isVisible());
        // Flushing deletes here shows that no delete was posted either.
        DeleteClosed();
        ASSERT_FALSE(window.isNull());
        // The outer routine now reports the waiting close, which its end carries out.
        EXPECT_TRUE(outer.CloseWaiting());
    }
    EXPECT_FALSE(RoutineRunning(window));
    // Ending the outermost routine hides the window and posts its delete, which the next flush
    // runs.
    EXPECT_FALSE(window->isVisible());
    DeleteClosed();
    EXPECT_TRUE(window.isNull());
}

TEST_F(WindowRoutineTest, TheInnermostRoutineSaysWhetherACloseIsRefused) {
    {
        const WindowRoutine outer(window, CloseWhileRunning::kWaits);
        {
            // kRefused inside kWaits drops the close at once, so neither routine reports it
            // waiting.
            const WindowRoutine saving(window, CloseWhileRunning::kRefused);
            window->close();
            EXPECT_FALSE(saving.CloseWaiting());
        }
        EXPECT_FALSE(outer.CloseWaiting());
        EXPECT_TRUE(window->isVisible());
    }
    // Refused is forgotten, not carried out later.
    EXPECT_TRUE(window->isVisible());
    {
        // In the reverse nesting, the inner kWaits holds the close and the refusing outer still
        // carries it out at its end.
        const WindowRoutine outer(window, CloseWhileRunning::kRefused);
        {
            const WindowRoutine loading(window, CloseWhileRunning::kWaits);
            window->close();
        }
        EXPECT_TRUE(outer.CloseWaiting());
    }
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowRoutineTest, TheFirstActionAskedForIsTheOneCarriedOut) {
    QStringList done;
    // With no routine running the action is not held: false is returned and the action is not run.
    EXPECT_FALSE(HoldWhileRunning(window, [&] { done << "now"; }));
    {
        const WindowRoutine routine(window, CloseWhileRunning::kWaits);
        EXPECT_TRUE(HoldWhileRunning(window, [&] { done << "save"; }));
        window->close();
        EXPECT_TRUE(HoldWhileRunning(window, [&] { done << "cancel"; }));
        EXPECT_TRUE(done.isEmpty());
    }
    // Only the first held action runs at the end; the later close and cancel are dropped, so the
    // window stays open.
    EXPECT_EQ(done, QStringList({"save"}));
    EXPECT_TRUE(window->isVisible());
    {
        const WindowRoutine routine(window, CloseWhileRunning::kRefused);
        // Under a refusing routine the action is reported held but is then discarded.
        EXPECT_TRUE(HoldWhileRunning(window, [&] { done << "refused"; }));
    }
    EXPECT_EQ(done, QStringList({"save"}));
}

TEST_F(WindowRoutineTest, EscapeInADialogIsAClose) {
    auto* dialog = static_cast<QDialog*>(window.data());
    bool rejected = false;
    QObject::connect(dialog, &QDialog::rejected, [&] { rejected = true; });
    {
        const WindowRoutine routine(window, CloseWhileRunning::kWaits);
        // Escape would make the dialog reject; under a routine it becomes a held close, so
        // rejected fires only when the routine ends.
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_FALSE(rejected);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(routine.CloseWaiting());
    }
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(rejected);
}

TEST_F(WindowRoutineTest, BlockedInputStillReachesTheCloseControls) {
    auto* other = new QPushButton(QStringLiteral("Other"), window);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), window);
    MarkCloseControl(cancel);
    QObject::connect(cancel, &QPushButton::clicked, window, &QWidget::close);
    int otherClicks = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++otherClicks; });
    EXPECT_TRUE(IsCloseControl(cancel));
    EXPECT_FALSE(IsCloseControl(other));
    {
        // kBlocked keeps input from the window's controls except those marked with
        // MarkCloseControl.
        const WindowRoutine routine(window, CloseWhileRunning::kWaits, RoutineInput::kBlocked);
        QTest::mouseClick(other, Qt::LeftButton);
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_EQ(otherClicks, 0);
        EXPECT_TRUE(routine.CloseWaiting());
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_FALSE(window->isVisible());
    // After the routine the block is lifted and the other button works.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(otherClicks, 1);
}

TEST_F(WindowRoutineTest, TheBusyCursorShowsWhileARoutineRuns) {
    struct Case {
        const char* name;
        bool ownCursor;
    };
    for (const Case c : {Case{"no cursor of its own", false}, Case{"a cursor of its own", true}}) {
        SCOPED_TRACE(c.name);
        if (c.ownCursor)
            window->setCursor(Qt::PointingHandCursor);
        else
            window->unsetCursor();
        {
            const WindowRoutine routine(window, CloseWhileRunning::kWaits);
            // The routine shows the wait cursor and, at its end, restores the window's own cursor,
            // or the default arrow if it had none.
            EXPECT_EQ(window->cursor().shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(window->cursor().shape(), c.ownCursor ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

TEST_F(WindowRoutineTest, NoWindowARoutineBelongsToIsDeletedUnderIt) {
    // A window owned by another: the owner's close deletes it along.
    QPointer<QWidget> owned = new QDialog(window);
    owned->show();
    {
        const WindowRoutine routine(owned, CloseWhileRunning::kWaits);
        window->close();
        EXPECT_FALSE(window->isVisible()); // the owner's own close is not held
        DeleteClosed();
        // Neither window is deleted while the routine on the child runs.
        EXPECT_FALSE(window.isNull());
        EXPECT_FALSE(owned.isNull());
    }
    DeleteClosed();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(owned.isNull());

    // A delete the code asks for itself waits too, and happens from the event loop.
    window = NewWindow();
    {
        const KeepWindowAlive keep(window);
        // The requested delete is held for as long as KeepWindowAlive lives, so the flush inside
        // its scope leaves the window.
        window->deleteLater();
        DeleteClosed();
        EXPECT_FALSE(window.isNull());
    }
    // The delete comes from the event loop after the hold ends, so the test spins the loop briefly
    // with qWait.
    QTest::qWait(20);
    EXPECT_TRUE(window.isNull());

    // Shown again before the hold ends, a closed window is not deleted.
    window = NewWindow();
    {
        const KeepWindowAlive keep(window);
        window->close();
        // Shown again inside the hold, the window loses its pending delete.
        window->show();
    }
    DeleteClosed();
    ASSERT_FALSE(window.isNull());
    // A later close deletes it as usual.
    window->close();
    DeleteClosed();
    EXPECT_TRUE(window.isNull());
}

TEST_F(WindowRoutineTest, AModalWindowsOwnerWaitsForItToEnd) {
    QDialog dialog(window);
    bool ownerDuring = false;
    // Runs inside the modal loop of ShowModal and closes the owner while the dialog is open.
    QTimer::singleShot(0, &dialog, [&] {
        // As the tray's Quit closes the main window while a modal window is open.
        window->close();
        QCoreApplication::processEvents();
        DeleteClosed();
        // The owner must still exist after the close and flush, because ShowModal holds it.
        ownerDuring = !window.isNull();
        dialog.reject();
    });
    EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);
    EXPECT_TRUE(ownerDuring);
    ASSERT_FALSE(window.isNull());
    // The dialog lives on the stack, so it is detached before the held delete of the owner runs
    // and cannot be destroyed with it.
    dialog.setParent(nullptr);
    DeleteClosed();
    EXPECT_TRUE(window.isNull());
}

} // namespace
} // namespace velkor
