// The main of every benchmark binary: its layers are installed first, and the
// engine log's info lines (scene loaded, ...) are kept off stderr so they do
// not break up the figures.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "support/layers.h"

int main(int argc, char** argv) {
    engine::Log::set_stderr_level(engine::LogLevel::warning);
    engine::testing::install_layers();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
