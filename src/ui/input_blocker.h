#pragma once
// While alive, no click, key, wheel, drop or shortcut reaches the window's
// controls but its close controls (MarkCloseControl): for a window that lets
// pending events run in the middle of a long load or save.

#include <QObject>

class QWidget;

namespace velkor {

class WindowInputBlocker : public QObject {
public:
    explicit WindowInputBlocker(QWidget* window);
    ~WindowInputBlocker() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
};

// The control (a window's Cancel button) still takes input while its
// window's input is blocked.
void MarkCloseControl(QWidget* control);
bool IsCloseControl(const QWidget* widget);

} // namespace velkor
