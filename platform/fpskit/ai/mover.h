#pragma once
// How a soldier gets about: the movement layer under the soldier's decisions.
// A soldier asks for a goal and a speed; the mover walks it there (on the
// navigation mesh) and answers where the soldier is and how fast it goes. The
// mover also answers the map questions the soldier's choices need: the nearest
// walkable point to a place and how far a walk is.
//
// Without a navigation mesh (a map whose mesh could not be built) the soldier
// gets a StandingMover: it stays where it is and still fights.
#include "engine/core/math/vec.h"

namespace fpskit {

class Mover {
public:
    virtual ~Mover() = default;

    // Walks toward `goal` at up to `speed` m/s. Returns false when the goal
    // cannot be reached (off the mesh, no mesh).
    virtual bool set_target(engine::Vec3 goal, float speed) = 0;
    virtual void stop() = 0;
    virtual engine::Vec3 position() const = 0;
    virtual engine::Vec3 velocity() const = 0;
    // Whether this mover can walk at all.
    virtual bool can_move() const = 0;

    // The nearest walkable point within `reach` metres of `p`.
    virtual bool snap(engine::Vec3 p, float reach, engine::Vec3& out) const = 0;
    // The length of the walk from `from` to `to`; negative when there is none.
    virtual float path_length(engine::Vec3 from, engine::Vec3 to) const = 0;
};

// A soldier that cannot walk: it keeps its place.
class StandingMover final : public Mover {
public:
    explicit StandingMover(engine::Vec3 at) : at_(at) {}
    bool set_target(engine::Vec3, float) override { return false; }
    void stop() override {}
    engine::Vec3 position() const override { return at_; }
    engine::Vec3 velocity() const override { return {}; }
    bool can_move() const override { return false; }
    bool snap(engine::Vec3, float, engine::Vec3&) const override { return false; }
    float path_length(engine::Vec3, engine::Vec3) const override { return -1; }
    void place(engine::Vec3 at) { at_ = at; }

private:
    engine::Vec3 at_;
};

}  // namespace fpskit
