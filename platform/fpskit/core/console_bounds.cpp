/*
 * Parses console arguments through the engine's number reader, then checks range before any value
 * is returned. Every refusal goes through one helper that throws, so callers get only values that
 * passed.
 */
#include "platform/fpskit/core/console_bounds.h"

#include <cmath>

#include "engine/console/console.h"
#include "engine/core/time.h"
#include "engine/types/data_error.h"

namespace fpskit {

namespace {

[[noreturn]] void refuse(const std::string& usage, const std::string& text, const char* why) {
    throw engine::DataError("usage: " + usage + " (\"" + text.substr(0, 24) + "\": " + why + ")");
}

}  // namespace

double console_seconds(const std::string& text, const std::string& usage, float frame_time) {
    double s = engine::console_number(text, usage);
    if (s < 0) refuse(usage, text, "seconds are not negative");
    // The limit is on frames, not seconds: 10 seconds at 0.02 a frame count as 500.
    if (s / double(frame_time) > engine::max_frames_per_request)
        refuse(usage, text, "too many frames at a time");
    return s;
}

int console_frames(const std::string& text, const std::string& usage) {
    double n = engine::console_number(text, usage);
    // Tested while still a double, because casting an out-of-range value to int is undefined; 2.5
    // fails the floor test.
    if (n < 0 || n != std::floor(n) || n > engine::max_frames_per_request)
        refuse(usage, text, "frames are a whole number from 0 to 100000000");
    return int(n);
}

float console_damage(const std::string& text, const std::string& usage) {
    float d = engine::console_number(text, usage);
    if (d < 0 || d > max_console_damage) refuse(usage, text, "damage is 0 to 1000000");
    return d;
}

}  // namespace fpskit
