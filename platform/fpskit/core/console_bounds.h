#pragma once
// Bounded numbers for the kit's console commands: a time, a frame count or a
// damage that a script gives is checked before it steps frames or reaches a
// cast, so 1e30 seconds cannot run forever and 2^31 frames cannot overflow.
// Each raises the DataError "usage: USAGE (why)" (exit code 2).
#include <string>

namespace fpskit {

// Game-play damage never comes near this.
inline constexpr float max_console_damage = 1e6f;

// Seconds of frames: not negative, at most max_frames_per_request frames.
double console_seconds(const std::string& text, const std::string& usage, float frame_time);
// A whole number of frames, 0 to max_frames_per_request.
int console_frames(const std::string& text, const std::string& usage);
// A hit's damage: 0 to max_console_damage.
float console_damage(const std::string& text, const std::string& usage);

}  // namespace fpskit
