#pragma once
// The splash window shown while the main window loads.

#include <QWidget>

namespace velkor {

class wSplash : public QWidget {
    Q_OBJECT
public:
    explicit wSplash(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velkor
