/*
 * Stores a level's frame lines back to back in fixed-size chunks and gives them out as one input
 * record. begin() empties the tape and starts the checksum over the header. Each append() extends
 * lines and sum together, and text() closes the record with the frame count and that sum.
 */
#include "app/level_tape.h"

#include <algorithm>
#include <cstring>

#include "app/input_record.h"

namespace app {

namespace {
constexpr size_t max_chunks = input_record_limit / LevelTape::chunk_size;
}  // namespace

LevelTape::LevelTape() {
    chunks_.reserve(max_chunks);
    for (size_t i = 0; i < chunks_made_first; ++i) chunks_.push_back(std::make_unique<char[]>(chunk_size));
}

void LevelTape::begin(uint64_t seed, float frame_time, int level) {
    header_ = record_header(seed, frame_time, level);
    sum_ = record_sum(record_sum_start, header_.data(), header_.size());
    used_ = 0;
    frames_ = 0;
    begun_ = true;
    broken_ = false;
}

void LevelTape::append(const std::string& line) {
    if (!held()) return;
    // A line that does not fit is refused whole, before a byte is copied, and the tape stays
    // broken until the next begin().
    if (used_ + line.size() > max_chunks * chunk_size) {
        broken_ = true;
        return;
    }
    size_t done = 0;
    while (done < line.size()) {
        const size_t chunk = used_ / chunk_size, at = used_ % chunk_size;
        if (chunk == chunks_.size()) chunks_.push_back(std::make_unique<char[]>(chunk_size));
        // A line may straddle chunks: with 262100 bytes used, a 100-byte line puts 44 in chunk 0
        // and 56 in chunk 1.
        const size_t n = std::min(line.size() - done, chunk_size - at);
        std::memcpy(chunks_[chunk].get() + at, line.data() + done, n);
        done += n;
        used_ += n;
    }
    sum_ = record_sum(sum_, line.data(), line.size());
    ++frames_;
}

std::string LevelTape::text() const {
    std::string out;
    out.reserve(header_.size() + used_ + 64);
    out += header_;
    for (size_t at = 0; at < used_; at += chunk_size)
        out.append(chunks_[at / chunk_size].get(), std::min(chunk_size, used_ - at));
    out += record_end(frames_, sum_);
    return out;
}

}  // namespace app
