#pragma once
// The main of the benchmarks that need widgets: a QApplication on the
// offscreen platform around Google Benchmark's own run.

#include "ui/msgbox.h"

#include <QApplication>

#include <benchmark/benchmark.h>

inline int RunWidgetBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velkor::InstallMessageBoxSink();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
