#pragma once
// The job classes of the characters: a character's JOB value is the index of
// its job in this list.

#include <QStringList>

class QComboBox;

namespace velkor {

// The nineteen job names in JOB order.
const QStringList& JobClassNames();

// Adds the names in order to the list and selects the entry at the 1-based
// position (none when the position lies outside the list).
void FillJobClassList(QComboBox* list, int position);

} // namespace velkor
