/*
 * Keeps one crowd agent on the navigation mesh for a soldier and answers map queries through the
 * same Navigation. attach() must come first; refresh() then stores the agent's position, or
 * attaches again once the surface generation has changed. While no valid agent exists, position()
 * returns the last stored place and velocity() is zero.
 */
#include "platform/fpskit/ai/nav_mover.h"

#include <cmath>

#include "platform/fpskit/nav/navigation.h"

namespace fpskit {

bool NavMover::attach(Navigation& nav, engine::Vec3 at, float max_speed) {
    detach();
    nav_ = &nav;
    last_ = at;
    speed_ = max_speed;
    // Stored even when the mesh is not ready, so refresh() tries again only once the generation
    // differs.
    generation_ = nav.surface_generation();
    if (!nav.ready()) return false;
    agent_ = nav.add_agent(at, agent_radius, agent_height, max_speed);
    return agent_ >= 0;
}

void NavMover::detach() {
    if (nav_ && agent_ >= 0) nav_->remove_agent(agent_);
    agent_ = -1;
}

void NavMover::refresh(engine::Vec3 at) {
    if (!nav_) return;
    if (attached()) {
        last_ = nav_->agent_position(agent_);
        return;
    }
    if (nav_->surface_generation() != generation_) attach(*nav_, at, speed_);
}

bool NavMover::attached() const { return nav_ && agent_ >= 0 && nav_->agent_valid(agent_); }

bool NavMover::set_target(engine::Vec3 goal, float speed) {
    if (!attached()) return false;
    if (speed != speed_) {
        speed_ = speed;
        nav_->set_max_speed(agent_, speed);
    }
    engine::Vec3 on_mesh;
    if (!nav_->nearest_point(goal, on_mesh)) return false;
    nav_->set_target(agent_, on_mesh);
    return true;
}

void NavMover::stop() {
    if (attached()) nav_->stop(agent_);
}

engine::Vec3 NavMover::position() const { return attached() ? nav_->agent_position(agent_) : last_; }

engine::Vec3 NavMover::velocity() const {
    return attached() ? nav_->agent_velocity(agent_) : engine::Vec3{};
}

bool NavMover::snap(engine::Vec3 p, float reach, engine::Vec3& out) const {
    return nav_ && nav_->ready() && nav_->nearest_point(p, out, {reach, 2.0f, reach});
}

float NavMover::path_length(engine::Vec3 from, engine::Vec3 to) const {
    if (!nav_ || !nav_->ready()) return -1;
    float l = nav_->path_length(from, to);
    // Infinity and NaN become -1, which callers read as no path.
    return std::isfinite(l) ? l : -1;
}

}  // namespace fpskit
