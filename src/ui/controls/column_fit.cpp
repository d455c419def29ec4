/*
 * Fits a list's columns to its view width and refits on every resize. A fitter object is parented
 * to the list and filters its events, so it lives as long as the list. Each column's share is in
 * proportion to the width it had when fitting began, never below its caption's room. Widths are
 * worked out in pixels and set as pixels times 15.
 */
#include "ui/controls/column_fit.h"

#include "ui/controls/listview.h"
#include "ui/text_room.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>
#include <numeric>
#include <vector>

namespace velkor {
namespace {

class ColumnFitter : public QObject {
public:
    ColumnFitter(ListView* list, int stretchColumn) : QObject(list), list_(list), stretch_(stretchColumn) {
        // Weights are read once, here; later width changes do not alter the shares. The floor of 1
        // keeps a zero-width column in the sharing.
        for (int i = 1; i <= list->ColumnCount(); ++i) weights_.push_back(std::max(list->ColumnWidth(i), 1));
        list->installEventFilter(this);
        Fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_ && event->type() == QEvent::Resize) Fit();
        // Returning false lets the resize still reach the list itself.
        return false;
    }

private:
    // The view's width with room for a vertical scroll bar.
    int Room() const {
        const int bar = list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
        return std::max(list_->width() - 2 * list_->frameWidth() - bar, 0);
    }

    int CaptionRoom(int column) const {
        const QHeaderView* header = list_->header();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // The header's margin on both sides plus two pixels of slack.
        return TextWidth(header->font(), list_->Column(column).text) + 2 * margin + 2;
    }

    void Fit() {
        const int count = static_cast<int>(weights_.size());
        // If columns were added or removed after construction, the stored weights no longer match,
        // so nothing is fitted.
        if (count == 0 || count != list_->ColumnCount()) return;
        const int room = Room();
        std::vector<int> widths(static_cast<size_t>(count));
        std::vector<bool> fixed(static_cast<size_t>(count), false);
        if (stretch_ >= 1 && stretch_ <= count) {
            // Every other column keeps its own width: only the stretch column shares.
            for (int i = 0; i < count; ++i) {
                if (i + 1 == stretch_) continue;
                // The weight divided by 15 turns the given width back into pixels.
                widths[i] = std::max(weights_[i] / 15, CaptionRoom(i + 1));
                fixed[i] = true;
            }
        }
        // Columns whose share is below their caption's room take that room;
        // the others share what is left, until every share holds its caption.
        for (bool changed = true; changed;) {
            changed = false;
            int left = room;
            long long weight = 0;
            for (int i = 0; i < count; ++i) {
                if (fixed[i])
                    left -= widths[i];
                else
                    weight += weights_[i];
            }
            for (int i = 0; i < count; ++i) {
                if (fixed[i]) continue;
                widths[i] =
                    weight > 0 ? static_cast<int>(static_cast<long long>(std::max(left, 0)) * weights_[i] / weight) : 0;
                // With 300 pixels and weights 1500 and 4500, shares are 75 and 225; a 100-pixel
                // caption pins the first at 100, and the next pass gives the second 200.
                if (widths[i] < CaptionRoom(i + 1)) {
                    widths[i] = CaptionRoom(i + 1);
                    fixed[i] = true;
                    changed = true;
                }
            }
        }
        // What rounding leaves goes to the stretch column, or the last one.
        const int used = std::accumulate(widths.begin(), widths.end(), 0);
        const size_t rest = stretch_ >= 1 && stretch_ <= count ? static_cast<size_t>(stretch_ - 1) : widths.size() - 1;
        // Each share is rounded down, so a few pixels may be left over.
        if (used < room) widths[rest] += room - used;
        for (int i = 0; i < count; ++i) list_->SetColumnWidth(i + 1, widths[i] * 15);
    }

    ListView* list_;
    int stretch_;
    std::vector<int> weights_;
};

} // namespace

void FitColumnsToView(ListView* list, int stretchColumn) {
    if (list) new ColumnFitter(list, stretchColumn);
}

} // namespace velkor
