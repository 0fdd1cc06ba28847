/*
 * Derives two lists from the registered components, the sorted roots and a flat layout list with
 * parents before children, and runs layout, hit testing, pointer routing and drawing from them.
 * Registering canvases or rect transforms only bumps a counter; the lists are rebuilt on the next
 * read through root_canvases or sync_layout. Drawing walks the trees forwards and hit testing
 * walks them backwards, so what is drawn last is asked first. A press records its target, button
 * and slider in Refs, which move and release read back later.
 */
#include "engine/ui/interface.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace engine {

Interface::Interface(World& world) : world_(world) {
    // The callback captures `this`, so the id is kept for the destructor to unsubscribe with.
    hook_ = world.render_hooks.subscribe([this] { frame_pass(); });
}

Interface::~Interface() {
    world_.render_hooks.unsubscribe(hook_);
}

// --- registration -----------------------------------------------------------

void Interface::add_canvas(Canvas& c) {
    canvases_.push_back(&c);
    ++structure_changes_;
}
void Interface::remove_canvas(Canvas& c) {
    std::erase(canvases_, &c);
    ++structure_changes_;
}
void Interface::add_rect(RectTransform& r) {
    // The slot is the index the push below will fill; it lets remove_rect find the entry without a
    // search.
    r.layout_slot = int(rects_.size());
    rects_.push_back(&r);
    ++structure_changes_;
}
void Interface::remove_rect(RectTransform& r) {
    // The slot must point back at this very rect. One never added or already removed (slot -1)
    // leaves the list and the counter alone.
    if (r.layout_slot < 0 || size_t(r.layout_slot) >= rects_.size() || rects_[size_t(r.layout_slot)] != &r)
        return;
    // The last entry fills the gap: removing slot 1 of 4 moves entry 3 into slot 1. Order in
    // rects_ carries no meaning, since layout_ holds the top-down order. The slot is reset to -1
    // only after the move, because `last` may be `r` itself.
    RectTransform* last = rects_.back();
    rects_[size_t(r.layout_slot)] = last;
    last->layout_slot = r.layout_slot;
    rects_.pop_back();
    r.layout_slot = -1;
    ++structure_changes_;
}
// Buttons and sliders do not bump the counter, as neither the roots nor the layout list depends on
// them. The lists hold raw pointers, so a component has to be removed before it is destroyed.
void Interface::add_button(Button& b) {
    buttons_.push_back(&b);
}
void Interface::remove_button(Button& b) {
    std::erase(buttons_, &b);
}
void Interface::add_slider(Slider& s) {
    sliders_.push_back(&s);
}
void Interface::remove_slider(Slider& s) {
    std::erase(sliders_, &s);
}

bool Interface::structure_stale() const {
    // This test has to come first: roots_ may still hold a canvas removed since the last build,
    // and equal counters rule that out before the loops below dereference it.
    if (structure_changes_ != built_changes_) return true;
    // sort_order is a plain field whose writes reach no counter, so it is compared with the value
    // used for the sort. root_orders_ runs parallel to roots_.
    for (size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i]->sort_order != root_orders_[i]) return true;
    for (const Canvas* c : roots_)
        if (c->object().transform().parent() && !Canvas::is_root(*c)) return true;
    // Reparenting is noticed by comparing parent pointers, without looking up any component.
    for (const RectTransform* r : rects_)
        if (r->tf().parent() != r->layout_parent) return true;
    return false;
}

void Interface::refresh_structure() {
    if (!structure_stale()) return;
    roots_.clear();
    for (Canvas* c : canvases_)
        if (Canvas::is_root(*c)) roots_.push_back(c);
    // An insertion sort: stable like std::stable_sort, but it sorts in place,
    // so a refresh in the middle of play (a canvas toggled) allocates nothing.
    // There are only a handful of roots.
    auto before = [](const Canvas* a, const Canvas* b) {
        // Equal sort orders fall back to the enable sequence: orders 0, 1, 0 with sequences 5, 3,
        // 2 come out as sequence 2, 5, 3, so the canvas enabled later lies on top.
        if (a->sort_order != b->sort_order) return a->sort_order < b->sort_order;
        return a->enable_sequence() < b->enable_sequence();
    };
    for (size_t i = 1; i < roots_.size(); ++i)
        for (size_t j = i; j > 0 && before(roots_[j], roots_[j - 1]); --j) std::swap(roots_[j], roots_[j - 1]);
    root_orders_.clear();
    for (const Canvas* c : roots_) root_orders_.push_back(c->sort_order);
    layout_.clear();
    for (const Canvas* c : roots_) build_layout(c->object(), c, -1);
    // Recorded for every registered rect, even one under an inactive object that got no entry,
    // because structure_stale compares them all; one left out could force a rebuild on every call.
    for (RectTransform* r : rects_) r->layout_parent = r->tf().parent();
    built_changes_ = structure_changes_;
}

// Appends the subtree in pre-order, so an entry's parent index is always lower than its own: root
// 0, panel 1 with parent 0, icon 2 with parent 1. An object without a rect transform adds no entry
// and hands -1 to its children, which then lay out against an empty rectangle, not their
// grandparent's. Children get a null root, so a nested canvas is laid out like any other element.
void Interface::build_layout(SceneObject& o, const Canvas* root, int parent) {
    if (!o.active_in_hierarchy()) return;
    int own = -1;
    if (auto* rt = o.get_component<RectTransform>()) {
        own = int(layout_.size());
        layout_.push_back({rt, root, parent});
    } else if (root) {
        return;  // a canvas without its rect transform (being destroyed) lays nothing out
    }
    for (Transform* child : o.transform().children()) build_layout(child->object(), nullptr, own);
}

// The reference is to the live list, so it should not be held across a change that leads to a
// rebuild.
const std::vector<Canvas*>& Interface::root_canvases() {
    refresh_structure();
    return roots_;
}

// --- layout -----------------------------------------------------------------

void Interface::sync_layout() {
    refresh_structure();
    // Parents come before their children in the list, so each parent's
    // rectangle is final when its children read it.
    for (const LayoutNode& n : layout_) {
        // The parent's synced_rect is read instead of rect(), which would climb and sync the whole
        // parent chain again for every entry.
        if (n.canvas)
            n.rect->sync_root(*n.canvas);
        else
            n.rect->sync_with(n.parent >= 0 ? layout_[size_t(n.parent)].rect->synced_rect() : Rect{});
    }
}

void Interface::frame_pass() {
    sync_layout();
    for (Slider* s : sliders_) s->refresh();
    for (Button* b : buttons_) b->apply_state();
}

// --- hit testing ------------------------------------------------------------

namespace {

// Each kind is tested on its own, so an image with raycast_target off does not stop a label on the
// same object from catching the pointer.
bool catches_pointer(const SceneObject& o) {
    if (auto* i = o.get_component<Image>(); i && i->active_and_enabled() && i->raycast_target)
        return true;
    if (auto* r = o.get_component<RawImage>(); r && r->active_and_enabled() && r->raycast_target)
        return true;
    if (auto* l = o.get_component<Label>(); l && l->active_and_enabled() && l->raycast_target)
        return true;
    return false;
}

}  // namespace

SceneObject* Interface::hit_test(Vec2 screen) {
    const std::vector<Canvas*>& roots = root_canvases();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (SceneObject* o = hit_node((*it)->object(), screen)) return o;
    return nullptr;
}

// The object's own rectangle is tested only after its children, so a child reaching outside its
// parent can still be hit. An inactive object, or an enabled group that lets rays through, drops
// the whole subtree before that.
SceneObject* Interface::hit_node(SceneObject& o, Vec2 screen) {
    if (!o.active_in_hierarchy()) return nullptr;
    if (auto* g = o.get_component<CanvasGroup>(); g && g->enabled() && !g->blocks_raycasts)
        return nullptr;
    const auto& children = o.transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (SceneObject* hit = hit_node((*it)->object(), screen)) return hit;
    if (!catches_pointer(o)) return nullptr;
    auto* rt = o.get_component<RectTransform>();
    if (rt && rt->contains_screen_point(screen)) return &o;
    return nullptr;
}

SceneObject* Interface::scene_hit(Vec2 screen) {
    Camera* camera = world_.service<Cameras>().main();
    if (!camera) return nullptr;
    Ray ray = camera->screen_point_to_ray(screen);
    RaycastHit hit;
    // The ray ends at the camera's effective far distance, so colliders beyond it are not hit.
    if (!world_.service<Physics>().raycast(ray.origin, ray.direction, camera->effective_far(), hit))
        return nullptr;
    return hit.collider ? &hit.collider->object() : nullptr;
}

// --- pointer ----------------------------------------------------------------

Button* Interface::button_of(SceneObject* o) const {
    // A null object skips the loop. The button is looked for before the canvas, so one on the
    // canvas's own object still counts, while the walk never leaves the nearest canvas. A disabled
    // button is passed over and the search goes on upwards.
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
        if (auto* b = t->object().get_component<Button>(); b && b->active_and_enabled()) return b;
        if (t->object().get_component<Canvas>()) break;
    }
    return nullptr;
}

// Follows the same walk as button_of but independently, so one element can yield both a button and
// a slider.
Slider* Interface::slider_of(SceneObject* o) const {
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
        if (auto* s = t->object().get_component<Slider>(); s && s->active_and_enabled()) return s;
        if (t->object().get_component<Canvas>()) break;
    }
    return nullptr;
}

void Interface::call_pointer(SceneObject& o, bool pressed) {
    const auto& components = o.components();
    // Walks by index and reads the size each time, since a handler may add components and
    // invalidate an iterator.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->type().is_behaviour() || !c->active_and_enabled()) continue;
        auto* b = static_cast<Behaviour*>(c);
        if (pressed)
            world_.guarded(*b, "pointer pressed", [b] { b->on_pointer_pressed(); });
        else
            world_.guarded(*b, "pointer released", [b] { b->on_pointer_released(); });
    }
}

void Interface::set_hovered(Button* b) {
    // The old flag is cleared before the new one is set, so passing the button already hovered
    // leaves it hovered.
    if (Button* old = hovered_button_.get()) old->hovered_ = false;
    hovered_button_ = b;
    if (b) b->hovered_ = true;
}

void Interface::press(Vec2 screen) {
    // A second press without a release first ends the earlier one at its last known position,
    // callbacks and click included.
    if (held_) release(position_);
    position_ = screen;
    held_ = true;
    sync_layout();
    SceneObject* target = hit_test(screen);
    // Taken before scene_hit can replace the target: an object hit in the scene gets pointer
    // callbacks but no button or slider.
    bool on_interface = target != nullptr;
    if (!target) target = scene_hit(screen);
    pressed_ = target;
    last_pressed_ = target;
    Button* button = on_interface ? button_of(target) : nullptr;
    Slider* slider = on_interface ? slider_of(target) : nullptr;
    pressed_button_ = button;
    set_hovered(button);
    if (button) button->held_ = true;
    dragged_slider_ = slider && slider->is_interactable() ? slider : nullptr;
    if (target) call_pointer(*target, true);
    // Read back through the Ref instead of the local pointer, because the handlers have just run.
    if (Slider* s = dragged_slider_.get()) s->drag_to(screen);
}

void Interface::release(Vec2 screen) {
    if (!held_) return;
    position_ = screen;
    // Cleared before any handler runs, so a release called from one returns at once.
    held_ = false;
    sync_layout();
    if (Slider* s = dragged_slider_.get()) s->drag_to(screen);
    dragged_slider_ = nullptr;
    if (SceneObject* target = pressed_.get()) call_pointer(*target, false);
    pressed_ = nullptr;
    Button* button = pressed_button_.get();
    pressed_button_ = nullptr;
    // Tested after the handlers, so a button they hid no longer counts as under the pointer.
    Button* under = button_of(hit_test(screen));
    if (button) button->held_ = false;
    set_hovered(under);
    // The click comes last, once the press state is reset. Pressing A and releasing over B leaves
    // B hovered and clicks neither.
    if (button && button == under && button->is_interactable()) button->click();
}

void Interface::move(Vec2 screen) {
    if (screen == position_) return;
    position_ = screen;
    if (held_) {
        if (Slider* s = dragged_slider_.get()) {
            sync_layout();
            s->drag_to(screen);
        }
        // A held button shows pressed only while the pointer stays on it.
        if (Button* b = pressed_button_.get()) {
            sync_layout();
            // The flag is written directly and hovered_button_ is left alone, so buttons passed
            // over during a hold are not marked hovered; release brings both up to date.
            b->hovered_ = button_of(hit_test(screen)) == b;
        }
        return;
    }
    sync_layout();
    set_hovered(button_of(hit_test(screen)));
}

// --- drawing ----------------------------------------------------------------

void Interface::collect_draw_items(std::vector<DrawItem>& out) {
    out.clear();
    sync_layout();
    for (Canvas* c : root_canvases()) collect_node(c->object(), 1.0f, out);
}

void Interface::collect_node(SceneObject& o, float alpha, std::vector<DrawItem>& out) {
    if (!o.active_in_hierarchy()) return;
    // Alpha is passed by value, so a group affects its own subtree and not its siblings. Groups at
    // 0.5 and 0.5 over a colour alpha of 0.8 give 0.2. A disabled group is ignored.
    if (auto* g = o.get_component<CanvasGroup>(); g && g->enabled()) alpha *= clamp01(g->alpha);
    if (auto* rt = o.get_component<RectTransform>()) {
        auto emit = [&](DrawItem::Kind kind, const Component* element, Color color) {
            DrawItem item{kind, element, {}, color};
            item.color.a *= alpha;
            // Reads the corners without syncing, which relies on collect_draw_items having synced
            // the layout.
            rt->synced_world_corners(item.corners);
            out.push_back(item);
        };
        if (auto* i = o.get_component<Image>(); i && i->active_and_enabled())
            emit(DrawItem::Kind::image, i, i->drawn_color());
        if (auto* r = o.get_component<RawImage>(); r && r->active_and_enabled())
            emit(DrawItem::Kind::raw_image, r, r->color);
        if (auto* l = o.get_component<Label>(); l && l->active_and_enabled())
            emit(DrawItem::Kind::label, l, l->color);
    }
    for (Transform* child : o.transform().children()) collect_node(child->object(), alpha, out);
}

}  // namespace engine
