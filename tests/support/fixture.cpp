/*
 * Builds the world every WorldTest runs in, loads scenes into it, finds objects by path and
 * searches the captured log for faults. Assets come from the source tree, so tests run from any
 * working directory.
 */
#include "support/fixture.h"
#include "engine/data/scenes.h"

#include <algorithm>

namespace engine::testing {

WorldTest::WorldTest() {
    Log::set_stderr_level(LogLevel::warning);
    world = std::make_unique<World>();
    world->assets_dir = std::string(FIRETEAM_SOURCE_DIR) + "/assets";
}

WorldTest::~WorldTest() { world.reset(); }

void WorldTest::load_text(std::string_view json) { engine::scenes(*world).load_scene_text(json, "test scene"); }

void WorldTest::load_scene(std::string_view name) { engine::scenes(*world).load_scene_now(name); }

SceneObject& WorldTest::object(std::string_view path) {
    SceneObject* o = world->find_path(path);
    if (!o) {
        // The return type is a reference, so a missing object must throw after recording the
        // failure.
        ADD_FAILURE() << "no object at \"" << path << "\"";
        throw std::runtime_error("missing object in test");
    }
    return *o;
}

bool WorldTest::logged_fault() const {
    return std::any_of(log.lines().begin(), log.lines().end(),
                       [](const LogLine& l) { return l.level == LogLevel::fault; });
}

}  // namespace engine::testing
