/*
 * Builds status labels. NewStatusLine places a free-standing wrapped label, while StatusBar keeps
 * its panels in a vector addressed by 1-based number and a hash from key to number. The key
 * overloads resolve to a number first, so both ways go through the single bounds check in Panel.
 */
#include "ui/controls/statusbar.h"

#include <QLabel>
#include <QRect>

namespace velkor {

QLabel* NewStatusLine(QWidget* parent, const QString& name, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(place);
    return label;
}

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(false); }

int StatusBar::AddPanel(const QString& key, const QString& text) {
    auto* label = new QLabel(text, this);
    label->setObjectName(key);
    addWidget(label, 1);
    panels_.push_back(label);
    const int number = PanelCount();
    // An empty key is never stored and a repeated key keeps its earlier number; the panel is added
    // either way and can be reached by its number.
    if (!key.isEmpty() && !keys_.contains(key)) keys_.insert(key, number);
    return number;
}

QLabel* StatusBar::Panel(int number) const {
    if (number < 1 || number > PanelCount()) return nullptr;
    return panels_[static_cast<size_t>(number - 1)];
}

// An unknown key maps to 0, which Panel refuses, so the result is an empty string.
QString StatusBar::PanelText(const QString& key) const { return PanelText(keys_.value(key, 0)); }

QString StatusBar::PanelText(int number) const {
    const QLabel* panel = Panel(number);
    return panel ? panel->text() : QString();
}

void StatusBar::SetPanelText(const QString& key, const QString& text) { SetPanelText(keys_.value(key, 0), text); }

void StatusBar::SetPanelText(int number, const QString& text) {
    if (QLabel* panel = Panel(number)) panel->setText(text);
}

} // namespace velkor
