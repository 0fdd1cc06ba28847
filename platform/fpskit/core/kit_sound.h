#pragma once
// The kit's sounds (shots, reloads, footsteps, hits, voices), played through
// the sound manager from a place in the world: quieter with distance from the
// listener (the main camera) and panned to its side.
//
// Distance: full volume within full_volume_distance, then inverse-distance
// rolloff (full_volume_distance / d); from silent_distance on nothing plays.
// Pan: the direction to the sound along the listener's right vector (-1 all to
// the left, 1 all to the right; a sound straight ahead, behind, above or at the
// listener is centred). Without a main camera the sound plays centred at `volume`.
#include <string_view>

#include "engine/core/math/vec.h"
#include "platform/sound/backend.h"

namespace fpskit {

inline constexpr float full_volume_distance = 2.0f;
inline constexpr float silent_distance = 80.0f;

// How loud (0..1) and where (-1..1) a sound at `position` is heard by a listener
// at `listener` whose right vector is `right` (unit length).
struct HeardSound {
    float gain = 0.0f;  // 0: out of range, nothing plays
    float pan = 0.0f;
};
HeardSound hear_from(engine::Vec3 position, engine::Vec3 listener, engine::Vec3 right);

// Plays clip `name` once from `position`; `volume` scales it. Returns the voice
// (0 when nothing plays: too far, muted clip missing).
platform::sound::VoiceId play_kit_sound(std::string_view name, engine::Vec3 position,
                                        float volume = 1.0f);
// A sound of the player's own (no distance, centred).
platform::sound::VoiceId play_kit_sound_2d(std::string_view name, float volume = 1.0f);

}  // namespace fpskit
