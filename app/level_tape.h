#pragma once
// The level's tape: the input of the level being played, from its first frame,
// held in memory in the input record's own encoding (input_record.h) so that
// the kill-cam can play the level again in a world of its own.
//
// Frame lines go into fixed chunks taken from a pool. The chunks stay with the
// tape from level to level and a first few are made up front, so once the
// longest level so far has been played a frame allocates nothing. The pool is
// bounded by input_record_limit (an hour of play takes a fraction of it,
// docs/killcam.md); a level that would outgrow it stops being held, and its
// replay is unavailable.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace app {

class LevelTape {
public:
    static constexpr size_t chunk_size = size_t(256) << 10;
    static constexpr size_t chunks_made_first = 8;

    LevelTape();

    // A new level: the tape empties (its chunks kept) and takes the record's header.
    void begin(uint64_t seed, float frame_time, int level);
    // One frame's line, as encode_frame wrote it.
    void append(const std::string& line);
    // The level is no longer held whole (the pool's bound, or frames missed).
    void break_off() { broken_ = true; }

    bool held() const { return begun_ && !broken_; }
    size_t frames() const { return frames_; }
    size_t bytes() const { return used_; }
    size_t reserved_bytes() const { return chunks_.size() * chunk_size; }
    // The whole record, header to end line, for InputReplay.
    std::string text() const;

private:
    std::vector<std::unique_ptr<char[]>> chunks_;
    std::string header_;
    size_t used_ = 0;  // bytes of frame lines in the chunks
    size_t frames_ = 0;
    uint64_t sum_ = 0;
    bool begun_ = false;
    bool broken_ = false;
};

}  // namespace app
