/*
 * Keeps a list of voices and renders them in blocks: each voice is resampled, scaled by its two
 * gains and added to a float buffer, which is then clamped to 16 bits. The setters only store new
 * values; mix() derives the target gains from them and moves the heard gains there frame by frame.
 * A one-shot that reaches its end is marked finished but stays in the list until stop() removes
 * it.
 */
#include "app/window/mixer.h"

#include <algorithm>
#include <cmath>

namespace app::window {

using platform::sound::VoiceId;

namespace {
constexpr int block_frames = 1024;
constexpr float sqrt2 = 1.41421356f;
constexpr float quarter_pi = 0.78539816f;

// Moves `gain` toward `goal` by at most `step`.
float approach(float gain, float goal, float step) {
    float d = goal - gain;
    return std::fabs(d) <= step ? goal : gain + (d > 0 ? step : -step);
}
}  // namespace

Mixer::PanGains Mixer::pan_gains(float pan) {
    if (!(pan != 0.0f)) return {1.0f, 1.0f};  // centred (or not a number)
    // Maps -1..1 to 0..pi/2: a pan of 0.5 gives gains of about 0.54 left and 1.31 right. The max
    // below removes a tiny negative cosine from rounding at full right.
    float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * quarter_pi;
    return {std::max(0.0f, sqrt2 * std::cos(angle)), std::max(0.0f, sqrt2 * std::sin(angle))};
}

Mixer::PanGains Mixer::target(const Voice& v) {
    if (v.muted) return {0.0f, 0.0f};
    PanGains g = pan_gains(v.pan);
    return {g.left * v.volume, g.right * v.volume};
}

Mixer::Mixer(int output_rate) : rate_(output_rate > 0 ? output_rate : 44100) {
    voices_.reserve(64);
    accum_.resize(size_t(block_frames) * 2);
}

Mixer::Voice* Mixer::find(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void Mixer::start(const platform::sound::VoiceStart& s) {
    // Empty clips must not get in: mix() would read a frame that does not exist and take a
    // remainder by a length of zero.
    if (!s.clip || s.clip->channels < 1 || s.clip->channels > 2 || s.clip->frames() == 0) return;
    // Starting an id that is already in the list replaces its voice, so ids stay unique and find()
    // can stop at the first match.
    stop(s.id);
    // The last value is the resampling step: a 22050 Hz clip on a 44100 Hz output advances 0.5
    // clip frames per output frame.
    Voice v{s.id,   s.clip, s.volume, s.pan, 0.0f, 0.0f, s.muted, s.paused,
            s.loop, false,  0.0,      double(s.clip->sample_rate) / double(rate_)};
    // A new voice begins at its target gains, so its attack is not softened by a ramp.
    PanGains g = target(v);
    v.gain_left = g.left;
    v.gain_right = g.right;
    voices_.push_back(std::move(v));
}

void Mixer::set_volume(VoiceId id, float volume) {
    if (Voice* v = find(id)) v->volume = volume;
}

void Mixer::set_pan(VoiceId id, float pan) {
    if (Voice* v = find(id)) v->pan = pan;
}

void Mixer::set_muted(VoiceId id, bool muted) {
    if (Voice* v = find(id)) v->muted = muted;
}

void Mixer::set_paused(VoiceId id, bool paused) {
    if (Voice* v = find(id)) v->paused = paused;
}

void Mixer::stop(VoiceId id) {
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

bool Mixer::sounding(VoiceId id) const {
    const Voice* v = find(id);
    return v && !v->finished;
}

void Mixer::mix(int16_t* out, int frames) {
    while (frames > 0) {
        int n = std::min(frames, block_frames);
        std::fill(accum_.begin(), accum_.begin() + n * 2, 0.0f);
        for (Voice& v : voices_) {
            // A muted voice is not skipped: it keeps advancing at zero gain and is further along
            // when unmuted, whereas a paused one keeps its position and gains.
            if (v.finished || v.paused) continue;
            const platform::sound::Clip& clip = *v.clip;
            const int16_t* samples = clip.samples.data();
            const auto length = double(clip.frames());
            const int ch = clip.channels;
            PanGains goal = target(v);
            // Steps large enough that any change (at most sqrt(2) at unit volume)
            // settles within the ramp.
            float ramp = sqrt2 / float(ramp_frames);
            for (int i = 0; i < n; ++i) {
                if (v.position >= length) {
                    if (!v.loop) {
                        v.finished = true;
                        break;
                    }
                    // The remainder keeps the fraction, so the loop does not drift: position 100.5
                    // in a 100-frame clip becomes 0.5. It also covers a step longer than the whole
                    // clip.
                    v.position = std::fmod(v.position, length);
                }
                // Linear interpolation between neighbouring clip frames.
                auto f0 = size_t(v.position);
                // Past the last frame, a loop blends into its first frame for a smooth seam, while
                // a one-shot repeats its last frame instead of reading beyond the samples.
                size_t f1 = f0 + 1 < clip.frames() ? f0 + 1 : (v.loop ? 0 : f0);
                auto t = float(v.position - double(f0));
                float l0 = samples[f0 * size_t(ch)], l1 = samples[f1 * size_t(ch)];
                float r0 = ch == 2 ? samples[f0 * 2 + 1] : l0;
                float r1 = ch == 2 ? samples[f1 * 2 + 1] : l1;
                if (v.gain_left != goal.left) v.gain_left = approach(v.gain_left, goal.left, ramp);
                if (v.gain_right != goal.right)
                    v.gain_right = approach(v.gain_right, goal.right, ramp);
                accum_[size_t(i) * 2] += (l0 + (l1 - l0) * t) * v.gain_left;
                accum_[size_t(i) * 2 + 1] += (r0 + (r1 - r0) * t) * v.gain_right;
                v.position += v.step;
            }
        }
        // Clamping waits until all voices are summed: two at 30000 add up to 60000 and come out as
        // 32767 instead of wrapping negative.
        for (int i = 0; i < n * 2; ++i)
            out[i] = int16_t(std::lround(std::clamp(accum_[size_t(i)], -32768.0f, 32767.0f)));
        out += n * 2;
        frames -= n;
    }
}

}  // namespace app::window
