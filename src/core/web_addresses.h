#pragma once
// The web addresses the program shows and opens. All are ours, under the
// reserved example domains.

#include <QString>

namespace velkor {

// The program's home site: the main window's link, the About window's
// homepage link and the donation page.
inline const QString kHomeSiteUrl = QStringLiteral("http://www.velkor.example.org/");
inline const QString kDonationPageUrl = kHomeSiteUrl + QStringLiteral("misc/velkor_donation.html");
// The maker of the program, the Durnap server package and the game.
inline const QString kMakerSiteUrl = QStringLiteral("http://www.velkor-makers.example.org/");
inline const QString kDurnapProjectUrl = QStringLiteral("http://durnap.example.org/");
inline const QString kGameSiteUrl = QStringLiteral("http://game.example.org/");
// The host name the tracker's hints give as an example.
inline const QString kExampleHostName = QStringLiteral("myserver.example.org");

} // namespace velkor
