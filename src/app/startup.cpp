#include "app/startup.h"

#include "app/quit_rule.h"
#include "app/wmain.h"
#include "app/wsplash.h"
#include "core/settings.h"
#include "platform/single_instance.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>

namespace velkor {

void LoadProgramFonts() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    for (const char* path : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
        if (QFile::exists(QString::fromLatin1(path))) QFontDatabase::addApplicationFont(QString::fromLatin1(path));
    }
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    QApplication::setFont(font);
}

bool Main() {
    LoadProgramFonts();
    InstallMessageBoxSink();
    if (PreviousInstanceRunning()) {
        const int answer = MsgBoxEx(
            QStringLiteral("Velkor is already running. Are you sure you want to start another copy of it?"),
            kIconQuestion, kButtonsYesNo, QStringLiteral("Another Velkor already found running.."), 0, 0, false, false);
        if (answer == kResultNo) return false;
    }

    InstallQuitRule();

    auto* splash = new wSplash;
    splash->show();
    splash->repaint();

    auto* window = new wMain;
    window->SetSplash(splash);
    window->InitialiseMainWindow();

    splash->close();
    return true;
}

} // namespace velkor
