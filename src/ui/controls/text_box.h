#pragma once
// The program's own single-line text box: a borderless line edit inside a
// flat border of its own colour. It adds a digits-only mode that reports
// refused keys (InvalidKeyPressed), selecting the whole text on focus, and
// a Change event for every change of the text, typed or set by code.

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

class QMenu;
class QProxyStyle;

namespace velkor {

class QelTextBoxXP;

// The numbers a number box of a database field takes: whole numbers from
// minimum to maximum (32-bit signed by default), or, with fraction, numbers
// with a point and digits after it as well; with blank, an empty box is a
// value of its own (a field the file leaves empty).
struct NumberRange {
    std::int64_t minimum = 0;
    std::int64_t maximum = std::numeric_limits<std::int32_t>::max();
    bool fraction = false;
    bool blank = false;
};
enum class NumberCheck { kNumber, kEmpty, kNotANumber, kOutOfRange };

// Whether the text is a number of the range: digits, a "-" in front only
// where the range has negative numbers, a point only with fraction.
NumberCheck CheckNumberText(const QString& text, const NumberRange& range);
// "a whole number from 0 to 2,147,483,647", "a number of 0 or more".
QString DescribeNumberRange(const NumberRange& range);
// The status that names a box whose text was refused: "Max HP takes a whole
// number from 0 to 2,147,483,647; an empty box is not stored..".
QString NumberRefusedText(const QString& boxName, const QString& text, const NumberRange& range);
// The status of a box left while it held a refused number, which took back
// the value it had when the user entered it: "HP went back to 5000:
// 3000000000 is not a whole number from 0 to 2,147,483,647..".
QString NumberRevertedText(const QString& boxName, const QString& refused, const QString& restored,
                           const NumberRange& range);
// The status of a key or a pasted text that a digits-only box refused:
// "HP takes a whole number from 0 to 2,147,483,647; "-" cannot be typed..",
// or "...; the pasted "12abc" is not taken..". Without a range the box
// "takes digits only".
QString InputRefusedText(const QString& boxName, const QString& refused, bool inserted,
                         const std::optional<NumberRange>& range);
// The same, for the message of a Save that such a box stops.
QString NumberStopsSaveText(const QString& boxName, const QString& text, const NumberRange& range);

// The line edit inside the box. It hands its keys, pastes, drops and input
// method text to the box's filter before editing.
class TextBoxEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBoxEdit(QelTextBoxXP* box);

    // The context menu as it pops up: its Paste goes through the box's rules.
    QMenu* CreateContextMenu();
    // The line edit's own handling of a key, without the box's filter.
    void EditKey(QKeyEvent* event) { QLineEdit::keyPressEvent(event); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    QelTextBoxXP* box_;
};

class QelTextBoxXP : public QWidget {
    Q_OBJECT
public:
    explicit QelTextBoxXP(QWidget* parent = nullptr, const QString& name = QString());

    // Always the inner box's text. Setting it raises Change when it differs.
    QString Text() const { return text_; }
    void SetText(const QString& text);
    // 1 takes digits only; 0 and every other value take any text.
    int InputType() const { return inputType_; }
    void SetInputType(int type) { inputType_ = type; }
    // A number box: digits only (InputType 1), and besides them a leading
    // "-" where the range has negative numbers and a point where it has
    // fractions; what is typed or pasted must leave the start of such a
    // number. No range makes the box one of any text (InputType 0) again.
    const std::optional<NumberRange>& Range() const { return range_; }
    void SetNumberRange(const std::optional<NumberRange>& range);
    // The box's text checked against its range (kNumber without a range).
    NumberCheck CheckNumber() const;
    // The text the box held when the user entered it: the last text set by
    // code (a row shown), or what it held when it got the focus, unless that
    // was a number it refuses. A window puts it back when the user leaves
    // the box holding a refused number.
    QString EntryText() const { return entryText_; }
    bool HighlightOnFocus() const { return highlightOnFocus_; }
    void SetHighlightOnFocus(bool on) { highlightOnFocus_ = on; }
    // Enter typed into the box moves the focus to this control.
    QWidget* ActivateCtrlOnReturnKey() const { return activateOnReturn_; }
    void SetActivateCtrlOnReturnKey(QWidget* control) { activateOnReturn_ = control; }

    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& colour);
    QColor ForeColor() const { return foreColor_; }
    void SetForeColor(const QColor& colour);
    // Enables or disables the inner box only.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Whether the box takes input now: false also while a frame it sits in is
    // disabled. A box that does not shows it (face colour, grey text and border).
    bool ShownEnabled() const;
    // 0 no border, 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot, 6 inside solid.
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    // 0 left, 1 right, 2 centred.
    int Alignment() const { return alignment_; }
    void SetAlignment(int alignment);
    int Appearance() const { return appearance_; }
    void SetAppearance(int appearance) { appearance_ = appearance; }
    QColor BorderColor() const { return borderColor_; }
    void SetBorderColor(const QColor& colour);
    // 0 is kept as 1.
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);
    int DrawMode() const { return drawMode_; }
    void SetDrawMode(int mode) { drawMode_ = mode; }
    bool Locked() const { return locked_; }
    void SetLocked(bool locked);
    // 0 sets no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    bool MultiLine() const { return false; }
    // "" shows the text, any other text hides it behind its first character ("*").
    QString PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(const QString& character);
    // These read back the last value given to them (or set by the focus
    // selection), not the live caret.
    int SelStart() const { return selStart_; }
    void SetSelStart(int start);
    int SelLength() const { return selLength_; }
    void SetSelLength(int length);
    QString SelText() const { return selText_; }
    void SetSelText(const QString& text);
    QString ToolTipText() const { return toolTipText_; }
    void SetToolTipText(const QString& text);
    void Refresh();

    // Text that a paste, a drop or an input method would bring in place of
    // length characters from start, as the box takes it: cut at its first
    // line break; nullopt when refused (a non-digit or a digit before the
    // minus sign in digits-only mode; what leaves no number's start in a
    // number box).
    std::optional<QString> AcceptableInsertion(const QString& text, int start, int length) const;
    // Pastes the text at the caret through the rules above.
    void PasteText(const QString& text);
    void PasteFromClipboard();

    TextBoxEdit* txtText = nullptr;

signals:
    // Arguments by reference: a handler may change them; a KeyPress handler
    // that sets KeyAscii to 0 cancels the key. X and Y are in twips of the inner box.
    void Click();
    void DblClick();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    void MouseDown(int& Button, int& Shift, float& X, float& Y);
    void MouseMove(int& Button, int& Shift, float& X, float& Y);
    void MouseUp(int& Button, int& Shift, float& X, float& Y);
    void Change();
    // A key refused in digits-only mode, before it is cancelled. A handler
    // that changes CurrentInputType changes the box's InputType.
    void InvalidKeyPressed(int& CurrentInputType, int& KeyAscii);
    // In digits-only mode: a typed character, or a text pasted, dropped or
    // sent by an input method (inserted), that the box refused.
    void InputRefused(const QString& refused, bool inserted);
    // The user left the box: the focus went to another control of the window
    // (not to another window or a menu for a while).
    void LostFocus();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TextBoxEdit;
    void HandleKeyPress(QKeyEvent* event);
    void HandleKeyRelease(QKeyEvent* event);
    void HandleFocusIn(Qt::FocusReason reason);
    void HandleMouse(QMouseEvent* event);
    // The live end of the selection, or the caret without one.
    int LiveSelectionEnd() const;
    // The live selection (start and length), or the caret and 0.
    std::pair<int, int> LiveSelection() const;
    bool MinusSignRefuses(int insertionEnd) const;
    // Whether putting inserted in place of length characters from start
    // leaves the start of a number of the box's range.
    bool NumberTakes(const QString& inserted, int start, int length) const;
    void ApplyColours();

    QString text_;
    QString entryText_;
    int inputType_ = 0;
    std::optional<NumberRange> range_;
    bool highlightOnFocus_ = false;
    QPointer<QWidget> activateOnReturn_;
    QColor backColor_{255, 255, 255};
    QColor foreColor_{0, 0, 0};
    bool enabled_ = true;
    int borderStyle_ = 1;
    int alignment_ = 0;
    int appearance_ = 1;
    QColor borderColor_{127, 157, 185};
    int borderWidth_ = 1;
    int drawMode_ = 13;
    bool locked_ = false;
    int maxLength_ = 0;
    QString passwordChar_;
    int selStart_ = 0;
    int selLength_ = 0;
    QString selText_;
    QString toolTipText_;
    QProxyStyle* passwordStyle_ = nullptr;
};

} // namespace velkor
