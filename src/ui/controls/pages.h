#pragma once
// Page and row helpers the windows share: row colours of a list, the Tag of
// a page frame, bringing a page to the front and option-button lookup.

#include <QColor>
#include <QList>
#include <QString>

class QWidget;

namespace velkor {

class ListView;
class Toolbar;

// Sets the text colour of the row at position (from 1) and of its sub-items
// 1 to (number of columns - 1), then repaints the list. Nothing outside the rows.
void SetListItemColour(ListView* list, int position, const QColor& colour);

// The Tag of a widget (a page frame's page key): its dynamic property "Tag".
// Tagged siblings stacked over each other are pages: one that a tagged
// sibling above it covers is hidden, so that no control of a page behind the
// front one takes the focus, a key or a click; raising it shows it again.
inline constexpr const char* kTagProperty = "Tag";
void SetWidgetTag(QWidget* widget, const QString& tag);
QString WidgetTag(const QWidget* widget);

// Page switching. Brings the first frame whose Tag equals the key (exact) to
// the front (the frames it covers are hidden), walking the frames from the
// first; no match leaves them as they are (null entries, gaps of a control array, are passed over). With a
// button number above 0 every button of the toolbar is released and the one
// at that 1-based position pressed; with raiseToolbar the toolbar is then
// brought to the front. Works on any array of frame pointers.
void ShowPage(const QList<QWidget*>& frames, const QString& key, Toolbar* toolbar, int buttonNumber, bool raiseToolbar);
template <typename Frames>
void ShowPage(const Frames& frames, const QString& key, Toolbar* toolbar, int buttonNumber, bool raiseToolbar) {
    QList<QWidget*> list;
    for (auto* frame : frames) list.append(frame);
    ShowPage(list, key, toolbar, buttonNumber, raiseToolbar);
}

// The index (from 0) of the first option button that is checked; the default
// when none is. Works on any array of buttons (null entries are passed over).
template <typename Buttons>
int SelectedOptionIndex(const Buttons& options, int defaultIndex) {
    int index = 0;
    for (const auto* button : options) {
        if (button && button->isChecked()) return index;
        ++index;
    }
    return defaultIndex;
}

} // namespace velkor
