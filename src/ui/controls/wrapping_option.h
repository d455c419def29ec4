#pragma once
// An option button whose caption wraps onto further lines instead of being
// cut off at the edge of its room; the whole caption stays its text, and a
// click anywhere on it, its later lines too, picks it.

#include <QRadioButton>

namespace velkor {

class WrappingOption : public QRadioButton {
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;

    // Where the caption is drawn, and how it is laid out there.
    QRect CaptionRoom() const;
    static constexpr int kCaptionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

} // namespace velkor
