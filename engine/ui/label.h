#pragma once
// An interface text label: text drawn in its rect transform with a colour, a
// font size in pixels and an alignment inside the rectangle. Disabling the
// component (set_enabled(false)) hides the text. Labels let the pointer through
// unless raycast_target is set.
#include <string>

#include "engine/core/math/color.h"
#include "engine/scene/component.h"

namespace engine {

enum class TextAlignment {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

class Label final : public Component {
public:
    std::string text;
    Color color = Color::black();
    int font_size = 14;
    std::string font;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool raycast_target = false;

    void set_text(const std::string& t) { text = t; }
    void set_color(Color c) { color = c; }
};

}  // namespace engine
