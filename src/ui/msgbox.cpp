/*
 * wMsgBoxEx holds every button set in its own hidden frame, plus two text areas. Setup shows one
 * set and one area, grows the box to fit the text and places it on the screen. MsgBoxEx builds a
 * box over the active window, runs Setup and offers the box to a test hook, or else runs it
 * modally. Every answer, whether from a button, the timer, Escape or the close box, goes through
 * Answer. Answer stores the code in result_ and MsgBoxResultCode and ends the dialog. Releasing
 * the mouse over a selection in an area copies that selection to the clipboard.
 */
#include "ui/msgbox.h"

#include "core/settings.h"
#include "core/version.h"
#include "platform/program_dir.h"
#include "ui/twips.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>

namespace velkor {
namespace {

// The box's size in twips; Setup may only make it taller.
constexpr int kBoxWidth = 5805;
constexpr int kBoxHeight = 2370;
// Longer auto-close times are cut to this; for example, 90 seconds asked gives a 64000 ms timer.
constexpr int kMaxAutoCloseSeconds = 64;
// What the window's title bar and border take of the screen's height.
constexpr int kTitleBarRoom = 40;

// Function-local static shared by SetMsgBoxHook and MsgBoxEx; an empty function means no hook.
MsgBoxHook& Hook() {
    static MsgBoxHook hook;
    return hook;
}

// Any unknown icon value falls back to the information picture.
QStyle::StandardPixmap IconPicture(int icon) {
    switch (icon) {
        case kIconQuestion:
            return QStyle::SP_MessageBoxQuestion;
        case kIconWarning:
            return QStyle::SP_MessageBoxWarning;
        case kIconError:
            return QStyle::SP_MessageBoxCritical;
        default:
            return QStyle::SP_MessageBoxInformation;
    }
}

} // namespace

void SetMsgBoxHook(MsgBoxHook hook) { Hook() = std::move(hook); }

// The answer a box gives when it closes without a button press. OK-only sets and unknown sets give
// kResultOkay.
int NegativeAnswer(int buttons) {
    switch (buttons) {
        case kButtonsOkayCancel:
        case kButtonsRetryCancel:
            return kResultCancel;
        case kButtonsYesNo:
            return kResultNo;
        default:
            return kResultOkay;
    }
}

wMsgBoxEx::wMsgBoxEx(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("wMsgBoxEx"));
    setWindowTitle(QStringLiteral("Message"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips(kBoxWidth), Twips(kBoxHeight));
    setModal(true);

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setGeometry(Twips(210), Twips(180), Twips(675), Twips(645));
    imgIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Area 0 always shows a scroll bar and area 1 never does, and area 1 is 75 twips taller; Setup
    // shows only one of them.
    for (int i = 0; i < 2; ++i) {
        auto* area = new QPlainTextEdit(this);
        area->setObjectName(QStringLiteral("txtText(%1)").arg(i));
        area->setReadOnly(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setVerticalScrollBarPolicy(i == 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setBackgroundRole(QPalette::Button);
        QPalette palette = area->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        area->setPalette(palette);
        area->setGeometry(Twips(900), Twips(135), Twips(4785), Twips(i == 0 ? 1545 : 1620));
        // The viewports, not the areas, get the mouse release that eventFilter turns into a copy.
        area->viewport()->installEventFilter(this);
        area->hide();
        txtText[i] = area;
    }

    for (int i = 0; i < 4; ++i) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("fraContainer(%1)").arg(i));
        // All four frames share one place; the negative left offset shifts every button. For
        // example, Command1's left of 1117 plus the strip's 525, minus 495, lands it 1147 twips
        // from the box's left edge.
        frame->setGeometry(Twips(-495), Twips(1785), Twips(6450), Twips(690));
        frame->hide();
        fraContainer[i] = frame;
    }
    cmdOkayOnly =
        AddButton(fraContainer[3], QStringLiteral("cmdOkayOnly"), QStringLiteral("Okay"), 2017, 30, kResultOkay);
    Command1 = AddButton(fraContainer[0], QStringLiteral("Command1"), QStringLiteral("Okay"), 1117, 15, kResultOkay);
    Command2 =
        AddButton(fraContainer[0], QStringLiteral("Command2"), QStringLiteral("Cancel"), 2917, 15, kResultCancel);
    Command4 = AddButton(fraContainer[2], QStringLiteral("Command4"), QStringLiteral("Retry"), 1117, 30, kResultRetry);
    Command3 =
        AddButton(fraContainer[2], QStringLiteral("Command3"), QStringLiteral("Cancel"), 2917, 30, kResultCancel);
    cmdYes = AddButton(fraContainer[1], QStringLiteral("cmdYes"), QStringLiteral("Yes"), 1117, 15, kResultYes);
    cmdNo = AddButton(fraContainer[1], QStringLiteral("cmdNo"), QStringLiteral("No"), 2917, 15, kResultNo);

    tmrAutoClose = new QTimer(this);
    tmrAutoClose->setObjectName(QStringLiteral("tmrAutoClose"));
    tmrAutoClose->setSingleShot(true);
    // Single-shot: an expired timer closes the box with the set's negative answer, exactly as
    // Escape does.
    connect(tmrAutoClose, &QTimer::timeout, this, [this] { Answer(NegativeAnswer(buttons_)); });
    // Once the dialog finishes by any route, the timer is stopped so it cannot answer a closed box
    // later.
    connect(this, &QDialog::finished, tmrAutoClose, &QTimer::stop);
}

QPushButton* wMsgBoxEx::AddButton(QFrame* frame, const QString& name, const QString& caption, int left, int top,
                                  int code) {
    auto* button = new QPushButton(caption, frame);
    button->setObjectName(name);
    // Enter presses the focused button, as Space does.
    button->setAutoDefault(true);
    // The buttons sit on a strip placed 525,150 inside the frame.
    button->setGeometry(Twips(525 + left), Twips(150 + top), Twips(1770), Twips(330));
    // The code is captured by value, so each button reports its own result.
    connect(button, &QPushButton::clicked, this, [this, code] { Answer(code); });
    return button;
}

void wMsgBoxEx::Setup(const MsgBoxRequest& request) {
    buttons_ = request.buttons;
    // Preset so that Result() already holds the negative answer before any button is pressed.
    result_ = NegativeAnswer(buttons_);
    // Only ever sets the on-top state; a false onTop leaves the window's current state unchanged.
    if (request.onTop) SetWindowTopmost(this, true);
    // A zero or negative time leaves the interval as it was, which is 0 on a new box, so showEvent
    // never starts the timer.
    tmrAutoClose->stop();
    if (request.autoCloseSeconds > 0)
        tmrAutoClose->setInterval(std::min(request.autoCloseSeconds, kMaxAutoCloseSeconds) * 1000);

    int frame = 3;
    switch (request.buttons) {
        case kButtonsOkayCancel:
            frame = 0;
            defaultButton_ = Command1;
            break;
        case kButtonsRetryCancel:
            frame = 2;
            defaultButton_ = Command4;
            break;
        case kButtonsYesNo:
            frame = 1;
            defaultButton_ = request.defaultNo ? cmdNo : cmdYes;
            break;
        default:
            frame = 3;
            defaultButton_ = cmdOkayOnly;
            break;
    }
    // Only the chosen set's frame is visible; the other three stay hidden.
    for (int i = 0; i < 4; ++i) fraContainer[i]->setVisible(i == frame);
    // Enter with the focus elsewhere in the box (the text) presses the set's first button.
    defaultButton_->setDefault(true);

    // Values outside 0 to 3 fall back to the information icon.
    const int icon = request.icon >= 0 && request.icon <= 3 ? request.icon : kIconInformation;
    const int side = Twips(480);
    imgIcon->setPixmap(style()->standardIcon(IconPicture(icon)).pixmap(side, side));
    setWindowTitle(request.title);

    builtText_ = BuildMsgBoxText(request.text);
    QString shown = builtText_;
    // Line ends are made single '\n' so TextHeight counts one paragraph per line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    // The box shows its whole text: a text taller than the box's own height
    // makes the box taller, up to the height of the screen; only a text
    // that does not fit there either scrolls.
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, the room equals the box's own height, so the box cannot grow.
    const QRect screenPlace = screen ? screen->geometry() : QRect();
    const int screenRoom = screen ? screen->availableGeometry().height() - kTitleBarRoom : Twips(kBoxHeight);
    // The scrolling area is used when scrolling is asked for or the text holds more than seven '|'
    // characters; otherwise the taller area without a scroll bar is used.
    textArea_ = (!request.scrolling && request.text.count(u'|') <= 7) ? 1 : 0;
    const int areaHeight = Twips(kBoxHeight - 1155);
    int boxHeight = Twips(kBoxHeight);
    // The text is measured at the chosen area's width, so the scroll bar's width counts only for
    // area 0.
    const int needed = TextHeight(*txtText[textArea_], shown);
    // The chrome, the box height minus the area height, stays fixed. For example, with a 300 px
    // box, a 200 px area, an 800 px text and 700 px of screen room, the box grows to min(300 +
    // 600, 700) = 700.
    if (needed > areaHeight) boxHeight = std::max(boxHeight, std::min(boxHeight + needed - areaHeight, screenRoom));
    // The text is cut only when the screen cap stopped the growth. In the example, 700 - 100 = 600
    // px of room is less than 800, so the text scrolls.
    textCut_ = needed > boxHeight - (Twips(kBoxHeight) - areaHeight);
    // A cut text always moves to the area with a scroll bar, even when area 1 was chosen above.
    if (textCut_) textArea_ = 0;
    setFixedSize(width(), boxHeight);

    QPlainTextEdit* area = txtText[textArea_];
    area->setPlainText(shown);
    txtText[1 - textArea_]->hide();
    area->show();
    area->raise();
    // The button strip follows the bottom edge, sitting a fixed 945 twips above it.
    fraContainer[frame]->move(fraContainer[frame]->x(), boxHeight - Twips(945));
    // The area fills the height between the top margin and the buttons.
    area->resize(area->width(), boxHeight - (Twips(kBoxHeight) - areaHeight));
    // A question under a text too long for the screen stays in view.
    questionAtEnd_ = textCut_ && request.buttons != kButtonsOkay;

    // Placement uses the box's final height. Positions 1 to 4 are the screen corners, 5 keeps the
    // current position, and anything else centres the box. For example, on a 1920 px wide screen a
    // 400 px box gets left = 960 - 200 = 760.
    const int w = width();
    const int h = height();
    switch (request.position) {
        case 1:
            left_ = screenPlace.left();
            top_ = screenPlace.top();
            break;
        case 2:
            // right() is the last pixel column, so adding 1 puts the box flush with the screen's
            // edge.
            left_ = screenPlace.right() + 1 - w;
            top_ = screenPlace.top();
            break;
        case 3:
            left_ = screenPlace.left();
            top_ = screenPlace.bottom() + 1 - h;
            break;
        case 4:
            left_ = screenPlace.right() + 1 - w;
            top_ = screenPlace.bottom() + 1 - h;
            break;
        case 5:
            left_ = x();
            top_ = y();
            break;
        default:
            left_ = screenPlace.left() + screenPlace.width() / 2 - w / 2;
            top_ = screenPlace.top() + screenPlace.height() / 2 - h / 2;
            break;
    }
    move(left_, top_);
}

// The height the area needs to show the text whole at its width: its
// lines laid out as the area lays them out, and its margins.
int wMsgBoxEx::TextHeight(const QPlainTextEdit& area, const QString& text) const {
    // The document margin is taken off both sides of the width and added to the top and bottom of
    // the height.
    const int margin = qCeil(area.document()->documentMargin());
    int width = area.width() - 2 * margin;
    if (area.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        width -= area.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &area);
    QTextOption option = area.document()->defaultTextOption();
    option.setWrapMode(area.wordWrapMode());
    qreal height = 0;
    for (const QString& paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, area.font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width is kept at 1 or more, so a very narrow area still lays out one line per
            // word instead of failing.
            line.setLineWidth(std::max(width, 1));
            height += line.height();
        }
        layout.endLayout();
    }
    // The extra pixel stops a text of exactly the measured height from being counted as too tall.
    return qCeil(height) + 2 * margin + 1;
}

// The clamped interval, e.g. 64000 for any request over 64 seconds; it is 0 when no positive time
// was set.
int wMsgBoxEx::AutoCloseMilliseconds() const { return tmrAutoClose->interval(); }

void wMsgBoxEx::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (questionAtEnd_) {
        // Scrolls to the end, so the last lines stay visible next to the question's buttons.
        QScrollBar* bar = txtText[textArea_]->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
    // The timer starts only if it is not already running, so a second show event does not restart
    // the countdown.
    if (tmrAutoClose->interval() > 0 && !tmrAutoClose->isActive()) tmrAutoClose->start();
    // The box asks for the keyboard itself: one shown before any other window
    // of the program is active would otherwise get no key, Enter included.
    raise();
    activateWindow();
    // The default button takes the focus, so Space and Enter both answer with it.
    if (defaultButton_) defaultButton_->setFocus(Qt::ActiveWindowFocusReason);
}

void wMsgBoxEx::Answer(int code) {
    result_ = code;
    // The global code is kept as well, for callers that read it after the box is gone, such as
    // MsgBoxExResult.
    MsgBoxResultCode = code;
    done(code);
}

// Escape and the close box give the set's negative answer.
void wMsgBoxEx::reject() { Answer(NegativeAnswer(buttons_)); }

// On a mouse release over an area, any selection is copied at once and then cleared; the event is
// never consumed.
bool wMsgBoxEx::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (QPlainTextEdit* area : txtText) {
            if (area && watched == area->viewport()) {
                QTextCursor cursor = area->textCursor();
                if (cursor.hasSelection()) {
                    QClipboard* clipboard = QGuiApplication::clipboard();
                    clipboard->clear();
                    // selectedText marks line breaks with the paragraph separator character, so
                    // these are turned back into '\n' for the clipboard.
                    clipboard->setText(cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n'));
                    cursor.clearSelection();
                    area->setTextCursor(cursor);
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns false only for a null window. Changing a window flag hides a visible window in Qt, so a
// window that was shown is shown again.
bool SetWindowTopmost(QWidget* window, bool onTop) {
    if (!window) return false;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) window->show();
    return true;
}

int MsgBoxEx(const QString& text, int icon, int buttons, const QString& title, int autoCloseSeconds, int position,
             bool onTop, bool scrolling) {
    // The same as building a MsgBoxRequest and calling the request overload.
    return MsgBoxEx(MsgBoxRequest{text, icon, buttons, title, autoCloseSeconds, position, onTop, scrolling});
}

int MsgBoxEx(const MsgBoxRequest& request) {
    // The box is a child of whatever window is active, or of none; it lives only for this call.
    wMsgBoxEx box(QApplication::activeWindow());
    // Setup runs before the hook, so a hook sees the box already sized, placed and filled.
    box.Setup(request);
    if (Hook()) {
        if (const std::optional<int> answer = Hook()(request, box)) {
            // A scripted answer also sets the global code, as Answer would have done.
            MsgBoxResultCode = *answer;
            return *answer;
        }
    }
    box.exec();
    // The code stored by Answer, or the negative answer preset by Setup.
    return box.Result();
}

int MsgBoxExResult(const QString& text, int icon, int buttons, const QString& title, int autoCloseSeconds, int position,
                   bool onTop, bool scrolling) {
    // The returned code is dropped; the global code set during the call gives the same value.
    MsgBoxEx(text, icon, buttons, title, autoCloseSeconds, position, onTop, scrolling);
    return MsgBoxResultCode;
}

// Every report that reaches the sink is shown with the OK button only, and its answer is ignored.
void InstallMessageBoxSink() {
    SetMessageSink([](const MessageReport& report) {
        MsgBoxEx(report.text, report.icon, kButtonsOkay, report.title, report.autoCloseSeconds, report.position,
                 report.onTop, report.scrolling);
    });
}

} // namespace velkor
