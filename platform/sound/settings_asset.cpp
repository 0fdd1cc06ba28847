#include "platform/sound/settings_asset.h"

#include <map>

#include "engine/settings/stored_settings.h"

namespace platform::sound {
namespace {

std::map<std::string, SettingsAssets::Factory, std::less<>>& assets() {
    static std::map<std::string, SettingsAssets::Factory, std::less<>> a;
    return a;
}

constexpr std::string_view key_music_volume = "SM_MusicVolume";
constexpr std::string_view key_sound_volume = "SM_SoundVolume";
constexpr std::string_view key_music_mute = "SM_MusicMute";
constexpr std::string_view key_sound_mute = "SM_SoundMute";

}  // namespace

void DefaultSettingsAsset::LoadMain_Menu() {
    const engine::StoredSettings& s = engine::stored_settings();
    volume_music_ = s.get_float(key_music_volume, 1.0f);
    volume_sound_ = s.get_float(key_sound_volume, 1.0f);
    muted_music_ = s.get_int(key_music_mute, 0) == 1;
    muted_sound_ = s.get_int(key_sound_mute, 0) == 1;
}

void DefaultSettingsAsset::SaveMain_Menu() {
    engine::StoredSettings& s = engine::stored_settings();
    s.set_float(key_music_volume, volume_music_);
    s.set_float(key_sound_volume, volume_sound_);
    s.set_int(key_music_mute, muted_music_ ? 1 : 0);
    s.set_int(key_sound_mute, muted_sound_ ? 1 : 0);
}

void DefaultSettingsAsset::SetMusicVolume(float volume) {
    volume_music_ = volume;
    SaveMain_Menu();
}
void DefaultSettingsAsset::SetSoundVolume(float volume) {
    volume_sound_ = volume;
    SaveMain_Menu();
}
void DefaultSettingsAsset::SetMusicMuted(bool mute) {
    muted_music_ = mute;
    SaveMain_Menu();
}
void DefaultSettingsAsset::SetSoundMuted(bool mute) {
    muted_sound_ = mute;
    SaveMain_Menu();
}

bool SettingsAssets::add(std::string name, Factory make) {
    assets()[std::move(name)] = std::move(make);
    return true;
}

void SettingsAssets::remove(std::string_view name) {
    if (auto it = assets().find(name); it != assets().end()) assets().erase(it);
}

bool SettingsAssets::has(std::string_view name) {
    return assets().find(name) != assets().end();
}

std::unique_ptr<SettingsAsset> SettingsAssets::load(std::string_view name) {
    auto it = assets().find(name);
    if (it == assets().end() || !it->second) return nullptr;
    return it->second();
}

}  // namespace platform::sound
