/*
 * Builds and runs the About dialog. The constructor places every label, rule, link and the close
 * button at fixed twip positions, which Twips converts to pixels. ShowAboutInfo fills in the
 * version, counts the launch and clears the loading label. OpenAboutBox runs construction, loading
 * and modal showing in that order. A left click on the donation picture is caught by the dialog's
 * own event filter, and the Close Window button, Enter and Escape all end in CloseAbout.
 */
#include "app/wabout.h"

#include "core/settings.h"
#include "core/version.h"
#include "core/web_addresses.h"
#include "ui/artwork.h"
#include "ui/controls/command_button.h"
#include "ui/controls/dialog_keys.h"
#include "ui/controls/etched_rule.h"
#include "ui/controls/hyperlink.h"
#include "ui/loading.h"
#include "ui/modal.h"
#include "ui/shell.h"
#include "ui/twips.h"
#include "ui/window_parts.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace velkor {
namespace {

// Makes a word-wrapping label in a twip rectangle. Bold copies the label's own inherited font and
// changes only its weight, so face and size stay those of the dialog.
QLabel* AddText(QWidget* parent, const QString& name, const QString& text, int left, int top, int width, int height,
                bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // Each text starts at its place, as a label's text does.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// The address serves as both caption and target, so each link shows what it opens. Every link
// shares the left edge 3090 twips and only the top varies. An empty tip leaves the link's tooltip
// as it was.
HyperLink* AddLink(QWidget* parent, const QString& name, const QString& address, int top, const QString& tip,
                   const QColor& hover) {
    auto* link = new HyperLink(parent, name);
    link->SetCaption(address);
    link->SetURL(address);
    if (!tip.isEmpty()) link->SetToolTip(tip);
    link->SetHilightColour(hover);
    link->move(Twips(3090), Twips(top));
    return link;
}

// The donation badge, ours: a rounded button with a coin.
QPixmap DonatePicture(QSize size) {
    QPixmap picture = BlankPicture(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(150, 100, 0), 1));
    painter.setBrush(QColor(255, 196, 57));
    // The half-pixel offset and the size less one keep the 1-pixel antialiased outline on pixel
    // centres, so it is not clipped at the picture's edges.
    painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 8, 8);
    painter.setBrush(QColor(255, 235, 140));
    // The coin is a 16-pixel circle at x 5, centred vertically. For a 31-pixel-high picture its
    // top is 15.5 - 8 = 7.5.
    painter.drawEllipse(QRectF(5, size.height() / 2.0 - 8, 16, 16));
    painter.setPen(QColor(40, 40, 110));
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    font.setPixelSize(11);
    painter.setFont(font);
    // The caption box starts at x 22, just right of the coin, which ends at 21, and keeps a
    // 2-pixel margin on the right.
    painter.drawText(QRectF(22, 0, size.width() - 24, size.height()), Qt::AlignCenter, QStringLiteral("Donate"));
    return picture;
}

QPixmap HeartPicture() {
    QPixmap picture = BlankPicture(QSize(16, 16));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath heart;
    // The heart starts at its bottom point (8,14). It draws the left lobe up to the notch at
    // (8,6), then mirrors it about x 8 back to the start.
    heart.moveTo(8, 14);
    heart.cubicTo(1, 9, 1, 3, 5, 3);
    heart.cubicTo(7, 3, 8, 5, 8, 6);
    heart.cubicTo(8, 5, 9, 3, 11, 3);
    heart.cubicTo(15, 3, 15, 9, 8, 14);
    painter.fillPath(heart, QColor(210, 40, 60));
    return picture;
}

} // namespace

wAbout::wAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("wAbout"));
    setWindowTitle(ProgramName + QStringLiteral(": About"));
    SetFixedDialogLook(this);
    // The size is fixed before the rules are placed, because they take their length from width().
    setFixedSize(Twips(6240), Twips(5865));
    CentreOnScreen(this);

    imgHeader = new QLabel(this);
    imgHeader->setObjectName(QStringLiteral("imgHeader"));
    // The icon is rendered at the label's own twip size, so the picture fills the label without
    // scaling.
    imgHeader->setPixmap(ProgramIcon().pixmap(Twips(720), Twips(720)));
    imgHeader->setGeometry(Twips(165), Twips(90), Twips(720), Twips(720));
    labHeader = AddText(this, QStringLiteral("labHeader"),
                        QStringLiteral("This is the About section of Velkor that provides you with various details "
                                       "regarding the software. For example, the version and build number, the date "
                                       "it was compiled, and so on.."),
                        1035, 135, 5055, 660);
    HRule[0] = new MultiRule(this, QStringLiteral("HRule(0)"));
    // The rule spans the full dialog width at 885 twips, between the header and the version row.
    HRule[0]->setGeometry(0, Twips(885), width(), Twips(60));

    AddText(this, QStringLiteral("labVersionCaption"), QStringLiteral("Version"), 195, 1035, 780, 255, true);
    labVersion = AddText(this, QStringLiteral("labVersion"), QString(), 975, 1035, 2200, 255);
    AddText(this, QStringLiteral("labCompileCaption"), QStringLiteral("Compile Date"), 3225, 1035, 1245, 255, true);
    AddText(this, QStringLiteral("labCompileDate"), QStringLiteral("8th October, 2003."), 4470, 1035, 1700, 255);

    imgDonate = new QLabel(this);
    imgDonate->setObjectName(QStringLiteral("imgDonate"));
    imgDonate->setGeometry(Twips(285), Twips(1560), Twips(930), Twips(465));
    // The badge is drawn at the label's size, so the geometry must be set before this call.
    imgDonate->setPixmap(DonatePicture(imgDonate->size()));
    imgDonate->setCursor(Qt::PointingHandCursor);
    imgDonate->setToolTip(QStringLiteral("Please make a donation if you like Velkor by clicking here!"));
    // Without this filter, clicks on the picture would never reach wAbout::eventFilter and the
    // donation page could not open.
    imgDonate->installEventFilter(this);
    AddText(this, QStringLiteral("labDonate"),
            QStringLiteral("Velkor is donationware! If you use Velkor on a regular basis and would like to support it "
                           "so ensure its continued development, then you are encouraged to make a donation by "
                           "clicking on the PayPal logo to the left of this begging text."),
            1305, 1395, 4845, 900);
    auto* heart = new QLabel(this);
    heart->setObjectName(QStringLiteral("imgHeart"));
    heart->setPixmap(HeartPicture());
    heart->setGeometry(Twips(3915), Twips(1980), Twips(240), Twips(240));

    AddText(this, QStringLiteral("labIntroduction"),
            QStringLiteral("Velkor is a compilation of tools and editors that were created in an attempt to help "
                           "administrators manage their Durnap servers. Durnap is a server emulator for the Ragnarok "
                           "Online MMORPG game."),
            285, 2385, 5865, 660);
    AddText(this, QStringLiteral("labDisclaimer"),
            QStringLiteral("Neither ") + QStringLiteral("the Velkor developers") +
                QStringLiteral(", the Durnap team or anybody else takes responsibility for any direct or indirect "
                               "damage that this software may cause; be it to your PC, software or any part of your "
                               "Durnap server. You use this software at your own risk!"),
            285, 3105, 5865, 900);

    AddText(this, QStringLiteral("labHomepage"), QStringLiteral("Velkor Homepage"), 285, 4110, 2700, 255, true);
    lnkDurnapSuite = AddLink(this, QStringLiteral("lnkDurnapSuite"), kHomeSiteUrl, 4110,
                             QStringLiteral("Click to visit the Durnap Suite website.."), QColor(0, 0, 255));
    lnkDurnapSuite->SetLinkColour(QColor(0, 0, 128));
    lnkOtherSite = AddLink(this, QStringLiteral("lnkOtherSite"), kMakerSiteUrl, 4320, QString(), QColor(0, 0, 175));
    AddText(this, QStringLiteral("labDurnapProject"), QStringLiteral("Durnap Project Homepage"), 285, 4635, 2700, 255,
            true);
    lnkDurnapProject = AddLink(this, QStringLiteral("lnkDurnapProject"), kDurnapProjectUrl, 4635,
                               QStringLiteral("Click to visit the Project Durnap website.."), QColor(128, 128, 255));
    AddText(this, QStringLiteral("labRagnarokOnline"), QStringLiteral("Ragnarok Online Homepage"), 285, 4980, 2700, 255,
            true);
    lnkRagnarokOnline = AddLink(this, QStringLiteral("lnkRagnarokOnline"), kGameSiteUrl, 4980,
                                QStringLiteral("Click to visit the Ragnarok Online website.."), QColor(128, 128, 255));

    HRule[1] = new MultiRule(this, QStringLiteral("HRule(1)"));
    HRule[1]->setGeometry(0, Twips(5340), width(), Twips(60));
    cmdCloseWindow = new xpcmdbutton(this, QStringLiteral("cmdCloseWindow"));
    cmdCloseWindow->SetCaption(QStringLiteral("Close Window"));
    cmdCloseWindow->setGeometry(Twips(4695), Twips(5445), Twips(1485), Twips(345));
    // A click on the button ends in the same CloseAbout as the keys do.
    connect(cmdCloseWindow, &xpcmdbutton::Click, this, [this] { CloseAbout(); });
    // The window only shows: Enter and Escape close it wherever the focus is,
    // Enter on Close Window too (the program's buttons take no Enter themselves).
    UseDialogKeys(this, [this] { CloseAbout(); }, [this] { CloseAbout(); });
    // KeyAscii is passed by reference. Setting it to 0 swallows the carriage return (13) after it
    // has closed the window; any other key passes through untouched.
    connect(cmdCloseWindow, &xpcmdbutton::KeyPress, this, [this](int& KeyAscii) {
        if (KeyAscii != 13) return;
        KeyAscii = 0;
        CloseAbout();
    });
}

void wAbout::ShowAboutInfo() {
    setWindowTitle(ProgramName + QStringLiteral(": About"));
    // The minor part is padded to two digits and the revision to four. For example, major 1, minor
    // 5 and revision 42 give "1.05, ALPHA build#0042".
    labVersion->setText(QString::number(kVersionMajor) + u'.' +
                        QStringLiteral("%1").arg(kVersionMinor, 2, 10, QChar(u'0')) + QStringLiteral(", ALPHA build#") +
                        QStringLiteral("%1").arg(kVersionRevision, 4, 10, QChar(u'0')));
    // Each load of the window adds one to the "About Launch Total" counter.
    IncrementUsageCounter(QStringLiteral("About Launch Total"));
    // Clears the loading state that the opener set before building this window.
    ShowLoading(false);
}

// Accepting closes the dialog; the close button, Enter and Escape all take this one path.
void wAbout::CloseAbout() { accept(); }

// Opens the donation address through ShellExe, with this dialog as the owner.
void wAbout::OpenDonationPage() { ShellExe(kDonationPageUrl, QString(), this, 1, QString()); }

bool wAbout::eventFilter(QObject* watched, QEvent* event) {
    // The click counts only when the left button is released inside the picture. A press that is
    // dragged off the picture before release opens nothing.
    if (watched == imgDonate && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        imgDonate->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        OpenDonationPage();
        // Returning true consumes the release so the label does nothing further with it.
        return true;
    }
    // Every other event goes on to the base handling unchanged.
    return QDialog::eventFilter(watched, event);
}

void OpenAboutBox(QWidget* owner) {
    // The dialog lives on the stack and is destroyed when OpenAboutBox returns. ShowAboutInfo runs
    // before ShowModal so the version text is already filled in when the window appears.
    wAbout window(owner);
    window.ShowAboutInfo();
    ShowModal(window);
}

} // namespace velkor
