/*
 * Keeps a registry of named settings factories and one fallback factory, and supplies the plain
 * settings object used when neither gives one. load() can return null, so a caller then turns to
 * load_fallback(), which does not.
 */
#include "platform/sound/settings_asset.h"

#include <map>

namespace platform::sound {
namespace {

std::map<std::string, SettingsAssets::Factory, std::less<>>& assets() {
    // Built on first use, so other sources can register during static initialisation in any order.
    // std::less<> allows lookup by string_view.
    static std::map<std::string, SettingsAssets::Factory, std::less<>> a;
    return a;
}

SettingsAssets::Factory& fallback_factory() {
    static SettingsAssets::Factory f;
    return f;
}

}  // namespace

void DefaultSettingsAsset::LoadMain_Menu() {
    // A new object has both volumes at 0, so it reads as silent until this is called.
    volume_music_ = 1.0f;
    volume_sound_ = 1.0f;
    muted_music_ = false;
    muted_sound_ = false;
}

// The setters still call this, so a derived class that overrides it is told of each change.
void DefaultSettingsAsset::SaveMain_Menu() {}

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
    // A name registered with an empty factory counts as missing.
    if (it == assets().end() || !it->second) return nullptr;
    return it->second();
}

void SettingsAssets::set_fallback(Factory make) { fallback_factory() = std::move(make); }

const SettingsAssets::Factory& SettingsAssets::fallback() { return fallback_factory(); }

std::unique_ptr<SettingsAsset> SettingsAssets::load_fallback() {
    if (const Factory& make = fallback_factory()) {
        // A factory that returns null also falls through to the default object.
        if (auto settings = make()) return settings;
    }
    return std::make_unique<DefaultSettingsAsset>();
}

}  // namespace platform::sound
