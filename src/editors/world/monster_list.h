#pragma once
// The monster database as the Monster Editor uses it: its list filled from
// monster2.txt, the list written back, and the drops list turned back into a
// DropList. The file is the caller's (the editor passes the one it opened).

#include "core/errors.h"
#include "core/settings.h"
#include "data/monster_file.h"

#include <QString>

namespace velkor {

class ListView;
class ProgressBar;

// What the loader and the writer need of the Monster Editor.
class MonsterListHost {
public:
    virtual ~MonsterListHost() = default;
    virtual ListView* MonsterList() = 0;
    virtual ListView* DropsList() = 0;
    virtual ProgressBar* MonsterProgress() = 0;
    virtual void SetMonsterEditorEnabled(bool enabled) = 0;
};

// The sub-item keys of columns 2 to 24 ("_name" ... "_dmotion").
const QStringList& MonsterColumnKeys();

// Fills the host's empty monster list, one row per monster, and keeps the
// passed-over lines in carry for the save. True when the file was read to
// its end (or is missing); false after the failure message, with the rows
// read so far kept and the controls disabled.
bool LoadMonsterData(MonsterListHost& host, MonsterCarry& carry, const QString& monsterFile = MonsterFile);

// Writes the rows to the file through its ".tmp" file. False after the
// failure message; the file is then unchanged.
bool SaveMonsterData(MonsterListHost& host, const MonsterCarry& carry, const QString& monsterFile = MonsterFile);

// The DropList of the drops list's rows (FindEmptyDropSlot, beside the item
// picker, finds the free one).
QString RebuildDropsList(const ListView& drops);

} // namespace velkor
