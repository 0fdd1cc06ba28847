#pragma once
// TankExample (sample): a turret that aims at the player, carries a Point
// marker and every few seconds raises a damage indicator pointing at itself.
// Each frame draws a whole number from `_range` - 10 to `_range` - 1; the
// turret fires once the time since its last shot reaches the draw.
//
// Scene data: {"type": "TankExample", "fields": {"_tankTower": "Tank/Tower",
//   "_player": "Player", "_range": 12}}
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Transform;
}

namespace Vektra {

class TankExample : public engine::Behaviour {
public:
    void on_before_first_frame() override;
    void on_frame() override;

    struct Fields;

private:
    engine::Ref<engine::Transform> _tankTower;
    engine::Ref<engine::Transform> _player;
    int _range = 0;  // seconds, the upper end of the firing interval

public:
    float timeToShoot = 0;  // seconds since the last shot
};

}  // namespace Vektra
