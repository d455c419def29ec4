#pragma once
// The Character Editor's pictures, drawn in code.

#include <QPixmap>
#include <QString>

namespace velkor {

// 32 x 32: a figure beside a sheet, beside the header text.
QPixmap PlayerEditorHeaderPicture();
// 16 x 16: a small light, beside the status line.
QPixmap PlayerEditorStatusPicture();
// 16 x 16: a map with a pin, for the location buttons.
QPixmap MapButtonPicture();
// 16 x 16: the picture of a toolbar button by its key ("_statistics",
// "_attributes", "_equipment", "_location", "_general", "_wearable",
// "_weapon", "_cards", "_petitems"); a plain square for any other key.
QPixmap PlayerEditorPagePicture(const QString& key);

} // namespace velkor
