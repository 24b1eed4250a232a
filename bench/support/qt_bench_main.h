#pragma once

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace vextil::bench {

enum class UnknownArguments { Ignore, Refuse };

// Runs the registered benchmarks inside a headless QApplication, for benchmarks that need
// widgets. With Refuse, arguments neither Qt nor Google Benchmark took end the run with 1.
inline int runQtBenchmarks(int argc, char** argv,
                           UnknownArguments unknown = UnknownArguments::Ignore) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // An editor window keeps its recovery copies there: not in the user's folder.
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (unknown == UnknownArguments::Refuse && benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace vextil::bench
