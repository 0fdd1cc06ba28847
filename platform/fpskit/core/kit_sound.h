#pragma once
// The kit's sounds (shots, reloads, footsteps, hits, voices), played through
// the sound manager from a place in the world: quieter with distance from the
// listener (the main camera) and panned to its side.
#include <string_view>

#include "engine/core/math/vec.h"
#include "platform/sound/backend.h"

namespace fpskit {

// Plays clip `name` once from `position`; `volume` scales it. Returns the voice
// (0 when nothing plays: too far, muted clip missing).
platform::sound::VoiceId play_kit_sound(std::string_view name, engine::Vec3 position,
                                        float volume = 1.0f);
// A sound of the player's own (no distance, centred).
platform::sound::VoiceId play_kit_sound_2d(std::string_view name, float volume = 1.0f);

}  // namespace fpskit
