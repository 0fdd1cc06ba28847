/*
 * Copies the progress text found on the current level's object into a label whenever this
 * component is enabled.
 */
#include "game/ui/objective_label.h"

#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"
#include "game/missions/level_handler.h"

namespace game {
ENGINE_TYPE(game::ObjectiveText, "ObjectiveText") {
    t.field("progress", &game::ObjectiveText::progress);
}
}  // namespace game

namespace game {
ENGINE_TYPE(game::ObjectiveLabel, "ObjectiveLabel") {
    t.field("label", &game::ObjectiveLabel::label);
}
}  // namespace game

namespace game {

void ObjectiveLabel::on_enabled() {
    const LevelHandler* level = LevelHandler::_instance.get();
    const ObjectiveText* text = level ? level->object().get_component<ObjectiveText>() : nullptr;
    // The label reference is required only past this point, so a level with nothing to say never
    // touches it.
    if (!text || text->progress.empty()) return;
    label.require().text = text->progress;
}

}  // namespace game
