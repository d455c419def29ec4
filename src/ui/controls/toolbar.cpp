/*
 * Keeps a toolbar's buttons as ToolbarButton objects, each over a QAction that holds its caption,
 * checked state and enabled state. AddButton makes the action, numbers the button from Count() + 1
 * and files it under its key, and relays the action's triggered signal as ButtonClick.
 */
#include "ui/controls/toolbar.h"

#include "ui/controls/imagelist.h"

#include <QAction>

namespace velkor {

QString ToolbarButton::Caption() const { return action_->text(); }

// Only a checkable, checked action reads 1; a plain button always reads 0.
int ToolbarButton::Value() const { return action_->isCheckable() && action_->isChecked() ? 1 : 0; }

void ToolbarButton::SetValue(int value) {
    // A non-checkable button ignores the value.
    if (action_->isCheckable()) action_->setChecked(value != 0);
}

bool ToolbarButton::Enabled() const { return action_->isEnabled(); }

void ToolbarButton::SetEnabled(bool enabled) { action_->setEnabled(enabled); }

Toolbar::Toolbar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

Toolbar::~Toolbar() = default;

ToolbarButton* Toolbar::AddButton(const QString& key, const QString& caption, ButtonStyle style,
                                  const QString& imageKey) {
    // Empty keys are never stored, so many buttons may have none; a repeated key throws before any
    // action is added.
    if (!key.isEmpty() && keys_.contains(key)) throw MakeError(ErrorNumber::kKeyNotUnique);
    QAction* action = style == ButtonStyle::Separator ? addSeparator() : addAction(caption);
    if (style != ButtonStyle::Separator) {
        action->setObjectName(key);
        action->setCheckable(style == ButtonStyle::Check);
        if (images_ && !imageKey.isEmpty()) action->setIcon(images_->Icon(imageKey));
    }
    // Count() + 1 is read before the push, so the third button added gets 3.
    std::unique_ptr<ToolbarButton> button(new ToolbarButton(key, style, Count() + 1, action));
    ToolbarButton* added = button.get();
    buttons_.push_back(std::move(button));
    if (!key.isEmpty()) keys_.insert(key, added);
    // triggered comes from the user (and trigger()), never from setChecked.
    connect(action, &QAction::triggered, this, [this, added] { emit ButtonClick(added); });
    return added;
}

ToolbarButton* Toolbar::Button(int index) const {
    // Indexes start at 1; 0 or past Count() gives nullptr instead of throwing.
    if (index < 1 || index > Count()) return nullptr;
    return buttons_[static_cast<size_t>(index - 1)].get();
}

} // namespace velkor
