/*
 * Wraps QSlider so that callers hear only of moves the user makes: quiet_ is set around each
 * setter to hold back Scroll and Change, and keyPressEvent lets a KeyPress handler cancel a typed
 * key first.
 */
#include "ui/controls/slider.h"

#include "ui/controls/input_codes.h"

#include <QKeyEvent>
#include <QPointer>

#include <algorithm>

namespace velkor {

Slider::Slider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::TicksBelow);
    connect(this, &QSlider::valueChanged, this, [this] {
        if (quiet_) return;
        // While the handle is held, each value step is a Scroll; the release then sends a single
        // Change.
        if (isSliderDown())
            emit Scroll();
        else
            emit Change();
    });
    connect(this, &QSlider::sliderReleased, this, [this] {
        if (!quiet_) emit Change();
    });
}

void Slider::SetMin(int min) {
    quiet_ = true;
    setMinimum(min);
    quiet_ = false;
}

void Slider::SetMax(int max) {
    quiet_ = true;
    setMaximum(std::max(max, minimum()));
    quiet_ = false;
}

void Slider::SetTickFrequency(int step) { setTickInterval(step); }

void Slider::SetValue(int value) {
    quiet_ = true;
    setValue(value);
    quiet_ = false;
}

void Slider::keyPressEvent(QKeyEvent* event) {
    int code = KeyAsciiCode(*event);
    if (code != 0) {
        QPointer<Slider> self(this);
        emit KeyPress(code);
        // A handler may destroy the slider; the QPointer is then null and the event is left alone.
        if (!self) return;
        if (code == 0) {
            event->accept();
            return;
        }
    }
    QSlider::keyPressEvent(event);
    // Enter stays with the slider: it is no press of the window's default button.
    if (code == 13) event->accept();
}

} // namespace velkor
