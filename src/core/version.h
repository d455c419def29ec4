#pragma once
// The program's version and the texts built from it.

#include <QString>

namespace velkor {

inline constexpr int kVersionMajor = 0;
inline constexpr int kVersionMinor = 70;
inline constexpr int kVersionRevision = 230;

// "Velkor v0.70 Alpha": the literal "v0." stands in for the major number.
QString MainWindowCaption();
// "Velkor v0.70"
QString TrayTipText();
// "00700230": major, minor as three digits, revision as four.
QString VersionStamp();

} // namespace velkor
