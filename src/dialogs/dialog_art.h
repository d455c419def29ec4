#pragma once
// The exchange dialogs' pictures, drawn in code.

#include <QPixmap>

namespace velkor {

// 16 x 16: a slider groove with its handle, for the buttons that open the slider popup.
QPixmap SliderButtonPicture();
// 32 x 32: a blade with a plus sign, beside the quantity dialog's header.
QPixmap EquipmentHeaderPicture();

} // namespace velkor
