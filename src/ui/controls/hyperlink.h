#pragma once
// The program's own link: a caption in a link colour with a hand cursor,
// taking a hover colour (and an underline) while the cursor is over it. A
// click opens its URL (a web address, a file or a folder) with ShellExe, in
// which "{app}" stands for the program's own folder.

#include <QColor>
#include <QWidget>

class QLabel;
class QTimer;

namespace velkor {

class HoverPoll;

class HyperLink : public QWidget {
    Q_OBJECT
public:
    // The name becomes the objectName. A new link reads "-- Link --".
    explicit HyperLink(QWidget* parent = nullptr, const QString& name = QString());

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    QString URL() const { return url_; }
    void SetURL(const QString& url);
    // True: a click raises Click instead of opening the URL.
    bool OverrideClick() const { return overrideClick_; }
    void SetOverrideClick(bool on);
    // Minimises the window holding the link when clicked (not with CloseOnClick).
    bool MinimiseOnClick() const { return minimiseOnClick_; }
    void SetMinimiseOnClick(bool on);
    // Closes the window holding the link after opening the URL.
    bool CloseOnClick() const { return closeOnClick_; }
    void SetCloseOnClick(bool on);
    // The cursor poll's period in milliseconds; 0 or less sets the default, 50.
    int MouseOutCheckDelay() const { return mouseOutCheckDelay_; }
    void SetMouseOutCheckDelay(int milliseconds);
    QColor HilightColour() const { return hilightColour_; }
    void SetHilightColour(const QColor& colour) { hilightColour_ = colour; }
    QColor LinkColour() const { return linkColour_; }
    void SetLinkColour(const QColor& colour);
    // Underlined also at rest.
    bool Underlined() const { return underlined_; }
    void SetUnderlined(bool on);
    // Underlined while hovered.
    bool UnderlinedHilight() const { return underlinedHilight_; }
    void SetUnderlinedHilight(bool on) { underlinedHilight_ = on; }
    QString ToolTip() const { return toolTip_; }
    void SetToolTip(const QString& text);
    void Refresh() { update(); }

    // What a click does, as a click on the caption does it.
    void ClickLink();

    bool Hovering() const;

    QLabel* labLink = nullptr;
    QTimer* tmrMouseOut = nullptr;

signals:
    // Raised in place of opening the URL while OverrideClick is set.
    void Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Refit();
    void SetLabelUnderline(bool on);
    void SetLabelColour(const QColor& colour);
    void EndHover();

    QString caption_;
    QString url_;
    bool overrideClick_ = false;
    bool minimiseOnClick_ = false;
    bool closeOnClick_ = false;
    int mouseOutCheckDelay_ = 50;
    QColor hilightColour_{0, 0, 175};
    QColor linkColour_{0, 0, 255};
    bool underlined_ = false;
    bool underlinedHilight_ = true;
    QString toolTip_;
    HoverPoll* hover_ = nullptr;
    bool leftPressed_ = false;
};

// The URL with every "{app}" (exact case) replaced by the program's folder,
// whose trailing separator (a root's) is dropped first.
QString ExpandAppFolder(const QString& url, const QString& programFolder);

} // namespace velkor
