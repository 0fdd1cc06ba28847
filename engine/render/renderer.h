#pragma once
// Renderers draw something at a scene object's transform: a primitive mesh
// (MeshRenderer) or a sprite (SpriteRenderer). Every renderer has a world-space
// bounding box and a material (colour, texture, roughness). The material named in scene data is
// shared; material() makes the renderer its own copy on first access, so a
// change through it affects this renderer only and is what gets drawn from then on.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/color.h"
#include "engine/core/math/vec.h"
#include "engine/render/bounds.h"
#include "engine/render/texture_name.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace engine {

// What a surface is made of. The texture (none: plain colour) is multiplied by
// the colour; roughness 0 is polished (a small sharp highlight), 1 is matt (none).
// Tiling: texture repeats per metre along the surface, or per face when
// `tiling_per_face` (a box's face, a plane, once around a round shape).
struct Material {
    Color color = Color::white();
    TextureName texture;
    float roughness = 0.8f;
    Vec2 tiling{1.0f, 1.0f};
    bool tiling_per_face = false;
};

class Renderer : public Component {
public:
    // The renderer's own material instance, made on first access as a copy of the
    // shared material. Copies of the object start without one.
    Material& material();
    bool has_material_instance() const { return instance_ != nullptr; }
    // The shared material of the scene data.
    virtual Material shared_material() const = 0;
    // What is drawn: the own instance once made, else the shared material.
    Material drawn_material() const { return instance_ ? *instance_ : shared_material(); }

    // The world-space axis-aligned box around what is drawn, read afresh each call.
    virtual Bounds world_bounds() const = 0;

    void on_enabled() override;
    void on_disabled() override;

private:
    friend class Renderers;
    std::unique_ptr<Material> instance_;
    int32_t list_index_ = -1;  // place in Renderers, -1 when not listed
};

// The enabled renderers of one world (what the window frontend draws), in no
// particular order; adding and removing are constant time.
class Renderers : public WorldService {
public:
    explicit Renderers(World&) {}
    const std::vector<Renderer*>& all() const { return enabled_; }
    void add(Renderer& r);
    void remove(Renderer& r);

private:
    std::vector<Renderer*> enabled_;
};

}  // namespace engine
