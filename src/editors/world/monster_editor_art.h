#pragma once
// The Monster Editor's pictures, drawn in code.

#include <QPixmap>
#include <QSize>

namespace velkor {

// A round slime-like monster: the header picture.
QPixmap MonsterHeaderPicture(QSize size);
// The same monster winking with a party hat: the picture that seldom shows.
QPixmap MonsterHiddenPicture(QSize size);
// The small picture beside the status line.
QPixmap MonsterStatusPicture(QSize size);

} // namespace velkor
