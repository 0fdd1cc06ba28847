#pragma once
// The software mixer behind the audio output: the sound manager's voices
// (16-bit PCM clips, mono or stereo, any sample rate) mixed into interleaved
// 16-bit stereo at the device's rate. A voice plays at its volume (0 while
// muted) and stereo position (equal-power pan: centred plays both sides at the
// volume, all to one side plays that side at sqrt(2) times it), holds its place while paused, wraps when it loops and falls silent
// at the end of a one-shot clip (the manager ends it). Volume and pan changes
// ramp over a few milliseconds so they do not click. mix() allocates nothing; voices are
// started, changed and stopped between mixes (the caller serialises them).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/backend.h"
#include "platform/sound/wav.h"

namespace app::window {

class Mixer {
public:
    explicit Mixer(int output_rate);

    void start(const platform::sound::VoiceStart& voice);
    void set_volume(platform::sound::VoiceId id, float volume);
    void set_pan(platform::sound::VoiceId id, float pan);
    void set_muted(platform::sound::VoiceId id, bool muted);
    void set_paused(platform::sound::VoiceId id, bool paused);
    void stop(platform::sound::VoiceId id);

    // Fills `frames` stereo frames (2 * frames samples).
    void mix(int16_t* out, int frames);

    int output_rate() const { return rate_; }
    size_t voice_count() const { return voices_.size(); }
    // Whether the voice is still producing sound (started, not at the end of a
    // one-shot, not stopped).
    bool sounding(platform::sound::VoiceId id) const;

    // Samples a volume or pan change takes to settle (at most).
    static constexpr int ramp_frames = 256;

    struct PanGains {
        float left, right;
    };
    // The equal-power gains of a pan (-1 left .. 1 right, clamped): left² + right² = 2,
    // both exactly 1 when centred.
    static PanGains pan_gains(float pan);

private:
    struct Voice {
        platform::sound::VoiceId id;
        std::shared_ptr<const platform::sound::Clip> clip;
        float volume;
        float pan;
        float gain_left, gain_right;  // the gains heard now, moving toward the targets
        bool muted, paused, loop, finished;
        double position;  // in clip frames
        double step;      // clip frames per output frame
    };
    Voice* find(platform::sound::VoiceId id);
    const Voice* find(platform::sound::VoiceId id) const;
    static PanGains target(const Voice& v);

    int rate_;
    std::vector<Voice> voices_;
    std::vector<float> accum_;  // one block of stereo frames
};

}  // namespace app::window
