#pragma once
// The validator's check of the mission controller's death reports: a
// CharacterDamage whose `onDie` calls the LevelHandler must sit on a fighter
// (an object with a Soldier, or the kit's player), since every call counts a
// death. Anything else (a blast, a prop) would count as a kill when it "dies".
#include <string>

namespace engine {
class SceneObject;
}

namespace app {

// Raises a DataError naming `file` and the object when one below `root` (or
// `root` itself) breaks the rule.
void check_fighter_wiring(const engine::SceneObject& root, const std::string& file);

}  // namespace app
