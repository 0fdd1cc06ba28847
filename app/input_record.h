#pragma once
// Recording a run's input and playing it back exactly.
//
// The seam is the platform input's latch (frame step 1): everything the game
// reads as input passes there — the events the latch applies (keys, pointer,
// touches, axes, from any source) and the injected state of the player's
// FpsInput as it stands at that moment (what the kit's player reads later in
// the frame). InputRecorder writes both for every frame, with the frame's
// delta; InputReplay puts them back at the same point of the same frame.
//
// The file is text, one frame a line, floats in hexadecimal so they read back
// bit for bit:
//   fireteam-input 1                 the format and its version
//   seed S                           the random source's seed
//   frame-time T                     the run's frame time
//   level N                          what was played (informative)
//   f DT [i FRAMES MX MY LX LY BITS] [e KIND KEY DOWN PHASE AXIS ID VX VY VALUE]...
//   end N SUM                        the frame count and the checksum of all above
// A file of another format or version raises a DataError naming both. So does
// a file that is not a regular one or is over input_record_limit, a record cut
// short or changed (the end line), a level outside 1..8, a bad seed, a frame
// time that is not finite or outside 0..60 s, and any key, axis, phase or kind
// outside its range; the message quotes a short, escaped excerpt.
//
// world_hash() digests what a run ended with: the scene's name, every active
// object's path, position and rotation, every active label's text and the
// coins the run earned (the stored coins less `coins_before`, what the store held
// when the run began), so that it does not depend on the store it ran on.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/scene/world.h"
#include "platform/fpskit/input/fps_input.h"
#include "platform/input/input.h"

namespace app {

inline constexpr int input_record_version = 2;
// A level played for an hour at 60 frames a second is well under this.
inline constexpr size_t input_record_limit = size_t(64) << 20;

// The pieces of a record, shared by the file above and the kill-cam's tape
// in memory (level_tape.h): the header lines, one frame's line as the latch
// applied it (`line` is reused, so a frame allocates nothing once it is big
// enough), the end line, and the checksum the end line carries over every
// line before it.
std::string record_header(uint64_t seed, float frame_time, int level);
void encode_frame(engine::World& world, const std::vector<platform::input::Input::Event>& applied,
                  std::string& line);
std::string record_end(size_t frames, uint64_t sum);
inline constexpr uint64_t record_sum_start = 1469598103934665603ull;
uint64_t record_sum(uint64_t sum, const char* text, size_t size);

class InputRecorder final : public platform::input::Input::Tap {
public:
    // Opens FILE and writes the header; a DataError when it cannot be written.
    InputRecorder(engine::World& world, const std::string& path, uint64_t seed, float frame_time,
                  int level);
    ~InputRecorder() override;
    void latched(const std::vector<platform::input::Input::Event>& applied) override;
    // Writes the end line and closes the file; a DataError when any of the
    // record could not be written (a full disk).
    void finish();

private:
    void write(const std::string& text);
    engine::World& world_;
    std::string path_;
    std::FILE* file_ = nullptr;
    std::string line_;
    size_t frames_ = 0;
    uint64_t sum_ = record_sum_start;  // FNV-1a of all written
    int error_ = 0;  // the first write's failure (errno)
};

class InputReplay final : public platform::input::Input::Tap {
public:
    // Reads FILE; a DataError when it is missing, of another version or bad.
    explicit InputReplay(const std::string& path);
    // Reads a record held in memory, `label` naming it in messages.
    InputReplay(const std::string& text, const std::string& label);

    uint64_t seed() const { return seed_; }
    float frame_time() const { return frame_time_; }
    int level() const { return level_; }
    size_t frame_count() const { return frames_.size(); }
    // The delta of the next frame to step; false when all are played.
    bool next_delta(float& dt) const;

    void start(engine::World& world) { world_ = &world; }
    void before_latch(platform::input::Input& in) override;

private:
    void parse(const std::string& text, const std::string& label);
    struct Frame {
        float dt = 0;
        bool injected = false;
        fpskit::FpsInput::Injected state;
        size_t first_event = 0, event_count = 0;
    };
    engine::World* world_ = nullptr;
    uint64_t seed_ = 1;
    float frame_time_ = 1.0f / 60.0f;
    int level_ = 0;
    std::vector<Frame> frames_;
    std::vector<platform::input::Input::Event> events_;
    size_t next_ = 0;
};

uint64_t world_hash(engine::World& world, int coins_before);
std::string hash_text(uint64_t hash);

}  // namespace app
