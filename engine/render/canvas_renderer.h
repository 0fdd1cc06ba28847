#pragma once
// The colour an interface element is drawn with, kept apart from the element's
// own colour (the window frontend multiplies the two).
//
// Scene data: {"type": "CanvasRenderer", "fields": {"color": [r, g, b, a]}}
#include "engine/core/math/color.h"
#include "engine/scene/component.h"

namespace engine {

class CanvasRenderer : public Component {
public:
    Color color = Color::white();

    Color get_color() const { return color; }
    void set_color(Color c) { color = c; }
};

}  // namespace engine
