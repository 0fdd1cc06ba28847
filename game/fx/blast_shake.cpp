#include "game/fx/blast_shake.h"

#include "engine/data/registry.h"
#include "engine/scene/world.h"
#include "game/fx/shakecamera.h"

namespace game {

ENGINE_TYPE(BlastShake, "BlastShake") {}

void BlastShake::on_enabled() {
    world().require("camerashake").require_component<shakecamera>().shakecamerafor = true;
}

}  // namespace game
