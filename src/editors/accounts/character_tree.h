#pragma once
// The character database as the Character Editor uses it: the tree of
// accounts and their characters filled from accounts.txt and players.txt,
// players.txt written back from the tree, and the export of one character.

#include "core/settings.h"
#include "data/character_file.h"

#include <QString>

namespace velkor {

class TreeView;

// What the loader and the export need of the Character Editor.
class CharacterTreeHost {
public:
    virtual ~CharacterTreeHost() = default;
    virtual TreeView* AccountTree() = 0;
    // A partial or questionable tree must never be written back.
    virtual void DisableSaveChanges() = 0;
    virtual void SetCharacterEditorStatus(const QString& text) = 0;
};

// The key of an account's node: "_account" and a decimal ID; IDs of any other
// form get a key no other kind of node can have.
QString AccountNodeKey(QStringView accountId);

// Fills the host's empty tree: the root "Accounts", one node per account, one
// per character under its account. What the records do not hold goes into
// carry for the save.
void LoadAccountsIntoPlayerEditor(CharacterTreeHost& host, CharactersCarry& carry,
                                  const QString& accountsFile = AccountsFile, const QString& playersFile = PlayersFile);

// The question about a character whose account is missing; No disables the save.
void ReportOrphanCharacter(CharacterTreeHost& host, const QString& accountID);

// The file for the tree's characters in node order (lines end with CR LF).
QByteArray CharacterFileBytes(const TreeView& tree, const CharactersCarry& carry, bool v110 = IsDurnapV110);

// Rewrites players.txt from the tree through the safe replace. False (after
// the report) when it failed; the old file is then unchanged.
bool SaveCharacterData(const TreeView& tree, const CharactersCarry& carry, const QString& playersFile = PlayersFile);

// Writes one record, its separators as the "¬" byte, and CR LF.
bool ExportCharacter(CharacterTreeHost& host, const QString& path, const QString& record);

} // namespace velkor
