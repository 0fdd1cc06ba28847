#pragma once
// The audio settings the sound manager works through. The game provides the
// object (its audio preferences, persisted in the stored settings, plus the
// designer's tuning) as a settings asset registered by name; the manager loads
// the one named `settings_asset_name` when it starts and, when the game provides
// none, warns once and uses the game's fallback (SettingsAssets::set_fallback),
// or DefaultSettingsAsset when the game gives none.
//
// The preference calls keep the names the game's settings object gives them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sound {

inline constexpr std::string_view settings_asset_name = "SoundManagerMain_Menu";
inline constexpr std::string_view missing_settings_warning =
    "SoundManagerMain_Menu not founded resources. Using default Main_Menu";

class SettingsAsset {
public:
    virtual ~SettingsAsset() = default;

    // The player's preferences: loaded from and saved to the stored settings.
    virtual void LoadMain_Menu() = 0;
    virtual void SaveMain_Menu() = 0;
    // Each setter stores its field and then saves.
    virtual void SetMusicVolume(float volume) = 0;
    virtual void SetSoundVolume(float volume) = 0;
    virtual void SetMusicMuted(bool mute) = 0;
    virtual void SetSoundMuted(bool mute) = 0;
    virtual float GetMusicVolume() const = 0;
    virtual float GetSoundVolume() const = 0;
    virtual bool GetMusicMuted() const = 0;
    virtual bool GetSoundMuted() const = 0;
    // The player's volume times the designer's correction (no clamping, mutes ignored).
    virtual float GetMusicVolumeCorrected() const = 0;
    virtual float GetSoundVolumeCorrected() const = 0;

    // The designer's tuning.
    // Pausable audio pauses while the time scale is below 0.1.
    virtual bool auto_pause() const = 0;
    // Seconds over which replaced or stopped music fades out.
    virtual float music_fade_time() const = 0;
    // Output routing; an empty name is the default output.
    virtual std::string music_output_group() const { return {}; }
    virtual std::string sound_output_group() const { return {}; }
    // Clip names loaded when the manager starts, so they play without loading.
    virtual std::vector<std::string> preloaded_clips() const { return {}; }
};

// A settings object with the defaults of a new one: auto-pause on, corrections 1,
// fade time 2 s, no routing, nothing preloaded. Its preferences are held for the
// run only: loading sets full volumes and no mutes, and nothing is ever stored
// (the game owns the stored keys of its preferences).
class DefaultSettingsAsset : public SettingsAsset {
public:
    void LoadMain_Menu() override;
    void SaveMain_Menu() override;
    void SetMusicVolume(float volume) override;
    void SetSoundVolume(float volume) override;
    void SetMusicMuted(bool mute) override;
    void SetSoundMuted(bool mute) override;
    float GetMusicVolume() const override { return volume_music_; }
    float GetSoundVolume() const override { return volume_sound_; }
    bool GetMusicMuted() const override { return muted_music_; }
    bool GetSoundMuted() const override { return muted_sound_; }
    float GetMusicVolumeCorrected() const override { return volume_music_; }
    float GetSoundVolumeCorrected() const override { return volume_sound_; }
    bool auto_pause() const override { return true; }
    float music_fade_time() const override { return 2.0f; }

private:
    float volume_music_ = 0.0f;
    float volume_sound_ = 0.0f;
    bool muted_music_ = false;
    bool muted_sound_ = false;
};

// Settings assets the game provides, by name, added by the game's install:
//   platform::sound::SettingsAssets::add(
//       "SoundManagerMain_Menu", [] { return std::make_unique<MySettings>(); });
class SettingsAssets {
public:
    using Factory = std::function<std::unique_ptr<SettingsAsset>()>;
    // Adds or replaces the asset of that name.
    static bool add(std::string name, Factory make);
    static void remove(std::string_view name);
    static bool has(std::string_view name);
    // A new object of the named asset, or none when no asset has that name.
    static std::unique_ptr<SettingsAsset> load(std::string_view name);

    // The object used when the named asset is missing: the game's (a new settings
    // object with its defaults), or a DefaultSettingsAsset when it gives none.
    static void set_fallback(Factory make);
    static const Factory& fallback();
    static std::unique_ptr<SettingsAsset> load_fallback();
};

}  // namespace platform::sound
