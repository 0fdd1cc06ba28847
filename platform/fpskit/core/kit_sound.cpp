/*
 * Turns a sound's place in the world into a gain and a pan, then plays the clip through the sound
 * manager. The main camera's position and right vector serve as the listener.
 */
#include "platform/fpskit/core/kit_sound.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "platform/sound/sound_manager.h"

namespace fpskit {

HeardSound hear_from(engine::Vec3 position, engine::Vec3 listener, engine::Vec3 right) {
    engine::Vec3 to = position - listener;
    float d = engine::length(to);
    // Written as a negation so that a NaN distance is silent too.
    if (!(d < silent_distance)) return {};
    HeardSound h;
    // At distance 8 the gain is 2 / 8 = 0.25; the max holds it at 1 within 2 and keeps the divisor
    // above zero.
    h.gain = full_volume_distance / std::max(d, full_volume_distance);
    // Closer than a few centimetres the direction means nothing: centred.
    if (d > 1e-3f) h.pan = std::clamp(engine::dot(to, right) / d, -1.0f, 1.0f);
    return h;
}

platform::sound::VoiceId play_kit_sound(std::string_view name, engine::Vec3 position,
                                        float volume) {
    auto& sounds = platform::sound::SoundManager::instance();
    engine::Camera* listener = engine::Camera::main();
    if (!listener) return sounds.play_sound(name, volume);
    const engine::Transform& t = listener->transform();
    HeardSound h = hear_from(position, t.position(), t.right());
    if (h.gain <= 0.0f) return 0;
    return sounds.play_sound_at(name, volume * h.gain, h.pan);
}

platform::sound::VoiceId play_kit_sound_2d(std::string_view name, float volume) {
    return platform::sound::SoundManager::instance().play_sound(name, volume);
}

}  // namespace fpskit
