/*
 * Gives the squad's disappearance a visible ending after the squad itself is inactive. squad_left
 * picks the members on screen, copies their meshes under one temporary object and asks the notice
 * to show. From then on the two behaviours run on their own frame hooks: one lowers the copies'
 * alpha and destroys their holder, the other clears its text when the time is up.
 */
#include "game/missions/squad_leave.h"

#include <algorithm>

#include "engine/data/registry.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"

namespace game {
ENGINE_TYPE(game::SquadNotice, "SquadNotice") {
    t.field("message", &game::SquadNotice::message);
    t.field("time", &game::SquadNotice::time);
}
}  // namespace game

namespace game {
ENGINE_TYPE(game::SquadFade, "SquadFade") {
    t.field("fade_time", &game::SquadFade::fade_time);
}
}  // namespace game

namespace game {
namespace {

// Tests a single point one unit above the member's origin. z must be positive because a point
// behind the camera can still project into the 0 to 1 range. Walls in between are not considered.
bool in_view(const engine::Transform& member) {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    engine::Vec3 v = cam->world_to_viewport_point(member.position() + engine::Vec3{0, 1, 0});
    return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

// Copies what is drawn of `t` and below (meshes of active objects) under `into`.
void copy_meshes(const engine::Transform& t, engine::SceneObject& into) {
    // An inactive object ends the walk here, so its children are not copied either.
    if (!t.object().active_self()) return;
    if (const auto* src = t.object().get_component<engine::MeshRenderer>(); src && src->enabled()) {
        // Made inactive and switched on once its fields are set: a model is read
        // when the renderer is created.
        engine::SceneObject& ghost = into.world().create_object("SquadGhostPart");
        ghost.set_active(false);
        // Every part hangs directly under `into`, whatever its depth in the source, because
        // SquadFade goes through direct children only. World scale is written as local scale,
        // which matches as long as `into` is unscaled.
        ghost.transform().set_parent(&into.transform(), false);
        ghost.transform().set_position(t.position());
        ghost.transform().set_rotation(t.rotation());
        ghost.transform().set_local_scale(t.lossy_scale());
        auto& r = ghost.add_component<engine::MeshRenderer>();
        r.shape = src->shape;
        r.color = src->drawn_material().color;
        r.texture = src->texture;
        r.roughness = src->roughness;
        r.tiling = src->tiling;
        r.tiling_per_face = src->tiling_per_face;
        r.model = src->model;
        ghost.set_active(true);
        r.material();  // its own colour, to fade
    }
    for (const engine::Transform* child : t.children()) copy_meshes(*child, into);
}

}  // namespace

void SquadNotice::on_enabled() {
    // Clears the scene's text, but keeps a message whose time is still running.
    if (auto* l = get_component<engine::Label>(); l && !showing()) l->set_text("");
}

void SquadNotice::show() {
    if (auto* l = get_component<engine::Label>()) l->set_text(message);
    // Calling show again restarts the full time. Shown at 25 with a time of 4, the text goes on
    // the first frame at 29 or later; a negative value means nothing is showing.
    hide_at_ = world().time.time + double(time);
}

void SquadNotice::on_frame() {
    if (hide_at_ < 0 || world().time.time < hide_at_) return;
    hide_at_ = -1;
    if (auto* l = get_component<engine::Label>()) l->set_text("");
}

void SquadFade::on_frame() {
    age_ += world().time.delta;
    // The share of the fade still to go: 0.2 seconds into 0.8 gives 0.75. A fade_time of zero or
    // less skips the division and removes the copies on the first frame.
    float left = fade_time > 0 ? 1.0f - age_ / fade_time : 0.0f;
    if (left <= 0) {
        object().destroy();
        return;
    }
    for (const engine::Transform* part : transform().children())
        if (auto* r = part->object().get_component<engine::MeshRenderer>()) {
            engine::Color c = r->material().color;
            // Alpha is only ever lowered: a part at 0.5 keeps its look until `left` drops below
            // 0.5, which is 0.4 seconds into a fade of 0.8.
            c.a = std::min(c.a, left);
            r->material().color = c;
        }
}

void squad_left(engine::SceneObject& squad, float fade_time) {
    engine::World& world = squad.world();
    engine::SceneObject* fade = nullptr;
    for (const engine::Transform* member : squad.transform().children()) {
        // The squad is already inactive, so each member is judged by its own flag.
        if (!member->object().active_self() || !in_view(*member)) continue;
        if (!fade) {
            // Made for the first visible member, so nothing is created when none is in view. The
            // notice below is shown either way.
            fade = &world.create_object("SquadFade");
            fade->add_component<SquadFade>().fade_time = fade_time;
        }
        copy_meshes(*member, *fade);
    }
    if (engine::SceneObject* o = world.find("SquadNotice"))
        if (auto* notice = o->get_component<SquadNotice>()) notice->show();
}

}  // namespace game
