#pragma once
// Whether a window shows every text whole: each caption, label, status line,
// button, option, frame title, combo entry, column header and tree node on
// show is measured with its own font against the room it has, and the place
// its text is drawn must be neither past an edge of the controls it sits in
// nor under another control. Controls behind the front page are not on show
// and are passed over, so a window with pages is checked page by page.
//
//     window.show();
//     EXPECT_EQ(test::DescribeCutTexts(&window), "");

#include "support/qt_print.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <string>

class QWidget;

namespace velkor {
class ListView;
} // namespace velkor

namespace velkor::test {

struct CutText {
    QString where; // the objectNames from the window down to the control
    QString text;
    QString why;
};

struct TextFitOptions {
    // Lists whose columns may run past their view (lists of many fields that
    // the user scrolls through sideways).
    QStringList listsThatScroll;
};

// The window must be shown; pending layout work is done first.
QList<CutText> CutTexts(QWidget* window, const TextFitOptions& options = {});

// "" when nothing is cut, else one line per cut text.
std::string DescribeCutTexts(QWidget* window, const TextFitOptions& options = {});

// The list's columns fill its view (the room of a vertical scroll bar left)
// in the proportions of the widths they were designed with, to a pixel or two.
void ExpectColumnsShareTheView(ListView* list, const QList<int>& designTwips);

// How much the widget's drawing darkens (or lightens) its background: the
// sum over its pixels of their distance in grey from its most common grey.
// A bold caption draws clearly more of it than the same caption in regular.
qint64 DrawnInk(QWidget* widget);

} // namespace velkor::test
