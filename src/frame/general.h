#pragma once
// Small routines every window shares: file tests and deletes, path helpers,
// a random number in a range, the password mask and option-button lookup.

#include <QColor>
#include <QList>
#include <QString>

#include <cstdint>

class QWidget;

namespace velkor {

class ListView;
class Toolbar;

// The larger of the two.
std::int32_t MaxLong(std::int32_t a, std::int32_t b);

// A random whole number from lo to hi inclusive, from std::rand() (the main
// window seeds it with std::srand).
std::int32_t RandomRange(std::int32_t lo, std::int32_t hi);

// 1 for true, 0 for false; sets check boxes from flags.
inline int BoolToInt(bool flag) { return flag ? 1 : 0; }

// How many characters of the text equal the one-character text (exact case);
// 0 when character is not exactly one character long.
int CountChar(const QString& character, const QString& text);

// True when the file's length can be read: false for a directory, a missing
// file or one we may not look at.
bool FileExists(const QString& path);

// Deletes the file; every error is ignored.
void DeleteFileQuiet(const QString& path);

// Appends the path separator when the text does not end in one (so "" becomes
// the separator alone); the caller's text changes too, and is returned.
QString& AddTrailingBackslash(QString& path);

// Adds the trailing separator to the caller's text, then deletes every plain
// file the directory lists. Hidden files (dotfiles) and sub-directories are
// not listed and stay; a missing directory deletes nothing. Throws VelkorError
// when a delete fails (the files before it are gone) and refuses, with a
// VelkorError and nothing deleted, an empty path and the root directory.
void EmptyFolder(QString& directory);

// "" for an empty text; otherwise "*" repeated length times, a length of -1
// meaning the text's own length (other negative lengths give "").
QString MaskText(const QString& text, int length = -1);

// There is no 8.3 form here: the absolute path of an existing file or
// directory, "" when nothing exists at the path.
QString GetShortPath(const QString& path);

// Sets the text colour of the row at position (from 1) and of its sub-items
// 1 to (number of columns - 1), then repaints the list. Nothing outside the rows.
void SetListItemColour(ListView* list, int position, const QColor& colour);

// The Tag of a widget (a page frame's page key): its dynamic property "Tag".
inline constexpr const char* kTagProperty = "Tag";
void SetWidgetTag(QWidget* widget, const QString& tag);
QString WidgetTag(const QWidget* widget);

// Page switching. Brings the first frame whose Tag equals the key (exact) to
// the front, walking the frames from the first; no match leaves them as they
// are (null entries, gaps of a control array, are passed over). With a
// button number above 0 every button of the toolbar is released and the one
// at that 1-based position pressed; with raiseToolbar the toolbar is then
// brought to the front. Works on any array of frame pointers.
void ShowPage(const QList<QWidget*>& frames, const QString& key, Toolbar* toolbar, int buttonNumber,
              bool raiseToolbar);
template <typename Frames>
void ShowPage(const Frames& frames, const QString& key, Toolbar* toolbar, int buttonNumber, bool raiseToolbar) {
    QList<QWidget*> list;
    for (auto* frame : frames) list.append(frame);
    ShowPage(list, key, toolbar, buttonNumber, raiseToolbar);
}

// The index (from 0) of the first option button that is checked; the default
// when none is. Works on any array of buttons (null entries are passed over).
template <typename Buttons>
int SelectedOptionIndex(const Buttons& options, int defaultIndex) {
    int index = 0;
    for (const auto* button : options) {
        if (button && button->isChecked()) return index;
        ++index;
    }
    return defaultIndex;
}

} // namespace velkor
