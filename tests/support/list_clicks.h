#pragma once
// Clicks on the rows and check boxes of a list view, where the user would click.

#include "ui/controls/listview.h"

#include <QAbstractItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

namespace velkor::test {

// The place of row n (from 1) in the list's viewport, scrolled into view.
inline QRect ListRowRect(ListView* list, int n, int column = 1) {
    list->Flush();
    const QModelIndex index = list->model()->index(n - 1, column);
    list->scrollTo(index);
    return list->visualRect(index);
}

inline void ClickListRow(ListView* list, int n, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, ListRowRect(list, n).center());
}

inline void ClickListCheckBox(ListView* list, int n) {
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = ListRowRect(list, n, 0);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QPoint at = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace velkor::test
