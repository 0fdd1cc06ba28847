#include "platform/fpskit/core/kit_settings.h"

#include "engine/core/log.h"
#include "engine/settings/stored_settings.h"

namespace fpskit {

Difficulty current_difficulty() {
    int v = engine::stored_settings().get_int(difficulty_key, int(Difficulty::Normal));
    if (v < 0 || v > 2) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            engine::Log::warning(std::string(difficulty_key) + " holds " + std::to_string(v) +
                                 "; playing on normal");
        }
        return Difficulty::Normal;
    }
    return Difficulty(v);
}

const SkillProfile& skill_profile(Difficulty d) {
    static const SkillProfile profiles[] = {
        {0.9f, 6.0f, 2, 3, 35.0f, 0.25f},   // easy
        {0.55f, 3.5f, 3, 5, 50.0f, 0.5f},   // normal
        {0.3f, 1.8f, 4, 7, 65.0f, 0.8f},    // hard
    };
    return profiles[int(d)];
}

}  // namespace fpskit
