#pragma once
// The room texts take as the program draws them.

#include <QFont>
#include <QString>

namespace velkor {

// The width of the text drawn in the font on one line, in whole pixels
// rounded up, so that a control of this width never clips its last glyph.
int TextWidth(const QFont& font, const QString& text);

} // namespace velkor
