/*
 * Walks an object tree and throws at the first CharacterDamage that reports its death to the
 * LevelHandler from an object that is not a fighter. check_fighter_wiring tests an object's own
 * components, then calls itself for each child.
 */
#include "app/fighter_wiring.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/types/data_error.h"
#include "engine/types/type_info.h"
#include "platform/fpskit/ai/soldier.h"
#include "platform/fpskit/damage/character_damage.h"
#include "platform/fpskit/player/fps_player.h"

namespace app {
namespace {

bool is_fighter(const engine::SceneObject& o) {
    return o.get_component<fpskit::Soldier>() || o.get_component<fpskit::FpsPlayer>();
}

const engine::SceneEventCall* controller_call(const fpskit::CharacterDamage& d) {
    // Matched by type name, so the game's class is not needed here. A call without a type is
    // passed over.
    for (const engine::SceneEventCall& c : d.onDie.calls)
        if (c.type && c.type->name() == "LevelHandler") return &c;
    return nullptr;
}

}  // namespace

void check_fighter_wiring(const engine::SceneObject& root, const std::string& file) {
    for (const auto& comp : root.components()) {
        auto* d = dynamic_cast<const fpskit::CharacterDamage*>(comp.get());
        // Fighters are skipped, but their children are still visited below, where each object is
        // judged by its own components.
        if (!d || is_fighter(root)) continue;
        // The operation can be null, in which case the message shows "?" for its name.
        if (const engine::SceneEventCall* c = controller_call(*d))
            throw engine::DataError(file + ": \"" + root.path() + "\": its CharacterDamage reports " +
                                    "its death to LevelHandler." +
                                    (c->operation ? c->operation->name : std::string("?")) +
                                    ", but it is not a fighter (no Soldier, not the player)");
    }
    for (const engine::Transform* child : root.transform().children())
        check_fighter_wiring(child->object(), file);
}

}  // namespace app
