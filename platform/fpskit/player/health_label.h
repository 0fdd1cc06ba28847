#pragma once
// HealthLabel: the player's hit points on the HUD ("HP 100"), on an object with
// a Label. The text is rewritten only when the whole number shown changes, and
// turns red under a quarter of the player's full hit points.
//
// Scene data: {"type": "HealthLabel", "fields": {"player": "Player"}}
#include <string>

#include "engine/core/math/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "platform/fpskit/player/fps_player.h"

namespace fpskit {

class HealthLabel : public engine::Behaviour {
public:
    engine::Ref<FpsPlayer> player;
    engine::Color healthy{0.6f, 1.0f, 0.6f, 1.0f};
    engine::Color low{1.0f, 0.35f, 0.3f, 1.0f};

    void on_enabled() override { shown_ = -1; }
    void on_frame() override;

private:
    int shown_ = -1;
};

}  // namespace fpskit
