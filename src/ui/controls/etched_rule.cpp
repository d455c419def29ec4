#include "ui/controls/etched_rule.h"

#include "ui/twips.h"

#include <QPainter>

namespace velkor {

MultiRule::MultiRule(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(Twips(4200), Twips(90));
    // The first layout waits for the rule's own size (its first resize event),
    // so the lines start from their design places.
}

void MultiRule::SetOrientation(int orientation) {
    orientation_ = orientation;
    if (sized_) Layout();
}

void MultiRule::Layout() {
    const int width = this->width() * 15;
    const int height = this->height() * 15;
    bool horizontal;
    switch (orientation_) {
        case 0:
            horizontal = width > height;
            break;
        case 1:
            horizontal = true;
            break;
        case 2:
            horizontal = false;
            break;
        default:
            return;
    }
    // Each layout sets only the ends it needs; the shadow keeps its other
    // start coordinate from before.
    if (horizontal) {
        hiLite_ = {0, 20, width, 20};
        loLite_.y1 = 0;
        loLite_.y2 = 0;
        loLite_.x2 = width;
    } else {
        hiLite_ = {20, 30, 20, height};
        loLite_.x1 = 2;
        loLite_.x2 = 2;
        loLite_.y2 = height;
    }
    update();
}

void MultiRule::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    sized_ = true;
    Layout();
}

void MultiRule::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto draw = [&painter](const RuleLine& line, const QColor& colour) {
        painter.setPen(colour);
        painter.drawLine(Twips(line.x1), Twips(line.y1), Twips(line.x2), Twips(line.y2));
    };
    draw(loLite_, palette().color(QPalette::Dark));
    draw(hiLite_, palette().color(QPalette::Light));
}

} // namespace velkor
