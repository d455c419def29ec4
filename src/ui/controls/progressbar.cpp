#include "ui/controls/progressbar.h"

#include <algorithm>

namespace velkor {

namespace {
constexpr qint64 kFrameMilliseconds = 16;
} // namespace

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    Show();
}

void ProgressBar::SetMax(int max) {
    max_ = std::max(0, max);
    value_ = std::min(value_, max_);
    Show();
}

void ProgressBar::SetValue(int value) {
    value_ = std::clamp(value, 0, max_);
    Show();
}

void ProgressBar::Show() {
    // Qt shows a range of 0 to 0 as "busy"; an empty range shows nothing.
    if (max_ == 0) {
        setRange(0, 1);
        QProgressBar::setValue(0);
        return;
    }
    // Advancing row by row through a large file must not redraw the bar each
    // time: it only moves when its filled part grows by a pixel. Qt then
    // draws it at once, which is done at most once in a frame's time (and at
    // its ends); in between the new value is drawn with the next paint.
    const qint64 span = std::max(1, width());
    const qint64 pixel = static_cast<qint64>(value_) * span / max_;
    const bool end = value_ == max_ || value_ == 0;
    if (maximum() == max_ && minimum() == 0 && pixel == shownPixel_ && !end) return;
    shownPixel_ = pixel;
    if (!end && maximum() == max_ && minimum() == 0 && sinceDrawn_.isValid() &&
        sinceDrawn_.elapsed() < kFrameMilliseconds) {
        setUpdatesEnabled(false);
        QProgressBar::setValue(value_);
        setUpdatesEnabled(true); // asks for a paint, later
        return;
    }
    sinceDrawn_.start();
    setRange(0, max_);
    QProgressBar::setValue(value_);
}

} // namespace velkor
