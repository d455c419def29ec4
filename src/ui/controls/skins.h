#pragma once
// The pictures the program's own controls paint themselves from, drawn here
// in code: the command button's strip of five 18 x 21 cells and the check
// box's eight 13 x 13 state pictures.

#include <QPixmap>

namespace velkor {

enum ButtonCell {
    kButtonCellNormal = 0,
    kButtonCellPressed = 1,
    kButtonCellDisabled = 2,
    kButtonCellHover = 3,
    kButtonCellDefault = 4,
};
inline constexpr int kButtonCellCount = 5;
inline constexpr int kButtonCellWidth = 18;
inline constexpr int kButtonCellHeight = 21;

// The whole strip, 90 x 21 pixels, cells side by side.
const QPixmap& ButtonSkinStrip();
// Cell 0 to 4 of the strip; an index outside gives cell 0.
QPixmap ButtonSkinCell(int index);

enum CheckBoxPicture {
    kCheckUnchecked = 0,
    kCheckUncheckedHover = 1,
    kCheckChecked = 2,
    kCheckCheckedHover = 3,
    kCheckCheckedPressed = 4,
    kCheckCheckedDisabled = 5,
    kCheckUncheckedDisabled = 6,
    kCheckUncheckedPressed = 7,
};
inline constexpr int kCheckBoxPictureCount = 8;
inline constexpr int kCheckBoxSide = 13;

// State picture 0 to 7; an index outside gives picture 0.
const QPixmap& CheckBoxStatePicture(int index);

} // namespace velkor
