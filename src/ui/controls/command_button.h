#pragma once
// The program's own push button: painted from a five-cell skin strip, a
// centred caption and an optional 16 x 16 icon. It clicks only on a left
// release over itself; Enter and Space never click it. A dotted rectangle
// shows where the keyboard focus is. It tells its window
// when the cursor has left it (MouseOut), so hover hints can be cleared.

#include "ui/controls/pointer_control.h"

#include <QPixmap>
#include <QRect>

#include <array>

class QLabel;
class QTimer;

namespace velkor {

class HoverPoll;

// One of the nine pieces a cell is stretched in: where it goes on the
// button and where it comes from in the 18 x 21 cell.
struct SkinPiece {
    QRect target;
    QRect source;
};
// The pieces for a button of the given size: fixed 3-pixel corners, edges
// and centre stretched.
std::array<SkinPiece, 9> ButtonSkinPieces(QSize size);

class xpcmdbutton : public PointerControl {
    Q_OBJECT
public:
    // The name becomes the objectName and the first caption.
    explicit xpcmdbutton(QWidget* parent = nullptr, const QString& name = QString());

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }
    // 1 rests in the default look, 0 in the normal one; other values keep the cell in use.
    int State() const { return state_; }
    void SetState(int state);
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer) { mousePointer_ = pointer; }
    QPixmap PictureNormal() const { return picture_; }
    void SetPictureNormal(const QPixmap& picture);

    int NormalCell() const { return normalCell_; }
    // The cell on show now.
    int DisplayedCell() const { return displayedCell_; }
    // Where the icon is painted; empty without one.
    QRect IconRect() const;
    bool Hovering() const;

    QLabel* labCaption = nullptr;
    QTimer* Timer1 = nullptr; // the 10 ms hover poll

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void RedrawState();
    void DrawCell(int cell);
    void PlaceCaption();
    void EndHover();

    QString caption_;
    int state_ = 0;
    int mousePointer_ = 0;
    QPixmap picture_;
    int normalCell_ = 0;
    int displayedCell_ = 0;
    HoverPoll* hover_ = nullptr;
};

} // namespace velkor
