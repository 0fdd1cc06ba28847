#pragma once
// DeathWatch follows the level of a world, the live one and a replay's alike:
// the frame the level came in, and the player's death in it — the frame, the
// fighter that dealt the killing hit, where the shot came from and struck, and
// the world's hash (world_hash) at the end of that frame. Both sides run the
// same code at the same points of the frame (the scene stage, the player's hit,
// the end stage), so their deaths compare.
#include <cstdint>
#include <string>

#include "engine/core/math/vec.h"
#include "engine/scene/ref.h"
#include "engine/scene/world.h"
#include "platform/fpskit/player/fps_player.h"

namespace app {

struct Death {
    int64_t frame = 0;      // of the level; 1 is the frame it came in
    std::string killer;     // the path of the fighter that fired; empty: none did
    engine::Vec3 shot_from{}, shot_to{};
    uint64_t hash = 0;
    double seconds = 0;     // real seconds of the level at the end of the death frame

    bool same_as(const Death& o) const { return frame == o.frame && killer == o.killer && hash == o.hash; }
    std::string text() const;
};

class DeathWatch {
public:
    explicit DeathWatch(engine::World& world);
    ~DeathWatch();
    DeathWatch(const DeathWatch&) = delete;
    DeathWatch& operator=(const DeathWatch&) = delete;

    // A level (the gameplay scene) is in play.
    bool in_level() const { return in_level_; }
    // Scene loads so far when the level came in (Scenes::loads()).
    uint64_t level_load() const { return level_load_; }
    int64_t first_frame() const { return first_frame_; }
    int level() const { return level_; }
    // Frames of the level so far (1 in the frame it came in).
    int64_t level_frame() const { return world_.time.frame_count - first_frame_ + 1; }
    // Real seconds of the level so far.
    double level_seconds() const { return world_.time.unscaled_time - first_seconds_; }
    bool died() const { return died_; }
    const Death& death() const { return death_; }
    // The killer's object in this world (none when none fired or it is gone).
    engine::SceneObject* killer() const { return killer_.get(); }
    fpskit::FpsPlayer* player() const { return player_.get(); }

private:
    void scene_stage();
    void hit(const fpskit::Hit& hit);
    void end_stage();

    engine::World& world_;
    engine::CallbackList<>::Id scene_hook_ = 0, end_hook_ = 0;
    uint64_t loads_seen_ = 0;
    bool in_level_ = false;
    uint64_t level_load_ = 0;
    int64_t first_frame_ = 0;
    double first_seconds_ = 0;
    int level_ = 0;
    int coins_before_ = 0;
    engine::Ref<fpskit::FpsPlayer> player_;
    engine::CallbackList<const fpskit::Hit&>::Id hit_hook_ = 0;
    bool dying_ = false, died_ = false;
    Death death_;
    engine::Ref<engine::SceneObject> killer_;
};

}  // namespace app
