/*
 * Plays clips as voices: start_voice fetches the clip, works out volume, mute and pause, records a
 * Voice in voices_ and hands the backend a VoiceStart with the same id. From then on voices_ is
 * the manager's account of what plays, and volume changes, mutes, fades and pauses walk it to tell
 * the backend. SoundService calls update at the end of a world's frame, where fades advance and
 * finished voices are removed. The single manager lives in slot(), and instance() runs start()
 * right after creating it because the volume, mute and pause code needs settings_ loaded.
 */
#include "platform/sound/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/call_record.h"
#include "engine/core/log.h"
#include "engine/data/scenes.h"
#include "engine/scene/world.h"

namespace platform::sound {
namespace {

std::unique_ptr<SoundManager>& slot() {
    static std::unique_ptr<SoundManager> m;
    return m;
}

// Ids keep growing across resets so that a voice id never names two voices.
VoiceId g_next_voice = 1;

constexpr float pause_below_time_scale = 0.1f;

// Non-finite input is caught first because std::clamp would hand a NaN back. Infinities become
// centred too, while 2.5 becomes 1.
float clamp_pan(float pan) {
    return std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
}

std::string assets_dir() {
    return engine::World::exists() ? engine::World::current().assets_dir : std::string("assets");
}

// Runs the manager's frame work from each world's end hooks (after the frame's
// game code, so a pause set in this frame is heard in this frame).
class SoundService final : public engine::WorldService {
public:
    explicit SoundService(engine::World& world) : world_(world) {
        hook_ = world.end_hooks.subscribe([this] {
            // Uses existing(), not instance(), so that a world's frames do not start the manager
            // when nothing has asked for sound.
            if (SoundManager* m = SoundManager::existing()) m->update(world_.time);
        });
    }
    // The hook captures this, so it must be gone before the service is.
    ~SoundService() override { world_.end_hooks.unsubscribe(hook_); }

private:
    engine::World& world_;
    engine::CallbackList<>::Id hook_;
};

}  // namespace

void install_sound_service() {
    engine::World::on_create([](engine::World& w) { w.service<SoundService>(); });
}

SoundManager& SoundManager::instance() {
    auto& m = slot();
    if (!m) {
        // The slot is filled before start() runs, so a call to instance() made during the start
        // would get this manager instead of creating another.
        m.reset(new SoundManager());
        m->start();
    }
    return *m;
}

SoundManager* SoundManager::existing() {
    return slot().get();
}

void SoundManager::reset() {
    slot().reset();
}

std::unique_ptr<SoundManager> SoundManager::exchange(std::unique_ptr<SoundManager> other) {
    // After the swap `other` holds the former manager. Passing null empties the slot, so the next
    // instance() call starts a fresh one.
    std::swap(slot(), other);
    return other;
}

SoundManager::SoundManager() : backend_(std::make_unique<RecordingBackend>()) {}

void SoundManager::start() {
    settings_ = SettingsAssets::load(settings_asset_name);
    settings_provided_ = settings_ != nullptr;
    if (!settings_) {
        engine::Log::warning(missing_settings_warning);
        settings_ = SettingsAssets::load_fallback();
    }
    settings_->LoadMain_Menu();
    for (const std::string& name : settings_->preloaded_clips()) clip(name);
    apply_volumes(VoiceKind::sound);
    apply_volumes(VoiceKind::music);
    apply_mutes(VoiceKind::sound);
    apply_mutes(VoiceKind::music);
}

std::shared_ptr<const Clip> SoundManager::clip(std::string_view name) {
    std::string key(name);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    std::shared_ptr<const Clip> result;
    if (!engine::Scenes::valid_scene_name(name)) {
        engine::Log::warning("Sound \"" + key +
                             "\" is not a plain name (letters, digits, _ and -); nothing played");
    } else {
        std::string path = assets_dir() + "/sounds/" + key + ".wav";
        std::string error;
        if (std::optional<Clip> c = read_wav(path, error)) {
            c->name = key;
            result = std::make_shared<const Clip>(std::move(*c));
        } else {
            engine::Log::warning("Sound \"" + key + "\" cannot be played: " + path + ": " + error);
        }
    }
    // A failed load is stored as null as well, which is what limits the warning to one per name.
    // The file is not tried again by this manager, though register_clip can still replace the
    // entry.
    clips_.emplace(std::move(key), result);
    return result;
}

void SoundManager::register_clip(Clip c) {
    // The key is copied first because moving the clip takes its name along. Voices already playing
    // keep the old clip through their own shared_ptr.
    std::string key = c.name;
    clips_[std::move(key)] = std::make_shared<const Clip>(std::move(c));
}

bool SoundManager::pause_wanted(float time_scale) const {
    // The comparison is strict: a time scale of 0.05 pauses, exactly 0.1 does not.
    return settings_->auto_pause() && time_scale < pause_below_time_scale;
}

float SoundManager::volume_of(const Voice& v) const {
    float base = v.kind == VoiceKind::music ? settings_->GetMusicVolumeCorrected()
                                            : settings_->GetSoundVolumeCorrected() * v.factor;
    // With 0.5 s left of a 2 s fade the voice plays at a quarter of its base volume. A fade time
    // of zero gives silence instead of a division by zero.
    if (v.fade_left >= 0.0f) base *= v.fade_time > 0.0f ? v.fade_left / v.fade_time : 0.0f;
    return base;
}

bool SoundManager::muted_of(const Voice& v) const {
    return v.kind == VoiceKind::music ? settings_->GetMusicMuted() : settings_->GetSoundMuted();
}

VoiceId SoundManager::start_voice(std::string_view name, VoiceKind kind, float factor,
                                  bool pausable, bool loop, float pan) {
    std::shared_ptr<const Clip> c = clip(name);
    // Ids count up from 1, which leaves 0 free to mean that nothing was started.
    if (!c) return 0;
    float time_scale = engine::World::exists() ? engine::World::current().time.time_scale : 1.0f;
    Voice v;
    v.id = g_next_voice++;
    v.clip = std::move(c);
    v.kind = kind;
    v.factor = factor;
    v.pan = clamp_pan(pan);
    v.pausable = pausable;
    v.loop = loop;
    // A pausable sound begun during a pause has to start paused here: update() touches voices only
    // when the wanted pause flips, so it would otherwise play on.
    v.paused = pausable && pause_wanted(time_scale);
    VoiceStart s;
    s.id = v.id;
    s.clip = v.clip;
    s.kind = kind;
    s.volume = volume_of(v);
    s.pan = v.pan;
    s.muted = muted_of(v);
    s.paused = v.paused;
    s.loop = loop;
    std::string group = kind == VoiceKind::music ? settings_->music_output_group()
                                                 : settings_->sound_output_group();
    s.output_group = group;
    voices_.push_back(v);
    backend_->start(s);
    return v.id;
}

VoiceId SoundManager::play_interface_sound(std::string_view name) {
    VoiceId id = start_voice(name, VoiceKind::sound, 1.0f, false, false);
    // Interface sounds join the call record: "sound NAME VOLUME muted|unmuted".
    std::ostringstream text;
    // The record gets its line even when the clip could not be played and id is 0. The volume
    // written is the plain setting, not the corrected one the voice was started with.
    text << "sound " << name << " " << sound_volume() << (sound_muted() ? " muted" : " unmuted");
    engine::CallRecord::add(text.str(), engine::World::exists()
                                            ? engine::World::current().time.frame_count
                                            : 0);
    return id;
}

VoiceId SoundManager::play_sound(std::string_view name, float volume_factor, bool pausable) {
    return start_voice(name, VoiceKind::sound, volume_factor, pausable, false);
}

VoiceId SoundManager::play_sound_at(std::string_view name, float volume_factor, float pan,
                                    bool pausable) {
    return start_voice(name, VoiceKind::sound, volume_factor, pausable, false, pan);
}

void SoundManager::set_pan(VoiceId id, float pan) {
    for (Voice& v : voices_) {
        if (v.id != id) continue;
        v.pan = clamp_pan(pan);
        backend_->set_pan(id, v.pan);
        return;
    }
}

const SoundManager::Voice* SoundManager::music() const {
    for (const Voice& v : voices_)
        if (v.kind == VoiceKind::music && v.fade_left < 0.0f) return &v;
    return nullptr;
}

void SoundManager::begin_fade(Voice& v) {
    // A negative fade time is raised to 0 because a negative fade_left means "not fading". With 0
    // the voice falls silent now and is removed by the next update().
    v.fade_time = std::max(0.0f, settings_->music_fade_time());
    v.fade_left = v.fade_time;
    backend_->set_volume(v.id, volume_of(v));
}

VoiceId SoundManager::play_music(std::string_view name, bool loop) {
    // music() skips voices that are fading out, so asking for a piece that is on its way out
    // starts it again as a new voice.
    if (const Voice* current = music(); current && current->clip->name == name) return current->id;
    std::shared_ptr<const Clip> c = clip(name);
    // The clip is checked before stop_music(), so a name that cannot be played leaves the current
    // music running.
    if (!c) return 0;
    // Must come before start_voice, or the new music would be faded out along with the old.
    stop_music();
    return start_voice(name, VoiceKind::music, 1.0f, false, loop);
}

void SoundManager::stop_music() {
    // Music that is already fading is left alone; beginning its fade again would bring it back to
    // full volume.
    for (Voice& v : voices_)
        if (v.kind == VoiceKind::music && v.fade_left < 0.0f) begin_fade(v);
}

void SoundManager::stop_all() {
    for (const Voice& v : voices_) backend_->stop(v.id);
    voices_.clear();
}

void SoundManager::stop_voice(VoiceId id) {
    for (size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].id != id) continue;
        backend_->stop(id);
        voices_.erase(voices_.begin() + std::ptrdiff_t(i));
        return;
    }
}

void SoundManager::apply_volumes(VoiceKind kind) {
    for (const Voice& v : voices_)
        if (v.kind == kind) backend_->set_volume(v.id, volume_of(v));
}

void SoundManager::apply_mutes(VoiceKind kind) {
    for (const Voice& v : voices_)
        if (v.kind == kind) backend_->set_muted(v.id, muted_of(v));
}

void SoundManager::set_music_volume(float volume) {
    // The setting is changed first because apply_volumes reads the new value back through
    // volume_of. A fading voice keeps its fade ratio.
    settings_->SetMusicVolume(volume);
    apply_volumes(VoiceKind::music);
}
void SoundManager::set_sound_volume(float volume) {
    settings_->SetSoundVolume(volume);
    apply_volumes(VoiceKind::sound);
}
void SoundManager::set_music_muted(bool muted) {
    settings_->SetMusicMuted(muted);
    apply_mutes(VoiceKind::music);
}
void SoundManager::set_sound_muted(bool muted) {
    settings_->SetSoundMuted(muted);
    apply_mutes(VoiceKind::sound);
}

void SoundManager::set_backend(std::unique_ptr<Backend> backend) {
    // Voices are stopped while the backend that started them is still in place; the new one has
    // never been given their ids.
    stop_all();
    backend_ = std::move(backend);
}

void SoundManager::update(const engine::Time& time) {
    bool pause = pause_wanted(time.time_scale);
    if (pause != paused_) {
        paused_ = pause;
        // Voices that were started paused already match and get no second call.
        for (Voice& v : voices_)
            if (v.pausable && v.paused != pause) {
                v.paused = pause;
                backend_->set_paused(v.id, pause);
            }
    }
    // Unscaled time keeps fades and clip lengths in real seconds when the game runs slowly or
    // stands still.
    float dt = time.unscaled_delta;
    size_t kept = 0;
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        bool ends = false;
        if (v.fade_left >= 0.0f) {
            v.fade_left -= dt;
            if (v.fade_left <= 0.0f)
                ends = true;
            else
                backend_->set_volume(v.id, volume_of(v));
        }
        if (!v.paused) {
            // Only time spent unpaused counts, so a one-shot sound paused halfway still has its
            // second half to play after the pause.
            v.elapsed += dt;
            if (!v.loop && v.elapsed >= v.clip->length()) ends = true;
        }
        if (ends) {
            backend_->stop(v.id);
            continue;
        }
        // Survivors move down over the gaps in order: if the second of three voices ends, the
        // third moves to index 1 and the resize below leaves two. The check avoids moving a voice
        // onto itself.
        if (kept != i) voices_[kept] = std::move(v);
        ++kept;
    }
    voices_.resize(kept);
}

}  // namespace platform::sound
