// The looks of the interface's buttons on top of their state tints: a raised
// face (a light top edge and a dark bottom edge) while a button can be
// pressed, a sunken one (a shadow under the top edge) while it is held, and a
// grey wash over a disabled button, whose labels draw dimmed.
#include <algorithm>
#include <cmath>

#include "app/window/ui_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace app::window {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

Vec2 lerp2(Vec3 a, Vec3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The button whose target graphic is this image, if any.
const engine::Button* button_of(const engine::Image& image) {
    const auto* b = image.object().get_component<engine::Button>();
    if (!b || !b->enabled() || b->target_graphic.get() != &image) return nullptr;
    return b;
}

}  // namespace

const engine::Button* UiRenderer::disabled_button_above(const engine::SceneObject& object) {
    int depth = 0;
    for (const engine::Transform* t = &object.transform(); t && depth < 4;
         t = t->parent(), ++depth) {
        const auto* b = t->object().get_component<engine::Button>();
        if (b && b->enabled()) return b->is_interactable() ? nullptr : b;
    }
    return nullptr;
}

void UiRenderer::draw_button_look(const engine::Interface::DrawItem& item, Color color) {
    if (item.kind != engine::Interface::DrawItem::Kind::image) return;
    const engine::Button* button = button_of(*static_cast<const engine::Image*>(item.element));
    if (!button) return;
    const Vec3* c = item.corners;  // bottom-left, top-left, top-right, bottom-right
    float height = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
    if (height < 6) return;
    float a = color.a;
    // A strip across the face from `from` to `to` (fractions of its height, bottom up).
    auto strip = [&](float from, float to, Color tint) {
        Vec2 p[4] = {lerp2(c[0], c[1], from), lerp2(c[0], c[1], to), lerp2(c[3], c[2], to),
                     lerp2(c[3], c[2], from)};
        push(p, tint, 0, 0, 0, 0, 0, 0);
    };
    float edge = std::clamp(height * 0.07f, 2.0f, 4.0f) / height;
    float line = std::clamp(height * 0.03f, 1.0f, 2.0f) / height;
    switch (button->state()) {
        case engine::Button::State::normal:
            strip(0, edge, {0, 0, 0, 0.3f * a});
            strip(1 - line, 1, {1, 1, 1, 0.16f * a});
            break;
        case engine::Button::State::highlighted:
            strip(0, edge, {0, 0, 0, 0.3f * a});
            strip(1 - line, 1, {1, 1, 1, 0.32f * a});
            break;
        case engine::Button::State::pressed:
            strip(1 - 2 * edge, 1, {0, 0, 0, 0.35f * a});
            strip(0, line, {1, 1, 1, 0.1f * a});
            break;
        case engine::Button::State::disabled:
            strip(0, 1, {0.35f, 0.36f, 0.38f, 0.55f * a});
            break;
    }
}

}  // namespace app::window
