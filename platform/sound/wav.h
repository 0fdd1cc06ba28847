#pragma once
// Sound clips and the WAV reader. A clip is 16-bit PCM, mono or stereo, held in
// memory whole; its length is what the sound manager uses to end one-shot sounds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sound {

struct Clip {
    std::string name;
    int channels = 1;
    int sample_rate = 44100;
    std::vector<int16_t> samples;  // interleaved, channels per frame

    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    // Seconds of audio.
    float length() const {
        return sample_rate > 0 ? float(double(frames()) / double(sample_rate)) : 0.0f;
    }
};

// Reads a RIFF/WAVE file. Only uncompressed 16-bit PCM with one or two channels is
// accepted; anything else (another encoding or sample size, a malformed or truncated
// header, a missing file) gives no clip and a one-line reason in `error`.
std::optional<Clip> read_wav(const std::string& path, std::string& error);
// The same from bytes already in memory.
std::optional<Clip> parse_wav(std::string_view bytes, std::string& error);

}  // namespace platform::sound
