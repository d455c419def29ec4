#include "ui/controls/pages.h"

#include "ui/controls/listview.h"
#include "ui/controls/toolbar.h"

#include <QWidget>

namespace velkor {

void SetWidgetTag(QWidget* widget, const QString& tag) {
    if (widget) widget->setProperty(kTagProperty, tag);
}

QString WidgetTag(const QWidget* widget) { return widget ? widget->property(kTagProperty).toString() : QString(); }

void ShowPage(const QList<QWidget*>& frames, const QString& key, Toolbar* toolbar, int buttonNumber,
              bool raiseToolbar) {
    for (QWidget* frame : frames) {
        if (frame && WidgetTag(frame) == key) {
            frame->raise();
            break;
        }
    }
    if (toolbar && buttonNumber > 0) {
        for (int i = 1; i <= toolbar->Count(); ++i) toolbar->Button(i)->SetValue(0);
        if (ToolbarButton* pressed = toolbar->Button(buttonNumber)) pressed->SetValue(1);
    }
    if (toolbar && raiseToolbar) toolbar->raise();
}

void SetListItemColour(ListView* list, int position, const QColor& colour) {
    ListItem* item = list ? list->Item(position) : nullptr;
    if (!item) return;
    item->SetForeColors(colour, list->ColumnCount() - 1);
}

} // namespace velkor
