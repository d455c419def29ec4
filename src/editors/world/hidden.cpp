/*
 * Builds ten short joke texts, one of which tells the time passed in, and shows one of them,
 * picked at random, in an information message box titled "Hidden Bit!".
 */
#include "editors/world/hidden.h"

#include "core/general.h"
#include "ui/msgbox.h"

#include <QStringList>

namespace velkor {

QStringList HiddenMessages(const QTime& now) {
    // Entry 8, counted from 0, formats now as "hh:mm" and then the seconds, for example "23:07 and
    // 41 seconds".
    return {
        QStringLiteral("The monsters have formed a union and demand longer respawn breaks."),
        QStringLiteral("No slimes were harmed in the making of this editor. A few were mildly inconvenienced."),
        QStringLiteral("Rumour has it that setting every drop rate to 100% makes the economy very sad."),
        QStringLiteral("If you stare at the monster list long enough, the monster list stares back."),
        QStringLiteral("Achievement unlocked: clicked on a picture for no good reason."),
        QStringLiteral("This window runs on coffee, commas and a little bit of luck."),
        QStringLiteral("The boss monsters asked for more HP. Request pending since forever."),
        QStringLiteral("Tip: monsters respect administrators who back up their databases."),
        QStringLiteral("Shouldn't you be asleep? It is ") + now.toString(QStringLiteral("hh:mm")) +
            QStringLiteral(" and ") + now.toString(QStringLiteral("ss")) + QStringLiteral(" seconds right now."),
        QStringLiteral("You found the secret message. There is no prize, but well done anyway."),
    };
}

void ShowHiddenMessage(const QTime& now) {
    const QStringList messages = HiddenMessages(now);
    // QStringList::value gives an empty string for an index outside the ten entries, so the box
    // never reads past the list.
    MsgBoxEx(messages.value(RandomRange(0, 9)), kIconInformation, kButtonsOkay, QStringLiteral("Hidden Bit!"), 0, 0,
             false, false);
}

} // namespace velkor
