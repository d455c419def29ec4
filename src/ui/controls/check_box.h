#pragma once
// The program's own two-state check box: a 13 x 13 box picture and a caption
// to its right. A left click on the box, the caption or the gap between them
// toggles it, and so does Space while it has the focus, which it shows with a
// dotted frame round the caption as the system's check boxes do. Setting
// Value from code raises nothing (windows fill their boxes from stored
// settings that way).

#include "ui/controls/pointer_control.h"

#include <QColor>

class QLabel;
class QTimer;

namespace velkor {

class HoverPoll;

class QelCheckBoxXP : public PointerControl {
    Q_OBJECT
public:
    // The name becomes the objectName and the first caption.
    explicit QelCheckBoxXP(QWidget* parent = nullptr, const QString& name = QString());

    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }
    // Always 0 or 1; a value below 0 is kept as 0, above 1 as 1.
    int Value() const { return value_; }
    void SetValue(int value);
    QString Caption() const;
    void SetCaption(const QString& caption);
    QString ToolTipText() const { return toolTipText_; }
    void SetToolTipText(const QString& text);
    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& colour);
    // Colours the caption only when set while the box is enabled.
    QColor ForeColor() const { return foreColor_; }
    void SetForeColor(const QColor& colour);

    // The state picture on show (0 to 7, see skins.h).
    int DisplayedPicture() const { return displayedPicture_; }
    bool Hovering() const;

    QLabel* imgCheckBoxXP = nullptr;
    QLabel* labLabel = nullptr;
    QTimer* tmrHover = nullptr; // the 25 ms hover poll

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawCheckBox();
    void DrawDisabledCheckBox();
    void ShowPicture(int index);
    void Refit();
    void EndHover();
    void Toggle();

    int value_ = 0;
    QString toolTipText_;
    QColor backColor_;
    QColor foreColor_{0, 0, 0};
    int displayedPicture_ = -1;
    HoverPoll* hover_ = nullptr;
    bool leftPressed_ = false;
    bool spacePressed_ = false; // Space went down here and toggles at its release
};

} // namespace velkor
