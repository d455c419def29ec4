#include "frame/key_ascii.h"

#include <QKeyEvent>

namespace velkor {

int KeyAsciiOf(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    default: break;
    }
    const QString text = event.text();
    if (text.isEmpty()) return 0;
    const char16_t code = text.at(0).unicode();
    // Delete and the like type a control character that is no key press here.
    if (code == 0x7F) return 0;
    return code;
}

} // namespace velkor
