#pragma once
// Reports made below the windows: an OK-only message for the user, handed to
// a sink that the windows' layer installs (the program's message box). Code
// down here never asks a question; questions belong to the windows.

#include <QString>

#include <functional>

namespace velkor {

enum MsgBoxIcon { kIconInformation = 0, kIconQuestion = 1, kIconWarning = 2, kIconError = 3 };
enum MsgBoxButtons { kButtonsOkay = 0, kButtonsOkayCancel = 1, kButtonsRetryCancel = 2, kButtonsYesNo = 3 };
enum MsgBoxResult { kResultOkay = 0, kResultCancel = 1, kResultYes = 2, kResultNo = 3, kResultRetry = 4 };

struct MessageReport {
    QString text;
    int icon = kIconInformation;
    QString title;
    int autoCloseSeconds = 0;
    int position = 0;
    bool onTop = false;
    bool scrolling = false;
};

// Shows the report through the sink; without one it goes to the warning log.
// The text as the box shows it: "|" becomes CR LF, then the placeholders
// %maj%, %min%, %rev%, %path%, %title% and %exe% are filled in.
QString BuildMsgBoxText(const QString& text);

void ReportMessage(const QString& text, int icon, const QString& title, int autoCloseSeconds = 0, int position = 0,
                   bool onTop = false, bool scrolling = false);

using MessageSink = std::function<void(const MessageReport& report)>;
void SetMessageSink(MessageSink sink);
bool HasMessageSink();

} // namespace velkor
