#pragma once
// A sprite renderer draws a sprite (by name) tinted by its colour, as a quad in
// the object's xy plane, one unit on a side, centred on the pivot.
//
// Scene data: {"type": "SpriteRenderer", "fields": {"color": [r, g, b, a], "sprite": "Arrow"}}
#include <string>
#include <utility>

#include "engine/core/math/color.h"
#include "engine/render/renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    Color color = Color::white();  // the sprite tint (the material stays white)
    std::string sprite;

    Material shared_material() const override { return Material{}; }
    Bounds world_bounds() const override;

    Color get_color() const { return color; }
    void set_color(Color c) { color = c; }
    void set_sprite(std::string name) { sprite = std::move(name); }
};

}  // namespace engine
