/*
 * Raises the shake request flag on enabling, unless the main camera is too far away.
 */
#include "game/fx/blast_shake.h"

#include "engine/data/registry.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "game/fx/shakecamera.h"

namespace game {

ENGINE_TYPE(BlastShake, "BlastShake") { t.field("within", &BlastShake::within); }

void BlastShake::on_enabled() {
    // Without a main camera the distance test is skipped and the shake goes ahead.
    if (within > 0)
        if (const engine::Camera* cam = engine::Camera::main())
            if (engine::length(cam->transform().position() - transform().position()) > within) return;
    world().require("camerashake").require_component<shakecamera>().shakecamerafor = true;
}

}  // namespace game
