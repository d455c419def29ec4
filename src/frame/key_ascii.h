#pragma once
// Key-press events as the windows' handlers take them: the character code of
// the key (13 Enter, 27 Escape, 8 Backspace, else the character typed), passed
// by reference so that a handler can change it or set it to 0 to cancel the key.

class QKeyEvent;

namespace velkor {

// The character code of a key event; 0 for keys that type nothing (arrows,
// function keys, modifiers alone).
int KeyAsciiOf(const QKeyEvent& event);

} // namespace velkor
