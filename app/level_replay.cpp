#include "app/level_replay.h"

#include "engine/core/random.h"
#include "engine/data/scenes.h"
#include "tweens/behaviour_manager.h"

namespace app {

LevelReplay::LevelReplay(const LevelStart& start, const std::string& tape)
    : process_(start.moment, start.settings), input_(tape, "the level's tape") {
    process_.input().set_tap(&input_);
    ReplayProcess::Scope in(process_);
    world_ = std::make_unique<engine::World>();
    world_->assets_dir = start.assets_dir;
    world_->time = start.moment.time;
    world_->set_fixed_accumulator(start.moment.fixed_accumulator);
    // The tweens' dispatcher outlives scenes: up live, it is made here as it
    // makes itself, before the level comes in.
    if (start.moment.tween_manager) {
        engine::World::Scope current(*world_);
        world_->create_object("BehaviourManager").add_component<Flen::BehaviourManager>();
    }
    // So does the indicators' register, with the scene object it came in on:
    // up live, an earlier level brought it, and the level's own goes as it
    // comes in. The level is put in once here so its register stays, as it
    // did live; loading a scene draws nothing from the random source.
    if (start.moment.direction_register) {
        engine::World::Scope current(*world_);
        const engine::Random before = engine::random();
        engine::scenes(*world_).load_scene_now(start.scene);
        engine::random() = before;
    }
    engine::scenes(*world_).load_scene(start.scene);
    watch_ = std::make_unique<DeathWatch>(*world_);
    input_.start(*world_);
}

LevelReplay::~LevelReplay() {
    // The world goes inside the replay's process: its packages see it end.
    ReplayProcess::Scope in(process_);
    watch_.reset();
    world_.reset();
}

bool LevelReplay::step() {
    float dt = 0;
    if (!input_.next_delta(dt)) return false;
    ReplayProcess::Scope in(process_);
    world_->step_frame(dt);
    return true;
}

bool LevelReplay::play_to_death() {
    while (!watch_->died())
        if (!step()) return false;
    return true;
}

}  // namespace app
