#pragma once
// GrenadeLabel: the player's grenades on the HUD ("Grenades : 2"), on an object
// with a Label, in the ammo label's style. Rewritten only when the count changes.
//
// Scene data: {"type": "GrenadeLabel", "fields": {"thrower": "Player"}}
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "platform/fpskit/grenades/grenade_thrower.h"

namespace fpskit {

class GrenadeLabel : public engine::Behaviour {
public:
    engine::Ref<GrenadeThrower> thrower;

    void on_enabled() override { shown_ = -1; }
    void on_frame() override;

private:
    int shown_ = -1;
};

}  // namespace fpskit
