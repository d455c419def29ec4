#pragma once
// What the Account Editor's pruning, deletion and export decide, apart from
// the window: which accounts a rule selects, whose characters go with a
// deletion, the confirmation text, and the export file.

#include "core/settings.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velkor {

// The pruning rules by option index.
enum PruneCriterion { kPruneNotLoggedIn = 0, kPruneNoCharacters = 1, kPruneIdleDays = 2 };

// Rule 0: the account has never logged in (its LOGINDATE is shorter than
// five characters, as "-" is).
bool NeverLoggedIn(const QString& loginDate);

// The day of a LOGINDATE longer than five characters: the leading numbers
// of characters 1-4 (year), 6-7 (month) and 9-10 (day). Nothing when those
// make no calendar date (month 00, day 31 of a short month, a year below 100).
std::optional<QDate> LoginDay(const QString& loginDate);

// Rule 2: more than days day boundaries lie between the login day and today.
// A LOGINDATE without a valid day never matches.
bool IdleForMoreThan(const QString& loginDate, std::int64_t days, const QDate& today);

// Rule 1: the account has no characters. owner is the ID under which
// players.txt holds them (nothing for an account created in the window);
// owners is every owning ID of players.txt, or nothing when it could not be
// read, in which case no account counts as having none.
bool HasNoCharacters(const std::optional<QString>& owner, const std::optional<QSet<QString>>& owners);

// "No accounts matched your critera." and the other two counts.
QString PruneMatchStatus(int count);

// Today's date for the idle rule; tests set their own clock.
QDate PruneToday();
void SetPruneClock(std::function<QDate()> today);

// The question asked before deleting accounts, for (ID, user name) pairs in
// row order.
QString DeleteConfirmationText(const std::vector<std::pair<QString, QString>>& accounts);

// The owners whose characters a deletion removes: those of the deleted
// accounts that no remaining account still carries (a file with repeated IDs).
QSet<QString> CharacterOwnersToDelete(const QSet<QString>& deleted, const QSet<QString>& remaining);

// Writes the export file: the record (with "¬" between its fields) and CR LF,
// then, when includeCharacters and owner is given, each players.txt line of
// that owner exactly as read, each followed by LineTerminator. The file is
// created for the user alone (0600): it holds a password. An existing file
// is replaced as a whole, never emptied first. Errors are reported here;
// false when the file could not be written.
bool ExportAccount(const QString& path, const QString& sAccount, bool bIncludeCharacters,
                   const std::optional<QString>& owner, const QString& playersFile = PlayersFile);

// The lines of owner in a players.txt as the export collects them.
QByteArray CharacterLinesOf(QByteArrayView players, QByteArrayView owner, QByteArrayView lineEnd);

} // namespace velkor
