/*
 * Finds text that a shown window draws cut off. Each visible widget that belongs to the window
 * itself, and not to a child window, is sent by its type to a check. The check measures the text
 * in the widget's own font against the room the widget has. It then samples points of the drawn
 * ink: each point must lie inside every ancestor's rectangle, and the window's childAt there must
 * reach the widget or one of its children. Each failure becomes a CutText holding the widget's
 * path of names and a reason. CutTexts settles pending events first, and DescribeCutTexts turns
 * the findings into lines.
 */
#include "support/text_fit.h"

#include "ui/controls/check_box.h"
#include "ui/controls/command_button.h"
#include "ui/controls/hyperlink.h"
#include "ui/controls/listview.h"
#include "ui/controls/treeview.h"
#include "ui/controls/wrapping_option.h"
#include "ui/text_room.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>

namespace velkor::test {
namespace {

// The pixels of an own button's rim, on each side, that its caption must leave free.
constexpr int kButtonRim = 3;

// An unnamed control falls back to its class name, so every step of a path still reads as
// something.
QString NameOf(const QWidget* widget) {
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// Walks up the parents to the window without including it, prepending each name, then puts the
// window's name in front. For example, a label "lab" in an unnamed QFrame inside window "win"
// gives "win/QFrame/lab".
QString PathOf(const QWidget* widget, const QWidget* window) {
    QStringList names;
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget()) names.prepend(NameOf(w));
    names.prepend(NameOf(window));
    return names.join(QLatin1Char('/'));
}

QString Size(int width, int height) { return QStringLiteral("%1 x %2 px").arg(width).arg(height); }

// The control a pointer at the text lands on: parts that let the pointer
// through (an own button's caption) belong to the control holding them.
QWidget* PointOwner(QWidget* widget) {
    // Climbs only while a parent exists, so a top-level widget that lets the pointer through is
    // returned as it is.
    while (widget->testAttribute(Qt::WA_TransparentForMouseEvents) && widget->parentWidget())
        widget = widget->parentWidget();
    return widget;
}

bool LandsOn(const QWidget* owner, const QWidget* found) {
    // A null result from childAt means the point hit no child widget at all, which counts as not
    // landing on the owner.
    return found && (found == owner || owner->isAncestorOf(found));
}

QRect InWindow(const QWidget* widget, const QRect& rect, const QWidget* window) {
    // Mapping only the top-left corner is enough because mapping between widgets is a pure
    // translation, so the size carries over unchanged.
    return QRect(widget->mapTo(window, rect.topLeft()), rect.size());
}

// What of the widget the controls it sits in leave room for, in the window's coordinates.
QRect ClipInWindow(const QWidget* widget, const QWidget* window) {
    // The widget's rectangle is cut down by each ancestor below the window and finally by the
    // window. The result is empty when any ancestor has moved the widget wholly out of its room.
    QRect clip = InWindow(widget, widget->rect(), window);
    for (const QWidget* w = widget->parentWidget(); w && w != window; w = w->parentWidget())
        clip &= InWindow(w, w->rect(), window);
    return clip & window->rect();
}

// The innermost control (or the window) whose room ends before the point.
const QWidget* EdgeAt(const QWidget* widget, QPoint point, const QWidget* window) {
    // The walk goes outward and each ancestor not containing the point overwrites edge, so the
    // result is the outermost such ancestor below the window. When every ancestor contains the
    // point, the result is the window. For example, with a label in a frame on a page, a point
    // outside the label and the frame but inside the page yields the frame.
    const QWidget* edge = window;
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget()) {
        if (!InWindow(w, w->rect(), window).contains(point)) edge = w;
    }
    return edge;
}

// For a 7 x 5 rect at (10,20), the rows are 21, 22 and 23, and the columns are x = 10, 12, 14 plus
// the right edge 16. That gives 12 points.
QList<QPoint> SamplePoints(const QRect& rect) {
    QList<QPoint> points;
    if (rect.isEmpty()) return points;
    // A glyph's outermost row past the line's ascent or descent is hinting
    // overshoot that the font's own line height does not count: the rows
    // inside it must show, the columns all of them.
    std::array<int, 3> rows = {rect.top() + 1, rect.center().y(), rect.bottom() - 1};
    // At heights of 1 or 2 the top+1 and bottom-1 rows would cross each other, so the centre row
    // is used three times and its points repeat.
    if (rect.height() < 3) rows = {rect.center().y(), rect.center().y(), rect.center().y()};
    for (int y : rows) {
        for (int x = rect.left(); x < rect.right(); x += 2) points.append(QPoint(x, y));
        points.append(QPoint(rect.right(), y));
    }
    return points;
}

// The ink of each line of a text drawn in the room with the flags, as a
// label draws it (lines wrapped at word boundaries when asked), in the
// room's coordinates; and the size the whole text needs.
struct LaidOutText {
    QList<QRect> ink;
    QSize needed;
};

// Each '\n' starts a paragraph laid out with QTextLayout. The line width is the room's width only
// under TextWordWrap; otherwise it is so wide that no line breaks. Heights add up in layout order,
// and the alignment offsets are applied afterwards, once the total height is known.
LaidOutText LayOut(const QString& text, const QFont& font, const QRect& room, int flags) {
    const QFontMetricsF metrics(font);
    struct Line {
        QString text;
        qreal top = 0;
        qreal width = 0;
        qreal ascent = 0;
    };
    QList<Line> lines;
    qreal height = 0;
    qreal width = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode((flags & Qt::TextWordWrap) ? QTextOption::WordWrap : QTextOption::ManualWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth((flags & Qt::TextWordWrap) ? room.width() : 1e6);
            // Leading is added before every line, the first one included, so the needed height is
            // the sum of leading plus line height over all lines.
            height += metrics.leading();
            lines.append(
                {paragraph.mid(line.textStart(), line.textLength()), height, line.naturalTextWidth(), line.ascent()});
            width = std::max(width, line.naturalTextWidth());
            height += line.height();
        }
        layout.endLayout();
    }
    qreal top = 0;
    // With no vertical flag the text sits at the top. For example, a room 40 px high holding 16 px
    // of text gets top = 12 under AlignVCenter and 24 under AlignBottom.
    if (flags & Qt::AlignVCenter)
        top = (room.height() - height) / 2;
    else if (flags & Qt::AlignBottom)
        top = room.height() - height;
    LaidOutText laid;
    for (const Line& line : lines) {
        qreal left = 0;
        if (flags & Qt::AlignRight)
            left = room.width() - line.width;
        else if (flags & Qt::AlignHCenter)
            left = (room.width() - line.width) / 2;
        // The glyphs' ink within the line's advance: what a side bearing adds
        // beyond it is faint edge shading, not text.
        QRectF glyphs = metrics.tightBoundingRect(line.text);
        glyphs.setLeft(std::max(glyphs.left(), 0.0));
        glyphs.setRight(std::min(glyphs.right(), line.width));
        // A blank line, such as an empty paragraph or only spaces, has no ink and adds no entry,
        // although its height still counts.
        if (glyphs.isEmpty()) continue;
        glyphs.translate(room.left() + left, room.top() + top + line.top + line.ascent);
        // Only pixels the glyphs cover wholly or in part, rounded inwards.
        laid.ink.append(QRect(QPoint(qCeil(glyphs.left()), qCeil(glyphs.top())),
                              QPoint(qCeil(glyphs.right()) - 1, qCeil(glyphs.bottom()) - 1)));
    }
    // Sizes round up, so a width of 99.2 needs 100 px.
    laid.needed = QSize(qCeil(width), qCeil(height));
    return laid;
}

// Holds the window, the options and the growing list of cuts. Run walks the window once and
// returns every cut recorded.
class Walker {
public:
    Walker(QWidget* window, const TextFitOptions& options) : window_(window), options_(options) {}

    QList<CutText> Run() {
        // findChildren returns all descendants. isVisible is false when any ancestor is hidden, so
        // the pages of a stack that are not current are skipped here.
        for (QWidget* widget : window_->findChildren<QWidget*>()) {
            if (widget->window() != window_ || !widget->isVisible()) continue;
            Check(widget);
        }
        return cuts_;
    }

private:
    // Records one finding under the control's path from the window.
    void Cut(const QWidget* widget, const QString& text, const QString& why) {
        cuts_.append({PathOf(widget, window_), text, why});
    }

    // Whether the control is on show at all: some of it not hidden behind
    // another page. A control the window has no room for at all is cut.
    bool OnShow(QWidget* widget, const QString& text) {
        // The owner stands in for a caption that lets the pointer through. A grid every 3 px looks
        // for any point where childAt reaches the owner. Coverage by other widgets everywhere
        // returns false without a cut, while a wholly clipped owner is cut.
        QWidget* owner = PointOwner(widget);
        const QRect clip = ClipInWindow(owner, window_);
        if (clip.isEmpty()) {
            const QRect whole = InWindow(owner, owner->rect(), window_);
            Cut(widget, text,
                QStringLiteral("lies wholly past the edge of ") +
                    PathOf(EdgeAt(owner, whole.center(), window_), window_));
            return false;
        }
        for (int y = clip.top(); y <= clip.bottom(); y += 3) {
            for (int x = clip.left(); x <= clip.right(); x += 3) {
                if (LandsOn(owner, window_->childAt(QPoint(x, y)))) return true;
            }
        }
        return false;
    }

    // The text drawn at ink (in the widget's coordinates) must lie inside the
    // room of every control holding it and under no other control.
    void CheckPlace(QWidget* widget, const QRect& ink, const QString& text) {
        // Stops at the first failing point, so each call adds at most one cut. The clip comes from
        // the owner, while the ink is mapped from the widget's own coordinates.
        QWidget* owner = PointOwner(widget);
        const QRect clip = ClipInWindow(owner, window_);
        for (const QPoint& point : SamplePoints(InWindow(widget, ink, window_))) {
            if (!clip.contains(point)) {
                Cut(widget, text,
                    QStringLiteral("runs past the edge of ") + PathOf(EdgeAt(owner, point, window_), window_) +
                        QStringLiteral(" at %1,%2").arg(point.x()).arg(point.y()));
                return;
            }
            const QWidget* found = window_->childAt(point);
            if (!LandsOn(owner, found)) {
                Cut(widget, text,
                    QStringLiteral("lies under ") + (found ? PathOf(found, window_) : NameOf(window_)) +
                        QStringLiteral(" at %1,%2").arg(point.x()).arg(point.y()));
                return;
            }
        }
    }

    void Check(QWidget* widget) {
        // The first cast that succeeds decides the check, so each widget gets at most one. Widgets
        // of none of these types are not checked.
        if (auto* label = qobject_cast<QLabel*>(widget)) return CheckLabel(label);
        if (auto* button = qobject_cast<xpcmdbutton*>(widget)) return CheckOwnButton(button);
        if (auto* box = qobject_cast<QelCheckBoxXP*>(widget)) return CheckWhole(box, box->Caption());
        if (auto* link = qobject_cast<HyperLink*>(widget)) return CheckWhole(link, link->Caption());
        if (auto* wrapping = qobject_cast<WrappingOption*>(widget)) return CheckWrappingOption(wrapping);
        if (qobject_cast<QRadioButton*>(widget) || qobject_cast<QCheckBox*>(widget))
            return CheckOption(static_cast<QAbstractButton*>(widget));
        if (auto* push = qobject_cast<QPushButton*>(widget)) return CheckPushButton(push);
        if (auto* tool = qobject_cast<QToolButton*>(widget)) return CheckToolButton(tool);
        if (auto* bar = qobject_cast<QToolBar*>(widget)) return CheckToolBar(bar);
        if (auto* frame = qobject_cast<QGroupBox*>(widget)) return CheckGroupBox(frame);
        if (auto* combo = qobject_cast<QComboBox*>(widget)) return CheckCombo(combo);
        if (auto* list = qobject_cast<ListView*>(widget)) return CheckList(list);
        if (auto* tree = qobject_cast<TreeView*>(widget)) return CheckTree(tree);
        if (auto* area = qobject_cast<QPlainTextEdit*>(widget)) return CheckTextArea(area);
    }

    void CheckLabel(QLabel* label) {
        // Labels showing a pixmap or movie have no text to measure.
        if (!label->pixmap().isNull() || label->movie()) return;
        QString text = label->text();
        // Rich text is measured as its plain text in the label's font. For example, "<b>Name</b>"
        // is measured as "Name".
        if (label->textFormat() != Qt::PlainText && Qt::mightBeRichText(text))
            text = QTextDocumentFragment::fromHtml(text).toPlainText();
        if (text.trimmed().isEmpty()) return;
        if (!OnShow(label, text)) return;
        // For example, 100 x 20 contents with a margin of 2 leave a room of 96 x 16.
        QRect room = label->contentsRect();
        const int margin = label->margin();
        room.adjust(margin, margin, -margin, -margin);
        int flags = int(label->alignment());
        if (label->wordWrap()) flags |= Qt::TextWordWrap;
        const LaidOutText laid = LayOut(text, label->font(), room, flags);
        // The size check comes first; the ink is placed only when the whole text fits.
        if (laid.needed.width() > room.width() || laid.needed.height() > room.height()) {
            Cut(label, text,
                QStringLiteral("needs ") + Size(laid.needed.width(), laid.needed.height()) + QStringLiteral(", has ") +
                    Size(room.width(), room.height()));
            return;
        }
        for (const QRect& line : laid.ink) {
            // Comparing the count before and after shows whether CheckPlace cut, and the label
            // stops at its first cut.
            const int before = int(cuts_.size());
            CheckPlace(label, line, text);
            if (cuts_.size() > before) return;
        }
    }

    void CheckOwnButton(xpcmdbutton* button) {
        const QString caption = button->Caption();
        if (caption.isEmpty()) return;
        if (!OnShow(button, caption)) return;
        const QFontMetrics metrics(button->labCaption->font());
        // The width needed is the caption width plus the rim on both sides, plus the picture width
        // and a 3 px gap when there is a picture. For example, a caption of 50 with a picture of
        // 16 gives 50 + 6 + 16 + 3 = 75, so a button 74 px wide is cut. Only the font height is
        // compared against the button's height.
        int needed = TextWidth(button->labCaption->font(), caption) + 2 * kButtonRim;
        if (!button->PictureNormal().isNull())
            needed += qRound(button->PictureNormal().deviceIndependentSize().width()) + 3;
        if (needed > button->width() || metrics.height() > button->height()) {
            Cut(button, caption,
                QStringLiteral("needs ") + Size(needed, metrics.height()) + QStringLiteral(" inside its rim, has ") +
                    Size(button->width(), button->height()));
            return;
        }
        // Centred one pixel right of the middle, the caption may still reach the rim.
        const QRect placed = button->labCaption->geometry();
        // In a button 75 px wide, the caption's geometry must span at most x 3 to 71.
        if (placed.left() < kButtonRim || placed.right() >= button->width() - kButtonRim) {
            Cut(button, caption,
                QStringLiteral("runs into its rim: drawn from x ") + QString::number(placed.left()) +
                    QStringLiteral(" to ") + QString::number(placed.right()) + QStringLiteral(" of ") +
                    QString::number(button->width()));
            return;
        }
        CheckPlace(button, placed, caption);
    }

    // Controls that fit themselves to their caption: the whole control must be on show.
    void CheckWhole(QWidget* control, const QString& caption) {
        // There is no measurement here; only the control's whole rectangle must be on show and
        // uncovered.
        if (caption.isEmpty()) return;
        if (!OnShow(control, caption)) return;
        CheckPlace(control, control->rect(), caption);
    }

    void CheckOption(QAbstractButton* option) {
        const QString caption = option->text();
        if (caption.isEmpty()) return;
        if (!OnShow(option, caption)) return;
        // The style's size hint covers the indicator and the caption. Only its width is compared,
        // and placement is checked over that width at the button's full height.
        const QSize needed = option->sizeHint();
        if (needed.width() > option->width()) {
            Cut(option, caption,
                QStringLiteral("needs ") + Size(needed.width(), needed.height()) + QStringLiteral(", has ") +
                    Size(option->width(), option->height()));
            return;
        }
        CheckPlace(option, QRect(0, 0, needed.width(), option->height()), caption);
    }

    void CheckWrappingOption(WrappingOption* option) {
        const QString caption = option->text();
        if (caption.isEmpty() || !OnShow(option, caption)) return;
        // The room and the flags come from the control itself, so the check measures the caption
        // as the control lays it out.
        const QRect room = option->CaptionRoom();
        const LaidOutText laid = LayOut(caption, option->font(), room, WrappingOption::kCaptionFlags);
        if (laid.needed.width() > room.width() || laid.needed.height() > room.height()) {
            Cut(option, caption,
                QStringLiteral("needs ") + Size(laid.needed.width(), laid.needed.height()) + QStringLiteral(", has ") +
                    Size(room.width(), room.height()));
            return;
        }
        for (const QRect& line : laid.ink) {
            const int before = int(cuts_.size());
            CheckPlace(option, line, caption);
            if (cuts_.size() > before) return;
        }
    }

    void CheckPushButton(QPushButton* button) {
        const QString caption = button->text();
        if (caption.isEmpty()) return;
        if (!OnShow(button, caption)) return;
        const QFontMetrics metrics(button->font());
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        // Only the caption's advance and the style's margin on each side count. For example, a
        // caption of 60 with a margin of 6 needs 72.
        const int needed = metrics.horizontalAdvance(caption) + 2 * margin;
        if (needed > button->width()) {
            Cut(button, caption,
                QStringLiteral("needs ") + QString::number(needed) + QStringLiteral(" px, has ") +
                    QString::number(button->width()));
            return;
        }
        CheckPlace(button, button->rect(), caption);
    }

    void CheckToolButton(QToolButton* button) {
        const QString caption = button->text();
        // Only tool buttons inside a toolbar are checked.
        if (caption.trimmed().isEmpty() || qobject_cast<QToolBar*>(button->parentWidget()) == nullptr) return;
        // The toolbar's extension arrow is left to CheckToolBar.
        if (button->objectName() == QLatin1String("qt_toolbar_ext_button")) return;
        if (!OnShow(button, caption)) return;
        const QSize needed = button->sizeHint();
        if (needed.width() > button->width()) {
            Cut(button, caption,
                QStringLiteral("needs ") + QString::number(needed.width()) + QStringLiteral(" px, has ") +
                    QString::number(button->width()));
            return;
        }
        CheckPlace(button, button->rect(), caption);
    }

    void CheckToolBar(QToolBar* bar) {
        auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        // Qt shows its extension arrow when the bar lacks room for some of its buttons. OnShow
        // gets no text because the finding names none.
        if (extension && extension->isVisible() && OnShow(bar, QString()))
            Cut(bar, QString(), QStringLiteral("hides buttons behind its extension arrow"));
    }

    void CheckGroupBox(QGroupBox* frame) {
        const QString title = frame->title();
        if (title.trimmed().isEmpty()) return;
        if (!OnShow(frame, title)) return;
        // The option is filled from the frame so that the style can return where it places the
        // title.
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = title;
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = frame->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (frame->isFlat()) option.features |= QStyleOptionFrame::Flat;
        if (frame->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
        QRect label = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        // Leading blanks make room for a control laid over the caption; only the words must show.
        const QFontMetrics metrics(frame->font());
        // Counts the leading whitespace by removing it from a copy and comparing lengths. For
        // example, "   Options" gives 3, so the ink starts after the advance of three blanks.
        // Trailing blanks are not counted, since only the trimmed words are measured.
        const int blanks =
            int(title.size() - QString(title).remove(QRegularExpression(QStringLiteral("^\\s+"))).size());
        const QString words = title.trimmed();
        const QRect ink(label.left() + metrics.horizontalAdvance(title.left(blanks)), label.top(),
                        metrics.horizontalAdvance(words), label.height());
        // Only the right end of the ink is compared with the frame's width.
        if (ink.right() >= frame->width()) {
            Cut(frame, title,
                QStringLiteral("needs ") + QString::number(ink.right() + 1) + QStringLiteral(" px, has ") +
                    QString::number(frame->width()));
            return;
        }
        CheckPlace(frame, ink, title);
    }

    void CheckCombo(QComboBox* combo) {
        // An empty combo shows no text.
        if (combo->count() == 0) return;
        if (!OnShow(combo, combo->currentText())) return;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.currentText = combo->currentText();
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        const QFontMetrics metrics(combo->font());
        // Every entry is measured against the edit field, not just the current one, and each entry
        // that is too wide gets its own cut.
        for (int i = 0; i < combo->count(); ++i) {
            const QString entry = combo->itemText(i);
            const int needed = metrics.horizontalAdvance(entry);
            if (needed > field.width()) {
                Cut(combo, entry,
                    QStringLiteral("needs ") + QString::number(needed) + QStringLiteral(" px, the box shows ") +
                        QString::number(field.width()));
            }
        }
        // Placement is still checked after width cuts, with the current text.
        CheckPlace(combo, field, combo->currentText());
    }

    void CheckList(ListView* list) {
        QHeaderView* header = list->header();
        if (!OnShow(list, QString())) return;
        if (!header->isHidden()) {
            const QFontMetrics metrics(header->font());
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int i = 0; i < header->count(); ++i) {
                // Hidden or zero-width columns draw no caption and are skipped.
                if (header->isSectionHidden(i) || header->sectionSize(i) == 0) continue;
                const QString caption = list->model()->headerData(i, Qt::Horizontal).toString();
                // For example, a caption of 80 with a margin of 4 needs 88, so a column of 85 is
                // cut.
                const int needed = metrics.horizontalAdvance(caption) + 2 * margin;
                if (needed > header->sectionSize(i)) {
                    Cut(list, caption,
                        QStringLiteral("column needs ") + QString::number(needed) + QStringLiteral(" px, has ") +
                            QString::number(header->sectionSize(i)));
                }
            }
        }
        // header->length() is the sum of the visible column widths. Any excess over the viewport
        // means horizontal scrolling, unless the list's objectName is listed in listsThatScroll.
        if (!options_.listsThatScroll.contains(list->objectName()) && header->length() > list->viewport()->width()) {
            Cut(list, QString(),
                QStringLiteral("columns take ") + QString::number(header->length()) +
                    QStringLiteral(" px of a view of ") + QString::number(list->viewport()->width()) +
                    QStringLiteral(": the list scrolls sideways"));
        }
    }

    void CheckTree(TreeView* tree) {
        if (!OnShow(tree, QString())) return;
        const int viewHeight = tree->viewport()->height();
        // Walks the rows in display order from the one at the viewport's top-left corner, stopping
        // at the first row that starts below the viewport.
        for (QModelIndex index = tree->indexAt(QPoint(1, 1)); index.isValid(); index = tree->indexBelow(index)) {
            const QRect place = tree->visualRect(index);
            if (place.top() >= viewHeight) break;
            const int needed = tree->sizeHintForIndex(index).width();
            if (needed > place.width()) {
                Cut(tree, index.data().toString(),
                    QStringLiteral("node needs ") + QString::number(needed) + QStringLiteral(" px, has ") +
                        QString::number(place.width()));
            }
        }
    }

    void CheckTextArea(QPlainTextEdit* area) {
        // Only read-only areas with text that is not blank are checked.
        if (!area->isReadOnly() || area->toPlainText().trimmed().isEmpty()) return;
        if (!OnShow(area, area->toPlainText())) return;
        // Any vertical scroll range means the text is taller than the view.
        if (area->verticalScrollBar()->maximum() > 0)
            Cut(area, area->toPlainText(), QStringLiteral("shows only part of its text (it scrolls)"));
    }

    QWidget* window_;
    // Held by reference, so the Walker must not outlive the options it was given.
    const TextFitOptions& options_;
    QList<CutText> cuts_;
};

} // namespace

QList<CutText> CutTexts(QWidget* window, const TextFitOptions& options) {
    // Runs pending events so that layouts and geometry are current before anything is measured.
    QApplication::processEvents();
    return Walker(window, options).Run();
}

std::string DescribeCutTexts(QWidget* window, const TextFitOptions& options) {
    QStringList lines;
    for (const CutText& cut : CutTexts(window, options)) {
        QString text = cut.text;
        // Newlines become "|" so that each finding stays on one line.
        text.replace(QLatin1Char('\n'), QStringLiteral("|"));
        lines << cut.where + QStringLiteral(" \"") + text + QStringLiteral("\": ") + cut.why;
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

// The room is the list's width less the frame on both sides and the width of a vertical scroll
// bar. The header's total must equal the room exactly, and each column must be within 2 px of its
// share. For example, with a room of 400 and twips {1440, 2880}, the shares are 133.3 and 266.7.
void ExpectColumnsShareTheView(ListView* list, const QList<int>& designTwips) {
    QApplication::processEvents();
    const QHeaderView* header = list->header();
    // On a count mismatch this returns from the helper before any indexing into designTwips.
    ASSERT_EQ(header->count(), designTwips.size());
    const int room =
        list->width() - 2 * list->frameWidth() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    EXPECT_EQ(header->length(), room);
    const double total = std::accumulate(designTwips.begin(), designTwips.end(), 0.0);
    for (int i = 0; i < header->count(); ++i)
        EXPECT_NEAR(header->sectionSize(i), room * designTwips[i] / total, 2.0) << "column " << i + 1;
}

qint64 DrawnInk(QWidget* widget) {
    // The widget is rendered offscreen and turned to greyscale so that each pixel has one value
    // from 0 to 255.
    const QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    std::array<qint64, 256> counts{};
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* line = picture.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x) ++counts[line[x]];
    }
    // The most common grey is taken as the background; on a tie, the darker grey wins because
    // max_element returns the first maximum.
    const int background = int(std::max_element(counts.begin(), counts.end()) - counts.begin());
    qint64 ink = 0;
    // For example, 90 pixels at 255 and 10 at 0 give a background of 255 and ink of 10 * 255 =
    // 2550.
    for (int grey = 0; grey < 256; ++grey) ink += counts[grey] * std::abs(grey - background);
    return ink;
}

} // namespace velkor::test
