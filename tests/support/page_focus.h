#pragma once
// Tab round a window as the user presses it, and where the focus went.

#include "ui/controls/pages.h"
#include "ui/controls/toolbar.h"

#include <QApplication>
#include <QList>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace velkor::test {

// Presses Tab from the window's focus widget (or the window) until the focus
// has gone round twice, or the window's widgets were all passed twice, and
// gives the names of the focus widgets reached inside one of pages other
// than front (with the page's name in front: "fraContainer(1)/txtName").
inline QStringList TabbedIntoPagesBehind(QWidget* window, const QList<QWidget*>& pages, const QWidget* front) {
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window, 2000);
    const int presses = 2 * static_cast<int>(window->findChildren<QWidget*>().size()) + 2;
    QStringList behind;
    for (int i = 0; i < presses; ++i) {
        QWidget* at = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(at, Qt::Key_Tab);
        QWidget* now = window->focusWidget();
        if (!now) continue;
        for (QWidget* page : pages) {
            if (!page || page == front || !page->isAncestorOf(now)) continue;
            const QString name = page->objectName() + u'/' + now->objectName();
            if (!behind.contains(name)) behind << name;
        }
    }
    return behind;
}

// Clicks every page button of the toolbar in turn (and the first again) and
// gives, for each, what Tab reached in the pages behind the one it showed.
inline QStringList TabbedBehindEachPage(QWidget* window, Toolbar* toolbar, const QList<QWidget*>& pages) {
    QStringList behind;
    QList<ToolbarButton*> buttons;
    for (int i = 1; i <= toolbar->Count(); ++i)
        if (ToolbarButton* button = toolbar->Button(i); button->Style() != ButtonStyle::Separator) buttons << button;
    if (!buttons.isEmpty()) buttons << buttons.first();
    for (ToolbarButton* button : buttons) {
        QWidget* widget = toolbar->widgetForAction(button->Action());
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
        const QWidget* front = nullptr;
        for (QWidget* page : pages)
            if (page && WidgetTag(page) == button->Tag()) front = page;
        if (!front) {
            behind << button->Key() + QStringLiteral(": no page");
            continue;
        }
        for (const QString& name : TabbedIntoPagesBehind(window, pages, front)) behind << button->Key() + u':' + name;
    }
    return behind;
}

} // namespace velkor::test
