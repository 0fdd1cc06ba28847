#pragma once
// The per-frame calls a behaviour type may override; the registry records which
// ones a type does (TypeInfo::phases), so behaviours join only those lists.
#include <cstdint>

namespace engine {

enum class Phase : uint8_t { frame = 0, late_frame = 1, fixed_step = 2 };
inline constexpr int phase_count = 3;

}  // namespace engine
