/*
 * Keeps an element's layout fields and its Transform in agreement by comparing both with a
 * snapshot from the last sync to tell which side was written. Accessors go through sync, which
 * climbs to the parents first; the interface's pass calls sync_root and sync_with directly,
 * parents already done. Both paths end in store_inputs, which takes the next snapshot. Setters
 * sync before and after their write, so earlier changes are settled and the new value is judged
 * alone.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/screen.h"
#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/interface.h"

namespace engine {

ENGINE_TYPE(RectTransform, "RectTransform") {
    t.field("anchor_min", &RectTransform::anchor_min);
    t.field("anchor_max", &RectTransform::anchor_max);
    t.field("pivot", &RectTransform::pivot);
    t.field("anchored_position", &RectTransform::anchored_position);
    t.field("size_delta", &RectTransform::size_delta);
}

namespace {

// 2D cross product of (b - a) and (p - a).
float edge_side(Vec3 a, Vec3 b, Vec2 p) {
    // Positive when p lies left of the line from a to b. With a (0,0), b (0,10) and p (5,5) it
    // gives 0 * 5 - 10 * 5 = -50, so p is on the right.
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

}  // namespace

Rect RectTransform::screen_rect() {
    return {0, 0, float(screen().width), float(screen().height)};
}

void RectTransform::on_created() {
    sync();
}

void RectTransform::on_enabled() {
    world().service<Interface>().add_rect(*this);
}

void RectTransform::on_disabled() {
    world().service<Interface>().remove_rect(*this);
}

// A disabled or nested canvas gives null, and its element is then laid out inside its parent like
// any other.
const Canvas* RectTransform::screen_root_canvas() const {
    auto* canvas = object().get_component<Canvas>();
    if (!canvas || !canvas->enabled()) return nullptr;
    return Canvas::is_root(*canvas) ? canvas : nullptr;
}

Rect RectTransform::parent_rect() {
    Transform* p = tf().parent();
    if (!p) return screen_rect();
    // rect() syncs the parent, which asks its own parent in turn, so the whole chain above is
    // current before this element reads it.
    if (auto* rt = p->object().get_component<RectTransform>()) return rt->rect();
    return Rect{};
}

void RectTransform::sync() {
    if (const Canvas* root = screen_root_canvas())
        sync_root(*root);
    else
        sync_with(parent_rect());
}

void RectTransform::store_inputs(const Rect& parent) {
    // Read back after the sync has written the Transform, so the sync's own write is not taken for
    // a move next time.
    Vec3 local = tf().local_position();
    cached_local_ = {local.x, local.y};
    cached_anchor_min_ = anchor_min;
    cached_anchor_max_ = anchor_max;
    cached_pivot_ = pivot;
    cached_anchored_ = anchored_position;
    cached_size_delta_ = size_delta;
    cached_parent_ = parent;
    synced_ = true;
}

void RectTransform::sync_root(const Canvas& canvas) {
    Transform& t = tf();
    float s = canvas.scale_factor();
    // A root's anchors, position and size are forced here, so values written to them last only
    // until the next sync.
    anchor_min = {0, 0};
    anchor_max = {1, 1};
    anchored_position = {0, 0};
    size_delta = {0, 0};
    Rect screen = screen_rect();
    // The size is in layout units: a 1920 by 1080 screen at scale 2 gives 960 by 540, and the
    // local scale of 2 brings it back to the full screen.
    Vec2 size{screen.width / s, screen.height / s};
    if (canvas.scaled()) {
        if (t.local_scale() != Vec3{s, s, 1}) t.set_local_scale({s, s, 1});
        // Remembers that the scale was set here, so a scale the element got elsewhere is not reset
        // once the canvas is unscaled.
        root_scaled_ = true;
    } else if (root_scaled_) {
        t.set_local_scale({1, 1, 1});
        root_scaled_ = false;
    }
    Vec3 world{screen.width * pivot.x, screen.height * pivot.y, 0};
    if (!t.parent()) {
        Vec3 local = t.local_position();
        if (local.x != world.x || local.y != world.y) t.set_local_position({world.x, world.y, local.z});
    } else {
        world.z = t.position().z;
        // Under a parent the position goes through the parent's transform and picks up rounding,
        // so a small tolerance avoids rewriting it on every sync.
        if (!approx(t.position(), world, 1e-3f)) t.set_position(world);
    }
    // Must precede store_inputs, which overwrites the cached pivot compared here.
    if (!synced_ || size != size_ || pivot != cached_pivot_) ++changes_;
    size_ = size;
    store_inputs(screen);
}

void RectTransform::sync_with(const Rect& parent) {
    Transform& t = tf();
    Vec3 local = t.local_position();
    bool same_place = local.x == cached_local_.x && local.y == cached_local_.y;
    // False on the first sync, when there is no snapshot to compare with; the Transform's place
    // then decides.
    bool anchored_written = synced_ && anchored_position != cached_anchored_;
    bool layout_changed = !synced_ || anchored_written || anchor_min != cached_anchor_min_ ||
                          anchor_max != cached_anchor_max_ || pivot != cached_pivot_ ||
                          size_delta != cached_size_delta_ || !(parent == cached_parent_);
    // Nothing written, moved or resized since the last sync: nothing to do.
    if (!layout_changed && same_place) return;
    if (root_scaled_) {
        // Was the root of a scaled canvas: the canvas's scale is not the element's.
        t.set_local_scale({1, 1, 1});
        root_scaled_ = false;
    }
    // The first sync keeps a Transform that was already placed (by code, or a
    // copy made at a position) and lets the layout place one left at the origin.
    bool moved = synced_ ? !same_place : (local.x != 0 || local.y != 0);
    Vec2 span = anchor_max - anchor_min;
    // The parent's rectangle is relative to its pivot: 200 wide with pivot 0.5, it starts at x
    // -100. With both anchors at 0 the reference is -100, and an anchored x of 30 puts the element
    // at -70.
    Vec2 reference = parent.min() + scale(parent.size(), anchor_min + scale(span, pivot));
    // Moving that element to x -60 turns the anchored x into 40. Only a written anchored_position
    // outranks a move; if the anchors or the parent changed as well, the place is kept and
    // anchored_position follows it.
    if (moved && !anchored_written) {
        anchored_position = Vec2{local.x, local.y} - reference;
    } else if (layout_changed) {
        Vec2 p = reference + anchored_position;
        t.set_local_position({p.x, p.y, local.z});
    }
    // With anchors 0 to 1, a parent 200 wide and a size_delta of -20 give a width of 180.
    size_ = scale(span, parent.size()) + size_delta;
    ++changes_;
    store_inputs(parent);
}

Rect RectTransform::rect() {
    sync();
    return synced_rect();
}

void RectTransform::synced_world_corners(Vec3 out[4]) const {
    Rect r = synced_rect();
    Mat4 m = tf().local_to_world();
    out[0] = m.transform_point({r.x, r.y, 0});
    out[1] = m.transform_point({r.x, r.y + r.height, 0});
    out[2] = m.transform_point({r.x + r.width, r.y + r.height, 0});
    out[3] = m.transform_point({r.x + r.width, r.y, 0});
}

void RectTransform::world_corners(Vec3 out[4]) {
    sync();
    synced_world_corners(out);
}

Rect RectTransform::world_rect() {
    Vec3 c[4];
    world_corners(c);
    // Starts from a real corner, as starting from zero would stretch the bounds to the screen's
    // origin.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectTransform::world_center() {
    Rect r = rect();
    Vec3 c = tf().local_to_world().transform_point({r.center().x, r.center().y, 0});
    return {c.x, c.y};
}

bool RectTransform::contains_screen_point(Vec2 screen) {
    Vec3 c[4];
    world_corners(c);
    // Twice the signed area; a collapsed (zero-scale or zero-size) rectangle catches nothing.
    float area = edge_side(c[0], c[1], {c[2].x, c[2].y}) + edge_side(c[0], c[2], {c[3].x, c[3].y});
    if (std::fabs(area) < 1e-6f) return false;
    bool any_positive = false, any_negative = false;
    // The point is inside when no two edges disagree in sign. Either winding works, so a mirrored
    // rectangle still catches the pointer, and a zero on an edge counts for neither side, which
    // includes the edges.
    for (int i = 0; i < 4; ++i) {
        float s = edge_side(c[i], c[(i + 1) % 4], screen);
        any_positive |= s > 0;
        any_negative |= s < 0;
    }
    return !(any_positive && any_negative);
}

Vec3 RectTransform::position() {
    sync();
    return tf().position();
}

void RectTransform::set_position(Vec3 screen) {
    // Settles a pending write to anchored_position, which would otherwise win over this move. The
    // second sync derives anchored_position from the new place; on a root canvas it puts the
    // element back over the screen.
    sync();
    tf().set_position(screen);
    sync();
}

void RectTransform::set_position(Vec2 screen) {
    set_position(Vec3{screen.x, screen.y, position().z});
}

void RectTransform::set_anchored_position(Vec2 p) {
    // Without this, an element never synced but already placed would keep its place, and p would
    // be overwritten.
    sync();
    anchored_position = p;
    sync();
}

void RectTransform::set_size_delta(Vec2 d) {
    sync();
    size_delta = d;
    sync();
}

void RectTransform::set_size(Vec2 size) {
    Rect parent = parent_rect();
    sync();
    // Inverts the size rule of sync_with: with anchors 0 to 1 in a parent 200 wide, a wanted width
    // of 150 stores -50. When the anchors coincide, size_delta is the size itself.
    size_delta = size - scale(anchor_max - anchor_min, parent.size());
    sync();
}

void RectTransform::set_anchors(Vec2 min, Vec2 max) {
    // anchored_position keeps its value, so new anchors move the element by the shift of its
    // reference point.
    sync();
    anchor_min = min;
    anchor_max = max;
    sync();
}

void RectTransform::set_pivot(Vec2 p) {
    sync();
    pivot = p;
    sync();
}

}  // namespace engine
