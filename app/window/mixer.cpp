#include "app/window/mixer.h"

#include <algorithm>
#include <cmath>

namespace app::window {

using platform::sound::VoiceId;

namespace {
constexpr int block_frames = 1024;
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
    if (!s.clip || s.clip->channels < 1 || s.clip->channels > 2 || s.clip->frames() == 0) return;
    stop(s.id);
    Voice v{s.id,     s.clip, s.volume, 0.0f, s.muted,
            s.paused, s.loop, false,    0.0,  double(s.clip->sample_rate) / double(rate_)};
    v.gain = target(v);
    voices_.push_back(std::move(v));
}

void Mixer::set_volume(VoiceId id, float volume) {
    if (Voice* v = find(id)) v->volume = volume;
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
            if (v.finished || v.paused) continue;
            const platform::sound::Clip& clip = *v.clip;
            const int16_t* samples = clip.samples.data();
            const auto length = double(clip.frames());
            const int ch = clip.channels;
            float goal = target(v);
            float ramp = 1.0f / float(ramp_frames);
            for (int i = 0; i < n; ++i) {
                if (v.position >= length) {
                    if (!v.loop) {
                        v.finished = true;
                        break;
                    }
                    v.position = std::fmod(v.position, length);
                }
                // Linear interpolation between neighbouring clip frames.
                auto f0 = size_t(v.position);
                size_t f1 = f0 + 1 < clip.frames() ? f0 + 1 : (v.loop ? 0 : f0);
                auto t = float(v.position - double(f0));
                float l0 = samples[f0 * size_t(ch)], l1 = samples[f1 * size_t(ch)];
                float r0 = ch == 2 ? samples[f0 * 2 + 1] : l0;
                float r1 = ch == 2 ? samples[f1 * 2 + 1] : l1;
                if (v.gain != goal) {
                    float d = goal - v.gain;
                    v.gain = std::fabs(d) <= ramp ? goal : v.gain + (d > 0 ? ramp : -ramp);
                }
                accum_[size_t(i) * 2] += (l0 + (l1 - l0) * t) * v.gain;
                accum_[size_t(i) * 2 + 1] += (r0 + (r1 - r0) * t) * v.gain;
                v.position += v.step;
            }
        }
        for (int i = 0; i < n * 2; ++i)
            out[i] = int16_t(std::lround(std::clamp(accum_[size_t(i)], -32768.0f, 32767.0f)));
        out += n * 2;
        frames -= n;
    }
}

}  // namespace app::window
