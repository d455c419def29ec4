#pragma once
// The toolbar of the windows with pages: buttons with a key, a caption, a
// style and an image from the toolbar's image list, reached by 1-based
// position (separators count) or by key.
//
//     tbrSections->SetImageList(imlImages);
//     tbrSections->AddButton("_accounts", "Accounts", ButtonStyle::Check, "_accounts")->SetTag("_accounts");
//     tbrSections->Button("_accounts")->SetValue(1);
//
// ButtonClick(button) comes from the user's click only (a check button has
// already changed its Value then); setting Value from code raises nothing.

#include "core/errors.h"

#include <QHash>
#include <QString>
#include <QToolBar>

#include <memory>
#include <vector>

class QAction;

namespace velkor {

class ImageList;
class Toolbar;

enum class ButtonStyle { Default = 0, Check = 1, Separator = 3 };

class ToolbarButton {
public:
    const QString& Key() const { return key_; }
    int Index() const { return index_; } // 1-based
    const QString& Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }
    ButtonStyle Style() const { return style_; }
    QString Caption() const;
    // 1 pressed, 0 released. Only a check button can be pressed.
    int Value() const;
    void SetValue(int value);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // The action behind the button (a separator has one too).
    QAction* Action() const { return action_; }

private:
    friend class Toolbar;
    ToolbarButton(const QString& key, ButtonStyle style, int index, QAction* action)
        : key_(key), style_(style), index_(index), action_(action) {}
    QString key_;
    QString tag_;
    ButtonStyle style_;
    int index_;
    QAction* action_;
};

class Toolbar : public QToolBar {
    Q_OBJECT
public:
    explicit Toolbar(QWidget* parent = nullptr);
    ~Toolbar() override;

    void SetImageList(ImageList* images) { images_ = images; }
    ImageList* Images() const { return images_; }

    // Appends a button; throws VelkorError(ErrorNumber::kKeyNotUnique) and
    // adds nothing when the key is present (an empty key is no key).
    ToolbarButton* AddButton(const QString& key, const QString& caption, ButtonStyle style = ButtonStyle::Default,
                             const QString& imageKey = QString());
    int Count() const { return static_cast<int>(buttons_.size()); }
    ToolbarButton* Button(int index) const; // 1-based; null outside
    ToolbarButton* Button(const QString& key) const { return keys_.value(key, nullptr); }

signals:
    void ButtonClick(ToolbarButton* button);

private:
    std::vector<std::unique_ptr<ToolbarButton>> buttons_;
    QHash<QString, ToolbarButton*> keys_;
    ImageList* images_ = nullptr;
};

} // namespace velkor
