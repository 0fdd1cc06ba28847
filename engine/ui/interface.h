#pragma once
// The world's interface service: the enabled canvases, buttons and sliders,
// the layout sync, the draw list and the pointer routing.
//
// Pointer routing. press(p) finds the topmost interface element under p: root
// canvases are searched from the top of the draw order down (highest sort
// order first), each canvas's tree in reverse draw order (later siblings and
// children before their parents). An element is a candidate when its object is
// active and it carries an enabled Image or RawImage with raycast_target, or
// an enabled Label with raycast_target, and p lies on its rectangle as drawn
// (rotation and scale honoured). A canvas group with blocks_raycasts false
// hides its whole subtree from the pointer. When no interface element is hit,
// the ray from the main camera through p is cast into the scene and the hit
// collider's object is the target. on_pointer_pressed is called on every
// enabled behaviour of the target's object.
//
// release(p) calls on_pointer_released on the behaviours of the object the
// press reached (wherever the pointer is now), then clicks the button the press
// reached if the release lands on that same button and it is still
// interactable. The button (or slider) of an element is the nearest enabled
// one on the element's object or its ancestors, so an icon inside a button
// presses the button. A slider pressed while interactable follows the pointer
// until the release.
//
// Frame. The touch-input package feeds press/release/move at frame step 1. At
// the render step (9), before drawing, the service syncs every rect transform
// of the active canvas trees top-down, clamps directly written slider values
// and writes the buttons' state colours into their images.
//
// Layout. The service keeps the list of the active canvas trees' rect
// transforms in top-down order, each with the index of its parent's entry, and
// rebuilds it only when the structure changed: a canvas, canvas scaler or rect
// transform enabled or disabled, or a rect transform given another parent.
// The per-frame pass walks that list passing each parent's rectangle down, and
// an element whose inputs did not change is left as it is; no component is
// looked up. Elements under inactive objects are synced by their own accessors
// when read, and by the pass once they are active again.
#include <cstdint>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/math/color.h"
#include "engine/core/math/vec.h"
#include "engine/scene/ref.h"
#include "engine/scene/world.h"

namespace engine {

class Button;
class Canvas;
class Component;
class RectTransform;
class Slider;
struct Rect;

class Interface final : public WorldService {
public:
    explicit Interface(World& world);
    ~Interface() override;
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;

    // --- pointer ------------------------------------------------------------
    void press(Vec2 screen);
    void release(Vec2 screen);
    void move(Vec2 screen);
    bool pointer_held() const { return held_; }
    Vec2 pointer_position() const { return position_; }
    // The object the current press reached (none between presses).
    SceneObject* pressed_object() const { return pressed_.get(); }
    // The object the latest press reached (kept after the release).
    SceneObject* last_pressed_object() const { return last_pressed_.get(); }

    // The topmost interface element under a screen point (rules above), or none.
    SceneObject* hit_test(Vec2 screen);
    // The object of the nearest collider on the main camera's ray through a
    // screen point, or none (also without a camera).
    SceneObject* scene_hit(Vec2 screen);

    // --- layout and drawing --------------------------------------------------
    // Syncs every rect transform on an active object under the enabled root
    // canvases, parents first (hidden ones sync when read, or once shown).
    void sync_layout();

    struct DrawItem {
        enum class Kind : uint8_t { image, raw_image, label };
        Kind kind;
        const Component* element;  // the Image, RawImage or Label
        Vec3 corners[4];           // screen pixels: bottom-left, top-left, top-right, bottom-right
        Color color;               // its colour (and button tint), alpha times the canvas groups'
    };
    // The enabled elements on active objects, bottom of the draw order first,
    // replacing the contents of `out`. Syncs the layout first.
    void collect_draw_items(std::vector<DrawItem>& out);

    // The enabled root canvases, bottom of the draw order first.
    const std::vector<Canvas*>& root_canvases();

    // The per-frame pass of the render step (subscribed to the world's render hooks).
    void frame_pass();

    // Internal: components call these from on_enabled / on_disabled.
    void add_canvas(Canvas& c);
    void remove_canvas(Canvas& c);
    void add_rect(RectTransform& r);
    void remove_rect(RectTransform& r);
    // Something that shapes the layout list changed (a canvas's scaler).
    void layout_structure_changed() { ++structure_changes_; }
    void add_button(Button& b);
    void remove_button(Button& b);
    void add_slider(Slider& s);
    void remove_slider(Slider& s);

private:
    // One entry of the layout list.
    struct LayoutNode {
        RectTransform* rect;
        const Canvas* canvas;  // the root canvas this entry is the root of, or none
        int parent;            // the parent's entry; -1: lays out against an empty rectangle
    };
    SceneObject* hit_node(SceneObject& o, Vec2 screen);
    // Rebuilds the sorted roots and the layout list when the structure changed.
    void refresh_structure();
    bool structure_stale() const;
    void build_layout(SceneObject& o, const Canvas* root, int parent);
    void collect_node(SceneObject& o, float alpha, std::vector<DrawItem>& out);
    void call_pointer(SceneObject& o, bool pressed);
    Button* button_of(SceneObject* o) const;
    Slider* slider_of(SceneObject* o) const;
    void set_hovered(Button* b);

    World& world_;
    CallbackList<>::Id hook_ = 0;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> roots_;
    std::vector<int> root_orders_;  // the sort orders roots_ was sorted by
    std::vector<RectTransform*> rects_;  // every enabled rect transform
    std::vector<LayoutNode> layout_;
    uint64_t structure_changes_ = 1, built_changes_ = 0;
    std::vector<Button*> buttons_;
    std::vector<Slider*> sliders_;
    Ref<SceneObject> pressed_, last_pressed_;
    Ref<Button> pressed_button_, hovered_button_;
    Ref<Slider> dragged_slider_;
    Vec2 position_{};
    bool held_ = false;
};

}  // namespace engine
