#pragma once
// Whether a label shows a text whole.

#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

namespace velkor::test {

// True when the text, wrapped at word boundaries as the label wraps it, fits inside the label.
inline ::testing::AssertionResult FitsWrapped(const QLabel* label, const QString& text) {
    const QRect room = label->contentsRect();
    const QRect needed = QFontMetrics(label->font()).boundingRect(room, Qt::TextWordWrap | label->alignment(), text);
    if (label->wordWrap() && needed.width() <= room.width() && needed.height() <= room.height())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text.toStdString() << "\" needs " << needed.width() << "x"
                                         << needed.height() << " in " << room.width() << "x" << room.height()
                                         << (label->wordWrap() ? "" : " (no wrap)");
}

} // namespace velkor::test
