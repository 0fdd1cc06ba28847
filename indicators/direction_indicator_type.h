#pragma once
// The kinds of direction indicator. A kind's value is also the index of its
// template in DirectionRegister::directionIndicators; what a kind looks like
// and does is decided by the template the designer puts at that index.
#include <cstdint>
#include <string>

#include "engine/types/field_codec.h"

namespace Vektra {

enum class DirectionIndicatorType : int32_t {
    Target = 0,
    Damage = 1,
    Waypoint = 2,
    HideWaypoint = 3,
    Target2D = 4,
    Damage2D = 5,
    Point = 6,
};

inline constexpr int direction_indicator_type_count = 7;

// The kind's name as scene data spells it ("Point"); the number for a value
// outside the enumeration.
std::string direction_indicator_type_name(DirectionIndicatorType type);

}  // namespace Vektra

ENGINE_ENUM_NAMES(Vektra::DirectionIndicatorType, {"Target", 0}, {"Damage", 1}, {"Waypoint", 2},
                  {"HideWaypoint", 3}, {"Target2D", 4}, {"Damage2D", 5}, {"Point", 6})
