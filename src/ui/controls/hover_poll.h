#pragma once
// The hover of the program's own controls: it starts when the cursor moves
// over the control and lasts until a poll of the cursor (or the control's
// leave event) finds the cursor outside the control's window rectangle; it
// then ends once (Ended), and the control puts its resting look back.
//
//     poll_ = new HoverPoll(this, "Timer1", 10, HoverPoll::Edges::Inside);
//     connect(poll_, &HoverPoll::Ended, this, [this] { emit MouseOut(); });
//     ... mouseMoveEvent: poll_->Begin();   leaveEvent: poll_->End();

#include <QObject>
#include <QString>

class QTimer;
class QWidget;

namespace velkor {

class HoverPoll : public QObject {
    Q_OBJECT
public:
    // Whether a cursor on the control's edge counts as still over it.
    enum class Edges { Inside, Outside };

    // The timer is named as the control's own poll timer is known.
    HoverPoll(QWidget* control, const QString& timerName, int intervalMs, Edges edges);

    QTimer* Timer() const { return timer_; }
    bool Hovering() const { return hovering_; }
    // Starts the hover and its poll; false when the hover was on already.
    bool Begin();
    // Ends the hover, once: the poll stops and Ended is raised.
    void End();

signals:
    void Ended();

private:
    void Poll();

    QWidget* control_;
    QTimer* timer_;
    Edges edges_;
    bool hovering_ = false;
};

} // namespace velkor
