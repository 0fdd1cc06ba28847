#include "platform/fpskit/core/kit_settings.h"

#include "platform/options/options.h"

namespace fpskit {

// The difficulty is one of the player's options (its key is the kit's): a stored
// value that is not 0, 1 or 2 reads as normal with one warning there.
Difficulty current_difficulty() {
    return Difficulty(platform::options::choice(platform::options::Id::Difficulty));
}

const SkillProfile& skill_profile(Difficulty d) {
    static const SkillProfile profiles[] = {
        {0.9f, 6.0f, 2.2f, 2, 3, 35.0f, 0.25f, 0.7f, 2.6f, 30.0f},  // easy
        {0.55f, 3.5f, 2.0f, 3, 5, 50.0f, 0.5f, 1.0f, 2.0f, 16.0f},  // normal
        {0.3f, 1.8f, 1.8f, 4, 7, 65.0f, 0.8f, 1.3f, 1.4f, 8.0f},    // hard
    };
    return profiles[int(d)];
}

}  // namespace fpskit
