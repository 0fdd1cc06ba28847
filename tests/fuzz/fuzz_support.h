#pragma once
// What the fuzz targets share: a quiet log, the repository's folders, fresh
// process-wide state for every input, a kept world, and console scripts held to a small
// budget of frames so that one input runs in milliseconds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Installs every layer and logs to nowhere but captures; called once from
// LLVMFuzzerInitialize.
void init();
// A folder of the source tree ("assets", "tests/scenarios/assets").
std::string source_path(std::string_view relative);
// A temporary folder of this process, removed at exit.
const std::string& scratch_dir();
// The stored settings emptied and the random source reseeded.
void reset_globals();

// The script with every line that would step more than `max_frames` frames in
// all, set the time scale above `max_scale` or load a scene after `max_loads`
// loads, blanked out (line numbers stay); values beyond what the console
// accepts are kept, for it to refuse.
// The kit's player-goto, player-route and player-engage get their time cut to
// what is left of `max_frames` (their default time counts when none is given).
std::string bounded_script(std::string_view script, double max_frames, double max_scale,
                           float frame_time, int max_loads);

// Runs a console script against the scene `scene` of `assets` (none: an empty world).
// The world lasts from one input to the next: the scene is loaded when a line first
// needs it (a script that loads a scene of its own first never waits for it), and
// after a script ran a line that may change anything it is unloaded at once and the
// stored settings, the random source and the clock are set back; the world is made
// again after a quit. So every input starts alike and replays alone as it ran.
void run_script(std::string_view script, const std::string& assets, const std::string& scene);

inline std::string_view as_text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
