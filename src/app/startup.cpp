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
#include <QImage>
#include <QPainter>

namespace velkor {
namespace {

// How much a word drawn in the font darkens a white picture.
qint64 InkOf(const QFont& font) {
    QImage picture(240, 48, QImage::Format_Grayscale8);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(4, 34, QStringLiteral("Compile Date"));
    }
    qint64 ink = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* line = picture.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x) ink += 255 - line[x];
    }
    return ink;
}

// Whether the face Qt picks for bold Tahoma draws clearly heavier than the
// regular one. A bold face that only spaces the regular strokes wider loses
// to the bold that Qt makes from the regular face itself.
bool TahomaBoldDrawsBold() {
    QFont regular(QStringLiteral("Tahoma"));
    regular.setPixelSize(16);
    QFont bold = regular;
    bold.setBold(true);
    return InkOf(bold) * 100 >= InkOf(regular) * 125;
}

} // namespace

void LoadProgramFonts() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    const QString regularFace = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
    const QString boldFace = QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf");
    if (QFile::exists(regularFace)) QFontDatabase::addApplicationFont(regularFace);
    if (QFile::exists(boldFace)) {
        const int id = QFontDatabase::addApplicationFont(boldFace);
        if (id >= 0 && !TahomaBoldDrawsBold()) QFontDatabase::removeApplicationFont(id);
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
