// The kill-cam's work in every frame of a level, on the shipped GamePlay scene:
//
//   gameplay/kill_cam_tape   what the kill-cam adds to a frame (the process as
//                            the frame begins, the frame's line on the tape),
//                            with a key and a mouse move every frame, in a level
//                            played after a first one as long; counters:
//                            allocations a frame (the goal: none) and the
//                            tape's bytes a frame
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "app/kill_cam.h"
#include "engine/data/scenes.h"
#include "engine/scene/world.h"
#include "engine/settings/stored_settings.h"

namespace {

constexpr float frame_delta = 1.0f / 60.0f;

void BM_KillCamTape(benchmark::State& state) {
    engine::stored_settings().open_scratch(engine::stored_settings());
    auto world = std::make_unique<engine::World>();
    world->assets_dir = FIRETEAM_ASSETS;
    engine::scenes(*world).load_scene_now("splash");
    app::KillCam& cam = app::KillCam::attach(*world, false);
    engine::scenes(*world).load_scene("GamePlay");
    world->step_frames(120, frame_delta);

    namespace input = platform::input;
    input::Input& in = input::Input::instance();
    std::vector<input::Input::Event> events(2);
    events[0].kind = input::Input::Event::Kind::key;
    events[0].key = input::Key::W;
    events[1].kind = input::Input::Event::Kind::mouse_motion;
    events[1].v = {3.5f, -1.25f};
    // A first level as long as the one measured grows the tape's pool; the
    // level is then played again (the pool kept) and that one is measured.
    for (int i = 0; i < 100000; ++i) {
        cam.before_latch(in);
        cam.latched(events);
    }
    engine::scenes(*world).load_scene("GamePlay");
    world->step_frames(2, frame_delta);
    const size_t bytes_before = cam.tape().bytes(), frames_before = cam.tape().frames();
    uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        events[0].down = !events[0].down;
        cam.before_latch(in);
        cam.latched(events);
        allocations += scope.count();
        ++frames;
    }
    const double n = double(frames > 0 ? frames : 1);
    state.counters["allocs_per_frame"] = double(allocations) / n;
    state.counters["tape_bytes_per_frame"] = double(cam.tape().bytes() - bytes_before) /
                                             double(std::max<size_t>(1, cam.tape().frames() - frames_before));
    world.reset();
}
BENCHMARK(BM_KillCamTape)->Name("gameplay/kill_cam_tape")->Iterations(100000);

}  // namespace
