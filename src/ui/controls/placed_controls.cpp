/*
 * Creates a control as a child of the given parent and gives it its name or caption and its place
 * in one call. TwipsRect converts each of the four twips values on its own through Twips, so a
 * rectangle's right edge comes from the converted left and width, not from converting left plus
 * width.
 */
#include "ui/controls/placed_controls.h"

#include "ui/controls/check_box.h"
#include "ui/controls/command_button.h"
#include "ui/controls/text_box.h"
#include "ui/twips.h"

#include <QLabel>

namespace velkor {

QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

// Word wrap with top-left alignment starts a label of several lines at the top of its place
// instead of centring it vertically.
QLabel* PlacedLabel(QWidget* parent, const QString& name, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(place);
    return label;
}

QelTextBoxXP* PlacedTextBox(QWidget* parent, const QString& name, const QRect& place) {
    auto* box = new QelTextBoxXP(parent, name);
    box->setGeometry(place);
    return box;
}

xpcmdbutton* PlacedButton(QWidget* parent, const QString& name, const QString& caption, const QRect& place) {
    auto* button = new xpcmdbutton(parent, name);
    button->SetCaption(caption);
    button->setGeometry(place);
    return button;
}

QelCheckBoxXP* PlacedCheckBox(QWidget* parent, const QString& name, const QString& caption, const QRect& place) {
    auto* box = new QelCheckBoxXP(parent, name);
    box->SetCaption(caption);
    box->setGeometry(place);
    return box;
}

} // namespace velkor
