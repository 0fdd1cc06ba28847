/*
 * Turns the contacts of a frame into the state of the on-screen controls and answers questions
 * about it. An enabled control puts itself on the lists of the world's TouchControls and takes
 * itself off when disabled. update() clears the one-frame values, gives a beginning contact to the
 * control under it, and routes later movement and the end by contact id, wherever the contact has
 * moved. The queries read what the last update left, so they belong after it in the frame.
 */
#include "platform/input/touch_controls.h"

#include <algorithm>

#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"

namespace platform::input {

using engine::Vec2;

ENGINE_TYPE(TouchControl, "TouchControl") {
    t.field("held", &TouchControl::held);
}

ENGINE_TYPE(TouchStick, "TouchStick") {
    t.base<TouchControl>();
    t.field("radius", &TouchStick::radius);
    t.field("dead_zone", &TouchStick::dead_zone);
    t.field("knob", &TouchStick::knob);
    t.field("value", &TouchStick::value);
}

ENGINE_TYPE(TouchLookPad, "TouchLookPad") {
    t.base<TouchControl>();
    t.field("sensitivity", &TouchLookPad::sensitivity);
    t.field("delta", &TouchLookPad::delta);
}

ENGINE_TYPE(TouchButton, "TouchButton") {
    t.base<TouchControl>();
    t.field("button", &TouchButton::button);
    t.field("on_pressed", &TouchButton::on_pressed);
    t.field("down", &TouchButton::down);
    t.field("up", &TouchButton::up);
}

// --- controls ---------------------------------------------------------------

void TouchControl::grab(const Touch& t) {
    // Both are set before the hook runs, so a press listener already finds the control held.
    held = true;
    contact_ = t.id;
    grabbed(t);
}

void TouchControl::follow(const Touch& t) {
    moved(t);
}

void TouchControl::release() {
    // Makes a second release harmless: released() runs once per grab, even when a control is
    // disabled after its contact ended.
    if (!held) return;
    held = false;
    released();
}

void TouchControl::on_enabled() {
    world().service<TouchControls>().add(*this);
}

void TouchControl::on_disabled() {
    // Let go while still listed: after remove() the update no longer reaches the control, and a
    // held stick would keep its value and knob offset.
    release();
    world().service<TouchControls>().remove(*this);
}

// A positive `radius` wins; otherwise a rectangle of 200 by 120 gives 60. Zero, as without a rect
// transform, makes moved() leave the stick as it is.
float TouchStick::local_radius() {
    if (radius > 0) return radius;
    auto* rt = get_component<engine::RectTransform>();
    if (!rt) return 0;
    Vec2 s = rt->size();
    return 0.5f * std::min(s.x, s.y);
}

void TouchStick::moved(const Touch& t) {
    auto* rt = get_component<engine::RectTransform>();
    float r = local_radius();
    if (!rt || r <= 0) return;
    // The screen position is taken as a point at the rectangle's own depth, then brought into
    // local space, where the radius is measured.
    engine::Vec3 local =
        transform().inverse_transform_point({t.position.x, t.position.y, rt->position().z});
    engine::Rect rect = rt->rect();
    // With a radius of 60, a contact 30 to the right of the centre gives 0.5; one 90 to the right
    // gives 1.5, cut to 1 below.
    Vec2 v = (Vec2{local.x, local.y} - rect.center()) / r;
    float len = length(v);
    if (len > 1) v = v / len;
    // `len` is still the length before the cut. Values past the dead zone are not rescaled: with a
    // zone of 0.2, 0.1 becomes 0 and 0.25 stays 0.25.
    if (len < dead_zone) v = {};
    value = v;
    if (auto* k = knob ? knob->get_component<engine::RectTransform>() : nullptr)
        k->set_anchored_position(v * r);
}

void TouchStick::released() {
    value = {};
    if (auto* k = knob ? knob->get_component<engine::RectTransform>() : nullptr)
        k->set_anchored_position({});
}

void TouchButton::grabbed(const Touch&) {
    down = true;
    // Fired after `down` is set, and from outside the loops over the control lists, so a listener
    // may enable or disable controls.
    on_pressed.fire();
}

// --- the world's controls ---------------------------------------------------

void TouchControls::add(TouchControl& c) {
    // The lists keep the order of enabling, which decides the fallback of stick() and the button
    // that button(name) finds.
    controls_.push_back(&c);
    if (auto* s = dynamic_cast<TouchStick*>(&c)) sticks_.push_back(s);
    if (auto* p = dynamic_cast<TouchLookPad*>(&c)) pads_.push_back(p);
    if (auto* b = dynamic_cast<TouchButton*>(&c)) {
        buttons_.push_back(b);
        // Resolved at once, so queries by slot match the button before the next update.
        resolve(*b);
    }
}

void TouchControls::remove(TouchControl& c) {
    // Erasing by value leaves a list that lacks the control unchanged, so the kind needs no test
    // here.
    std::erase(controls_, &c);
    std::erase(sticks_, &c);
    std::erase(pads_, &c);
    std::erase(buttons_, &c);
}

// Names are appended and not removed, so a slot stays valid for the service's life. Asking "fire",
// "jump", "fire" of an empty list gives 0, 1, 0. A name may be asked before a button has it.
int TouchControls::button_slot(std::string_view name) {
    auto it = std::find(names_.begin(), names_.end(), name);
    if (it != names_.end()) return int(it - names_.begin());
    names_.emplace_back(name);
    return int(names_.size()) - 1;
}

void TouchControls::resolve(TouchButton& b) {
    // The negative test comes first because -1 cannot index the names.
    if (b.slot_ < 0 || names_[size_t(b.slot_)] != b.button) b.slot_ = button_slot(b.button);
}

bool TouchControls::button_held(int slot) const {
    for (const TouchButton* b : buttons_)
        if (b->slot_ == slot && b->held) return true;
    return false;
}

bool TouchControls::button_down(int slot) const {
    for (const TouchButton* b : buttons_)
        if (b->slot_ == slot && b->down) return true;
    return false;
}

TouchControl* TouchControls::control_at(Vec2 screen) const {
    engine::SceneObject* hit = world_.service<engine::Interface>().hit_test(screen);
    // Climbs from the object hit to its ancestors and takes the nearest active control; a disabled
    // one is passed over and the climb goes on.
    for (engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (auto* c = t->object().get_component<TouchControl>(); c && c->active_and_enabled())
            return c;
    return nullptr;
}

void TouchControls::update(const Input& in) {
    // Clears `down`, `up` and look deltas before contacts are read. Sticks don't override
    // begin_frame(), so a resting contact keeps its value.
    for (TouchControl* c : controls_) c->begin_frame();
    for (TouchButton* b : buttons_) resolve(*b);
    for (const Touch& t : in.contacts()) {
        if (t.began) {
            TouchControl* c = control_at(t.position);
            // Ownership is settled only when a contact begins: one that starts elsewhere and
            // slides onto a control does not take it.
            if (c && !c->held && engine::CanvasGroup::effective_interactable(c->object()))
                c->grab(t);
        } else {
            // moved() and released() run inside loops over controls_, so an override must not
            // enable or disable controls.
            for (TouchControl* c : controls_)
                if (c->held && c->contact() == t.id) c->follow(t);
        }
        // Not an else: a contact that begins and ends in one frame is grabbed and released here,
        // leaving both `down` and `up` set.
        if (t.ended())
            for (TouchControl* c : controls_)
                if (c->held && c->contact() == t.id) c->release();
    }
    // A contact that vanished without ending (a reset) lets go of its control.
    for (TouchControl* c : controls_) {
        if (!c->held) continue;
        bool present = std::any_of(in.contacts().begin(), in.contacts().end(),
                                   [&](const Touch& t) { return t.id == c->contact(); });
        if (!present) c->release();
    }
}

Vec2 TouchControls::stick() const {
    // A held stick inside its dead zone still wins and gives zero.
    for (const TouchStick* s : sticks_)
        if (s->held) return s->value;
    return sticks_.empty() ? Vec2{} : sticks_.front()->value;
}

Vec2 TouchControls::look_delta() const {
    Vec2 sum{};
    for (const TouchLookPad* p : pads_) sum += p->delta;
    return sum;
}

TouchButton* TouchControls::button(std::string_view name) const {
    for (TouchButton* b : buttons_)
        if (b->button == name) return b;
    return nullptr;
}

// Compares the button's present name, while the slot version sees an edited name after the next
// update.
bool TouchControls::button_held(std::string_view name) const {
    for (const TouchButton* b : buttons_)
        if (b->button == name && b->held) return true;
    return false;
}

bool TouchControls::button_down(std::string_view name) const {
    for (const TouchButton* b : buttons_)
        if (b->button == name && b->down) return true;
    return false;
}

bool TouchControls::button_up(std::string_view name) const {
    for (const TouchButton* b : buttons_)
        if (b->button == name && b->up) return true;
    return false;
}

}  // namespace platform::input
