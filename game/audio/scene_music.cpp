/*
 * Hands the scene's clip name to the sound manager once, before the first frame; an empty name
 * makes no request.
 */
#include "game/audio/scene_music.h"

#include "engine/data/registry.h"
#include "platform/sound/sound_manager.h"

namespace game {
ENGINE_TYPE(game::SceneMusic, "SceneMusic") {
    t.field("clip", &game::SceneMusic::clip);
}
}  // namespace game

namespace game {

void SceneMusic::on_before_first_frame() {
    if (!clip.empty()) platform::sound::SoundManager::instance().play_music(clip);
}

}  // namespace game
