#pragma once
// The test fixture: a fresh world with the log captured, scenes loaded from a
// string or a file, frames and seconds stepped, objects and components found.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/scene/world.h"

namespace engine::testing {

class WorldTest : public ::testing::Test {
protected:
    WorldTest();
    ~WorldTest() override;

    static constexpr float frame_time = 1.0f / 60.0f;

    // Loads scene JSON text as the current scene.
    void load_text(std::string_view json);
    // Loads assets/scenes/<name>.json from `assets` (default: the repository's assets).
    void load_scene(std::string_view name);
    void step(int frames = 1) { world->step_frames(frames, frame_time); }
    void step_seconds(double seconds) { world->step_seconds(seconds, frame_time); }

    // An object by scene path ("Canvas/Panel"), including inactive ones; fails the test if missing.
    SceneObject& object(std::string_view path);
    template <typename T>
    T& component(std::string_view path) {
        T* c = object(path).get_component<T>();
        if (!c) ADD_FAILURE() << "\"" << path << "\" has no such component";
        return *c;
    }
    bool logged(std::string_view text) const { return log.contains(text); }
    size_t logged_count(std::string_view text) const { return log.count(text); }
    bool logged_fault() const;

    LogCapture log;
    std::unique_ptr<World> world;
};

// A fixture that adds the component types a test file describes for itself
// (ENGINE_TYPE next to the test's classes) before its tests load them.
template <typename Base, typename... Types>
class WithTypes : public Base {
protected:
    WithTypes() { (add_type<Types>(), ...); }
};

}  // namespace engine::testing
