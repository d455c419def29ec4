#pragma once
// The Settings window.

#include <QDialog>

namespace velkor {

class wSettings : public QDialog {
    Q_OBJECT
public:
    explicit wSettings(QWidget* parent = nullptr);
};

} // namespace velkor
