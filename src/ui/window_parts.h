#pragma once
// Small pieces every window builds itself from.

#include <QColor>
#include <QString>

class QGroupBox;
class QLabel;
class QWidget;

namespace velkor {

// The colour frame captions are drawn in.
inline const QColor kFrameCaptionColour(0, 69, 214);

// Gives a control its name (objectName), as the windows and tests find it.
template <typename Control>
Control* Named(Control* control, const QString& name) {
    control->setObjectName(name);
    return control;
}

// Draws the frame's caption in kFrameCaptionColour; the controls inside keep
// the ordinary text colour.
void PlaceFrameCaption(QGroupBox* frame);

// The header picture at the top left of a dialog (imgHeader).
QLabel* MakeHeaderPicture(QWidget* parent, int leftTwips, int topTwips);

} // namespace velkor
