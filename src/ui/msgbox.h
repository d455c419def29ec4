#pragma once
// The program's own message box. Each call builds its own box, so a box
// raised by a timer while another is open works too.

#include "core/messages.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace velkor {

// The code of the last answer given.
inline int MsgBoxResultCode = 0;

struct MsgBoxRequest {
    QString text;
    int icon = kIconInformation;
    int buttons = kButtonsOkay;
    QString title;
    int autoCloseSeconds = 0;
    int position = 0;
    bool onTop = false;
    bool scrolling = false;
    bool defaultNo = false; // a Yes/No box whose Enter answers No
};

// The answer of a box closed without a button: its set's negative answer.
int NegativeAnswer(int buttons);

class wMsgBoxEx : public QDialog {
    Q_OBJECT
public:
    explicit wMsgBoxEx(QWidget* parent = nullptr);

    // Prepares the box for the request (buttons, icon, text, place); shown by exec().
    void Setup(const MsgBoxRequest& request);

    int Result() const { return result_; }
    const QString& BuiltText() const { return builtText_; }
    int TextArea() const { return textArea_; } // 0 scrolling, 1 plain
    // Whether the text is taller than the screen can show, so that it scrolls.
    bool TextScrolls() const { return textCut_; }
    QPushButton* DefaultButton() const { return defaultButton_; }
    int AutoCloseMilliseconds() const;
    QPoint PlannedPosition() const { return QPoint(left_, top_); }
    QPlainTextEdit* txtText[2] = {nullptr, nullptr};
    QFrame* fraContainer[4] = {nullptr, nullptr, nullptr, nullptr};
    QLabel* imgIcon = nullptr;
    QPushButton* cmdOkayOnly = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;
    QTimer* tmrAutoClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* AddButton(QFrame* frame, const QString& name, const QString& caption, int left, int top, int code);
    void Answer(int code);
    int TextHeight(const QPlainTextEdit& area, const QString& text) const;

    int buttons_ = 0;
    int result_ = 0;
    int textArea_ = 1;
    bool textCut_ = false;
    bool questionAtEnd_ = false;
    int left_ = 0;
    int top_ = 0;
    QString builtText_;
    QPushButton* defaultButton_ = nullptr;
};

int MsgBoxEx(const QString& text, int icon, int buttons, const QString& title, int autoCloseSeconds, int position,
             bool onTop, bool scrolling);
int MsgBoxExResult(const QString& text, int icon, int buttons, const QString& title, int autoCloseSeconds, int position,
                   bool onTop, bool scrolling);
// The same for a whole request (the answer also in MsgBoxResultCode).
int MsgBoxEx(const MsgBoxRequest& request);

bool SetWindowTopmost(QWidget* window, bool onTop);

// Sends the reports made below the windows (ReportError, ReportMessage) to
// MsgBoxEx as Okay-only boxes. The program and the window tests install it.
void InstallMessageBoxSink();

// Tests see every box before it would show; an answer returned here closes
// it at once with that code, std::nullopt shows the real box.
using MsgBoxHook = std::function<std::optional<int>(const MsgBoxRequest& request, wMsgBoxEx& box)>;
void SetMsgBoxHook(MsgBoxHook hook);

} // namespace velkor
