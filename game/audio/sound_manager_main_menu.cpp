/*
 * Supplies the sound manager with its settings object, which joins two sources: tuning read from a
 * JSON asset and player preferences kept in the stored settings. Installing only registers two
 * factories, so no file is read until one is asked for. A new object holds zero volumes until
 * LoadMain_Menu runs, and each setter saves all four preferences, so loading has to come before
 * the first setter or those zeros would be stored.
 */
#include "game/audio/sound_manager_main_menu.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/settings/stored_settings.h"

namespace game {
namespace {

const char* const music_volume_key = "SM_MusicVolume";
const char* const sound_volume_key = "SM_SoundVolume";
const char* const music_mute_key = "SM_MusicMute";
const char* const sound_mute_key = "SM_SoundMute";

// Worked out when the factory runs, not when it is registered, so a world created in between
// supplies its own assets_dir.
std::string asset_path() {
    std::string assets = engine::World::exists() ? engine::World::current().assets_dir : "assets";
    return assets + "/settings/" + std::string(platform::sound::settings_asset_name) + ".json";
}

}  // namespace

// The asset is found when its file is there; otherwise the sound manager warns
// and takes the fallback: a new object with the defaults, which still loads and
// stores the player's preferences under the four keys.
void install_sound_settings_asset() {
    platform::sound::SettingsAssets::add(
        std::string(platform::sound::settings_asset_name),
        []() -> std::unique_ptr<platform::sound::SettingsAsset> {
            std::string path = asset_path();
            if (!std::filesystem::exists(path)) return nullptr;
            return std::make_unique<SoundManagerMain_Menu>(SoundManagerMain_Menu::from_file(path));
        });
    platform::sound::SettingsAssets::set_fallback(
        [] { return std::make_unique<SoundManagerMain_Menu>(); });
}

SoundManagerMain_Menu SoundManagerMain_Menu::from_file(const std::string& path) {
    SoundManagerMain_Menu s;
    try {
        std::ifstream in(path);
        nlohmann::json j = nlohmann::json::parse(in);
        // Values are read into d and copied to s only once all have succeeded. If AutoPause reads
        // as false but MusicFadeTime then has the wrong type, the exception skips the copy and
        // AutoPause stays true. A missing key is no error and keeps its default.
        SoundManagerMain_Menu d;
        d.AutoPause = j.value("AutoPause", d.AutoPause);
        d.MusicVolumeCorrection = j.value("MusicVolumeCorrection", d.MusicVolumeCorrection);
        d.SoundVolumeCorrection = j.value("SoundVolumeCorrection", d.SoundVolumeCorrection);
        d.MusicFadeTime = j.value("MusicFadeTime", d.MusicFadeTime);
        d.MusicAudioMixerGroup = j.value("MusicAudioMixerGroup", d.MusicAudioMixerGroup);
        d.SoundAudioMixerGroup = j.value("SoundAudioMixerGroup", d.SoundAudioMixerGroup);
        d.PreloadedLoadedClips = j.value("PreloadedLoadedClips", d.PreloadedLoadedClips);
        s = d;
    } catch (const nlohmann::json::exception& e) {
        // A file that cannot be opened also ends here, because parsing an empty stream throws a
        // parse error.
        engine::Log::warning(path + ": bad audio settings asset, using the defaults: " + e.what());
    }
    return s;
}

void SoundManagerMain_Menu::LoadMain_Menu() {
    engine::StoredSettings& st = engine::stored_settings();
    // A volume that was never stored starts at full, unlike the field's own initial 0.
    _volumeMusic = st.get_float(music_volume_key, 1.0f);
    _volumeSound = st.get_float(sound_volume_key, 1.0f);
    // Only a stored 1 counts as muted; a missing key or another number means not muted.
    _mutedMusic = st.get_int(music_mute_key, 0) == 1;
    _mutedSound = st.get_int(sound_mute_key, 0) == 1;
}

void SoundManagerMain_Menu::SaveMain_Menu() {
    engine::StoredSettings& st = engine::stored_settings();
    st.set_float(music_volume_key, _volumeMusic);
    st.set_float(sound_volume_key, _volumeSound);
    st.set_int(music_mute_key, _mutedMusic ? 1 : 0);
    st.set_int(sound_mute_key, _mutedSound ? 1 : 0);
}

// The volume is kept exactly as passed, without clamping, and is written to the settings at once.
void SoundManagerMain_Menu::SetMusicVolume(float volume) {
    _volumeMusic = volume;
    SaveMain_Menu();
}
void SoundManagerMain_Menu::SetSoundVolume(float volume) {
    _volumeSound = volume;
    SaveMain_Menu();
}
void SoundManagerMain_Menu::SetMusicMuted(bool mute) {
    _mutedMusic = mute;
    SaveMain_Menu();
}
void SoundManagerMain_Menu::SetSoundMuted(bool mute) {
    _mutedSound = mute;
    SaveMain_Menu();
}

}  // namespace game
