#include "frame/wsettings.h"

#include "frame/settings.h"

namespace velkor {

wSettings::wSettings(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("wSettings"));
    setWindowTitle(ProgramName + QStringLiteral(": Settings"));
}

} // namespace velkor
