// Per-frame cost of 1,000 live direction indicators (border arrows with
// distance scaling, 3D circle pointers and point markers in equal parts) around
// a turning camera. Reports the heap allocations of the measured frames, which
// must be none in steady state.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "alloc_counter.h"
#include "engine/animation/animation_player.h"
#include "engine/core/screen.h"
#include "engine/data/scenes.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "indicators/border_direction_indicator.h"
#include "indicators/circle_direction_indicator.h"
#include "indicators/direction_register.h"
#include "indicators/point_direction_indicator.h"

namespace {

using Vektra::DirectionIndicatorType;

constexpr float frame_delta = 1.0f / 60.0f;
constexpr int indicators = 1'000;
constexpr int warm_up_frames = 120;

// Builds one template in the world and files it in the register under its type, so
// reg.directionIndicators must already be long enough for that index. The returned reference lets
// the caller set fields that belong to one kind of indicator.
template <typename T>
T& make_template(engine::World& world, Vektra::DirectionRegister& reg,
                 DirectionIndicatorType type) {
    engine::SceneObject& o = world.create_template("Template");
    o.add_component<engine::RectTransform>();
    o.add_component<engine::Image>();
    auto& player = o.add_component<engine::AnimationPlayer>();
    player.play_automatically = false;
    // At 60 frames a second a quarter-second clip spans 15 frames, far less than the 120 warm-up
    // frames.
    player.clips.push_back({"ShowDiractionIndicator", 0.25f, false, {}});
    player.clips.push_back({"HideDiractionIndicator", 0.25f, false, {}});
    T& indicator = o.add_component<T>();
    indicator.IndicatorType = type;
    reg.directionIndicators[size_t(type)] = &o;
    return indicator;
}

void BM_LiveIndicatorsFrame(benchmark::State& state) {
    // A fixed screen size gives every run the same border and aspect ratio to work with.
    engine::screen() = {1280, 720};
    engine::World world;
    engine::scenes(world).load_scene_text(R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera"}]},
        {"name": "Player", "tag": "Player"},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Register", "components": [
                {"type": "RectTransform", "fields": {"anchor_min": [0, 0], "anchor_max": [1, 1],
                                                     "size_delta": [0, 0]}},
                {"type": "DirectionRegister", "fields": {"_playerCamera": "Camera",
                                                         "_player": "Player"}}]}]}]})",
                          "indicator bench");
    engine::SceneObject& cam_object = *world.find("Camera");
    // The instance is dereferenced unchecked, so the scene text above has to be loaded first: it
    // holds the DirectionRegister.
    auto& reg = *Vektra::DirectionRegister::Instance();
    // One slot for each type, made before make_template writes into them by index.
    reg.directionIndicators.resize(Vektra::direction_indicator_type_count);

    auto& border =
        make_template<Vektra::BorderDirectionIndicator>(world, reg, DirectionIndicatorType::Target);
    // The templates are finished here, ahead of the loop that asks the register for indicators.
    border._arrowOffset = 40;
    border._isScale = true;
    auto& circle = make_template<Vektra::CircleDirectionIndicator>(
        world, reg, DirectionIndicatorType::Target2D);
    circle._dimensionTracking = Vektra::CircleDirectionIndicator::Dimensions::_3D;
    make_template<Vektra::PointDirectionIndicator>(world, reg, DirectionIndicatorType::Point);

    const DirectionIndicatorType kinds[] = {DirectionIndicatorType::Target,
                                            DirectionIndicatorType::Target2D,
                                            DirectionIndicatorType::Point};
    // Targets spiral around the origin, about 17 to a turn, at radii 5 to 54 and heights -3 to 3.
    // Target 52, for example, gets radius 5 + 2 = 7, height 3 - 3 = 0 and kind 52 % 3 = 1,
    // Target2D. Over 1,000 targets the kinds split 334, 333 and 333.
    for (int i = 0; i < indicators; ++i) {
        float a = float(i) * 0.37f;
        engine::SceneObject& target = world.create_object("Target" + std::to_string(i));
        target.transform().set_position({std::cos(a) * (5.0f + float(i % 50)), float(i % 7) - 3.0f,
                                         std::sin(a) * (5.0f + float(i % 50))});
        reg.CreateDirectionIndicator(&target.transform(), kinds[i % 3]);
    }

    float yaw = 0;
    // 120 frames of 3 degrees make one full turn, so the camera has faced every direction before
    // counting starts.
    for (int i = 0; i < warm_up_frames; ++i) {
        yaw += 3.0f;
        cam_object.transform().set_euler_angles({0, yaw, 0});
        world.step_frame(frame_delta);
    }
    // Opened only after the warm-up, so that building the scene and the indicators stays out of
    // the count.
    bench::AllocationScope allocations;
    int64_t frames = 0;
    for (auto _ : state) {
        // The yaw carries on from the warm-up, so the view turns on without a jump.
        yaw += 3.0f;
        cam_object.transform().set_euler_angles({0, yaw, 0});
        world.step_frame(frame_delta);
        ++frames;
    }
    // An average, so rare allocations still show: 5 in 1,000 frames read as 0.005. With no frames
    // run the divisor is 1.
    state.counters["allocations_per_frame"] =
        benchmark::Counter(double(allocations.count()) / double(frames ? frames : 1));
    state.counters["indicators"] = indicators;
}
BENCHMARK(BM_LiveIndicatorsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
