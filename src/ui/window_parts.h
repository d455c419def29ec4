#pragma once
// Small pieces every window builds with: controls named as the window's
// tests find them, and frame captions in the program's caption colour.

#include <QColor>
#include <QString>

class QGroupBox;

namespace velkor {

// The colour of every frame caption.
inline const QColor kFrameCaptionColour(0, 69, 214);

// Sets the control's objectName and returns the control.
template <typename Control>
Control* Named(Control* control, const QString& name) {
    control->setObjectName(name);
    return control;
}

// Draws the frame's caption in kFrameCaptionColour; the controls inside keep
// the ordinary text colour.
void PlaceFrameCaption(QGroupBox* frame);

} // namespace velkor
