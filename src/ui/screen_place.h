#pragma once
// Where a window opens on the screen.

class QWidget;

namespace velkor {

// Moves the window so that it opens centred on the primary screen (its
// usable part), rather than where the window manager or its owner puts it.
void CentreOnScreen(QWidget* window);

} // namespace velkor
