#pragma once
// A horizontal slider of whole numbers with tick marks.
//
// Events come from the user only: Scroll() while the handle is dragged,
// Change() when a move has ended (a release after dragging, a key, a click
// on the groove), KeyPress(keyAscii) before a typed key acts (set it to 0 to
// cancel the key). Setting Min, Max or Value from code raises none.
// A maximum below the minimum gives the range of the minimum alone; a value
// outside the range goes to its nearer end.

#include <QSlider>

namespace velkor {

class Slider : public QSlider {
    Q_OBJECT
public:
    explicit Slider(QWidget* parent = nullptr);

    int Min() const { return minimum(); }
    void SetMin(int min);
    int Max() const { return maximum(); }
    void SetMax(int max);
    int TickFrequency() const { return tickInterval(); }
    void SetTickFrequency(int step);
    int Value() const { return value(); }
    void SetValue(int value);

signals:
    void Scroll();
    void Change();
    void KeyPress(int& keyAscii);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool quiet_ = false; // set while code changes the slider
};

} // namespace velkor
