#pragma once
// Rect transforms lay interface elements out in screen pixels (origin at the
// bottom-left corner, y up). An element's rectangle is placed inside its
// parent's rectangle by two anchors (fractions of the parent's size): the
// element's size is the anchors' span of the parent plus `size_delta`, and its
// pivot (a fraction of its own size) sits `anchored_position` pixels from the
// anchor reference point (the anchors' span interpolated by the pivot).
//
// The object's Transform stays the truth for rotation and scale, and its
// position is the screen-pixel position of the pivot (a root canvas covers the
// screen, so positions under it are screen pixels). The two are kept
// consistent by sync(): when the layout fields or the parent's rectangle
// changed, the local position is recomputed from them; when the Transform was
// moved instead (set_position and friends), anchored_position is recomputed
// from the new position. A layout field written since the last sync wins over
// a Transform move made in the same interval. On its first sync a rect
// transform whose Transform already sits away from its parent's origin (placed
// by code, or copied to a position) keeps that place and derives
// anchored_position from it; one left at the origin is placed by the layout
// fields (scene data gives those). Every accessor below syncs; the
// interface also syncs every rect transform of the active canvas trees (once
// per frame, top-down, and before routing the pointer and drawing), so plain
// field writes take effect within the frame. A sync whose inputs did not change
// writes nothing.
//
// Roots lay out against the screen rectangle, a root canvas against the screen
// divided by its scale factor (engine/ui/canvas_scaler.h); an element whose
// parent has no rect transform lays out against an empty rectangle at the
// parent's origin. Under a scaled canvas, sizes and anchored positions are in
// layout units, while position() and the world corners stay screen pixels.
#include "engine/core/math/vec.h"
#include <cstdint>

#include "engine/scene/component.h"

namespace engine {

class Canvas;
class Transform;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included.
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

class RectTransform final : public Component {
public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchored_position{};
    Vec2 size_delta{100, 100};

    // The rectangle in local layout units (pixels under an unscaled canvas),
    // relative to the pivot.
    Rect rect();
    Vec2 size() { return rect().size(); }
    // Screen-pixel corners: bottom-left, top-left, top-right, bottom-right, with
    // the rotation and scale of the whole chain applied.
    void world_corners(Vec3 out[4]);
    // The axis-aligned bounds of the corners, in screen pixels.
    Rect world_rect();
    // The centre of the rectangle in screen pixels.
    Vec2 world_center();
    // Whether a screen point lies on the rectangle as drawn (rotation and scale
    // honoured; edges included; a collapsed rectangle contains nothing).
    bool contains_screen_point(Vec2 screen);

    // The pivot's position in screen pixels (z as the Transform has it).
    Vec3 position();
    // Moves the pivot to a screen position; anchored_position follows.
    void set_position(Vec3 screen);
    void set_position(Vec2 screen);
    void set_anchored_position(Vec2 p);
    void set_size_delta(Vec2 d);
    // Sets size_delta so that the rectangle has this size under the current anchors.
    void set_size(Vec2 size);
    void set_anchors(Vec2 min, Vec2 max);
    void set_pivot(Vec2 p);

    // Brings the Transform and the layout fields in line (see above); syncs the
    // parents first.
    void sync();
    // Counts the changes of this element's layout: its rectangle, its place or
    // its anchored position (setters, a parent's or the screen's size, a move).
    uint32_t changes() const { return changes_; }

    // The rectangle a root lays out against: the screen, from its bottom-left corner.
    static Rect screen_rect();

    void on_created() override;
    void on_enabled() override;
    void on_disabled() override;

    // Internal (the interface's top-down pass): syncs against a parent rectangle
    // already synced, or as the root of a canvas (covering the screen, scaled).
    void sync_with(const Rect& parent);
    void sync_root(const Canvas& canvas);
    // The rectangle as the last sync left it (rect() without syncing).
    Rect synced_rect() const { return {-pivot.x * size_.x, -pivot.y * size_.y, size_.x, size_.y}; }
    // world_corners() without syncing first.
    void synced_world_corners(Vec3 out[4]) const;
    // The interface's bookkeeping: the parent the layout list was built with,
    // and this element's place in the interface's list of rect transforms.
    Transform* layout_parent = nullptr;
    int layout_slot = -1;

private:
    friend class Interface;
    Rect parent_rect();
    const Canvas* screen_root_canvas() const;
    Transform& tf() const {
        if (!tf_) tf_ = &transform();
        return *tf_;
    }
    void store_inputs(const Rect& parent);

    mutable Transform* tf_ = nullptr;
    bool synced_ = false;
    bool root_scaled_ = false;  // the last root sync set the Transform's scale
    uint32_t changes_ = 0;
    Vec2 size_{};
    Vec2 cached_local_{};
    Vec2 cached_anchor_min_{}, cached_anchor_max_{}, cached_pivot_{}, cached_anchored_{},
        cached_size_delta_{};
    Rect cached_parent_{};
};

}  // namespace engine
