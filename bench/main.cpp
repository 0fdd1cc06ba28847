// The engine benchmarks. Info lines of the engine log (scene loaded, ...) are
// kept off stderr so they do not break up the figures.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"

namespace {
[[maybe_unused]] const bool quiet_log =
    (engine::Log::set_stderr_level(engine::LogLevel::warning), true);
}  // namespace

BENCHMARK_MAIN();
