/*
 * Answers ray, overlap, nearest-point and contact questions about shapes, keeping no state between
 * calls. Boxes are handled in their own frame: points and directions are turned by the inverse
 * rotation, tested against an axis-aligned box at the origin, and the results turned back. Spheres
 * and capsules reduce to a point or a core segment with a radius, so their tests become
 * closest-point problems. Directions, axes and rotations must come in with unit length, since
 * nothing here normalises them.
 */
#include "engine/physics/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::geometry {

namespace {

constexpr float tiny = 1e-12f;
constexpr float infinity() {
    return std::numeric_limits<float>::infinity();
}

float axis_of(const Vec3& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
float& axis_ref(Vec3& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

Vec3 unit_axis(int i) {
    Vec3 v{};
    axis_ref(v, i) = 1.0f;
    return v;
}

// The conjugate undoes the rotation only while the quaternion has unit length. Lengths are the
// same in both frames, which is why distances found in local space need no conversion.
Vec3 to_local(const WorldShape& s, Vec3 p) {
    return conjugate(s.rotation) * (p - s.centre);
}

Vec3 clamp_to_box(Vec3 p, Vec3 h) {
    return {clamp(p.x, -h.x, h.x), clamp(p.y, -h.y, h.y), clamp(p.z, -h.z, h.z)};
}

// Squared distance from p to the box of half extents h at the origin.
float box_distance2(Vec3 p, Vec3 h) {
    float d2 = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // Positive only beyond the face on this axis, so the sum is exactly zero for points in or
        // on the box and callers can compare with 0. With p = (3, 2, 0) and h = (1, 1, 1), the
        // excesses 2 and 1 give 5.
        float e = std::fabs(axis_of(p, i)) - axis_of(h, i);
        if (e > 0.0f) d2 += e * e;
    }
    return d2;
}

// The first t >= 0 where the ray meets the sphere, for an origin outside it.
bool ray_sphere(Vec3 c, float r, Vec3 o, Vec3 d, float& t) {
    Vec3 m = o - c;
    float b = dot(m, d);
    float cc = dot(m, m) - r * r;
    if (cc > 0.0f && b > 0.0f) return false;
    // With d of unit length the quadratic is t*t + 2*b*t + cc = 0, and the nearer root is -b -
    // sqrt(disc). From 5 units out, straight at a sphere of radius 1, b = -5 and cc = 24 give t =
    // 5 - 1 = 4.
    float disc = b * b - cc;
    if (disc < 0.0f) return false;
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

// Slab test: on each axis the ray is between the two face planes for an interval of t, and it
// meets the box where all three intervals overlap. The latest entry gives both the distance and
// the axis of the face hit.
bool ray_box(const WorldShape& s, Vec3 o, Vec3 d, float max_distance, float& distance,
             Vec3& normal) {
    Vec3 lo = to_local(s, o);
    Vec3 ld = conjugate(s.rotation) * d;
    Vec3 h = s.half_extents;
    if (box_distance2(lo, h) == 0.0f) return false;  // starts inside
    float t_enter = -infinity();
    float t_exit = infinity();
    int enter_axis = -1;
    for (int i = 0; i < 3; ++i) {
        float oi = axis_of(lo, i), di = axis_of(ld, i), hi = axis_of(h, i);
        // Parallel to this pair of faces, where the divisions below would blow up: the ray misses
        // unless it already lies between them, and then the axis sets no limit.
        if (std::fabs(di) < 1e-9f) {
            if (oi < -hi || oi > hi) return false;
            continue;
        }
        float t1 = (-hi - oi) / di;
        float t2 = (hi - oi) / di;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > t_enter) {
            t_enter = t1;
            enter_axis = i;
        }
        t_exit = std::min(t_exit, t2);
        if (t_enter > t_exit) return false;
    }
    if (enter_axis < 0 || t_enter < 0.0f || t_enter > max_distance) return false;
    Vec3 n{};
    axis_ref(n, enter_axis) = axis_of(ld, enter_axis) > 0.0f ? -1.0f : 1.0f;
    distance = t_enter;
    normal = s.rotation * n;
    return true;
}

bool ray_capsule(const WorldShape& s, Vec3 o, Vec3 d, float max_distance, float& distance,
                 Vec3& normal) {
    Vec3 p0 = segment_start(s), p1 = segment_end(s);
    float r = s.radius;
    {
        Vec3 q = lerp(p0, p1, closest_on_segment(o, p0, p1));
        if (length_squared(o - q) < r * r) return false;  // starts inside
    }
    float best = infinity();
    Vec3 best_normal{};
    // The side: the ray against the infinite cylinder, kept between the ends.
    Vec3 u = s.axis;
    float len = 2.0f * s.half_segment;
    if (len > 0.0f) {
        Vec3 m = o - p0;
        Vec3 dp = d - u * dot(d, u);
        Vec3 mp = m - u * dot(m, u);
        float a = dot(dp, dp);
        // A ray along the axis never crosses the side and can only meet the caps.
        if (a > tiny) {
            float b = dot(mp, dp);
            float c = dot(mp, mp) - r * r;
            float disc = b * b - a * c;
            if (disc >= 0.0f) {
                // Only the near root counts. An origin beyond an end may lie within the infinite
                // cylinder, where this root is negative and the caps decide.
                float t = (-b - std::sqrt(disc)) / a;
                if (t >= 0.0f) {
                    float y = dot(m, u) + t * dot(d, u);
                    if (y >= 0.0f && y <= len) {
                        best = t;
                        best_normal = normalized(mp + dp * t);
                    }
                }
            }
        }
    }
    // The caps.
    for (Vec3 c : {p0, p1}) {
        float t;
        if (ray_sphere(c, r, o, d, t) && t < best) {
            best = t;
            best_normal = normalized(o + d * t - c);
        }
    }
    if (best > max_distance) return false;
    distance = best;
    normal = length_squared(best_normal) > 0.0f ? best_normal : -d;
    return true;
}

// Separating axis test: the boxes are apart when their projections are disjoint on one of 15 axes,
// the three face normals of each box and the nine cross products of their edges. The work is done
// in a's frame, and the first gap found ends it.
bool box_box(const WorldShape& a, const WorldShape& b) {
    Vec3 aa[3], ba[3];
    for (int i = 0; i < 3; ++i) {
        aa[i] = a.rotation * unit_axis(i);
        ba[i] = b.rotation * unit_axis(i);
    }
    float ha[3] = {a.half_extents.x, a.half_extents.y, a.half_extents.z};
    float hb[3] = {b.half_extents.x, b.half_extents.y, b.half_extents.z};
    float r[3][3], ar[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = dot(aa[i], ba[j]);
            // Parallel edges have a cross product near zero, so both sides of the comparison in
            // the last loop vanish and rounding could report a gap; the added amount tips such
            // ties towards overlap.
            ar[i][j] = std::fabs(r[i][j]) + 1e-6f;  // keeps near-parallel edges honest
        }
    Vec3 tw = b.centre - a.centre;
    float t[3] = {dot(tw, aa[0]), dot(tw, aa[1]), dot(tw, aa[2])};
    for (int i = 0; i < 3; ++i) {
        float rb = hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2];
        if (std::fabs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j];
        float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) > ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j];
            float rb = hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
            float dist = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (dist > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

float closest_on_segment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 d = b - a;
    float l2 = dot(d, d);
    if (l2 < tiny) return 0.0f;
    return clamp01(dot(p - a, d) / l2);
}

// Settles s first on the infinite lines, derives t from it, and when t falls outside 0 to 1 pins
// it to that end and computes s again for it. Segments of no length are treated as points
// beforehand, which keeps the divisions by a and e away from zero.
void closest_between_segments(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, float& s, float& t) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    if (a <= tiny && e <= tiny) {
        s = t = 0.0f;
        return;
    }
    if (a <= tiny) {
        s = 0.0f;
        t = clamp01(f / e);
        return;
    }
    float c = dot(d1, r);
    if (e <= tiny) {
        t = 0.0f;
        s = clamp01(-c / a);
        return;
    }
    float b = dot(d1, d2);
    float denom = a * e - b * b;
    s = denom > tiny ? clamp01((b * f - c * e) / denom) : 0.0f;
    t = (b * s + f) / e;
    if (t < 0.0f) {
        t = 0.0f;
        s = clamp01(-c / a);
    } else if (t > 1.0f) {
        t = 1.0f;
        s = clamp01((b - c) / a);
    }
}

float segment_box_distance2(Vec3 a, Vec3 b, Vec3 h, float& t_out) {
    // The squared distance along the segment is piecewise quadratic, with
    // pieces split where a coordinate crosses a face plane: minimise each piece.
    Vec3 d = b - a;
    float cuts[8];
    int n = 0;
    cuts[n++] = 0.0f;
    for (int i = 0; i < 3; ++i) {
        float di = axis_of(d, i);
        if (std::fabs(di) < 1e-12f) continue;
        for (float side : {-1.0f, 1.0f}) {
            float t = (side * axis_of(h, i) - axis_of(a, i)) / di;
            if (t > 0.0f && t < 1.0f) cuts[n++] = t;
        }
    }
    cuts[n++] = 1.0f;
    for (int i = 1; i < n; ++i)  // at most eight: insertion sort
        for (int j = i; j > 0 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);
    float best = infinity();
    t_out = 0.0f;
    for (int k = 0; k + 1 < n; ++k) {
        float t0 = cuts[k], t1 = cuts[k + 1];
        // Within a piece no coordinate changes sides, so the midpoint tells for each axis whether
        // the segment is above, below or between the faces.
        Vec3 mid = a + d * ((t0 + t1) * 0.5f);
        float qa = 0.0f, qb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            float m = axis_of(mid, i), hi = axis_of(h, i);
            float side = m > hi ? 1.0f : (m < -hi ? -1.0f : 0.0f);
            if (side == 0.0f) continue;
            float di = axis_of(d, i);
            // Half the derivative of the squared distance is qa * t + qb, summed over the axes
            // that are outside, so the minimum is at -qb / qa.
            qa += di * di;
            qb += di * (axis_of(a, i) - side * hi);
        }
        // When qa vanishes the distance is constant across the piece and its start will do.
        // Otherwise the parabola's low point may lie in another piece, hence the clamp.
        float t = qa > tiny ? clamp(-qb / qa, t0, t1) : t0;
        float d2 = box_distance2(a + d * t, h);
        if (d2 < best) {
            best = d2;
            t_out = t;
        }
        if (best == 0.0f) break;
    }
    return best;
}

Vec3 closest_point(const WorldShape& s, Vec3 p) {
    switch (s.kind) {
        case ColliderShape::box:
            return s.centre + s.rotation * clamp_to_box(to_local(s, p), s.half_extents);
        case ColliderShape::sphere:
        case ColliderShape::capsule: {
            Vec3 c = s.centre;
            if (s.kind == ColliderShape::capsule) {
                Vec3 a = segment_start(s), b = segment_end(s);
                c = lerp(a, b, closest_on_segment(p, a, b));
            }
            Vec3 d = p - c;
            float l2 = dot(d, d);
            if (l2 <= s.radius * s.radius) return p;
            return c + d * (s.radius / std::sqrt(l2));
        }
    }
    return p;
}

bool contains(const WorldShape& s, Vec3 p) {
    switch (s.kind) {
        case ColliderShape::box:
            return box_distance2(to_local(s, p), s.half_extents) == 0.0f;
        case ColliderShape::sphere:
            return length_squared(p - s.centre) <= s.radius * s.radius;
        case ColliderShape::capsule: {
            Vec3 a = segment_start(s), b = segment_end(s);
            Vec3 q = lerp(a, b, closest_on_segment(p, a, b));
            return length_squared(p - q) <= s.radius * s.radius;
        }
    }
    return false;
}

bool raycast(const WorldShape& s, Vec3 origin, Vec3 dir, float max_distance, float& distance,
             Vec3& normal) {
    switch (s.kind) {
        case ColliderShape::box:
            return ray_box(s, origin, dir, max_distance, distance, normal);
        case ColliderShape::sphere: {
            if (length_squared(origin - s.centre) < s.radius * s.radius) return false;
            float t;
            if (!ray_sphere(s.centre, s.radius, origin, dir, t) || t > max_distance) return false;
            distance = t;
            Vec3 n = normalized(origin + dir * t - s.centre);
            normal = length_squared(n) > 0.0f ? n : -dir;
            return true;
        }
        case ColliderShape::capsule:
            return ray_capsule(s, origin, dir, max_distance, distance, normal);
    }
    return false;
}

bool overlap(const WorldShape& a, const WorldShape& b) {
    // Swapping puts the lower kind first, so each mixed pair is written once. This relies on box
    // having the lowest value in ColliderShape: a box left in b would fall through to the segment
    // test.
    if (a.kind > b.kind) return overlap(b, a);
    if (a.kind == ColliderShape::box) {
        switch (b.kind) {
            case ColliderShape::box:
                return box_box(a, b);
            case ColliderShape::sphere:
                return box_distance2(to_local(a, b.centre), a.half_extents) <= b.radius * b.radius;
            case ColliderShape::capsule: {
                float t;
                float d2 = segment_box_distance2(to_local(a, segment_start(b)),
                                                 to_local(a, segment_end(b)), a.half_extents, t);
                return d2 <= b.radius * b.radius;
            }
        }
    }
    // Spheres and capsules: the distance between their core segments.
    Vec3 a0 = segment_start(a), a1 = segment_end(a);
    Vec3 b0 = segment_start(b), b1 = segment_end(b);
    float s, t;
    // A sphere takes the same path as a capsule, so its half_segment must be zero for both ends to
    // meet at the centre.
    closest_between_segments(a0, a1, b0, b1, s, t);
    float r = a.radius + b.radius;
    return length_squared(lerp(a0, a1, s) - lerp(b0, b1, t)) <= r * r;
}

// Against a box there are two cases: with the core outside, the nearest points give the normal;
// once the core touches or enters the box they give no direction and a face is chosen instead.
// Fields of out may already be written when it returns false.
bool capsule_contact(Vec3 a, Vec3 b, float radius, const WorldShape& s, float reach, Contact& out) {
    out.edge = false;
    if (s.kind == ColliderShape::box) {
        Vec3 la = to_local(s, a), lb = to_local(s, b);
        Vec3 h = s.half_extents;
        float t;
        float d2 = segment_box_distance2(la, lb, h, t);
        Vec3 q = lerp(la, lb, t);
        out.core = s.centre + s.rotation * q;
        if (d2 > 1e-10f) {
            float dist = std::sqrt(d2);
            out.gap = dist - radius;
            if (out.gap > reach) return false;
            Vec3 bp = clamp_to_box(q, h);
            int outside = 0;
            // One coordinate beyond its half extent means a face is nearest, two an edge and three
            // a corner.
            for (int i = 0; i < 3; ++i) outside += std::fabs(axis_of(q, i)) > axis_of(h, i);
            out.edge = outside >= 2;
            out.normal = s.rotation * ((q - bp) / dist);
            out.surface = s.centre + s.rotation * bp;
            return true;
        }
        // The core reaches into the box: leave through the face that needs the
        // shortest push for the whole segment.
        float best = infinity();
        Vec3 best_n{};
        for (int i = 0; i < 3; ++i) {
            float ai = axis_of(la, i), bi = axis_of(lb, i), hi = axis_of(h, i);
            // The push along +i that lifts the lower end of the core to a radius above the face.
            // With half extent 1, radius 0.5 and ends at 0.5 and 2, up is 1 and down is 3.5; if no
            // other axis is shorter, the gap becomes -1.
            float up = hi + radius - std::min(ai, bi);
            float down = std::max(ai, bi) + hi + radius;
            if (up < best) {
                best = up;
                best_n = unit_axis(i);
            }
            if (down < best) {
                best = down;
                best_n = -unit_axis(i);
            }
        }
        out.gap = -best;
        out.normal = s.rotation * best_n;
        out.surface = out.core;
        return true;
    }
    Vec3 b0 = segment_start(s), b1 = segment_end(s);
    float u, v;
    closest_between_segments(a, b, b0, b1, u, v);
    out.core = lerp(a, b, u);
    Vec3 centre = lerp(b0, b1, v);
    Vec3 d = out.core - centre;
    float dist = length(d);
    out.gap = dist - radius - s.radius;
    if (out.gap > reach) return false;
    out.normal = dist > 1e-6f ? d / dist : Vec3{0, 1, 0};
    out.surface = centre + out.normal * s.radius;
    return true;
}

}  // namespace engine::geometry
