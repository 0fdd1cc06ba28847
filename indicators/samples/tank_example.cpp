/*
 * Aims the tower at the player every frame and adds up the time since the last shot, which is
 * compared with a random number of seconds. A shot is a Damage indicator requested from the
 * register, after which the count restarts. The Point marker is requested once, before the first
 * frame.
 */
#include "indicators/samples/tank_example.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/random.h"
#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "indicators/internal/register_access.h"

namespace Vektra {

struct TankExample::Fields {
    static constexpr auto tower = &TankExample::_tankTower;
    static constexpr auto player = &TankExample::_player;
    static constexpr auto range = &TankExample::_range;
};

}  // namespace Vektra

namespace Vektra {
ENGINE_TYPE(Vektra::TankExample, "TankExample") {
    using T = Vektra::TankExample;
    t.field("_tankTower", T::Fields::tower);
    t.field("_player", T::Fields::player);
    t.field("_range", T::Fields::range);
    t.field("timeToShoot", &T::timeToShoot);
}
}  // namespace Vektra

namespace Vektra {

void TankExample::on_before_first_frame() {
    require_register().CreateDirectionIndicator(&_tankTower.require(),
                                                DirectionIndicatorType::Point);
}

void TankExample::on_frame() {
    engine::Transform& tower = _tankTower.require();
    tower.look_at(_player.require().position(), engine::Vec3::up());
    timeToShoot += world().time.delta;
    // Whole seconds from _range - 10 to _range - 1, drawn afresh every frame.
    constexpr int64_t lo_limit = std::numeric_limits<int>::min();
    // The subtraction is done in 64 bits and then limited, so a _range close to the smallest int
    // cannot overflow. A _range of 12 gives a low of 2.
    int low = int(std::max<int64_t>(int64_t(_range) - 10, lo_limit));
    int draw = engine::random().range(low, _range);
    // With a _range of 12 the draws run from 2 to 11: no shot comes before 2 seconds, and at 11
    // seconds every possible draw is reached.
    if (timeToShoot >= float(draw)) {
        require_register().CreateDirectionIndicator(&tower, DirectionIndicatorType::Damage);
        timeToShoot = 0;
    }
}

}  // namespace Vektra
