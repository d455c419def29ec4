#pragma once
// Small pieces every window builds with: controls named as the window's
// tests find them, and frame captions in the program's caption colour.

#include <QColor>
#include <QFont>
#include <QString>

class QGroupBox;
class QWidget;

namespace velkor {

// The colour of every frame caption.
inline const QColor kFrameCaptionColour(0, 69, 214);

// Sets the control's objectName and returns the control.
template <typename Control>
Control* Named(Control* control, const QString& name) {
    control->setObjectName(name);
    return control;
}

// Tahoma 8.25, the font every window is laid out for.
QFont WindowFont();

// A fixed-size dialog with a caption and a close box (and a minimise box
// when asked), in the window font.
void SetFixedDialogLook(QWidget* window, bool minimiseBox = false);

// Puts the window in the middle of the primary screen.
void CentreOnScreen(QWidget* window);

// Draws the frame's caption in kFrameCaptionColour; the controls inside keep
// the ordinary text colour. Disabled, the caption and the labels inside
// grey as disabled text does.
void PlaceFrameCaption(QGroupBox* frame);

} // namespace velkor
