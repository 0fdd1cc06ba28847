// Heap allocations of the frame loop's due save: a kill changes the coins, and the
// save made kSaveDelay later writes the whole store. Once the store has been written
// at its size, such a save allocates nothing; a save that allocates fails the benchmark.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <thread>

#include "alloc_counter.h"
#include "engine/settings/stored_settings.h"

namespace {

void BM_DueSaveAllocations(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "fireteam-save-bench";
    std::filesystem::create_directories(dir);
    engine::StoredSettings store;
    store.open_fresh((dir / "settings.json").string());
    store.set_flush(false);
    // A store of the game's sort: options, progress and a name.
    for (int i = 0; i < 24; ++i) store.set_float("options.setting_number_" + std::to_string(i), 0.5f);
    store.set_string("player.name", "a player with a long name");
    store.set_int("progress.coins", 0);
    if (!store.save()) state.SkipWithError("the store cannot be written");
    uint64_t allocations = 0;
    int coins = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.set_int("progress.coins", ++coins);
        std::this_thread::sleep_for(engine::StoredSettings::kSaveDelay);
        state.ResumeTiming();
        bench::AllocationScope scope;
        if (!store.save_if_due() || store.dirty()) state.SkipWithError("the due save did not write");
        allocations += scope.count();
    }
    state.counters["allocations_per_save"] = double(allocations) / double(state.iterations());
    if (allocations) {
        const std::string error = "a due save allocated (" +
                                  std::to_string(allocations / state.iterations()) + " per save)";
        state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_DueSaveAllocations)->Name("settings/due_save_allocations")->Iterations(3);

}  // namespace
