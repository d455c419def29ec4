/*
 * Implements the link control. A child label draws the caption and passes pointer events through,
 * so the widget itself handles press, release, move and leave. A move paints the hover colour and
 * starts a HoverPoll; the poll or leaveEvent ends the hover, and EndHover restores the resting
 * look. A left press then release inside runs ClickLink, which either raises Click or expands
 * {app}, opens the URL with ShellExe and may minimise or close the holding window. Setters that
 * change size end with Refit.
 */
#include "ui/controls/hyperlink.h"

#include "platform/program_dir.h"
#include "ui/controls/control_events.h"
#include "ui/controls/hover_poll.h"
#include "ui/shell.h"
#include "ui/text_room.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace velkor {
namespace {

constexpr int kDefaultPollMs = 50;

// Whether the window's title bar has a minimise button: as its hints say,
// or by default a plain window has one and a dialog has none.
bool HasMinimiseButton(const QWidget& window) {
    const Qt::WindowFlags flags = window.windowFlags();
    if (flags.testFlag(Qt::WindowMinimizeButtonHint)) return true;
    const Qt::WindowFlags hints = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                  Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
    // Any explicit title-bar hint without the minimise hint means the buttons were chosen and this
    // one left out; a window with only the close-button hint gives false.
    if (flags & hints) return false;
    return window.windowType() == Qt::Window;
}

} // namespace

QString ExpandAppFolder(const QString& url, const QString& programFolder) {
    QString folder = programFolder;
    // Only one trailing separator is dropped, so "C:/app/" with "{app}/help.html" gives
    // "C:/app/help.html", not a doubled slash.
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) folder.chop(1);
    QString expanded = url;
    expanded.replace(QStringLiteral("{app}"), folder, Qt::CaseSensitive);
    return expanded;
}

HyperLink::HyperLink(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);

    // Edges::Outside ends the hover when the cursor sits exactly on the rectangle's border. The
    // poll's timer is kept as tmrMouseOut so mouseMoveEvent can tell that a hover is running.
    hover_ = new HoverPoll(this, QStringLiteral("tmrMouseOut"), mouseOutCheckDelay_, HoverPoll::Edges::Outside);
    tmrMouseOut = hover_->Timer();
    connect(hover_, &HoverPoll::Ended, this, &HyperLink::EndHover);

    // The link takes the caption's pointer events itself.
    labLink = new QLabel(this);
    labLink->setObjectName(QStringLiteral("labLink"));
    // Without this the label would take the presses and moves over the caption, and the widget's
    // handlers would not see them.
    labLink->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    labLink->setFont(font);
    SetLabelColour(linkColour_);
    SetCaption(QStringLiteral("-- Link --"));
}

void HyperLink::SetCaption(const QString& caption) {
    caption_ = caption;
    labLink->setText(caption);
    Refit();
}

void HyperLink::SetURL(const QString& url) {
    url_ = url;
    Refit();
}

void HyperLink::SetOverrideClick(bool on) {
    overrideClick_ = on;
    Refit();
}

void HyperLink::SetMinimiseOnClick(bool on) {
    minimiseOnClick_ = on;
    Refit();
}

void HyperLink::SetCloseOnClick(bool on) {
    closeOnClick_ = on;
    Refit();
}

void HyperLink::SetMouseOutCheckDelay(int milliseconds) {
    // A poll with no pause would spin the event loop.
    mouseOutCheckDelay_ = milliseconds >= 1 ? milliseconds : kDefaultPollMs;
    // setInterval also applies to a running timer, so a hover in progress polls at the new period.
    tmrMouseOut->setInterval(mouseOutCheckDelay_);
    Refit();
}

void HyperLink::SetLinkColour(const QColor& colour) {
    linkColour_ = colour;
    SetLabelColour(colour);
}

void HyperLink::SetUnderlined(bool on) {
    underlined_ = on;
    SetLabelUnderline(on);
}

void HyperLink::SetToolTip(const QString& text) {
    toolTip_ = text;
    labLink->setToolTip(text);
    setToolTip(text);
    Refit();
}

void HyperLink::SetLabelUnderline(bool on) {
    QFont font = labLink->font();
    // mouseMoveEvent calls this on every move, so setFont is skipped when the underline is already
    // as wanted.
    if (font.underline() == on) return;
    font.setUnderline(on);
    labLink->setFont(font);
}

void HyperLink::SetLabelColour(const QColor& colour) {
    QPalette palette = labLink->palette();
    palette.setColor(QPalette::WindowText, colour);
    labLink->setPalette(palette);
}

// Three pixels wider and one lower than the caption, which sits at 2, -1.
void HyperLink::Refit() {
    const QFontMetrics metrics(labLink->font());
    const QSize label(TextWidth(labLink->font(), caption_), metrics.height());
    labLink->setGeometry(2, -1, label.width(), label.height());
    // For a caption 60 pixels wide in a font 13 pixels high, the label is 60 by 13 at (2, -1) and
    // the widget 63 by 12.
    const QSize fitted(label.width() + 3, label.height() - 1);
    // resize triggers resizeEvent, which calls Refit again; the second pass finds the size already
    // fitted and stops.
    if (size() != fitted) resize(fitted);
}

void HyperLink::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Refit();
}

void HyperLink::ClickLink() {
    // The click leaves the link at rest.
    SetLabelColour(linkColour_);
    // The underline is reset only when hover underlining is on, since only then did the hover
    // change it.
    if (underlinedHilight_) SetLabelUnderline(underlined_);
    if (overrideClick_) {
        emit Click();
        return;
    }
    // SetURL stores the expanded form, so after the first click the URL holds the folder instead
    // of {app}.
    SetURL(ExpandAppFolder(url_, ProgramDirectory()));
    // The QPointer turns null if the window is destroyed while the URL opens, and the checks below
    // then skip it.
    QPointer<QWidget> holder(window());
    // holder != this leaves out a link that is itself the top-level window.
    if (!closeOnClick_ && minimiseOnClick_ && holder && holder != this && HasMinimiseButton(*holder))
        holder->showMinimized();
    ShellExe(url_, QString(), nullptr, 1, QString());
    // The window is closed only after ShellExe, so the URL is opened first.
    if (closeOnClick_ && holder && holder != this) holder->close();
}

void HyperLink::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) leftPressed_ = true;
}

void HyperLink::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    // A click needs a left press on this widget and a left release inside it, edges included; a
    // press outside followed by a release inside does not click.
    const bool click = leftPressed_ && InsideWithEdges(*this, event->position());
    leftPressed_ = false;
    if (click) ClickLink();
}

void HyperLink::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (underlinedHilight_) SetLabelUnderline(true);
    // Only the first move of a hover paints the colour and starts the poll; later moves only
    // reapply the underline.
    if (tmrMouseOut->isActive()) return;
    SetLabelColour(hilightColour_);
    hover_->Begin();
}

bool HyperLink::Hovering() const { return hover_->Hovering(); }

void HyperLink::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // HoverPoll::End raises Ended only for a hover that is on, so a poll that already ended it
    // makes this a no-op.
    hover_->End();
}

void HyperLink::EndHover() {
    SetLabelColour(linkColour_);
    if (underlinedHilight_ && !underlined_) SetLabelUnderline(false);
}

} // namespace velkor
