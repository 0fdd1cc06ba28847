#include "platform/fpskit/core/kit_sound.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "platform/sound/sound_manager.h"

namespace fpskit {

namespace {
constexpr float full_volume_distance = 2.0f;
constexpr float silent_distance = 80.0f;
}  // namespace

platform::sound::VoiceId play_kit_sound(std::string_view name, engine::Vec3 position,
                                        float volume) {
    float factor = volume;
    if (engine::Camera* listener = engine::Camera::main()) {
        float d = engine::length(position - listener->transform().position());
        if (d >= silent_distance) return 0;
        factor *= std::clamp(full_volume_distance / std::max(d, full_volume_distance), 0.0f, 1.0f);
    }
    return platform::sound::SoundManager::instance().play_sound(name, factor);
}

platform::sound::VoiceId play_kit_sound_2d(std::string_view name, float volume) {
    return platform::sound::SoundManager::instance().play_sound(name, volume);
}

}  // namespace fpskit
