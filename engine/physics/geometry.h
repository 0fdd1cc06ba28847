#pragma once
// Shape tests behind the physics service and the character controller: ray
// hits, overlaps, closest points and penetration of world-space shapes.
#include "engine/physics/collider.h"

namespace engine::geometry {

// Closest point to p on the segment a-b, as the parameter t in [0, 1].
float closest_on_segment(Vec3 p, Vec3 a, Vec3 b);
// Closest points between the segments p1-q1 and p2-q2: parameters s and t.
void closest_between_segments(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, float& s, float& t);
// Closest point of the segment a-b (in the box's frame) to the box of half
// extents h centred on the origin: the segment parameter and the squared
// distance.
float segment_box_distance2(Vec3 a, Vec3 b, Vec3 h, float& t);

// The two ends of a capsule's core segment.
inline Vec3 segment_start(const WorldShape& s) {
    return s.centre - s.axis * s.half_segment;
}
inline Vec3 segment_end(const WorldShape& s) {
    return s.centre + s.axis * s.half_segment;
}

// The point of the shape nearest to p (p itself when inside).
Vec3 closest_point(const WorldShape& s, Vec3 p);
bool contains(const WorldShape& s, Vec3 p);

// A ray from origin along the unit direction dir: the distance and surface
// normal of its first hit within max_distance. A shape that contains the
// origin is not hit.
bool raycast(const WorldShape& s, Vec3 origin, Vec3 dir, float max_distance, float& distance,
             Vec3& normal);

// Whether two shapes overlap (touching counts).
bool overlap(const WorldShape& a, const WorldShape& b);

// Where a capsule (core segment a-b swept by a radius) meets a shape.
struct Contact {
    Vec3 normal;   // unit, from the shape towards the capsule: the way out
    float gap;     // distance between the surfaces, negative when they overlap
    Vec3 core;     // the point of the core segment nearest the shape
    Vec3 surface;  // the point of the shape nearest the core
    bool edge;     // surface lies on an edge or corner of a box
};
// The contact of the capsule with the shape, or false when they are farther
// apart than `reach`.
bool capsule_contact(Vec3 a, Vec3 b, float radius, const WorldShape& s, float reach, Contact& out);

}  // namespace engine::geometry
