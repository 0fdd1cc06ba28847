#pragma once
// Where the sound manager's voices go. The manager owns every decision (volume,
// mute, pause, fades, when a one-shot ends); a backend only carries them out.
// The recording backend, used headless and in tests, keeps what it was told;
// an audio output backend mixes the clips.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sound/wav.h"

namespace platform::sound {

// Voice ids grow for the whole run; 0 is "nothing played".
using VoiceId = uint32_t;

enum class VoiceKind { sound, music };

struct VoiceStart {
    VoiceId id = 0;
    std::shared_ptr<const Clip> clip;
    VoiceKind kind = VoiceKind::sound;
    float volume = 1.0f;
    // Stereo position: -1 all left, 0 centred, 1 all right.
    float pan = 0.0f;
    bool muted = false;
    bool paused = false;
    bool loop = false;
    std::string_view output_group;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual void start(const VoiceStart& voice) = 0;
    virtual void set_volume(VoiceId id, float volume) = 0;
    virtual void set_pan(VoiceId id, float pan) = 0;
    virtual void set_muted(VoiceId id, bool muted) = 0;
    virtual void set_paused(VoiceId id, bool paused) = 0;
    // The voice ends (one-shot finished, music faded out or replaced).
    virtual void stop(VoiceId id) = 0;
};

// Keeps the voices it was given, newest last, with their current state: what
// played, at what volume and pan, muted or not, paused or not, and whether it still plays.
// It keeps at least the most recent `capacity` voices (at most twice as many: the
// oldest half goes at once when the record is full, so recording allocates
// nothing once it has filled up).
class RecordingBackend final : public Backend {
public:
    struct Voice {
        VoiceId id = 0;
        std::string clip;
        VoiceKind kind = VoiceKind::sound;
        float volume = 1.0f;
        float pan = 0.0f;
        bool muted = false;
        bool paused = false;
        bool loop = false;
        bool playing = true;
        std::string output_group;
    };
    static constexpr size_t capacity = 1024;

    void start(const VoiceStart& voice) override;
    void set_volume(VoiceId id, float volume) override;
    void set_pan(VoiceId id, float pan) override;
    void set_muted(VoiceId id, bool muted) override;
    void set_paused(VoiceId id, bool paused) override;
    void stop(VoiceId id) override;

    const std::vector<Voice>& voices() const { return voices_; }
    const Voice* find(VoiceId id) const;
    // The newest voice of that clip, or none.
    const Voice* last(std::string_view clip) const;
    // Voices of that clip started so far (within the kept ones).
    size_t count(std::string_view clip) const;
    // The voices still playing, of one kind.
    std::vector<const Voice*> playing(VoiceKind kind) const;
    void clear() { voices_.clear(); }

private:
    Voice* find_mut(VoiceId id);
    std::vector<Voice> voices_;
};

}  // namespace platform::sound
