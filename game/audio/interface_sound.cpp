/*
 * Forwards the name to the shared sound manager and keeps nothing.
 */
#include "game/audio/interface_sound.h"

#include "platform/sound/sound_manager.h"

namespace game {
void play_interface_sound(std::string_view name) {
    platform::sound::SoundManager::instance().play_interface_sound(name);
}
}  // namespace game
