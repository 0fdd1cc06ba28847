#pragma once
// SoundManagerMain_Menu: the player's audio preferences, persisted in the
// stored settings, with the designer's fixed audio tuning. A settings asset
// (assets/settings/SoundManagerMain_Menu.json), loaded by name by the sound
// manager when it starts.
#include <string>
#include <vector>

#include "platform/sound/settings_asset.h"

namespace game {

class SoundManagerMain_Menu : public platform::sound::SettingsAsset {
public:
    // The designer's tuning.
    bool AutoPause = true;
    float MusicVolumeCorrection = 1.0f;
    float SoundVolumeCorrection = 1.0f;
    float MusicFadeTime = 2.0f;
    std::string MusicAudioMixerGroup;
    std::string SoundAudioMixerGroup;
    std::vector<std::string> PreloadedLoadedClips;
    // The player's preferences.
    float _volumeMusic = 0.0f;
    float _volumeSound = 0.0f;
    bool _mutedMusic = false;
    bool _mutedSound = false;

    void LoadMain_Menu() override;
    void SaveMain_Menu() override;
    void SetMusicVolume(float volume) override;
    void SetSoundVolume(float volume) override;
    void SetMusicMuted(bool mute) override;
    void SetSoundMuted(bool mute) override;
    float GetMusicVolume() const override { return _volumeMusic; }
    float GetSoundVolume() const override { return _volumeSound; }
    bool GetMusicMuted() const override { return _mutedMusic; }
    bool GetSoundMuted() const override { return _mutedSound; }
    float GetMusicVolumeCorrected() const override { return _volumeMusic * MusicVolumeCorrection; }
    float GetSoundVolumeCorrected() const override { return _volumeSound * SoundVolumeCorrection; }

    bool auto_pause() const override { return AutoPause; }
    float music_fade_time() const override { return MusicFadeTime; }
    std::string music_output_group() const override { return MusicAudioMixerGroup; }
    std::string sound_output_group() const override { return SoundAudioMixerGroup; }
    std::vector<std::string> preloaded_clips() const override { return PreloadedLoadedClips; }

    // Reads the designer's tuning from the asset file; a bad file keeps the
    // defaults of a new object with one warning.
    static SoundManagerMain_Menu from_file(const std::string& path);
};

}  // namespace game
