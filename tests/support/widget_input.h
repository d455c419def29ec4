#pragma once
// Clicks and keys that drive the program's own controls as a user would.

#include "ui/controls/check_box.h"
#include "ui/controls/text_box.h"

#include <QTest>
#include <QWidget>

namespace velkor::test {

// A left click in the middle of the control.
inline void Click(QWidget* control) {
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(control->width() / 2, control->height() / 2));
}

// A left click on the box picture of a check box.
inline void ClickCheck(QelCheckBoxXP* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

// Replaces the box's text by typing.
inline void Type(QelTextBoxXP* box, const QString& text) {
    box->txtText->setFocus();
    QTest::keyClick(box->txtText, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box->txtText, Qt::Key_Delete);
    QTest::keyClicks(box->txtText, text);
}

} // namespace velkor::test
