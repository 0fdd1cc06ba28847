/*
 * Collects marker shapes from behaviours into a flat list of records. The pass walks the active
 * objects and hands each enabled behaviour the same GizmoDraw, whose current colour is copied into
 * every record as it is made. Records pile up until clear() is called, since the pass itself does
 * not empty them.
 */
#include "engine/render/gizmo.h"

#include <cmath>
#include <utility>

#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace engine {

void GizmoDraw::line(Vec3 from, Vec3 to) {
    records_.push_back({Kind::line, color, from, to, 0, {}});
}

void GizmoDraw::wire_sphere(Vec3 center, float radius) {
    records_.push_back({Kind::wire_sphere, color, center, {}, std::fabs(radius), {}});
}

void GizmoDraw::wire_cube(Vec3 center, Vec3 size) {
    Vec3 s{std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
    records_.push_back({Kind::wire_cube, color, center, s, 0, {}});
}

void GizmoDraw::icon(Vec3 position, std::string name) {
    records_.push_back({Kind::icon, color, position, {}, 0, std::move(name)});
}

void GizmoDraw::clear() {
    records_.clear();
    color = Color::white();
}

namespace {

// An inactive object ends the walk here, so its children are skipped as well.
void draw_subtree(SceneObject& o, GizmoDraw& draw) {
    if (!o.active_in_hierarchy()) return;
    // Indexing with the size read afresh each turn keeps no iterator alive across the callback,
    // which may change the list.
    for (size_t i = 0; i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        auto* b = dynamic_cast<Behaviour*>(c);
        if (!b || !b->active_and_enabled()) continue;
        o.world().guarded(*b, "gizmo drawing", [&] { b->on_gizmo_draw(draw); });
    }
    for (size_t i = 0; i < o.transform().children().size(); ++i)
        draw_subtree(o.transform().children()[i]->object(), draw);
}

}  // namespace

void Gizmos::draw_all(World& world, GizmoDraw& draw) {
    for (size_t i = 0; i < world.roots().size(); ++i) draw_subtree(*world.roots()[i], draw);
}

}  // namespace engine
