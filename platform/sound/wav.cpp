/*
 * Turns WAV bytes into a Clip by walking the RIFF chunks in file order. The format chunk has to
 * come before the data chunk, which is checked against it, copied out as samples and ends the
 * walk. read_wav() loads a file whole and hands it to parse_wav(), so both report failures the
 * same way.
 */
#include "platform/sound/wav.h"

#include <fstream>
#include <sstream>

namespace platform::sound {
namespace {

// Reads little-endian whatever the host's byte order. The caller must make sure four bytes exist
// at the offset. The uint8_t casts stop bytes above 127 from being sign-extended.
uint32_t u32(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t u16(std::string_view b, size_t at) {
    return uint16_t(uint16_t(uint8_t(b[at])) | uint16_t(uint8_t(b[at + 1])) << 8);
}

constexpr uint16_t format_pcm = 1;
constexpr uint16_t format_extensible = 0xFFFE;

}  // namespace

std::optional<Clip> parse_wav(std::string_view b, std::string& error) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    bool have_format = false;
    uint16_t format = 0, channels = 0, block_align = 0, bits = 0;
    uint32_t rate = 0;
    size_t at = 12;
    // Runs while a full 8-byte chunk header remains; stray bytes at the end are ignored.
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(at, 4);
        size_t size = u32(b, at + 4);
        size_t body = at + 8;
        size_t available = b.size() - body;
        if (id == "fmt ") {
            if (size < 16 || size > available) {
                error = "malformed format chunk";
                return std::nullopt;
            }
            format = u16(b, body);
            channels = u16(b, body + 2);
            rate = u32(b, body + 4);
            block_align = u16(b, body + 12);
            bits = u16(b, body + 14);
            // The extensible header carries the real encoding in its sub-format.
            if (format == format_extensible) format = size >= 26 ? u16(b, body + 24) : 0;
            have_format = true;
        } else if (id == "data") {
            if (!have_format) {
                error = "data before the format chunk";
                return std::nullopt;
            }
            if (format != format_pcm || bits != 16) {
                error = "encoding " + std::to_string(format) + " with " + std::to_string(bits) +
                        "-bit samples (only 16-bit PCM is played)";
                return std::nullopt;
            }
            if (channels != 1 && channels != 2) {
                error = std::to_string(channels) + " channels (only mono and stereo are played)";
                return std::nullopt;
            }
            // Two bytes per sample: mono needs a block of 2, stereo 4. This also rules out a zero
            // divisor below.
            if (rate == 0 || block_align != channels * 2) {
                error = "inconsistent format chunk";
                return std::nullopt;
            }
            // Streaming writers leave the size open; take what the file holds.
            size_t bytes = std::min(size, available);
            // Drops an incomplete last frame: 10 bytes of stereo become 8, which is 4 samples or 2
            // frames.
            bytes -= bytes % block_align;
            Clip clip;
            clip.channels = channels;
            clip.sample_rate = int(rate);
            clip.samples.resize(bytes / 2);
            for (size_t i = 0; i < clip.samples.size(); ++i)
                clip.samples[i] = int16_t(u16(b, body + 2 * i));
            return clip;
        }
        if (size > available) break;
        // Chunks are padded to even length, so a 5-byte body advances by 8 + 5 + 1 = 14 from its
        // header.
        at = body + size + (size & 1);
    }
    error = have_format ? "no data chunk" : "no format chunk";
    return std::nullopt;
}

std::optional<Clip> read_wav(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "no such file";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse_wav(ss.str(), error);
}

}  // namespace platform::sound
