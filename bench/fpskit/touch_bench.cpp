// The on-screen controls as the player's input reads them every frame: a
// stick, a look pad and nine buttons, the nine buttons' states read by the
// slots their names were resolved to once, against the same reads by name.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/scene/world.h"
#include "platform/input/touch_controls.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::input::TouchButton;
using platform::input::TouchControls;

const char* const names[] = {"fire", "reload", "jump", "crouch", "switch", "knife", "menu", "autofire", "pause"};

void BM_TouchReads(benchmark::State& state) {
    engine::World world;
    auto& canvas = world.create_object("Controls");
    canvas.add_component<platform::input::TouchStick>();
    canvas.add_component<platform::input::TouchLookPad>();
    for (const char* name : names) {
        auto& o = world.create_object(std::string("Button ") + name);
        o.transform().set_parent(&canvas.transform());
        // Inactive while the component is added and named, so the button becomes active with its
        // real name and not the default one.
        o.set_active(false);
        o.add_component<TouchButton>().button = name;
        o.set_active(true);
    }
    auto& touch = world.service<TouchControls>();
    int slots[9];
    // Resolved after the buttons exist, in the order of the names, so slot i and name i mean the
    // same button in both loops.
    for (int i = 0; i < 9; ++i) slots[i] = touch.button_slot(names[i]);
    // Many rounds per clock reading, so the cost of reading the clock is spread thin.
    const int64_t rounds = 4096;
    double by_slot = 0, by_name = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int64_t r = 0; r < rounds; ++r) {
            bool any = false;
            // The single | does not short-circuit, so a round makes all 18 button reads whatever
            // is pressed.
            for (int s : slots) any |= touch.button_held(s) | touch.button_down(s);
            benchmark::DoNotOptimize(any);
            benchmark::DoNotOptimize(touch.stick());
            benchmark::DoNotOptimize(touch.look_delta());
        }
        by_slot += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        // The same round with names in place of slots. Stick and look pad are read here too, so
        // the two counters differ only by how the buttons are reached.
        for (int64_t r = 0; r < rounds; ++r) {
            bool any = false;
            for (const char* n : names) any |= touch.button_held(n) | touch.button_down(n);
            benchmark::DoNotOptimize(any);
            benchmark::DoNotOptimize(touch.stick());
            benchmark::DoNotOptimize(touch.look_delta());
        }
        by_name += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // Counts rounds, not single button reads: 4096 rounds taking 0.4096 ms give 100 ns for a whole
    // frame's worth of reads.
    const double reads = double(state.iterations()) * double(rounds);
    state.counters["slot_ns"] = by_slot / reads * 1e9;
    state.counters["name_ns"] = by_name / reads * 1e9;
}
BENCHMARK(BM_TouchReads)->Name("touch/frame_reads_9_buttons");

}  // namespace
