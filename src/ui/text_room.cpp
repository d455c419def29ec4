/*
 * Measures a text's one-line width, rounded up to whole pixels.
 */
#include "ui/text_room.h"

#include <QFontMetricsF>
#include <QtMath>

namespace velkor {

int TextWidth(const QFont& font, const QString& text) { return qCeil(QFontMetricsF(font).horizontalAdvance(text)); }

} // namespace velkor
