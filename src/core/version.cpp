/*
 * Builds the version texts from the version constants: the minor number padded to two digits for
 * the tray tip, plus a suffix for the caption, and a fixed-width stamp.
 */
#include "core/version.h"

#include "core/settings.h"

namespace velkor {

QString MainWindowCaption() { return TrayTipText() + QStringLiteral(" Alpha"); }

QString TrayTipText() {
    return ProgramName + QStringLiteral(" v0.") + QStringLiteral("%1").arg(kVersionMinor, 2, 10, QChar(u'0'));
}

QString VersionStamp() {
    return QString::number(kVersionMajor) + QStringLiteral("%1").arg(kVersionMinor, 3, 10, QChar(u'0')) +
           QStringLiteral("%1").arg(kVersionRevision, 4, 10, QChar(u'0'));
}

} // namespace velkor
