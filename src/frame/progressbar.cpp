#include "frame/progressbar.h"

#include <algorithm>

namespace velkor {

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
    setRange(0, max_);
    QProgressBar::setValue(value_);
}

} // namespace velkor
