#pragma once
// The sound manager: one per process, created and started on first use, kept
// across scenes. It plays interface sounds, other sounds and music through a
// backend, and keeps the player's volumes and mutes in the game's settings asset.
//
// Starting (once per process, or after reset()):
//   1. load the settings asset "SoundManagerMain_Menu" (SettingsAssets);
//   2. none provided: one warning and the fallback (SettingsAssets::load_fallback);
//   3. LoadMain_Menu();  4. load the asset's preloaded clips;
//   5. apply the corrected volumes and the mutes to whatever plays.
//
// Clips are assets/sounds/<name>.wav under the current world's assets folder,
// loaded on first use and kept. A clip that is missing or not 16-bit PCM logs one
// warning per name and plays nothing.
//
// A sound's volume is GetSoundVolumeCorrected() x its own factor; music's is
// GetMusicVolumeCorrected() (x its fade). Mutes are passed as mutes: a muted voice
// still runs its course, silently. With auto-pause on, pausable sounds are paused
// while the time scale is below 0.1; interface sounds and music are not pausable.
// Music that is replaced or stopped fades out over the asset's fade time, in
// unscaled time. The per-frame work runs from each world's end hooks.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/time.h"
#include "platform/sound/backend.h"
#include "platform/sound/settings_asset.h"
#include "platform/sound/wav.h"

namespace platform::sound {

class SoundManager {
public:
    static SoundManager& instance();
    // The manager when it has been started, else none (does not start it).
    static SoundManager* existing();
    // Drops the manager, its voices and clips: the next use starts afresh (tests).
    static void reset();
    // Puts `other` in the instance's place and returns the one that was there
    // (none when none was made): a replay runs with an instance of its own.
    static std::unique_ptr<SoundManager> exchange(std::unique_ptr<SoundManager> other);

    // The interface sound: clip `name` once, not pausable, at the corrected sound
    // volume, muted while sound is muted. Returns the voice, or 0 when nothing plays.
    VoiceId play_interface_sound(std::string_view name);
    // Any sound once; `volume_factor` multiplies the corrected sound volume.
    VoiceId play_sound(std::string_view name, float volume_factor = 1.0f, bool pausable = true);
    // A sound once at a stereo position: `pan` -1 all left .. 0 centred .. 1 all
    // right (clamped; not a number is centred).
    VoiceId play_sound_at(std::string_view name, float volume_factor, float pan,
                          bool pausable = true);
    // Moves a playing voice to another stereo position (nothing when it has ended).
    void set_pan(VoiceId id, float pan);
    // Starts music `name`; the music playing before fades out. Asking for the music
    // that already plays keeps it going.
    VoiceId play_music(std::string_view name, bool loop = true);
    // The music fades out.
    void stop_music();
    // Ends every voice at once.
    void stop_all();
    // Ends one voice at once (nothing when it has already ended).
    void stop_voice(VoiceId id);

    // Through the settings asset (stored at once), applied to what plays.
    void set_music_volume(float volume);
    void set_sound_volume(float volume);
    void set_music_muted(bool muted);
    void set_sound_muted(bool muted);
    float music_volume() const { return settings_->GetMusicVolume(); }
    float sound_volume() const { return settings_->GetSoundVolume(); }
    bool music_muted() const { return settings_->GetMusicMuted(); }
    bool sound_muted() const { return settings_->GetSoundMuted(); }
    SettingsAsset& settings() { return *settings_; }
    // False when the manager runs on the default settings.
    bool settings_provided() const { return settings_provided_; }

    // The clip of that name, loaded on first use; none (after one warning) when it
    // cannot be played.
    std::shared_ptr<const Clip> clip(std::string_view name);
    // Makes a clip available under its name without a file.
    void register_clip(Clip clip);

    // Replaces the backend; voices playing on the old one end.
    void set_backend(std::unique_ptr<Backend> backend);
    Backend& backend() { return *backend_; }
    // The backend when it is the recording one.
    RecordingBackend* recording() { return dynamic_cast<RecordingBackend*>(backend_.get()); }

    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const Clip> clip;
        VoiceKind kind = VoiceKind::sound;
        float factor = 1.0f;  // the sound's own volume factor
        float pan = 0.0f;     // -1 left .. 1 right
        bool pausable = false;
        bool loop = false;
        bool paused = false;
        float elapsed = 0.0f;     // seconds heard so far
        float fade_left = -1.0f;  // seconds of fade-out left; negative when not fading
        float fade_time = 0.0f;
    };
    const std::vector<Voice>& voices() const { return voices_; }
    // The music that is not fading out, or none.
    const Voice* music() const;
    // Pausable audio is paused (auto-pause with the time scale below 0.1).
    bool paused() const { return paused_; }

    // One frame: auto-pause, fades and the end of one-shot sounds.
    void update(const engine::Time& time);

private:
    SoundManager();
    void start();
    VoiceId start_voice(std::string_view name, VoiceKind kind, float factor, bool pausable,
                        bool loop, float pan = 0.0f);
    float volume_of(const Voice& v) const;
    bool muted_of(const Voice& v) const;
    bool pause_wanted(float time_scale) const;
    void apply_volumes(VoiceKind kind);
    void apply_mutes(VoiceKind kind);
    void begin_fade(Voice& v);

    std::unique_ptr<SettingsAsset> settings_;
    bool settings_provided_ = false;
    std::unique_ptr<Backend> backend_;
    std::vector<Voice> voices_;
    std::unordered_map<std::string, std::shared_ptr<const Clip>> clips_;  // null: cannot play
    VoiceId next_id_ = 1;
    bool paused_ = false;
};

}  // namespace platform::sound
