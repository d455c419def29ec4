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
    // time: it only moves when its filled part grows by a pixel, and Qt draws
    // it at once, so at most once in a frame's time (its ends always).
    const qint64 span = std::max(1, width());
    const qint64 pixel = static_cast<qint64>(value_) * span / max_;
    const bool end = value_ == max_ || value_ == 0;
    if (maximum() == max_ && minimum() == 0 && !end) {
        if (pixel == shownPixel_) return;
        if (sinceShown_.isValid() && sinceShown_.elapsed() < kFrameMilliseconds) return;
    }
    sinceShown_.start();
    shownPixel_ = pixel;
    setRange(0, max_);
    QProgressBar::setValue(value_);
}

} // namespace velkor
