#pragma once
// The hidden notice behind the Monster Editor's header picture.

#include <QString>
#include <QTime>

namespace velkor {

// The ten one-line texts, entry 8 telling the given time.
QStringList HiddenMessages(const QTime& now);

// Shows one of the texts for the time now, picked with RandomRange(0, 9), in the message box.
void ShowHiddenMessage(const QTime& now = QTime::currentTime());

} // namespace velkor
