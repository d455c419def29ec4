#pragma once
// A progress bar from 0 to Max. A maximum of 0 (an empty file) shows an empty
// bar, not Qt's busy animation; values are kept within 0 to Max. Visible is
// the widget's own (setVisible, isVisible).

#include <QElapsedTimer>
#include <QProgressBar>

namespace velkor {

class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    int Max() const { return max_; }
    void SetMax(int max);
    int Value() const { return value_; }
    void SetValue(int value);

private:
    void Show();
    int max_ = 100;
    int value_ = 0;
    qint64 shownPixel_ = -1;
    QElapsedTimer sinceDrawn_; // Qt draws the bar at once: not more than once a frame
};

} // namespace velkor
