#pragma once
// SoundControl: the sound manager's operations for interface controls and scene
// events (sliders change volumes, toggles flip mutes, buttons play sounds).
#include <string>

#include "engine/scene/component.h"

namespace platform::sound {

class SoundControl : public engine::Component {
public:
    void change_sound_volume(float volume);
    void change_music_volume(float volume);
    void toggle_music_mute();
    void toggle_sound_mute();
    // A pausable sound.
    void play_sound(const std::string& name);
    // A sound that keeps playing while the game is paused.
    void play_interface_sound(const std::string& name);
    void play_music(const std::string& name);
    void stop_music();
};

}  // namespace platform::sound
