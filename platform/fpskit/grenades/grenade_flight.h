#pragma once
// The flight of a thrown grenade: a small ball under gravity that bounces off
// the world's colliders (anything solid a ray meets, past the thrower's own
// colliders), losing speed at every bounce, until it comes to rest.
//
// The flight advances in fixed steps of `flight_step` seconds whatever the
// frame rate, so the arc the thrower is shown before the throw (predict_arc)
// is the path the grenade then takes.
#include <cstddef>
#include <span>

#include "engine/core/math/vec.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace fpskit {

inline constexpr float flight_step = 1.0f / 60.0f;
inline constexpr float grenade_gravity = 9.81f;
inline constexpr float grenade_radius = 0.07f;

struct Flight {
    engine::Vec3 position{};
    engine::Vec3 velocity{};
    bool bounced = false;  // it has touched something
    bool resting = false;  // it lies still
};

// One fixed step of the flight, past `thrower`'s own colliders.
void advance_flight(engine::World& world, Flight& f, const engine::SceneObject* thrower);

// Where a throw goes: `out` gets the flight's position every `every` steps from
// the start (the first point is the start) until it rests (with `to_landing`:
// until it first touches something; that point is the last) or `out` is full.
// Returns the number of points written.
size_t predict_arc(engine::World& world, Flight f, const engine::SceneObject* thrower,
                   std::span<engine::Vec3> out, int every = 3, bool to_landing = false);

// Where the flight first touches something (its position after at most
// `max_steps` steps when it touches nothing).
engine::Vec3 first_touch(engine::World& world, Flight f, const engine::SceneObject* thrower,
                         int max_steps = 600);

// The velocity that lobs a grenade from `from` onto `to` launched `degrees`
// above the horizontal; false when that needs more than `max_speed`.
bool lob_velocity(engine::Vec3 from, engine::Vec3 to, float degrees, float max_speed,
                  engine::Vec3& out);

}  // namespace fpskit
