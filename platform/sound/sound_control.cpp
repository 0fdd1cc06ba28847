/*
 * Passes component calls on to the one process-wide SoundManager and registers the methods as
 * operations under string names. The component holds no state of its own, so several of them act
 * on the same volumes, mutes and voices. Since the methods go through instance(), the first call
 * also starts the manager, which loads its settings and preloaded clips.
 */
#include "platform/sound/sound_control.h"

#include "engine/data/registry.h"
#include "platform/sound/sound_manager.h"

namespace platform::sound {

void SoundControl::change_sound_volume(float volume) {
    SoundManager::instance().set_sound_volume(volume);
}
void SoundControl::change_music_volume(float volume) {
    SoundManager::instance().set_music_volume(volume);
}
void SoundControl::toggle_music_mute() {
    SoundManager& m = SoundManager::instance();
    // Flips the value the manager reads from its settings instead of a flag kept here, so a mute
    // changed by another caller is still reversed correctly.
    m.set_music_muted(!m.music_muted());
}
void SoundControl::toggle_sound_mute() {
    SoundManager& m = SoundManager::instance();
    m.set_sound_muted(!m.sound_muted());
}
void SoundControl::play_sound(const std::string& name) {
    SoundManager::instance().play_sound(name);
}
void SoundControl::play_interface_sound(const std::string& name) {
    SoundManager::instance().play_interface_sound(name);
}
void SoundControl::play_music(const std::string& name) {
    SoundManager::instance().play_music(name);
}
void SoundControl::stop_music() {
    SoundManager::instance().stop_music();
}


ENGINE_TYPE(SoundControl, "SoundControl") {
    t.operation("change_sound_volume", &SoundControl::change_sound_volume);
    t.operation("change_music_volume", &SoundControl::change_music_volume);
    t.operation("toggle_music_mute", &SoundControl::toggle_music_mute);
    t.operation("toggle_sound_mute", &SoundControl::toggle_sound_mute);
    t.operation("play_sound", &SoundControl::play_sound);
    t.operation("play_interface_sound", &SoundControl::play_interface_sound);
    t.operation("play_music", &SoundControl::play_music);
    t.operation("stop_music", &SoundControl::stop_music);
}

}  // namespace platform::sound
