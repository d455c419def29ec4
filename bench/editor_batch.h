#pragma once
// "Perform on all items" of an editor window run over and over: one
// statistic raised and lowered by 10 % in turn, so the values stay in range.

#include "editors/world/editor_window.h"
#include "ui/controls/text_box.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include <benchmark/benchmark.h>

namespace velkor::bench {

template <typename Editor>
void BatchAllRows(benchmark::State& state, Editor& editor, int statistic, void (Editor::*performOnAll)()) {
    editor.cboBatchType->setCurrentIndex(statistic);
    editor.txtBatchValue->SetText(QStringLiteral("10"));
    int direction = 0;
    for (auto _ : state) {
        editor.cboBatchDirection->setCurrentIndex(direction);
        direction = 1 - direction;
        (editor.*performOnAll)();
        if (editor.labStatus->text().startsWith(QStringLiteral("Batch Error"))) state.SkipWithError("overflow");
        // What the run left for the view to draw.
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace velkor::bench
