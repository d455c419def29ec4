#pragma once
// The program's own etched separator: a one-pixel shadow line and a
// one-pixel highlight line beside it, across the control or down it.

#include <QWidget>

namespace velkor {

// A line's end points in twips inside the control.
struct RuleLine {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool operator==(const RuleLine&) const = default;
};

class MultiRule : public QWidget {
    Q_OBJECT
public:
    explicit MultiRule(QWidget* parent = nullptr, const QString& name = QString());

    // 0 by the control's shape (wider than high: horizontal, else vertical),
    // 1 horizontal, 2 vertical; any other value leaves the lines where they are.
    int Orientation() const { return orientation_; }
    void SetOrientation(int orientation);
    void Refresh() { update(); }

    // The shadow line and the highlight line as laid out now.
    RuleLine linLoLite() const { return loLite_; }
    RuleLine linHiLite() const { return hiLite_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();

    int orientation_ = 0;
    bool sized_ = false;
    RuleLine loLite_{0, 45, 4200, 45};
    RuleLine hiLite_{0, 60, 4200, 60};
};

} // namespace velkor
