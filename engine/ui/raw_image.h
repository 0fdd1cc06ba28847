#pragma once
// A raw image draws a whole texture (by name; none draws a plain rectangle)
// tinted by its colour over its rect transform. `raycast_target` makes it catch
// the pointer.
#include <string>

#include "engine/core/math/color.h"
#include "engine/scene/component.h"

namespace engine {

class RawImage final : public Component {
public:
    Color color = Color::white();
    std::string texture;
    bool raycast_target = true;

    void set_color(Color c) { color = c; }
};

}  // namespace engine
