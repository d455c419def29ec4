/*
 * Ends a control's hover once the cursor leaves it. Begin marks the hover and starts a repeating
 * timer, and each timeout compares the cursor's screen position with the control's window
 * rectangle. The first poll that finds the cursor outside calls End, which stops the timer and
 * raises Ended. End does nothing while no hover is on, so a leave event and a poll that both see
 * the same exit raise Ended once.
 */
#include "ui/controls/hover_poll.h"

#include "ui/controls/input_codes.h"

#include <QTimer>
#include <QWidget>

namespace velkor {

HoverPoll::HoverPoll(QWidget* control, const QString& timerName, int intervalMs, Edges edges)
    : QObject(control), control_(control), timer_(new QTimer(control)), edges_(edges) {
    timer_->setObjectName(timerName);
    timer_->setInterval(intervalMs);
    connect(timer_, &QTimer::timeout, this, &HoverPoll::Poll);
}

bool HoverPoll::Begin() {
    if (hovering_) return false;
    hovering_ = true;
    timer_->start();
    return true;
}

void HoverPoll::End() {
    if (!hovering_) return;
    hovering_ = false;
    timer_->stop();
    emit Ended();
}

void HoverPoll::Poll() {
    const ScreenRect place = WindowRectOf(*control_);
    const QPoint cursor = CursorScreenPosition();
    // With Edges::Outside a cursor exactly on a border counts as out: for a rectangle from x 100
    // to 150, x 100 or 150 ends the hover, while Inside keeps it.
    const bool over = edges_ == Edges::Inside ? place.ContainsWithEdges(cursor) : place.ContainsStrictly(cursor);
    if (!over) End();
}

} // namespace velkor
