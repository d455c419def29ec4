#include "editors/accounts/job_classes.h"

#include <QComboBox>

namespace velkor {

// Keeps the job names in JOB order and fills a combo box with them, selecting the entry at a
// 1-based position.
const QStringList& JobClassNames() {
    static const QStringList names = {
        QStringLiteral("Novice"),      QStringLiteral("Swordsman"),  QStringLiteral("Mage"),
        QStringLiteral("Archer"),      QStringLiteral("Acolyte"),    QStringLiteral("Merchant"),
        QStringLiteral("Thief"),       QStringLiteral("Knight"),     QStringLiteral("Priest"),
        QStringLiteral("Wizard"),      QStringLiteral("Blacksmith"), QStringLiteral("Hunter"),
        QStringLiteral("Assassin"),    QStringLiteral("Crusader"),   QStringLiteral("Monk"),
        QStringLiteral("Sage"),        QStringLiteral("Rogue"),      QStringLiteral("Alchemist"),
        QStringLiteral("Bard/Dancer"),
    };
    return names;
}

void FillJobClassList(QComboBox* list, int position) {
    if (!list) return;
    list->addItems(JobClassNames());
    // Position 1 gives index 0, which is "Novice" when the list started empty. Zero, negative
    // positions and positions past the list's count select nothing (-1).
    const int index = position - 1;
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

} // namespace velkor
