#pragma once
// Controls made and placed in one call, as the windows lay them out: places
// in twips, the name as objectName.
//
//     auto* box = PlacedTextBox(page, "txtData", TwipsRect(120, 330, 5415, 315));

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace velkor {

class QelCheckBoxXP;
class QelTextBoxXP;
class xpcmdbutton;

// A place given in twips, in pixels.
QRect TwipsRect(int left, int top, int width, int height);

// A word-wrapped label, its text at the top left.
QLabel* PlacedLabel(QWidget* parent, const QString& name, const QString& text, const QRect& place);
QelTextBoxXP* PlacedTextBox(QWidget* parent, const QString& name, const QRect& place);
xpcmdbutton* PlacedButton(QWidget* parent, const QString& name, const QString& caption, const QRect& place);
QelCheckBoxXP* PlacedCheckBox(QWidget* parent, const QString& name, const QString& caption, const QRect& place);

} // namespace velkor
