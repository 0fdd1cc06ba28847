#pragma once
#include <string_view>

namespace game {
// Plays an interface sound once by name through the sound manager (not paused
// by the game's pause; silent while sound is muted).
void play_interface_sound(std::string_view name);
}  // namespace game
