#pragma once
// Gizmo: a sphere marker for the gizmo pass of the window frontend; nothing in a
// normal run. The first draw uses the designer's colour; the draw then keeps
// the colour with an alpha of 0.6 for every later draw.
#include "engine/core/math/color.h"
#include "engine/scene/behaviour.h"

namespace game {

class Gizmo : public engine::Behaviour {
public:
    engine::Color color = engine::Color::red();
    float radius = 0.6f;
    bool isWireMesh = false;

    void on_gizmo_draw(engine::GizmoDraw& draw) override;
};

}  // namespace game
