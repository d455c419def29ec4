/*
 * A text box made of two layers: QelTextBoxXP, a plain widget that paints the border and
 * background, and TextBoxEdit, a frameless QLineEdit inside it that hands its keys, focus and
 * mouse events back to the box. Each way text can go in (typing, paste by key, menu or middle
 * button, drag and drop, input-method commit) is checked through AcceptableInsertion or
 * NumberTakes before the line edit takes it, and a refusal raises InputRefused. Text changes are
 * copied into text_ and raise Change, and the free functions at the end check a text against a
 * NumberRange and word the messages about it.
 */
#include "ui/controls/text_box.h"

#include "core/numbers.h"
#include "ui/controls/control_events.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QRegularExpression>

#include <algorithm>

#include <limits>

namespace velkor {
namespace {

constexpr int kKeyBackspace = 8;
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;

// Hides a password behind the box's own character instead of the style's dot.
class PasswordCharStyle : public QProxyStyle {
public:
    // A mask delay of 0 hides each character at once instead of showing the last one typed for a
    // moment; a null character falls through to the style's own dot.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter && !character.isNull()) return character.unicode();
        if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    QChar character;
};

bool IsEditingShortcut(const QKeyEvent& event) {
    return event.matches(QKeySequence::Copy) || event.matches(QKeySequence::Cut) ||
           event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Undo) ||
           event.matches(QKeySequence::Redo) || event.matches(QKeySequence::SelectAll);
}

// 0 and any value not listed align left; every choice centres the text vertically.
Qt::Alignment QtAlignment(int alignment) {
    switch (alignment) {
        case 1:
            return Qt::AlignRight | Qt::AlignVCenter;
        case 2:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// A disabled box: the window's face colour inside a grey border, grey text.
const QColor kDisabledBorder(161, 161, 146);

QColor DisabledFace() { return QApplication::palette().color(QPalette::Disabled, QPalette::Window); }

// 0 draws no border; 1 and any value not listed give a solid line.
Qt::PenStyle PenStyleOf(int borderStyle) {
    switch (borderStyle) {
        case 0:
            return Qt::NoPen;
        case 2:
            return Qt::DashLine;
        case 3:
            return Qt::DotLine;
        case 4:
            return Qt::DashDotLine;
        case 5:
            return Qt::DashDotDotLine;
        default:
            return Qt::SolidLine;
    }
}

} // namespace

// ---- TextBoxEdit ----

TextBoxEdit::TextBoxEdit(QelTextBoxXP* box) : QLineEdit(box), box_(box) {
    // No frame and no text margins, because the surrounding box paints the border; mouse tracking
    // lets HandleMouse report moves with no button held.
    setObjectName(QStringLiteral("txtText"));
    setFrame(false);
    setTextMargins(0, 0, 0, 0);
    setMouseTracking(true);
}

// QLineEdit::keyPressEvent is not called here: the box decides what each key does and hands keys
// back through EditKey where they edit as usual.
void TextBoxEdit::keyPressEvent(QKeyEvent* event) { box_->HandleKeyPress(event); }

void TextBoxEdit::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    box_->HandleKeyRelease(event);
}

void TextBoxEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    box_->HandleFocusIn(event->reason());
}

void TextBoxEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Another window or a menu taking the focus for a while does not leave the box.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    emit box_->LostFocus();
}

// The line edit moves the cursor or selection first, so MouseDown handlers already see the new
// position.
void TextBoxEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    box_->HandleMouse(event);
}

void TextBoxEdit::mouseMoveEvent(QMouseEvent* event) {
    QLineEdit::mouseMoveEvent(event);
    box_->HandleMouse(event);
}

void TextBoxEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection clipboard: that paste obeys the box's rules too.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // QLineEdit::mouseReleaseEvent is skipped for this button, so the line edit does not paste
        // as well; the selection is dropped so the paste goes in at the cursor instead of
        // replacing it.
        if (!isReadOnly()) {
            deselect();
            box_->PasteText(QGuiApplication::clipboard()->text(QClipboard::Selection));
        }
    } else {
        QLineEdit::mouseReleaseEvent(event);
    }
    box_->HandleMouse(event);
}

void TextBoxEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    // Only the left button raises DblClick.
    if (event->button() == Qt::LeftButton) emit box_->DblClick();
}

// The line edit's own menu, built here so that its Paste goes through the box.
QMenu* TextBoxEdit::CreateContextMenu() {
    // The menu is parented to the line edit, and contextMenuEvent makes it delete itself when it
    // closes.
    auto* menu = new QMenu(this);
    const bool writable = !isReadOnly();
    const bool selected = hasSelectedText();
    // In password mode Cut and Copy are disabled, so the masked text does not reach the clipboard.
    const bool shown = echoMode() == QLineEdit::Normal;
    const auto add = [menu](const char* name, const QString& text, QKeySequence::StandardKey key, bool enabled) {
        QString caption = text;
        const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
        // The platform's shortcut text goes after a tab, which QMenu shows in its shortcut column;
        // Delete passes UnknownKey and so gets none.
        if (!keys.isEmpty()) caption += QLatin1Char('\t') + keys;
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        return action;
    };
    connect(add("edit-undo", tr("&Undo"), QKeySequence::Undo, writable && isUndoAvailable()), &QAction::triggered, this,
            &QLineEdit::undo);
    connect(add("edit-redo", tr("&Redo"), QKeySequence::Redo, writable && isRedoAvailable()), &QAction::triggered, this,
            &QLineEdit::redo);
    menu->addSeparator();
    connect(add("edit-cut", tr("Cu&t"), QKeySequence::Cut, writable && selected && shown), &QAction::triggered, this,
            &QLineEdit::cut);
    connect(add("edit-copy", tr("&Copy"), QKeySequence::Copy, selected && shown), &QAction::triggered, this,
            &QLineEdit::copy);
    const bool clipboardText = !QGuiApplication::clipboard()->text().isEmpty();
    // Paste goes to the box's PasteFromClipboard rather than QLineEdit::paste, so a pasted text
    // meets the same rules as typed ones.
    connect(add("edit-paste", tr("&Paste"), QKeySequence::Paste, writable && clipboardText), &QAction::triggered, box_,
            &QelTextBoxXP::PasteFromClipboard);
    connect(add("edit-delete", tr("Delete"), QKeySequence::UnknownKey, writable && selected), &QAction::triggered, this,
            [this] {
                // The check is repeated when the action fires, so Delete never removes the
                // character before the cursor.
                if (hasSelectedText()) backspace(); // deletes the selection only
            });
    menu->addSeparator();
    connect(add("select-all", tr("Select All"), QKeySequence::SelectAll, !text().isEmpty()), &QAction::triggered, this,
            &QLineEdit::selectAll);
    return menu;
}

void TextBoxEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TextBoxEdit::dropEvent(QDropEvent* event) {
    // Text dragged within the box was taken by it already; the line edit moves it.
    if (event->source() == this) {
        QLineEdit::dropEvent(event);
        return;
    }
    // A drop on a read-only box, or one that carries no text, is refused without raising
    // InputRefused.
    if (isReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // The drop point decides the position; the length is 0 because a drop replaces nothing, and
    // the selection is cleared below.
    const int position = cursorPositionAt(event->position().toPoint());
    const std::optional<QString> text = box_->AcceptableInsertion(event->mimeData()->text(), position, 0);
    if (!text) {
        event->ignore();
        emit box_->InputRefused(event->mimeData()->text(), true);
        return;
    }
    deselect();
    setCursorPosition(position);
    insert(*text);
    // CopyAction tells the source to keep its text, even when it offered a move.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setFocus(Qt::MouseFocusReason);
}

void TextBoxEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Events with only preedit text commit nothing and pass through unchanged.
    if (event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    const auto [start, length] = box_->LiveSelection();
    const std::optional<QString> text = box_->AcceptableInsertion(event->commitString(), start, length);
    // A copy of the event carries the checked text as its commit string, or an empty one when
    // refused, and keeps the preedit text and attributes.
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(text.value_or(QString()), event->replacementStart(), event->replacementLength());
    // Handlers run while the line edit processes the event may destroy the box; the guard keeps
    // InputRefused from being raised on a deleted box.
    QPointer<QelTextBoxXP> box(box_);
    QLineEdit::inputMethodEvent(&filtered);
    event->setAccepted(filtered.isAccepted());
    if (box && !text) emit box->InputRefused(event->commitString(), false);
}

// ---- QelTextBoxXP ----

QelTextBoxXP::QelTextBoxXP(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    txtText = new TextBoxEdit(this);
    // Each box has its own proxy style, owned by the box, so one box's password character does not
    // change another's.
    auto* style = new PasswordCharStyle;
    style->setParent(this);
    passwordStyle_ = style;
    txtText->setStyle(style);
    setFocusProxy(txtText);
    // text_ follows the line edit on every change, typed or set from code, and Change fires for
    // both.
    connect(txtText, &QLineEdit::textChanged, this, [this](const QString& text) {
        text_ = text;
        emit Change();
    });
    // SetMaxLength(0) lifts the line edit's own default limit to the largest int.
    SetMaxLength(0);
    ApplyColours();
    resize(Twips(1605), Twips(315));
}

void QelTextBoxXP::SetText(const QString& text) {
    // What code puts into the box is what the user finds on entering it.
    entryText_ = text;
    txtText->setText(text);
}

void QelTextBoxXP::SetBackColor(const QColor& colour) {
    backColor_ = colour;
    ApplyColours();
}

void QelTextBoxXP::SetForeColor(const QColor& colour) {
    foreColor_ = colour;
    ApplyColours();
}

void QelTextBoxXP::ApplyColours() {
    // Disabled colours come from the application's palette and kDisabledBorder, not from
    // backColor_ or foreColor_, so a disabled box looks the same whatever colours it was given.
    QPalette palette = txtText->palette();
    palette.setColor(QPalette::Active, QPalette::Base, backColor_);
    palette.setColor(QPalette::Inactive, QPalette::Base, backColor_);
    palette.setColor(QPalette::Disabled, QPalette::Base, DisabledFace());
    palette.setColor(QPalette::Active, QPalette::Text, foreColor_);
    palette.setColor(QPalette::Inactive, QPalette::Text, foreColor_);
    palette.setColor(QPalette::Disabled, QPalette::Text, kDisabledBorder);
    txtText->setPalette(palette);
}

void QelTextBoxXP::SetEnabled(bool enabled) {
    enabled_ = enabled;
    // enabled_ keeps the box's own setting; ShownEnabled asks the line edit, which also counts as
    // disabled when a parent is.
    txtText->setEnabled(enabled);
    update();
}

bool QelTextBoxXP::ShownEnabled() const { return txtText->isEnabled(); }

void QelTextBoxXP::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Disabling a frame the box sits in disables the box's look as well.
    if (event->type() == QEvent::EnabledChange) update();
}

void QelTextBoxXP::SetBorderStyle(int style) {
    borderStyle_ = style;
    update();
}

void QelTextBoxXP::SetAlignment(int alignment) {
    alignment_ = alignment;
    txtText->setAlignment(QtAlignment(alignment));
}

void QelTextBoxXP::SetBorderColor(const QColor& colour) {
    borderColor_ = colour;
    update();
}

void QelTextBoxXP::SetBorderWidth(int width) {
    // A width of 0 becomes 1, so a visible border style still draws a line.
    borderWidth_ = width == 0 ? 1 : width;
    update();
}

void QelTextBoxXP::SetLocked(bool locked) {
    locked_ = locked;
    // Locked means read-only: the text can still be selected and copied but not changed.
    txtText->setReadOnly(locked);
}

void QelTextBoxXP::SetMaxLength(int length) {
    maxLength_ = length;
    // 0 or less means no limit, given to the line edit as the largest int.
    txtText->setMaxLength(length > 0 ? length : std::numeric_limits<int>::max());
}

void QelTextBoxXP::SetPasswordChar(const QString& character) {
    passwordChar_ = character;
    // Only the first character is used; an empty string clears it and switches the box back to
    // normal echo.
    static_cast<PasswordCharStyle*>(passwordStyle_)->character = character.isEmpty() ? QChar() : character.at(0);
    txtText->setEchoMode(character.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    // The line edit reads its password character from its style on a style change.
    QEvent styleChange(QEvent::StyleChange);
    QApplication::sendEvent(txtText, &styleChange);
    txtText->update();
}

void QelTextBoxXP::SetSelStart(int start) {
    selStart_ = start;
    // The cursor is clamped to the text while selStart_ keeps the value as given: 10 in a
    // 4-character text puts the cursor after the last character.
    txtText->setCursorPosition(std::clamp(start, 0, int(txtText->text().size())));
}

void QelTextBoxXP::SetSelLength(int length) {
    selLength_ = length;
    // The selection runs from an existing selection's start, or from the cursor, and is cut at the
    // text's end: length 9 from position 3 of a 7-character text selects 4.
    const int start = txtText->hasSelectedText() ? txtText->selectionStart() : txtText->cursorPosition();
    const int available = int(txtText->text().size()) - start;
    txtText->setSelection(start, std::clamp(length, 0, available));
}

void QelTextBoxXP::SetSelText(const QString& text) {
    selText_ = text;
    // insert replaces the current selection, as typing would.
    txtText->insert(text);
}

void QelTextBoxXP::SetToolTipText(const QString& text) {
    toolTipText_ = text;
    txtText->setToolTip(text);
}

void QelTextBoxXP::Refresh() {
    // The box and the line edit paint separately, so both are asked to repaint.
    update();
    txtText->update();
}

void QelTextBoxXP::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool enabled = ShownEnabled();
    // An enabled box is filled white, not with backColor_, which colours only the line edit's
    // area.
    painter.fillRect(rect(), enabled ? QColor(Qt::white) : DisabledFace());
    const Qt::PenStyle penStyle = PenStyleOf(borderStyle_);
    if (penStyle == Qt::NoPen) return;
    QPen pen(enabled ? borderColor_ : kDisabledBorder, borderWidth_, penStyle);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The border lies inside the control whatever its width.
    const qreal half = borderWidth_ / 2.0;
    // A width of 4 insets the rectangle by 2 on each side, so the pen's outer edge meets the
    // widget's edge.
    painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}

void QelTextBoxXP::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The sizes go back to twips (15 per pixel, as in HandleMouse) to take off the margins: a box
    // of 107 x 21 pixels leaves 1460 x 195 twips, 75 and 45 twips in, never below 0.
    const int innerWidth = std::max(0, Twips(width() * 15 - 145));
    const int innerHeight = std::max(0, Twips(height() * 15 - 120));
    txtText->setGeometry(Twips(75), Twips(45), innerWidth, innerHeight);
}

int QelTextBoxXP::LiveSelectionEnd() const {
    // The end of the selection, or the cursor when nothing is selected; a typed digit lands there.
    if (txtText->hasSelectedText()) return txtText->selectionEnd();
    return txtText->cursorPosition();
}

std::pair<int, int> QelTextBoxXP::LiveSelection() const {
    // Start and length of what an insertion would replace: the selection, or an empty span at the
    // cursor.
    if (txtText->hasSelectedText()) return {txtText->selectionStart(), txtText->selectionLength()};
    return {txtText->cursorPosition(), 0};
}

void QelTextBoxXP::SetNumberRange(const std::optional<NumberRange>& range) {
    range_ = range;
    // A range makes the box a number box (input type 1); clearing it gives back free text.
    inputType_ = range ? 1 : 0;
}

NumberCheck QelTextBoxXP::CheckNumber() const {
    // Checks the whole current text in text_; a box without a range always counts as a number.
    return range_ ? CheckNumberText(text_, *range_) : NumberCheck::kNumber;
}

bool QelTextBoxXP::NumberTakes(const QString& inserted, int start, int length) const {
    // Builds the text as it would be after the insertion: typing 5 over "12" in "-123" (start 1,
    // length 2) gives "-53".
    QString result = txtText->text();
    result.replace(std::clamp(start, 0, int(result.size())), length, inserted);
    // The start of a number: digits, with a "-" in front and one point where the range has them.
    qsizetype at = 0;
    // A leading minus is passed over only where the range allows negatives; anywhere else it fails
    // the digit test. An empty result or a lone "-" passes, as a number still being typed.
    if (range_->minimum < 0 && result.startsWith(u'-')) at = 1;
    bool point = false;
    for (; at < result.size(); ++at) {
        const QChar ch = result.at(at);
        if (ch == u'.' && range_->fraction && !point) {
            point = true;
        } else if (ch < u'0' || ch > u'9') {
            return false;
        }
    }
    return true;
}

// A digit may not go in front of a minus sign: refused when the selection
// ends before the first "-" of the text.
bool QelTextBoxXP::MinusSignRefuses(int insertionEnd) const {
    // indexOf gives -1 when there is no minus, so the position becomes 0 and nothing is refused;
    // with "-5" it is 1, which refuses only an insertion ending at 0.
    const int minusPosition = int(txtText->text().indexOf(QLatin1Char('-'))) + 1;
    return insertionEnd < minusPosition;
}

std::optional<QString> QelTextBoxXP::AcceptableInsertion(const QString& text, int start, int length) const {
    QString taken = text;
    // Only the first line is taken: everything from the first line break on is dropped, so "12", a
    // line break and "34" become "12".
    const qsizetype lineBreak = taken.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineBreak >= 0) taken.truncate(lineBreak);
    // With a range the whole resulting text must still be the start of a number; input type 1
    // without a range takes digits only, and none in front of a minus.
    if (inputType_ == 1 && range_) {
        if (!NumberTakes(taken, start, length)) return std::nullopt;
    } else if (inputType_ == 1) {
        const int insertionEnd = start + length;
        for (QChar ch : taken) {
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
        }
        if (!taken.isEmpty() && MinusSignRefuses(insertionEnd)) return std::nullopt;
    }
    return taken;
}

void QelTextBoxXP::PasteText(const QString& text) {
    // A read-only box takes no paste and raises no refusal.
    if (txtText->isReadOnly()) return;
    const auto [start, length] = LiveSelection();
    const std::optional<QString> taken = AcceptableInsertion(text, start, length);
    if (!taken) {
        emit InputRefused(text, true);
        return;
    }
    // An accepted text that is empty, such as clipboard text starting with a line break, inserts
    // nothing and so leaves the selection in place.
    if (!taken->isEmpty()) txtText->insert(*taken);
}

void QelTextBoxXP::PasteFromClipboard() { PasteText(QGuiApplication::clipboard()->text()); }

void QelTextBoxXP::HandleKeyPress(QKeyEvent* event) {
    // Handlers of any signal below may delete the box, so self is checked after each emit before a
    // member is touched.
    QPointer<QelTextBoxXP> self(this);
    int keyCode = VirtualKeyCode(*event);
    int shift = ShiftState(event->modifiers());
    emit KeyDown(keyCode, shift);
    if (!self) return;

    const int typed = KeyAsciiCode(*event);
    // Enter and Escape stay with the box, so they never close the window it sits in.
    const bool keepKey = typed == kKeyEnter || typed == kKeyEscape || event->key() == Qt::Key_Return ||
                         event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape;

    // Shortcuts are matched before the typed character is looked at, so a shortcut is never
    // checked as typing.
    if (IsEditingShortcut(*event)) {
        // Copy, cut, paste, undo and select-all work in both modes.
        int keyAscii = typed;
        if (keyAscii != 0) {
            emit KeyPress(keyAscii);
            if (!self) return;
            // A handler that sets the code to 0 cancels the shortcut.
            if (keyAscii == 0) {
                event->accept();
                return;
            }
        }
        // Paste goes through PasteFromClipboard so the text is checked; the other shortcuts go to
        // the line edit.
        if (event->matches(QKeySequence::Paste))
            PasteFromClipboard();
        else
            txtText->EditKey(event);
        event->accept();
        return;
    }
    if (typed == 0) {
        // Keys that type nothing (arrows, Delete, Home...) edit as usual.
        txtText->EditKey(event);
        // Accepting Enter and Escape keeps them from going on to the window.
        if (keepKey) event->accept();
        return;
    }

    int keyAscii = typed;
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    const auto [start, length] = LiveSelection();
    // In a number box with a range, digits, "-" and "." are judged by the text they would leave: a
    // "-" typed between the digits of "12" is refused.
    if (inputType_ == 1 && range_ && (digit || keyAscii == '-' || keyAscii == '.')) {
        // A number box takes what leaves the start of a number of its range.
        if (!NumberTakes(QString(QChar(keyAscii)), start, length)) {
            // A refused digit raises only InputRefused below; a refused "-" or "." raises
            // InvalidKeyPressed as well, and a handler's change to the input type there is undone.
            if (!digit) {
                int currentInputType = inputType_;
                emit InvalidKeyPressed(currentInputType, keyAscii);
                if (!self) return;
                inputType_ = currentInputType;
            }
            keyAscii = 0;
        }
    } else if (inputType_ == 1 && keyAscii != kKeyBackspace) {
        if (keyAscii < '0' || keyAscii > '9') {
            int currentInputType = inputType_;
            emit InvalidKeyPressed(currentInputType, keyAscii);
            if (!self) return;
            inputType_ = currentInputType;
            keyAscii = 0;
        } else if (MinusSignRefuses(LiveSelectionEnd())) {
            keyAscii = 0;
        }
    }
    // A character the box refused is said (Enter and the control keys are no typing).
    if (keyAscii == 0 && inputType_ == 1 && typed >= 32) {
        emit InputRefused(QString(QChar(typed)), false);
        if (!self) return;
    }
    // Enter moves the focus to activateOnReturn_ before KeyPress is raised, whatever the handler
    // then does with the key.
    if (typed == kKeyEnter && activateOnReturn_) activateOnReturn_->setFocus(Qt::OtherFocusReason);
    emit KeyPress(keyAscii);
    if (!self) return;

    // A key left unchanged edits as usual; a code changed to 8 becomes a backspace, and one
    // changed to 0 or another control code does nothing.
    if (keyAscii == typed) {
        txtText->EditKey(event);
    } else if (keyAscii == kKeyBackspace) {
        txtText->backspace();
    } else if (keyAscii >= 32 && !txtText->isReadOnly()) {
        // A handler put another character in place of the typed one.
        txtText->insert(QString(QChar(keyAscii)));
    }
    // The key is accepted in every case, so a typed character never goes on to the window.
    event->accept();
}

void QelTextBoxXP::HandleKeyRelease(QKeyEvent* event) { RaiseKeyUp(this, event); }

void QelTextBoxXP::HandleFocusIn(Qt::FocusReason reason) {
    // Coming back from another window or a menu is no new entry, and a text
    // the box refused is never one to go back to.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
        CheckNumber() == NumberCheck::kNumber)
        entryText_ = text_;
    // With highlightOnFocus_ every focus-in, a return from another window included, selects the
    // whole text.
    if (!highlightOnFocus_) return;
    selStart_ = 0;
    selLength_ = int(txtText->text().size());
    txtText->setSelection(0, selLength_);
}

void QelTextBoxXP::HandleMouse(QMouseEvent* event) {
    MouseArguments arguments = MouseArgumentsOf(*event);
    // The box reports its points in twips.
    arguments.x *= 15;
    arguments.y *= 15;
    QPointer<QelTextBoxXP> self(this);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            emit MouseDown(arguments.button, arguments.shift, arguments.x, arguments.y);
            break;
        case QEvent::MouseMove:
            emit MouseMove(arguments.button, arguments.shift, arguments.x, arguments.y);
            break;
        case QEvent::MouseButtonRelease: {
            // Whether the release is inside is taken before MouseUp, from the line edit's own
            // rectangle, so a release dragged outside raises no Click.
            const bool inside = txtText->rect().contains(event->position().toPoint());
            emit MouseUp(arguments.button, arguments.shift, arguments.x, arguments.y);
            // Click follows MouseUp only when the box survived its handlers and the left button
            // was released over the text area.
            if (self && inside && event->button() == Qt::LeftButton) emit Click();
            break;
        }
        default:
            break;
    }
}

NumberCheck CheckNumberText(const QString& text, const NumberRange& range) {
    // An empty text counts as a number only where the range allows blank.
    if (text.isEmpty()) return range.blank ? NumberCheck::kNumber : NumberCheck::kEmpty;
    // A leading minus is always passed over as the sign here; it is refused below when the minimum
    // is not negative.
    const qsizetype digitsFrom = text.startsWith(u'-') ? 1 : 0;
    qsizetype digits = 0;
    bool point = false;
    for (qsizetype at = digitsFrom; at < text.size(); ++at) {
        const QChar ch = text.at(at);
        if (ch >= u'0' && ch <= u'9') {
            ++digits;
        } else if (ch == u'.' && range.fraction && !point) {
            point = true;
        } else {
            return NumberCheck::kNotANumber;
        }
    }
    // A text with no digit, such as "-" or ".", is not a number even though each character passed.
    if (digits == 0) return NumberCheck::kNotANumber;
    // A minus with a minimum of 0 or more is out of range before any parsing, so "-0" counts as
    // out of range.
    if (digitsFrom == 1 && range.minimum >= 0) return NumberCheck::kOutOfRange;
    bool ok = false;
    if (range.fraction) {
        // A fraction range compares as a double: "2.5" against 0 to 2 is out of range.
        const double value = text.toDouble(&ok);
        if (!ok || value < static_cast<double>(range.minimum) || value > static_cast<double>(range.maximum))
            return NumberCheck::kOutOfRange;
        return NumberCheck::kNumber;
    }
    const qlonglong value = text.toLongLong(&ok);
    // Digits that do not fit 64 bits lie beyond every range.
    if (!ok || value < range.minimum || value > range.maximum) return NumberCheck::kOutOfRange;
    return NumberCheck::kNumber;
}

QString DescribeNumberRange(const NumberRange& range) {
    const QString kind = range.fraction ? QStringLiteral("a number") : QStringLiteral("a whole number");
    const QString orNothing = range.blank ? QStringLiteral(" (or nothing)") : QString();
    // The largest int64 maximum means no upper bound, so the range reads as "of" its minimum "or
    // more" instead of a span from one end to the other.
    if (range.maximum == std::numeric_limits<std::int64_t>::max())
        return kind + QStringLiteral(" of ") + FormatThousands(range.minimum) + QStringLiteral(" or more") + orNothing;
    return kind + QStringLiteral(" from ") + FormatThousands(range.minimum) + QStringLiteral(" to ") +
           FormatThousands(range.maximum) + orNothing;
}

QString NumberRefusedText(const QString& boxName, const QString& text, const NumberRange& range) {
    // An empty text is named "an empty box" instead of leaving a gap in the message.
    return boxName + QStringLiteral(" takes ") + DescribeNumberRange(range) + QStringLiteral("; ") +
           (text.isEmpty() ? QStringLiteral("an empty box") : text) + QStringLiteral(" is not stored..");
}

QString NumberRevertedText(const QString& boxName, const QString& refused, const QString& restored,
                           const NumberRange& range) {
    return boxName + QStringLiteral(" went back to ") +
           (restored.isEmpty() ? QStringLiteral("being empty") : restored) + QStringLiteral(": ") +
           (refused.isEmpty() ? QStringLiteral("an empty box") : refused) + QStringLiteral(" is not ") +
           DescribeNumberRange(range) + QStringLiteral("..");
}

QString InputRefusedText(const QString& boxName, const QString& refused, bool inserted,
                         const std::optional<NumberRange>& range) {
    QString shown = refused;
    // Control characters, line breaks and tabs included, become spaces, and the text is cut to 16
    // characters plus "...", so a long paste stays one short line.
    shown.replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f]")), QStringLiteral(" "));
    if (shown.size() > 16) shown = shown.left(16) + QStringLiteral("...");
    // Without a range the box is said to take digits only; inserted is true for pastes and drops
    // and false for typed keys and input-method commits.
    return boxName + QStringLiteral(" takes ") + (range ? DescribeNumberRange(*range) : QStringLiteral("digits only")) +
           (inserted ? QStringLiteral("; the pasted \"") + shown + QStringLiteral("\" is not taken..")
                     : QStringLiteral("; \"") + shown + QStringLiteral("\" cannot be typed.."));
}

QString NumberStopsSaveText(const QString& boxName, const QString& text, const NumberRange& range) {
    // Appends, after "||", a request to enter a number before saving.
    return NumberRefusedText(boxName, text, range) +
           QStringLiteral("||Please enter a number there before saving; nothing has been saved.");
}

} // namespace velkor
