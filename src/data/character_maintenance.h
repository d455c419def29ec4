#pragma once
// The account tools' changes to players.txt: whose characters there are,
// the player count, renumbering after ID changes and removal after account
// deletion. Each reads the file afresh and looks at nothing but a line's
// owner (the first part of field 1); every other byte passes through.

#include "core/settings.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace velkor {

class SafeFileWriter;

// Whether some character belongs to the account. When the file cannot be
// read the answer is true after the report: no account is taken for one
// without characters on a guess.
bool AccountHasCharacters(const QString& accountID, const QString& playersFile = PlayersFile);

// The owners of all characters, or nothing (after one report) when the file
// is missing or cannot be read.
std::optional<QSet<QString>> ReadCharacterOwners(const QString& playersFile = PlayersFile);

// TrackerPlayerCount := the number of lines of players.txt ("0" without it).
void SetTrackerPlayerCount(const QString& playersFile = PlayersFile);

// Gives the characters of each old ID its new ID in one pass, so none moves
// twice. The file is rewritten only when a character moved. False (after the
// report) when the file could not be read or written; it is then unchanged.
bool UpdatePlayersAccountIDs(const QHash<QString, QString>& newIdByOld, const QString& playersFile = PlayersFile);
bool UpdatePlayersAccountID(const QString& oldID, const QString& newID, const QString& playersFile = PlayersFile);

// The renumbered file without writing it, for a caller that commits it
// together with other files. Nothing when the file could not be read or a
// moving line is malformed (after the report); ok with changed false when no
// character moves or the file does not exist.
struct RenumberedPlayers {
    bool exists = false;
    bool changed = false;
    QByteArray bytes;
};
std::optional<RenumberedPlayers> RenumberPlayers(const QHash<QString, QString>& newIdByOld,
                                                 const QString& playersFile = PlayersFile);

// The same renumbering streamed into a writer the caller opened for
// players.txt and commits together with other files: players.txt is read
// through a bounded buffer, never held whole. Nothing (after the report) when
// the file could not be read or a moving line is malformed; otherwise whether
// some character moved. A missing file moves nothing.
std::optional<bool> StreamRenumberedPlayers(const QHash<QString, QString>& newIdByOld, SafeFileWriter& out,
                                            const QString& playersFile = PlayersFile);

// Removes the characters of the accounts in one rewrite. False (after the
// message) when the file could not be read or written; it is then unchanged.
bool DeleteAccountsFromPlayers(const QSet<QString>& accountIDs, const QString& playersFile = PlayersFile);
bool DeleteAccountFromPlayers(const QString& accountID, const QString& playersFile = PlayersFile);

} // namespace velkor
