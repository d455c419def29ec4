#include "ui/controls/pages.h"

#include "ui/controls/listview.h"
#include "ui/controls/toolbar.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace velkor {
namespace {

// Set on a page that ArrangePages hid, so that it shows the page again when
// it comes to the front (and leaves alone what the window hid itself).
constexpr const char* kCoveredProperty = "velkorCoveredPage";
// The parents being arranged: showing a page arranges the pages inside it,
// hiding one does not arrange its own parent again.
std::vector<const QWidget*> arranging;

// Shows every tagged child of parent that no tagged sibling above it covers
// and hides the ones covered: a page behind the front one takes no focus,
// no key and no click.
void ArrangePages(QWidget* parent) {
    if (!parent || !parent->isVisible() || std::find(arranging.begin(), arranging.end(), parent) != arranging.end())
        return;
    arranging.push_back(parent);
    std::vector<QWidget*> tagged; // bottom first, as the parent stacks them
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || !widget->property(kTagProperty).isValid()) continue;
        if (widget->isVisibleTo(parent) || widget->property(kCoveredProperty).toBool()) tagged.push_back(widget);
    }
    for (size_t i = 0; i < tagged.size(); ++i) {
        QWidget* page = tagged[i];
        bool covered = false;
        for (size_t j = i + 1; j < tagged.size() && !covered; ++j)
            covered = tagged[j]->geometry().contains(page->geometry());
        if (covered && page->isVisibleTo(parent)) {
            page->setProperty(kCoveredProperty, true);
            page->hide();
        } else if (!covered && page->property(kCoveredProperty).toBool()) {
            page->setProperty(kCoveredProperty, QVariant());
            page->show();
        }
    }
    arranging.pop_back();
}

// Watches one tagged widget: when it is raised or shown, its siblings are
// arranged again. ShowPage raises; windows also raise their first page
// themselves, and their pages are arranged when the window is first shown.
class PageWatcher : public QObject {
public:
    explicit PageWatcher(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ZOrderChange || event->type() == QEvent::Show) {
            if (auto* widget = qobject_cast<QWidget*>(watched)) ArrangePages(widget->parentWidget());
        }
        return false;
    }
};

} // namespace

void SetWidgetTag(QWidget* widget, const QString& tag) {
    if (!widget) return;
    if (!widget->property(kTagProperty).isValid()) new PageWatcher(widget);
    widget->setProperty(kTagProperty, tag);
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
